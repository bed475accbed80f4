// The desktop's clipboard and primary selection as text, for pasting: the
// compositor offers each to the client with the keyboard (wl_data_device and
// the primary-selection protocol), and the program that owns it writes its
// text into a pipe of ours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

struct wl_data_device;
struct wl_data_offer;
struct zwp_primary_selection_device_v1;
struct zwp_primary_selection_offer_v1;

namespace platform::wayland {

class Connection;

// The longest selection read: far more than any field holds. A longer text
// reads as none.
inline constexpr size_t MaxSelectionBytes = 64 * 1024;

// Of the types a selection is offered in, the one read: UTF-8 text first.
// nullopt when none is text.
std::optional<std::string> TextTypeOf(const std::vector<std::string>& types);

class DataSelection {
public:
    DataSelection() = default;
    DataSelection(const DataSelection&) = delete;
    DataSelection& operator=(const DataSelection&) = delete;
    ~DataSelection() { Close(); }

    // Follows the selections offered on the connection's seat (none without
    // a seat or the compositor's managers).
    void Open(Connection& connection);
    void Close();

    // The selection's text as UTF-8; nullopt when there is none, it is no
    // text or too long, or its owner does not answer within timeoutMillis.
    std::optional<std::string> Read(Selection which, int timeoutMillis);

    // What the compositor tells (the protocols' listeners).
    struct Offered {
        std::vector<std::string> types;
    };
    void Offer(wl_data_offer* offer);
    void Offer(zwp_primary_selection_offer_v1* offer);
    void Clipboard(wl_data_offer* offer);
    void Primary(zwp_primary_selection_offer_v1* offer);
    void Drag(wl_data_offer* offer);  // an offer of a drag: not read, kept until the drag leaves

private:
    Connection* m_connection{nullptr};
    wl_data_device* m_dataDevice{nullptr};
    uint32_t m_dataDevicesVersion{0};
    zwp_primary_selection_device_v1* m_primaryDevice{nullptr};
    wl_data_offer* m_clipboard{nullptr};
    wl_data_offer* m_drag{nullptr};
    zwp_primary_selection_offer_v1* m_primary{nullptr};
};

}  // namespace platform::wayland
