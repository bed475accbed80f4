// The face files of the package xfonts-75dpi that the GDI draws text with.
#include "gdi/face_source.h"

namespace platform::gdi {
namespace {

// clang-format off
constexpr FaceFile faceFiles[] = {
    {"helvR08-ISO8859-1.pcf.gz", false, false}, {"helvR10-ISO8859-1.pcf.gz", false, false},
    {"helvR12-ISO8859-1.pcf.gz", false, false}, {"helvR14-ISO8859-1.pcf.gz", false, false},
    {"helvR18-ISO8859-1.pcf.gz", false, false}, {"helvR24-ISO8859-1.pcf.gz", false, false},
    {"helvB08-ISO8859-1.pcf.gz", true,  false}, {"helvB10-ISO8859-1.pcf.gz", true,  false},
    {"helvB12-ISO8859-1.pcf.gz", true,  false}, {"helvB14-ISO8859-1.pcf.gz", true,  false},
    {"helvB18-ISO8859-1.pcf.gz", true,  false}, {"helvB24-ISO8859-1.pcf.gz", true,  false},
    {"courR10-ISO8859-1.pcf.gz", false, true},  {"courR12-ISO8859-1.pcf.gz", false, true},
    {"courR14-ISO8859-1.pcf.gz", false, true},  {"courB10-ISO8859-1.pcf.gz", true,  true},
    {"courB12-ISO8859-1.pcf.gz", true,  true},  {"courB14-ISO8859-1.pcf.gz", true,  true},
};
// clang-format on

}  // namespace

// A position in this table is the face number that FaceSource's cell and load take, so a source
// must follow the same order. The order also settles equal matches: FaceForFont keeps the earlier
// face when pitch, weight and cell height score alike. The span views a constant array that lives
// as long as the program.
std::span<const FaceFile> FaceFiles() { return faceFiles; }

}  // namespace platform::gdi
