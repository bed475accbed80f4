// Keys through xkbcommon.
#include "backend/wayland/xkb_keys.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "backend/x11/x11_keys.h"

namespace platform::wayland {

// Turns xkb key codes into virtual keys and typed characters by means of two xkbcommon state
// machines: the keymap state, which SetModifiers sets, and the compose state, which Press feeds.
// The constructor makes only the context and the compose part, so the key queries give 0 or false
// until SetKeymap or SetLayout has succeeded. Without a compose table m_compose stays null and
// Press uses each key's own keysym.
XkbKeys::XkbKeys(const std::string& composeLocale) {
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!m_context) return;
    m_composeTable = xkb_compose_table_new_from_locale(m_context, composeLocale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (m_composeTable) m_compose = xkb_compose_state_new(m_composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
}

XkbKeys::~XkbKeys() {
    if (m_compose) xkb_compose_state_unref(m_compose);
    if (m_composeTable) xkb_compose_table_unref(m_composeTable);
    if (m_state) xkb_state_unref(m_state);
    if (m_keymap) xkb_keymap_unref(m_keymap);
    if (m_context) xkb_context_unref(m_context);
}

namespace {

// Takes the new keymap and a state for it, or leaves the old ones.
bool Replace(xkb_keymap* keymap, xkb_keymap*& current, xkb_state*& state, xkb_compose_state* compose) {
    if (!keymap) return false;
    // The new state is made before the old pair is released, so a failure leaves the current
    // keymap and state matching. The reference to `keymap` passes to this function, which drops it
    // on failure.
    xkb_state* fresh = xkb_state_new(keymap);
    if (!fresh) {
        xkb_keymap_unref(keymap);
        return false;
    }
    if (state) xkb_state_unref(state);
    if (current) xkb_keymap_unref(current);
    current = keymap;
    // A fresh state has no modifiers and group 0 until the next SetModifiers.
    state = fresh;
    if (compose) xkb_compose_state_reset(compose);
    return true;
}

}  // namespace

bool XkbKeys::SetKeymap(const char* text, size_t length) {
    if (!m_context || !text) return false;
    // A keymap handed over by a compositor ends with a zero byte, which xkb
    // does not take as part of the text.
    while (length > 0 && text[length - 1] == '\0') --length;
    xkb_keymap* keymap =
        xkb_keymap_new_from_buffer(m_context, text, length, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    return Replace(keymap, m_keymap, m_state, m_compose);
}

bool XkbKeys::SetLayout(const std::string& layout, const std::string& variant) {
    if (!m_context) return false;
    // Rules, model and options stay null, for which xkbcommon takes its defaults.
    xkb_rule_names names{};
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    xkb_keymap* keymap = xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    return Replace(keymap, m_keymap, m_state, m_compose);
}

void XkbKeys::SetModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    // The masks replace the former ones. The group goes in as the locked layout, with depressed
    // and latched layouts 0.
    if (m_state) xkb_state_update_mask(m_state, depressed, latched, locked, 0, 0, group);
}

uint32_t XkbKeys::ModifierMask(const char* name) const {
    if (!m_keymap) return 0;
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap, name);
    // Index 2 gives mask 4; the invalid index must not reach the shift.
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

uint16_t XkbKeys::VirtualKey(uint32_t keycode) const {
    if (!m_state) return 0;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(m_state, keycode);
    const xkb_keysym_t* syms = nullptr;
    // Level 0 ignores Shift but keeps the active layout, so a letter has one virtual key in both
    // cases.
    const int count =
        xkb_keymap_key_get_syms_by_level(m_keymap, keycode, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms);
    return count > 0 ? x11::VirtualKeyOfKeysym(syms[0]) : 0;
}

char XkbKeys::Press(uint32_t keycode) {
    if (!m_state) return 0;
    // With Ctrl held a key types nothing, as on X.
    if (xkb_state_mod_name_is_active(m_state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) return 0;
    xkb_keysym_t sym = xkb_state_key_get_one_sym(m_state, keycode);
    // Modifier keysyms are ignored by the feed, so Shift can be pressed mid-sequence. A dead acute
    // returns 0 as composing, then e completes it and sym becomes é.
    if (m_compose && xkb_compose_state_feed(m_compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(m_compose)) {
        case XKB_COMPOSE_COMPOSING: return 0;  // a dead key or the compose key: more to come
        // The key that breaks a sequence is swallowed with it.
        case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(m_compose); return 0;
        case XKB_COMPOSE_COMPOSED:
            sym = xkb_compose_state_get_one_sym(m_compose);
            xkb_compose_state_reset(m_compose);
            break;
        case XKB_COMPOSE_NOTHING: break;
        }
    }
    return x11::AnsiOfKeysym(sym);
}

// Read from the keymap, so modifiers have no influence.
bool XkbKeys::Repeats(uint32_t keycode) const { return m_keymap && xkb_keymap_key_repeats(m_keymap, keycode); }

}  // namespace platform::wayland
