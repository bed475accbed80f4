// Which of the types a selection is offered in gets read: UTF-8 text first,
// whatever order the owner lists its types in, and nothing that is not text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "backend/wayland/data_selection.h"

namespace platform::wayland {
namespace {

struct TypeCase {
    const char* name;
    std::vector<std::string> offered;
    std::optional<std::string> read;
};

// clang-format off
const TypeCase typeCases[] = {
    {"Utf8BeforePlainTextListedFirst", {"text/plain", "TEXT", "text/plain;charset=utf-8"}, "text/plain;charset=utf-8"},
    {"X11NameOfUtf8", {"STRING", "UTF8_STRING", "TEXT"}, "UTF8_STRING"},
    {"PlainTextWhenAlone", {"text/html", "text/plain"}, "text/plain"},
    {"NoTextNoType", {"image/png", "text/uri-list", "text/html"}, std::nullopt},
    {"NothingOffered", {}, std::nullopt},
    {"TypesCompareWhole", {"text/plain;charset=utf-16", "text/plainx"}, std::nullopt},
};
// clang-format on

TEST(SelectionType, ChoosesUtf8TextFirst) {
    for (const TypeCase& c : typeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextTypeOf(c.offered), c.read);
    }
}

}  // namespace
}  // namespace platform::wayland
