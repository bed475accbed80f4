// The libpng functions of the screenshots, each calling the one of the library
// loaded at run time. Their declarations are libpng's own header, so a
// signature that differs from libpng's does not compile.
#include <png.h>

#include "gdi/library_loading.h"
#include "kernel/loaded_library.h"

namespace platform::gdi {
namespace {

// libpng 1.6's run-time name on every Linux distribution.
constexpr const char* LibraryName = "libpng16.so.16";

// Return type, name, parameters, arguments: the functions that return a value
// (null without the library), then those that return none (nothing done).
// clang-format off
#define PLATFORM_PNG_FUNCTIONS(F) \
    F(png_structp, png_create_write_struct, \
      (png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr warn_fn), \
      (user_png_ver, error_ptr, error_fn, warn_fn)) \
    F(png_infop, png_create_info_struct, (png_const_structrp png_ptr), (png_ptr)) \
    F(jmp_buf*, png_set_longjmp_fn, (png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size), \
      (png_ptr, longjmp_fn, jmp_buf_size))
// Procedures need a list of their own because the definitions at the end of this file choose
// between the call's result and null, and a function returning void has no result to choose.
#define PLATFORM_PNG_PROCEDURES(F) \
    F(png_destroy_write_struct, (png_structpp png_ptr_ptr, png_infopp info_ptr_ptr), (png_ptr_ptr, info_ptr_ptr)) \
    F(png_init_io, (png_structrp png_ptr, png_FILE_p fp), (png_ptr, fp)) \
    F(png_set_IHDR, (png_const_structrp png_ptr, png_inforp info_ptr, png_uint_32 width, png_uint_32 height, \
      int bit_depth, int color_type, int interlace_method, int compression_method, int filter_method), \
      (png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method, compression_method, filter_method)) \
    F(png_write_info, (png_structrp png_ptr, png_const_inforp info_ptr), (png_ptr, info_ptr)) \
    F(png_write_row, (png_structrp png_ptr, png_const_bytep row), (png_ptr, row)) \
    F(png_write_end, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
// clang-format on

struct Library {
    // Set before the first attempt, so a failed load is remembered and later calls neither search
    // for the library again nor change the error text.
    bool tried{false};
    bool loaded{false};
    std::string error;
    LoadedLibrary file{LibraryName};
// Each slot becomes a pointer member with the function's own name and parameters, null until Load
// fills it; png_write_end, for example, becomes a void pointer member of that name.
#define PLATFORM_PNG_SLOT(result, name, parameters, arguments) result(*name) parameters{nullptr};
#define PLATFORM_PNG_PROCEDURE_SLOT(name, parameters, arguments) void(*name) parameters{nullptr};
    PLATFORM_PNG_FUNCTIONS(PLATFORM_PNG_SLOT)
    PLATFORM_PNG_PROCEDURES(PLATFORM_PNG_PROCEDURE_SLOT)
#undef PLATFORM_PNG_SLOT
#undef PLATFORM_PNG_PROCEDURE_SLOT
};

Library library;

// Does its work on the first call only; every later call returns the recorded result.
bool Load() {
    if (library.tried) return library.loaded;
    library.tried = true;
    if (!OpenLibrary(library.file, "libpng", library.error)) return false;
    auto find = [&](const char* name) { return FindSymbol(library.file, name, library.error); };
// The name is used twice: as the member to assign and, turned into a string, as the symbol to look
// up. The cast takes its type from the same list entry as the slot, so the two cannot drift apart.
#define PLATFORM_PNG_FIND(result, name, parameters, arguments) \
    library.name = reinterpret_cast<result(*) parameters>(find(#name));
#define PLATFORM_PNG_PROCEDURE_FIND(name, parameters, arguments) \
    library.name = reinterpret_cast<void(*) parameters>(find(#name));
    PLATFORM_PNG_FUNCTIONS(PLATFORM_PNG_FIND)
    PLATFORM_PNG_PROCEDURES(PLATFORM_PNG_PROCEDURE_FIND)
#undef PLATFORM_PNG_FIND
#undef PLATFORM_PNG_PROCEDURE_FIND
    library.loaded = library.error.empty();
    return library.loaded;
}

}  // namespace

// Writes error only on failure; on success the caller's string keeps what it held.
bool LoadPngLibrary(std::string& error) {
    if (Load()) return true;
    error = library.error;
    return false;
}

}  // namespace platform::gdi

// Defined outside the namespace with C linkage, so that calls made through png.h link to these
// functions. Each one calls Load first, so no separate initialisation is needed before using
// libpng.
#define PLATFORM_PNG_DEFINE(result, name, parameters, arguments)                        \
    extern "C" result name parameters {                                                 \
        return platform::gdi::Load() ? platform::gdi::library.name arguments : nullptr; \
    }
#define PLATFORM_PNG_PROCEDURE_DEFINE(name, parameters, arguments)        \
    extern "C" void name parameters {                                     \
        if (platform::gdi::Load()) platform::gdi::library.name arguments; \
    }
PLATFORM_PNG_FUNCTIONS(PLATFORM_PNG_DEFINE)
PLATFORM_PNG_PROCEDURES(PLATFORM_PNG_PROCEDURE_DEFINE)
#undef PLATFORM_PNG_DEFINE
#undef PLATFORM_PNG_PROCEDURE_DEFINE
