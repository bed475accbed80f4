// Keys through xkbcommon in the platform's terms: the user's keymap (as the
// compositor hands it over, or from layout names), the modifiers the
// compositor reports, a key's virtual key and the Windows-1252 character a
// press types, dead keys and compose sequences as the user's locale has them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct xkb_compose_state;
struct xkb_compose_table;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::wayland {

class XkbKeys {
public:
    // `composeLocale`: the locale whose compose table turns dead keys and
    // compose sequences into characters ("C": none but the dead keys').
    explicit XkbKeys(const std::string& composeLocale);
    ~XkbKeys();
    XkbKeys(const XkbKeys&) = delete;
    XkbKeys& operator=(const XkbKeys&) = delete;

    // A keymap in xkb's text form (`length` bytes, no terminating zero
    // needed); false, and the keymap before kept, when it does not compile.
    bool SetKeymap(const char* text, size_t length);
    // A keymap of the rules' layout and variant ("de", "nodeadkeys").
    bool SetLayout(const std::string& layout, const std::string& variant);
    bool HasKeymap() const { return m_state != nullptr; }

    // The modifiers and layout group as the compositor reports them.
    void SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    // The mask of a modifier by its xkb name ("Shift", "Control", "Mod5"), 0 for none.
    uint32_t ModifierMask(const char* name) const;

    // The virtual key of a key (an xkb key code: a Linux key code + 8), from
    // its keysym without modifiers; 0 for a key the platform does not know.
    uint16_t VirtualKey(uint32_t keycode) const;
    // What a press of the key types under the modifiers: a Windows-1252
    // character, or 0 (nothing, a dead key or a sequence not yet complete, a
    // character Windows-1252 lacks, or Ctrl held).
    char Press(uint32_t keycode);
    // Whether the key repeats while held.
    bool Repeats(uint32_t keycode) const;

private:
    xkb_context* m_context{nullptr};
    xkb_keymap* m_keymap{nullptr};
    xkb_state* m_state{nullptr};
    xkb_compose_table* m_composeTable{nullptr};
    xkb_compose_state* m_compose{nullptr};
};

}  // namespace platform::wayland
