/* A window of 152 x 112 pixels, as the screen-saver settings give a preview,
 * with Tarvolin.scr running into it: "preview_host SCR FLAGFILE" prints
 * "window HWND X Y W H" (the client area on the screen) once the saver runs,
 * waits until FLAGFILE exists (the test has looked), destroys the window and
 * prints "ended CODE" when the saver ends within ten seconds, else "running"
 * (and ends it, with exit code 1).
 * "preview_host SCR FLAGFILE configure" runs "SCR /c:HWND" instead and, once
 * the dialog "Tarvolin screensaver" shows, prints "owner ok" when this window
 * owns it, else "owner wrong"; then the same. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

static void Pump(void) {
    MSG message;
    while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: preview_host SCR FLAGFILE [configure]\n");
        return 2;
    }
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszClassName = L"PreviewHost";
    RegisterClassW(&windowClass);
    HWND host = CreateWindowExW(0, L"PreviewHost", L"Preview host", WS_POPUP | WS_VISIBLE, 300, 200, 152, 112, NULL,
                                NULL, windowClass.hInstance, NULL);
    if (!host) {
        fprintf(stderr, "preview_host: no window\n");
        return 1;
    }
    const int configure = argc == 4 && strcmp(argv[3], "configure") == 0;
    char command[1024];
    snprintf(command, sizeof command, configure ? "\"%s\" /c:%llu" : "\"%s\" /p %llu", argv[1],
             (unsigned long long)(UINT_PTR)host);
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        fprintf(stderr, "preview_host: cannot start %s\n", argv[1]);
        return 1;
    }
    POINT origin = {0, 0};
    ClientToScreen(host, &origin);
    RECT client;
    GetClientRect(host, &client);
    printf("window %llu %ld %ld %ld %ld\n", (unsigned long long)(UINT_PTR)host, origin.x, origin.y, client.right,
           client.bottom);
    fflush(stdout);
    if (configure) {
        HWND dialog = NULL;
        for (int waited = 0; !dialog && waited < 30000; waited += 20) {
            Pump();
            Sleep(20);
            dialog = FindWindowA(NULL, "Tarvolin screensaver");
        }
        printf(dialog && GetWindow(dialog, GW_OWNER) == host ? "owner ok\n" : "owner wrong\n");
        fflush(stdout);
    }
    /* Serves the window until the test has looked (at most a minute). */
    for (int waited = 0; GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES; waited += 20) {
        if (waited > 60000 || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
        Pump();
        Sleep(20);
    }
    DestroyWindow(host);
    DWORD code = 0;
    for (int waited = 0; waited < 10000; waited += 20) {
        Pump();
        if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
            printf("ended %lu\n", code);
            return 0;
        }
    }
    printf("running\n");
    TerminateProcess(process.hProcess, 1);
    return 1;
}
