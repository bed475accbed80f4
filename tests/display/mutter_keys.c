/* Keys for a headless mutter, which has no virtual-keyboard protocol: a
   remote-desktop session over D-Bus (org.gnome.Mutter.RemoteDesktop on the
   session bus), held open while this runs, since mutter ends a session when
   the program that made it leaves. Reads one command a line from standard
   input and answers each with "ok" on standard output once mutter has it:
     key KEYSYM     the key of that X keysym (hexadecimal: 61 is 'a',
                    ff0d Return) pressed and released
   Ends at the end of its input: 0, or 1 when mutter refused something.
   Usage: mutter_keys < COMMANDS */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <gio/gio.h>

static const char* const Service = "org.gnome.Mutter.RemoteDesktop";

static GVariant* Call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
                      GVariant* arguments) {
    GError* error = NULL;
    GVariant* result = g_dbus_connection_call_sync(bus, Service, path, interface, method, arguments, NULL,
                                                   G_DBUS_CALL_FLAGS_NONE, 5000, NULL, &error);
    if (!result) {
        fprintf(stderr, "mutter_keys: %s.%s: %s\n", interface, method, error->message);
        g_error_free(error);
    }
    return result;
}

int main(void) {
    GError* error = NULL;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus) {
        fprintf(stderr, "mutter_keys: no session bus: %s\n", error->message);
        return 1;
    }
    GVariant* made = Call(bus, "/org/gnome/Mutter/RemoteDesktop", Service, "CreateSession", NULL);
    if (!made) return 1;
    const char* path = NULL;
    g_variant_get(made, "(&o)", &path);
    char* session = g_strdup(path);
    g_variant_unref(made);
    const char* interface = "org.gnome.Mutter.RemoteDesktop.Session";
    GVariant* started = Call(bus, session, interface, "Start", NULL);
    if (!started) return 1;
    g_variant_unref(started);
    printf("ok\n");
    fflush(stdout);
    char line[256];
    int status = 0;
    while (fgets(line, sizeof line, stdin)) {
        unsigned keysym = 0;
        if (sscanf(line, "key %x", &keysym) != 1) {
            fprintf(stderr, "mutter_keys: not a command: %s", line);
            status = 1;
            continue;
        }
        for (int pressed = 1; pressed >= 0; --pressed) {
            GVariant* done =
                Call(bus, session, interface, "NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, (gboolean)pressed));
            if (!done) {
                status = 1;
                break;
            }
            g_variant_unref(done);
        }
        printf("ok\n");
        fflush(stdout);
    }
    GVariant* stopped = Call(bus, session, interface, "Stop", NULL);
    if (stopped) g_variant_unref(stopped);
    g_free(session);
    g_object_unref(bus);
    return status;
}
