#include "windowsystem/scaleguard.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, true, uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The Xft/DPI (dots per inch times 1024) in an _XSETTINGS_SETTINGS value, the last where it
// is listed more than once,
// laid out as X settings managers write it: byte order, serial, count, then each setting's type,
// name, serial and value (an integer, a string or a colour), every part padded to 4 bytes. A
// setting may be listed more than once; Qt takes each in turn and ends at the last, which is
// the one judged: an absurd one on the way to a sensible one is harmless (tst_xdesktopscale
// anAbsurdScaleListedFirstIsNotTaken, Qt 6.4.2 and 6.8.2). Settings that end short of what
// they say end there for Qt too, at the last read.
std::optional<qint64> LastXftDpi(const uchar* data, std::size_t size) {
    if (size < 12) return std::nullopt;
    const bool big = data[0] == 1; // MSBFirst
    auto u32 = [&](std::size_t at) {
        return big ? qFromBigEndian<quint32>(data + at) : qFromLittleEndian<quint32>(data + at);
    };
    auto u16 = [&](std::size_t at) {
        return big ? qFromBigEndian<quint16>(data + at) : qFromLittleEndian<quint16>(data + at);
    };
    std::optional<qint64> last;
    auto padded = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
    const quint32 count = u32(8);
    std::size_t at = 12;
    for (quint32 i = 0; i < count && at + 4 <= size; ++i) {
        const uchar type = data[at];
        const std::size_t nameLength = u16(at + 2);
        const std::size_t name = at + 4;
        at = name + padded(nameLength) + 4; // past the name and the setting's serial
        if (at > size) return last;
        const bool isDpi = nameLength == 7 && std::memcmp(data + name, "Xft/DPI", 7) == 0;
        switch (type) {
        case 0: // integer
            if (at + 4 > size) return last;
            if (isDpi) {
                const qint64 dpi = qint32(u32(at));
                last = dpi;
            }
            at += 4;
            break;
        case 1: // string
            if (at + 4 > size) return last;
            at += 4 + padded(u32(at));
            break;
        case 2: // colour
            at += 8;
            break;
        default:
            return last;
        }
    }
    return last;
}

// The whole of a window's property, or nothing.
Reply<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t atom) {
    return {xcb_get_property_reply(connection,
                                   xcb_get_property(connection, false, window, atom,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                                   nullptr),
            &std::free};
}

// The Xft/DPI Qt ends at in a settings property, in dots per inch.
std::optional<double> SettingsDpi(const xcb_get_property_reply_t& value) {
    const std::optional<qint64> dpi =
        LastXftDpi(static_cast<const uchar*>(xcb_get_property_value(&value)),
                   std::size_t(xcb_get_property_value_length(&value)));
    if (!dpi || *dpi <= 0) return std::nullopt;
    return double(*dpi) / 1024;
}

bool TooLarge(xcb_connection_t* connection, QSize window, double dpi) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const double scale = dpi / 96;
    return screen && (window.width() * scale > screen->width_in_pixels ||
                      window.height() * scale > screen->height_in_pixels);
}

} // namespace

bool TScaleGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || changed->state != XCB_PROPERTY_NEW_VALUE) return false;
    static const xcb_atom_t settings = Atom(connection, "_XSETTINGS_SETTINGS");
    if (settings == xcb_atom_t(XCB_ATOM_NONE) || changed->atom != settings) return false;
    const auto value = Property(connection, changed->window, settings);
    const std::optional<double> dpi = value ? SettingsDpi(*value) : std::nullopt;
    // Not passed on: the settings stay as they were for this program.
    return dpi && TooLarge(connection, window_, *dpi);
}

void RestartAtAbsurdStartScale(QSize window, char** originalArgv) {
    for (const char* set : {"QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"})
        if (qEnvironmentVariableIsSet(set)) return;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    for (const QScreen* screen : QGuiApplication::screens())
        if (TooLarge(connection, window, screen->devicePixelRatio() * 96)) {
            qputenv("QT_FONT_DPI", "96");
            execv("/proc/self/exe", originalArgv); // returns only where it could not
            return;
        }
}
