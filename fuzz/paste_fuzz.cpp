// Pasting any bytes from the desktop's clipboard into a 20-character password
// field, as Shift+Insert does. Oracles: the field ends with the text it had or
// with that text and the first line of the paste in Windows-1252, never longer
// than its limit and never holding a control character; whatever was refused was
// refused whole, with one beep.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "win16/user.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr int Limit = 20;

struct Field {
    HWND parent{0};
    HWND edit{0};
};

Field& TheField() {
    static Field field = [] {
        std::string error;
        Check(platform::StartHeadless(platform::HeadlessOptions{}, "", error));
        Field f;
        f.parent = CreateWindow("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 40, 0, 0, 0, nullptr);
        f.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL, 4, 4, 150, 20, f.parent,
                              1, 0, nullptr);
        Check(f.edit != 0);
        SendMessage(f.edit, EM_LIMITTEXT, Limit, 0);
        return f;
    }();
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Field& field = TheField();
    platform::HeadlessBackend* backend = platform::CurrentHeadless();
    // The first byte chooses how much text is there already.
    const size_t before = size > 0 ? data[0] % (Limit + 1) : 0;
    const std::string kept(before, 'k');
    SetWindowText(field.edit, kept.c_str());
    SendMessage(field.edit, EM_SETSEL, 0, MAKELONG(static_cast<WORD>(before), static_cast<WORD>(before)));
    const std::string clipboard(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    backend->SetSelection(platform::Selection::Clipboard, clipboard);
    const int beeps = backend->Beeps();
    SendMessage(field.edit, WM_PASTE, 0, 0);
    char text[64]{};
    const int16_t length = GetWindowText(field.edit, text, sizeof text);
    Check(length <= Limit);
    Check(std::string(text, static_cast<size_t>(before)) == kept);
    for (int16_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        Check(c >= 0x20 && c != 0x7F);
    }
    const bool refused = backend->Beeps() != beeps;
    Check(backend->Beeps() - beeps <= 1);
    if (refused) Check(static_cast<size_t>(length) == before);
    // Plain ASCII of one line that fits is pasted as it stands.
    bool plain = clipboard.size() + before <= static_cast<size_t>(Limit);
    for (char c : clipboard) plain = plain && c >= 0x20 && c < 0x7F;
    if (plain) Check(std::string(text, static_cast<size_t>(length)) == kept + clipboard);
    return 0;
}
