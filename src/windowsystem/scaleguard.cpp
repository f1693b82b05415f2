#include "windowsystem/scaleguard.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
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

// The largest Xft/DPI (dots per inch times 1024) in an _XSETTINGS_SETTINGS value, and the last,
// laid out as X settings managers write it: byte order, serial, count, then each setting's type,
// name, serial and value (an integer, a string or a colour), every part padded to 4 bytes. A
// setting may be listed more than once; Qt 6.4.2 takes each in turn (the later wins), so
// each is what the desktop may be set to; so is each read before the settings end short of
// what they say (Qt stops there, having taken those).
struct XftDpis {
    qint64 largest, last;
};
std::optional<XftDpis> ReadXftDpis(const uchar* data, std::size_t size) {
    if (size < 12) return std::nullopt;
    const bool big = data[0] == 1; // MSBFirst
    auto u32 = [&](std::size_t at) {
        return big ? qFromBigEndian<quint32>(data + at) : qFromLittleEndian<quint32>(data + at);
    };
    auto u16 = [&](std::size_t at) {
        return big ? qFromBigEndian<quint16>(data + at) : qFromLittleEndian<quint16>(data + at);
    };
    std::optional<XftDpis> largest;
    auto padded = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
    const quint32 count = u32(8);
    std::size_t at = 12;
    for (quint32 i = 0; i < count && at + 4 <= size; ++i) {
        const uchar type = data[at];
        const std::size_t nameLength = u16(at + 2);
        const std::size_t name = at + 4;
        at = name + padded(nameLength) + 4; // past the name and the setting's serial
        if (at > size) return largest;
        const bool isDpi = nameLength == 7 && std::memcmp(data + name, "Xft/DPI", 7) == 0;
        switch (type) {
        case 0: // integer
            if (at + 4 > size) return largest;
            if (isDpi) {
                const qint64 dpi = qint32(u32(at));
                largest = XftDpis{std::max(largest ? largest->largest : dpi, dpi), dpi};
            }
            at += 4;
            break;
        case 1: // string
            if (at + 4 > size) return largest;
            at += 4 + padded(u32(at));
            break;
        case 2: // colour
            at += 8;
            break;
        default:
            return largest;
        }
    }
    return largest;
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

    const Reply<xcb_get_property_reply_t> value(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, changed->window, settings,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
                               nullptr),
        &std::free);
    if (!value) return false;
    const std::optional<XftDpis> dpi =
        ReadXftDpis(static_cast<const uchar*>(xcb_get_property_value(value.get())),
                    std::size_t(xcb_get_property_value_length(value.get())));
    if (!dpi || dpi->largest <= 0) return false;
    // Not passed on: the settings stay as they were for this program.
    if (TooLarge(double(dpi->largest) / 1024 / 96)) return true;
    if (tookScaleBack_) FollowDesktop(dpi->last);
    return false;
}

bool TScaleGuard::TooLarge(double scale) const {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const xcb_screen_t* screen =
        connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
    return screen && (window_.width() * scale > screen->width_in_pixels ||
                      window_.height() * scale > screen->height_in_pixels);
}

// Qt 6.4.2 reads the desktop's scale while the application object is made, before any
// filter of the program's can see it (QT_FONT_DPI and QT_SCALE_FACTOR are the user's own,
// kept to sensible values before then). A scale at which the window would not fit on the
// screen is taken back to 1 with a scale factor of the screen's own, which Qt puts before
// the desktop's; from then on that factor follows the desktop's sensible scales.
void TScaleGuard::TakeBackAbsurdScale() {
    if (qEnvironmentVariableIsSet("QT_FONT_DPI") || qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ||
        qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (!TooLarge(screen->devicePixelRatio())) continue;
        // A factor of 1 alone is not taken as a screen's own; any other switches them on.
        QHighDpiScaling::setScreenFactor(screen, 2);
        QHighDpiScaling::setScreenFactor(screen, 1);
        tookScaleBack_ = true;
    }
    // The largest scale of the screens, which the styles paint their pixmaps at, is kept from
    // when it was first asked, at the desktop's scale.
    if (tookScaleBack_) QGuiApplicationPrivate::resetCachedDevicePixelRatio();
}

// As Qt takes Xft/DPI: whole dots per inch, against Qt's 96, never below 1.
void TScaleGuard::FollowDesktop(qint64 dpi) {
    const double scale = QHighDpiScaling::roundScaleFactor(double(dpi / 1024) / 96);
    for (QScreen* screen : QGuiApplication::screens())
        QHighDpiScaling::setScreenFactor(screen, scale);
    QGuiApplicationPrivate::resetCachedDevicePixelRatio();
}
