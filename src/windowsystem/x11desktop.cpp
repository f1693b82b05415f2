/*
 * Reads and writes X11 window properties and geometry through the xcb connection Qt already holds,
 * so values come in the server's own pixels and not Qt's scaled ones. Each public function first
 * asks Connection for that connection and gives an empty or neutral result when there is none, so
 * callers on other platforms need no check of their own. Cardinals interns a name and reads a
 * fixed number of 32-bit values; the frame extents and the work area both go through it. Every
 * read waits for its reply, and the one write, in TakeOutSizeSteps, is flushed instead.
 */
#include "windowsystem/x11desktop.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Frees each xcb reply with std::free when it goes out of scope, early returns included.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* Connection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
    // Only the first screen of the setup is used; with more than one X screen, the rest are not
    // seen here.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Up to `count` CARDINALs of a window's property, or nothing if it has fewer.
std::optional<QList<quint32>> Cardinals(xcb_window_t window, const char* name, int count) {
    xcb_connection_t* connection = Connection();
    if (!connection) return std::nullopt;
    // With only_if_exists set, a name the server has never interned comes back as NONE and is not
    // created, so no property can exist under it.
    const Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, true, uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
    // The length counts 4-byte units, so this asks for exactly count values; a property of another
    // type comes back with no value and fails the length check below.
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, window, atom->atom,
                                                XCB_ATOM_CARDINAL, 0, uint32_t(count)),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < count * 4)
        return std::nullopt;
    QList<quint32> values(count);
    std::memcpy(values.data(), xcb_get_property_value(reply.get()), std::size_t(count) * 4);
    return values;
}

} // namespace

namespace x11 {

bool Active() {
    return Connection() != nullptr;
}

unsigned FrameExtentsAtom() {
    // The atom is cached with the connection it belongs to and interned again whenever Qt's
    // connection is a different one.
    static xcb_connection_t* of = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    xcb_connection_t* connection = Connection();
    // Without a connection this gives the last cached atom, NONE if none was ever interned.
    if (!connection || connection == of) return atom;
    constexpr char kName[] = "_NET_FRAME_EXTENTS";
    // Here only_if_exists is false, so the atom is created if missing and changes can be matched
    // before any window manager sets the property.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, false, sizeof kName - 1, kName), nullptr),
        &std::free);
    of = connection;
    atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    return atom;
}

QMargins FrameExtents(unsigned long window) {
    const auto e =
        Cardinals(xcb_window_t(window), "_NET_FRAME_EXTENTS", 4); // left right top bottom
    // The property lists left, right, top, bottom while QMargins takes left, top, right, bottom:
    // extents 6, 6, 30, 6 become QMargins(6, 30, 6, 6).
    return e ? QMargins(int(e->at(0)), int(e->at(2)), int(e->at(1)), int(e->at(3))) : QMargins();
}

std::optional<QRect> WorkArea() {
    xcb_connection_t* connection = Connection();
    if (!connection) return std::nullopt;
    const auto a = Cardinals(Root(connection), "_NET_WORKAREA", 4);
    // A zero width or height is taken as no work area set.
    if (!a || a->at(2) == 0 || a->at(3) == 0) return std::nullopt;
    return QRect(int(a->at(0)), int(a->at(1)), int(a->at(2)), int(a->at(3)));
}

void TakeOutSizeSteps(unsigned long window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    // Flag bits PResizeInc and PBaseSize of WM_SIZE_HINTS, which holds 18 32-bit fields.
    constexpr uint32_t kResizeIncrement = 1 << 6, kBaseSize = 1 << 8, kFields = 18;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, xcb_window_t(window),
                                                XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0,
                                                kFields),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < int(kFields * 4))
        return;
    uint32_t hints[kFields];
    std::memcpy(hints, xcb_get_property_value(reply.get()), sizeof hints);
    // Field 9 follows the flags, four unused position and size fields and the minimum and maximum
    // sizes.
    const uint32_t* step = hints + 9; // width_inc, height_inc
    // Nothing is written when no increment is announced or both steps are already 1, so hints
    // already free of steps are not rewritten.
    if (!(hints[0] & kResizeIncrement) || (step[0] <= 1 && step[1] <= 1)) return;
    // Only the flags are cleared; the increment and base size values stay in place.
    hints[0] &= ~(kResizeIncrement | kBaseSize);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window),
                        XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, kFields, hints);
    // A property change has no reply to wait for, so the flush sends it now.
    xcb_flush(connection);
}

QSize WindowSize(unsigned long window) {
    xcb_connection_t* connection = Connection();
    if (!connection) return {};
    const Reply<xcb_get_geometry_reply_t> now(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_drawable_t(window)),
                               nullptr),
        &std::free);
    // An empty size where the request fails, such as for a window already destroyed.
    return now ? QSize(now->width, now->height) : QSize();
}

QSize DesktopSize() {
    xcb_connection_t* connection = Connection();
    return connection ? WindowSize(Root(connection)) : QSize();
}

} // namespace x11
