/* Reads entries of a profile file with the system's own
 * GetPrivateProfileStringA: "read_profile FILE SECTION KEY..." prints
 * "KEY=VALUE" for each key, "KEY missing" for one the file lacks. */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: read_profile FILE SECTION KEY...\n");
        return 2;
    }
    for (int k = 3; k < argc; ++k) {
        char value[256];
        GetPrivateProfileStringA(argv[2], argv[k], "\x01", value, sizeof value, argv[1]);
        if (value[0] == '\x01' && value[1] == '\0')
            printf("%s missing\n", argv[k]);
        else
            printf("%s=%s\n", argv[k], value);
    }
    return 0;
}
