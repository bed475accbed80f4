// The functions of libwayland-client, libwayland-cursor and xkbcommon that the
// backend calls, each calling the one of the library loaded at run time. Their
// declarations are the libraries' own headers, so a signature that differs
// from theirs does not compile.
//
// One of them takes a variable list: wl_proxy_marshal_flags, which every
// request of the protocols' code goes through. It is passed on as
// wl_proxy_marshal_array_flags, the arguments read by the request's signature,
// as libwayland-client reads them itself. The signature is in the interface of
// the object the request is sent to; interfaces are known by name from the
// objects made so far (each request that makes one names its interface) and
// from the interfaces their messages name.
#include "backend/wayland/wayland_library.h"

#include <wayland-client-core.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/loaded_library.h"
#include "wayland-client-protocol.h"

namespace platform::wayland {
namespace {

// Return type, name, parameters, arguments, what a call returns without the
// library; then the procedures (no result).
// clang-format off
#define PLATFORM_WAYLAND_CLIENT_FUNCTIONS(F) \
    F(wl_display*, wl_display_connect, (const char* name), (name), nullptr) \
    F(int, wl_display_get_fd, (wl_display* display), (display), -1) \
    F(int, wl_display_dispatch_pending, (wl_display* display), (display), -1) \
    F(int, wl_display_get_error, (wl_display* display), (display), EPROTO) \
    F(uint32_t, wl_display_get_protocol_error, (wl_display* display, const wl_interface** interface, uint32_t* id), \
      (display, interface, id), 0) \
    F(int, wl_display_flush, (wl_display* display), (display), -1) \
    F(int, wl_display_roundtrip, (wl_display* display), (display), -1) \
    F(int, wl_display_prepare_read, (wl_display* display), (display), -1) \
    F(int, wl_display_read_events, (wl_display* display), (display), -1) \
    F(int, wl_proxy_add_listener, (wl_proxy* proxy, void (**implementation)(void), void* data), \
      (proxy, implementation, data), -1) \
    F(void*, wl_proxy_get_user_data, (wl_proxy* proxy), (proxy), nullptr) \
    F(uint32_t, wl_proxy_get_version, (wl_proxy* proxy), (proxy), 0) \
    F(const char*, wl_proxy_get_class, (wl_proxy* proxy), (proxy), "") \
    F(wl_proxy*, wl_proxy_marshal_array_flags, (wl_proxy* proxy, uint32_t opcode, const wl_interface* interface, \
      uint32_t version, uint32_t flags, wl_argument* args), (proxy, opcode, interface, version, flags, args), nullptr)
// Kept apart from the functions because they return nothing, so their rows need no result type and
// no value for a missing library.
#define PLATFORM_WAYLAND_CLIENT_PROCEDURES(F) \
    F(wl_display_disconnect, (wl_display* display), (display)) \
    F(wl_display_cancel_read, (wl_display* display), (display)) \
    F(wl_proxy_destroy, (wl_proxy* proxy), (proxy))
// A null theme, cursor or buffer is also how the real library reports failure, so callers need no
// separate case for a missing one.
#define PLATFORM_WAYLAND_CURSOR_FUNCTIONS(F) \
    F(wl_cursor_theme*, wl_cursor_theme_load, (const char* name, int size, wl_shm* shm), (name, size, shm), nullptr) \
    F(wl_cursor*, wl_cursor_theme_get_cursor, (wl_cursor_theme* theme, const char* name), (theme, name), nullptr) \
    F(wl_buffer*, wl_cursor_image_get_buffer, (wl_cursor_image* image), (image), nullptr)
#define PLATFORM_WAYLAND_CURSOR_PROCEDURES(F) \
    F(wl_cursor_theme_destroy, (wl_cursor_theme* theme), (theme))
// The values for a missing library are xkbcommon's own answers for nothing found, such as
// XKB_KEY_NoSymbol and XKB_MOD_INVALID, or null for an object that could not be made.
#define PLATFORM_XKB_FUNCTIONS(F) \
    F(xkb_context*, xkb_context_new, (xkb_context_flags flags), (flags), nullptr) \
    F(xkb_keymap*, xkb_keymap_new_from_buffer, (xkb_context* context, const char* buffer, size_t length, \
      xkb_keymap_format format, xkb_keymap_compile_flags flags), (context, buffer, length, format, flags), nullptr) \
    F(xkb_keymap*, xkb_keymap_new_from_names, (xkb_context* context, const xkb_rule_names* names, \
      xkb_keymap_compile_flags flags), (context, names, flags), nullptr) \
    F(int, xkb_keymap_key_get_syms_by_level, (xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout, \
      xkb_level_index_t level, const xkb_keysym_t** syms_out), (keymap, key, layout, level, syms_out), 0) \
    F(int, xkb_keymap_key_repeats, (xkb_keymap* keymap, xkb_keycode_t key), (keymap, key), 0) \
    F(xkb_mod_index_t, xkb_keymap_mod_get_index, (xkb_keymap* keymap, const char* name), (keymap, name), \
      XKB_MOD_INVALID) \
    F(xkb_state*, xkb_state_new, (xkb_keymap* keymap), (keymap), nullptr) \
    F(xkb_layout_index_t, xkb_state_key_get_layout, (xkb_state* state, xkb_keycode_t key), (state, key), \
      XKB_LAYOUT_INVALID) \
    F(xkb_keysym_t, xkb_state_key_get_one_sym, (xkb_state* state, xkb_keycode_t key), (state, key), XKB_KEY_NoSymbol) \
    F(int, xkb_state_mod_name_is_active, (xkb_state* state, const char* name, xkb_state_component type), \
      (state, name, type), -1) \
    F(xkb_state_component, xkb_state_update_mask, (xkb_state* state, xkb_mod_mask_t depressed_mods, \
      xkb_mod_mask_t latched_mods, xkb_mod_mask_t locked_mods, xkb_layout_index_t depressed_layout, \
      xkb_layout_index_t latched_layout, xkb_layout_index_t locked_layout), \
      (state, depressed_mods, latched_mods, locked_mods, depressed_layout, latched_layout, locked_layout), \
      xkb_state_component(0)) \
    F(xkb_compose_table*, xkb_compose_table_new_from_locale, (xkb_context* context, const char* locale, \
      xkb_compose_compile_flags flags), (context, locale, flags), nullptr) \
    F(xkb_compose_state*, xkb_compose_state_new, (xkb_compose_table* table, xkb_compose_state_flags flags), \
      (table, flags), nullptr) \
    F(xkb_compose_feed_result, xkb_compose_state_feed, (xkb_compose_state* state, xkb_keysym_t keysym), \
      (state, keysym), XKB_COMPOSE_FEED_IGNORED) \
    F(xkb_compose_status, xkb_compose_state_get_status, (xkb_compose_state* state), (state), XKB_COMPOSE_NOTHING) \
    F(xkb_keysym_t, xkb_compose_state_get_one_sym, (xkb_compose_state* state), (state), XKB_KEY_NoSymbol)
#define PLATFORM_XKB_PROCEDURES(F) \
    F(xkb_context_unref, (xkb_context* context), (context)) \
    F(xkb_keymap_unref, (xkb_keymap* keymap), (keymap)) \
    F(xkb_state_unref, (xkb_state* state), (state)) \
    F(xkb_compose_table_unref, (xkb_compose_table* table), (table)) \
    F(xkb_compose_state_reset, (xkb_compose_state* state), (state)) \
    F(xkb_compose_state_unref, (xkb_compose_state* state), (state))
// clang-format on

struct Libraries {
    // Set at the first attempt, whether it succeeds or not, so the libraries are looked for only
    // once in the process.
    bool tried{false};
    // True only when the whole attempt left no error; there is no state in which just some of the
    // libraries are used.
    bool loaded{false};
    // Shared by every open and lookup. Load takes any text in it as failure, and
    // LoadWaylandLibraries hands it to the caller.
    std::string error;
    // The names carry the number of the binary interface, because the plain .so names usually come
    // only with development packages.
    LoadedLibrary client{"libwayland-client.so.0"};
    LoadedLibrary cursor{"libwayland-cursor.so.0"};
    LoadedLibrary xkb{"libxkbcommon.so.0"};
// Turns a row of the lists into a function pointer member with the library function's own name.
// The row of wl_display_get_fd becomes int(*wl_display_get_fd)(wl_display* display){nullptr}; the
// parentheses come from the row.
#define PLATFORM_WAYLAND_SLOT(result, name, parameters, arguments, failed) result(*name) parameters{nullptr};
#define PLATFORM_WAYLAND_PROCEDURE_SLOT(name, parameters, arguments) void(*name) parameters{nullptr};
    // The same lists make the members here, their lookup in Load and the global functions at the
    // end, so a new library function needs just one new row.
    PLATFORM_WAYLAND_CLIENT_FUNCTIONS(PLATFORM_WAYLAND_SLOT)
    PLATFORM_WAYLAND_CLIENT_PROCEDURES(PLATFORM_WAYLAND_PROCEDURE_SLOT)
    PLATFORM_WAYLAND_CURSOR_FUNCTIONS(PLATFORM_WAYLAND_SLOT)
    PLATFORM_WAYLAND_CURSOR_PROCEDURES(PLATFORM_WAYLAND_PROCEDURE_SLOT)
    PLATFORM_XKB_FUNCTIONS(PLATFORM_WAYLAND_SLOT)
    PLATFORM_XKB_PROCEDURES(PLATFORM_WAYLAND_PROCEDURE_SLOT)
#undef PLATFORM_WAYLAND_SLOT
#undef PLATFORM_WAYLAND_PROCEDURE_SLOT
    // The interfaces known so far, by name (see the top of the file).
    std::vector<const wl_interface*> interfaces;
};

// The one instance, used by the global functions at the end of the file as well.
Libraries libraries;

// The result can be ignored, since a failure is read from the shared error text.
bool Open(LoadedLibrary& library) { return OpenLibrary(library, nullptr, libraries.error); }

void* Find(const LoadedLibrary& library, const char* name) { return FindSymbol(library, name, libraries.error); }

// Declared ahead because Load registers the display's interface, while the definition below it
// calls itself for further ones.
void Know(const wl_interface* interface);

// Every global function below calls this first, so the libraries are loaded at the first use if
// LoadWaylandLibraries was not called before. After that it costs one test of a flag.
bool Load() {
    Libraries& l = libraries;
    // A failure is remembered too: later calls return false without trying again.
    if (l.tried) return l.loaded;
    l.tried = true;
    Open(l.client);
    Open(l.cursor);
    Open(l.xkb);
// The name serves twice, as the member to fill and, made a string by #, as the symbol to look up:
// l.wl_display_flush receives Find(l.client, "wl_display_flush"). The cast gives the untyped
// address the signature from the row.
#define PLATFORM_WAYLAND_FIND(library, result, name, parameters, arguments, failed) \
    l.name = reinterpret_cast<result(*) parameters>(Find(l.library, #name));
#define PLATFORM_WAYLAND_PROCEDURE_FIND(library, name, parameters, arguments) \
    l.name = reinterpret_cast<void(*) parameters>(Find(l.library, #name));
// The lists hand over a row without saying which library it belongs to. These wrappers put the
// library's member in front and pass the rest of the row through.
#define PLATFORM_CLIENT_FIND(...) PLATFORM_WAYLAND_FIND(client, __VA_ARGS__)
#define PLATFORM_CLIENT_PROCEDURE_FIND(...) PLATFORM_WAYLAND_PROCEDURE_FIND(client, __VA_ARGS__)
#define PLATFORM_CURSOR_FIND(...) PLATFORM_WAYLAND_FIND(cursor, __VA_ARGS__)
#define PLATFORM_CURSOR_PROCEDURE_FIND(...) PLATFORM_WAYLAND_PROCEDURE_FIND(cursor, __VA_ARGS__)
#define PLATFORM_XKB_FIND(...) PLATFORM_WAYLAND_FIND(xkb, __VA_ARGS__)
#define PLATFORM_XKB_PROCEDURE_FIND(...) PLATFORM_WAYLAND_PROCEDURE_FIND(xkb, __VA_ARGS__)
    PLATFORM_WAYLAND_CLIENT_FUNCTIONS(PLATFORM_CLIENT_FIND)
    PLATFORM_WAYLAND_CLIENT_PROCEDURES(PLATFORM_CLIENT_PROCEDURE_FIND)
    PLATFORM_WAYLAND_CURSOR_FUNCTIONS(PLATFORM_CURSOR_FIND)
    PLATFORM_WAYLAND_CURSOR_PROCEDURES(PLATFORM_CURSOR_PROCEDURE_FIND)
    PLATFORM_XKB_FUNCTIONS(PLATFORM_XKB_FIND)
    PLATFORM_XKB_PROCEDURES(PLATFORM_XKB_PROCEDURE_FIND)
#undef PLATFORM_WAYLAND_FIND
#undef PLATFORM_WAYLAND_PROCEDURE_FIND
#undef PLATFORM_CLIENT_FIND
#undef PLATFORM_CLIENT_PROCEDURE_FIND
#undef PLATFORM_CURSOR_FIND
#undef PLATFORM_CURSOR_PROCEDURE_FIND
#undef PLATFORM_XKB_FIND
#undef PLATFORM_XKB_PROCEDURE_FIND
    l.loaded = l.error.empty();
    // The display is made by the library, not by a request.
    if (l.loaded) Know(&wl_display_interface);
    // With a failure some pointers may be null, so callers must test this result before they use
    // any member of Libraries.
    return l.loaded;
}

// Remembers an interface, and the interfaces its messages name (objects that
// events make come with those).
void Know(const wl_interface* interface) {
    // Requests that make no object pass a null interface, which ends here.
    if (!interface || !interface->name) return;
    // Compared by name as well as by address, because the same interface can exist as separate
    // copies in the library and in the protocols' generated code. The first one met is kept.
    for (const wl_interface* known : libraries.interfaces)
        if (known == interface || std::strcmp(known->name, interface->name) == 0) return;
    // Stored before its messages are followed. Interfaces can name themselves, as xdg_toplevel
    // does in set_parent, and the search above then ends the recursion.
    libraries.interfaces.push_back(interface);
    // Requests and events are both searched, since objects are made by either.
    for (const wl_message* messages : {interface->methods, interface->events}) {
        const int count = messages == interface->methods ? interface->method_count : interface->event_count;
        for (int m = 0; m < count; ++m) {
            const wl_message& message = messages[m];
            // The types array has one entry for each argument, not for each character: the
            // signature "?oii" of wl_surface.attach has four characters but three arguments.
            size_t arguments = 0;  // letters; digits are versions, '?' marks a null allowed
            for (const char* type = message.signature; *type; ++type)
                if (*type >= 'a' && *type <= 'z') ++arguments;
            // An entry is null for numbers, strings and the like, and also where the interface is
            // open, as in wl_registry.bind. The interface of such an object is learned from the
            // request that makes it.
            for (size_t a = 0; a < arguments; ++a)
                if (message.types && message.types[a]) Know(message.types[a]);
        }
    }
}

// Returns null for an interface that no request or message has named so far.
const wl_interface* Known(const char* name) {
    for (const wl_interface* known : libraries.interfaces)
        if (std::strcmp(known->name, name) == 0) return known;
    return nullptr;
}

}  // namespace

// Called before the backend is made, so that a missing library becomes an error text for the
// caller instead of failed calls later. On success the error is left untouched.
bool LoadWaylandLibraries(std::string& error) {
    if (Load()) return true;
    error = libraries.error;
    return false;
}

}  // namespace platform::wayland

using platform::wayland::libraries;
using platform::wayland::Load;

// Defines a global function with the library function's own name and C linkage, so code written
// against the usual headers links to it unchanged. wl_display_get_fd(display) becomes a call
// through libraries.wl_display_get_fd, or -1 when loading failed. The cast fits the value to the
// result type, for example nullptr to a pointer.
#define PLATFORM_WAYLAND_DEFINE(result, name, parameters, arguments, failed) \
    extern "C" result name parameters { return Load() ? libraries.name arguments : static_cast<result>(failed); }
// With no library there is nothing to call and nothing to report, so the procedure simply returns.
#define PLATFORM_WAYLAND_PROCEDURE_DEFINE(name, parameters, arguments) \
    extern "C" void name parameters {                                  \
        if (Load()) libraries.name arguments;                          \
    }
// Expanded outside the namespaces, next to the headers' own declarations of these functions.
PLATFORM_WAYLAND_CLIENT_FUNCTIONS(PLATFORM_WAYLAND_DEFINE)
PLATFORM_WAYLAND_CLIENT_PROCEDURES(PLATFORM_WAYLAND_PROCEDURE_DEFINE)
PLATFORM_WAYLAND_CURSOR_FUNCTIONS(PLATFORM_WAYLAND_DEFINE)
PLATFORM_WAYLAND_CURSOR_PROCEDURES(PLATFORM_WAYLAND_PROCEDURE_DEFINE)
PLATFORM_XKB_FUNCTIONS(PLATFORM_WAYLAND_DEFINE)
PLATFORM_XKB_PROCEDURES(PLATFORM_WAYLAND_PROCEDURE_DEFINE)
#undef PLATFORM_WAYLAND_DEFINE
#undef PLATFORM_WAYLAND_PROCEDURE_DEFINE

// Reads the request's arguments by its signature, as libwayland-client does,
// and sends them on as an array.
extern "C" wl_proxy* wl_proxy_marshal_flags(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface,
                                            uint32_t version, uint32_t flags, ...) {
    if (!Load()) return nullptr;
    // The interface given is that of the object being made, not of the one addressed.
    // wl_compositor_create_surface brings wl_surface here, and a later wl_surface_commit finds it
    // by that name.
    platform::wayland::Know(interface);
    // The proxy tells only the name of its interface, so the signatures have to come from the
    // remembered ones.
    const wl_interface* target = platform::wayland::Known(libraries.wl_proxy_get_class(proxy));
    // Without the signature the types of the arguments are unknown, and reading them with wrong
    // types is undefined. The process therefore ends here instead of sending a garbled request. An
    // opcode beyond the interface's list is treated the same way.
    if (!target || opcode >= static_cast<uint32_t>(target->method_count)) {
        std::fprintf(stderr, "wayland: a request %u to an object of the unknown interface %s\n", opcode,
                     libraries.wl_proxy_get_class(proxy));
        std::abort();
    }
    constexpr int MaxArguments = 20;  // libwayland-client's own limit
    // Zeroed, so entries beyond the request's arguments hold no stray values.
    wl_argument arguments[MaxArguments]{};
    va_list list;
    va_start(list, flags);
    int count = 0;
    // The count moves only when an argument is read, while digits and '?' are passed over. For
    // "?oii" entry 0 takes the object and entries 1 and 2 the two numbers.
    for (const char* type = target->methods[opcode].signature; *type && count < MaxArguments; ++type) {
        switch (*type) {
        // Each type read must be the one the caller passed, in the same order, or all the
        // arguments after it are misread.
        case 'i': arguments[count++].i = va_arg(list, int32_t); break;
        case 'u': arguments[count++].u = va_arg(list, uint32_t); break;
        // A fixed-point number travels as a 32-bit integer, so it is not read as a double.
        case 'f': arguments[count++].f = va_arg(list, wl_fixed_t); break;
        case 's': arguments[count++].s = va_arg(list, const char*); break;
        // A new object's place is read as a pointer too: the generated code passes a null there,
        // and the library fills in the object it makes.
        case 'o':
        case 'n': arguments[count++].o = va_arg(list, wl_object*); break;
        case 'a': arguments[count++].a = va_arg(list, wl_array*); break;
        // A file descriptor, passed as a plain integer.
        case 'h': arguments[count++].h = va_arg(list, int32_t); break;
        default: break;  // a version number or '?' (may be null)
        }
    }
    va_end(list);
    // The flags may tell the library to destroy the proxy along with the request, so the proxy is
    // not touched after this call. The result is the new object, or null for a request that makes
    // none.
    return libraries.wl_proxy_marshal_array_flags(proxy, opcode, interface, version, flags, arguments);
}
