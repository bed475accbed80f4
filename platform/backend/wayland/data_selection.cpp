// The clipboard and the primary selection.
#include "backend/wayland/data_selection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <wayland-client.h>

#include "backend/wayland/connection.h"
#include "primary-selection-unstable-v1-client.h"

namespace platform::wayland {
namespace {

using Offered = DataSelection::Offered;

const wl_data_offer_listener dataOfferListener = {
    [](void* data, wl_data_offer*, const char* type) { static_cast<Offered*>(data)->types.emplace_back(type); },
    [](void*, wl_data_offer*, uint32_t) {},  // source_actions (version 3)
    [](void*, wl_data_offer*, uint32_t) {},  // action (version 3)
};

const zwp_primary_selection_offer_v1_listener primaryOfferListener = {
    [](void* data, zwp_primary_selection_offer_v1*, const char* type) {
        static_cast<Offered*>(data)->types.emplace_back(type);
    },
};

void Destroy(wl_data_offer* offer) {
    if (!offer) return;
    delete static_cast<Offered*>(wl_data_offer_get_user_data(offer));
    wl_data_offer_destroy(offer);
}

void Destroy(zwp_primary_selection_offer_v1* offer) {
    if (!offer) return;
    delete static_cast<Offered*>(zwp_primary_selection_offer_v1_get_user_data(offer));
    zwp_primary_selection_offer_v1_destroy(offer);
}

// Reads the pipe until its writer closes it: the text, or nullopt when it is
// longer than MaxSelectionBytes or the writer is not done by the deadline.
std::optional<std::string> ReadAll(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return text;
        if (text.size() + static_cast<size_t>(got) > MaxSelectionBytes) return std::nullopt;
        text.append(chunk, static_cast<size_t>(got));
    }
}

}  // namespace

std::optional<std::string> TextTypeOf(const std::vector<std::string>& types) {
    // UTF-8 by name first; plain text (UTF-8 on every desktop of today) next.
    for (const char* wanted : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"})
        for (const std::string& type : types)
            if (type == wanted) return type;
    return std::nullopt;
}

void DataSelection::Open(Connection& connection) {
    Close();
    m_connection = &connection;
    Globals& g = connection.Bound();
    if (!g.seat) return;
    static const wl_data_device_listener dataDeviceListener = {
        [](void* data, wl_data_device*, wl_data_offer* offer) { static_cast<DataSelection*>(data)->Offer(offer); },
        // enter: a drag over our surface brings an offer of its own
        [](void* data, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t, wl_data_offer* offer) {
            static_cast<DataSelection*>(data)->Drag(offer);
        },
        [](void* data, wl_data_device*) { static_cast<DataSelection*>(data)->Drag(nullptr); },  // leave
        [](void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {},                        // motion
        [](void* data, wl_data_device*) { static_cast<DataSelection*>(data)->Drag(nullptr); },  // drop
        [](void* data, wl_data_device*, wl_data_offer* offer) { static_cast<DataSelection*>(data)->Clipboard(offer); },
    };
    static const zwp_primary_selection_device_v1_listener primaryDeviceListener = {
        [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
            static_cast<DataSelection*>(data)->Offer(offer);
        },
        [](void* data, zwp_primary_selection_device_v1*, zwp_primary_selection_offer_v1* offer) {
            static_cast<DataSelection*>(data)->Primary(offer);
        },
    };
    m_dataDevicesVersion = g.dataDevicesVersion;
    if (g.dataDevices) {
        m_dataDevice = wl_data_device_manager_get_data_device(g.dataDevices, g.seat);
        wl_data_device_add_listener(m_dataDevice, &dataDeviceListener, this);
    }
    if (g.primarySelections) {
        m_primaryDevice = zwp_primary_selection_device_manager_v1_get_device(g.primarySelections, g.seat);
        zwp_primary_selection_device_v1_add_listener(m_primaryDevice, &primaryDeviceListener, this);
    }
}

void DataSelection::Close() {
    Destroy(m_clipboard);
    Destroy(m_drag);
    Destroy(m_primary);
    m_clipboard = nullptr;
    m_drag = nullptr;
    m_primary = nullptr;
    if (m_dataDevice) {
        if (m_dataDevicesVersion >= 2)
            wl_data_device_release(m_dataDevice);
        else
            wl_data_device_destroy(m_dataDevice);
    }
    if (m_primaryDevice) zwp_primary_selection_device_v1_destroy(m_primaryDevice);
    m_dataDevice = nullptr;
    m_primaryDevice = nullptr;
    m_connection = nullptr;
}

void DataSelection::Offer(wl_data_offer* offer) { wl_data_offer_add_listener(offer, &dataOfferListener, new Offered); }

void DataSelection::Offer(zwp_primary_selection_offer_v1* offer) {
    zwp_primary_selection_offer_v1_add_listener(offer, &primaryOfferListener, new Offered);
}

void DataSelection::Clipboard(wl_data_offer* offer) {
    if (offer == m_clipboard) return;
    Destroy(m_clipboard);
    m_clipboard = offer;
}

void DataSelection::Primary(zwp_primary_selection_offer_v1* offer) {
    if (offer == m_primary) return;
    Destroy(m_primary);
    m_primary = offer;
}

void DataSelection::Drag(wl_data_offer* offer) {
    if (offer == m_drag) return;
    Destroy(m_drag);
    m_drag = offer;
}

std::optional<std::string> DataSelection::Read(Selection which, int timeoutMillis) {
    if (!m_connection) return std::nullopt;
    const bool primary = which == Selection::Primary;
    if (primary ? !m_primary : !m_clipboard) return std::nullopt;
    const auto* offered = static_cast<const Offered*>(primary ? zwp_primary_selection_offer_v1_get_user_data(m_primary)
                                                              : wl_data_offer_get_user_data(m_clipboard));
    const std::optional<std::string> type = TextTypeOf(offered->types);
    if (!type) return std::nullopt;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    if (primary)
        zwp_primary_selection_offer_v1_receive(m_primary, type->c_str(), fds[1]);
    else
        wl_data_offer_receive(m_clipboard, type->c_str(), fds[1]);
    // The request carries a copy of the writing end: ours goes, so that the
    // owner's close is the end of the text.
    m_connection->Flush();
    ::close(fds[1]);
    std::optional<std::string> text =
        ReadAll(fds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMillis));
    ::close(fds[0]);
    return text;
}

}  // namespace platform::wayland
