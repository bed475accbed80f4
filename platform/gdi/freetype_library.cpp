// The FreeType functions of the GDI, each calling the one of the library
// loaded at run time. Their declarations are FreeType's own header, so a
// signature that differs from FreeType's does not compile.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "gdi/library_loading.h"
#include "kernel/loaded_library.h"

namespace platform::gdi {
namespace {

// FreeType 2's run-time name on every Linux distribution.
constexpr const char* LibraryName = "libfreetype.so.6";

// Return type, name, parameters, arguments, what a call returns without the library.
// clang-format off
#define PLATFORM_FREETYPE_FUNCTIONS(F) \
    F(FT_Error, FT_Init_FreeType, (FT_Library* alibrary), (alibrary), FT_Err_Cannot_Open_Resource) \
    F(FT_Error, FT_New_Face, (FT_Library library, const char* filepathname, FT_Long face_index, FT_Face* aface), \
      (library, filepathname, face_index, aface), FT_Err_Cannot_Open_Resource) \
    F(FT_Error, FT_Select_Size, (FT_Face face, FT_Int strike_index), (face, strike_index), FT_Err_Invalid_Handle) \
    F(FT_Error, FT_Select_Charmap, (FT_Face face, FT_Encoding encoding), (face, encoding), FT_Err_Invalid_Handle) \
    F(FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong charcode), (face, charcode), 0) \
    F(FT_Error, FT_Load_Char, (FT_Face face, FT_ULong char_code, FT_Int32 load_flags), (face, char_code, load_flags), \
      FT_Err_Invalid_Handle) \
    F(FT_Error, FT_Done_Face, (FT_Face face), (face), FT_Err_Invalid_Handle)
// clang-format on

struct Library {
    bool tried{false};
    bool loaded{false};
    std::string error;
    LoadedLibrary file{LibraryName};
#define PLATFORM_FREETYPE_SLOT(result, name, parameters, arguments, failed) result(*name) parameters{nullptr};
    PLATFORM_FREETYPE_FUNCTIONS(PLATFORM_FREETYPE_SLOT)
#undef PLATFORM_FREETYPE_SLOT
};

Library library;

bool Load() {
    if (library.tried) return library.loaded;
    library.tried = true;
    if (!OpenLibrary(library.file, "FreeType", library.error)) return false;
    auto find = [&](const char* name) { return FindSymbol(library.file, name, library.error); };
#define PLATFORM_FREETYPE_FIND(result, name, parameters, arguments, failed) \
    library.name = reinterpret_cast<result(*) parameters>(find(#name));
    PLATFORM_FREETYPE_FUNCTIONS(PLATFORM_FREETYPE_FIND)
#undef PLATFORM_FREETYPE_FIND
    library.loaded = library.error.empty();
    return library.loaded;
}

}  // namespace

bool LoadFreeTypeLibrary(std::string& error) {
    if (Load()) return true;
    error = library.error;
    return false;
}

}  // namespace platform::gdi

#define PLATFORM_FREETYPE_DEFINE(result, name, parameters, arguments, failed)                  \
    extern "C" result name parameters {                                                        \
        return platform::gdi::Load() ? platform::gdi::library.name arguments : result(failed); \
    }
PLATFORM_FREETYPE_FUNCTIONS(PLATFORM_FREETYPE_DEFINE)
#undef PLATFORM_FREETYPE_DEFINE
