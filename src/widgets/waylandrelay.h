#pragma once

// Reads the Wayland compositor's socket in time, whatever Qt's own threads are doing.
//
// A compositor writes input events to a client as they come, a few per write; when the
// client's socket is full (a few hundred writes: about 23 KB of pointer events, 20-40 ms of
// a fast mouse's motions) and the compositor's own 4 KB buffer for it fills too,
// libwayland-server drops the client, and the drawing is lost with it. Qt 6.4.2 reads the
// socket on two threads of its own (its event thread and its frame-callback thread), and
// libwayland-client reads only once every thread that is waiting to read has got to it: on a
// busy machine one of the two, woken, waits on the other for as long as the scheduler keeps
// that one off the processor, 20 to several hundred milliseconds.
//
// So the program stands between Qt and the compositor: one thread of its own, doing nothing
// else, reads the compositor's socket as soon as anything arrives and keeps what Qt has not
// yet taken in memory, and passes Qt's requests on the same way. Qt connects to it instead
// (WAYLAND_SOCKET, which libwayland-client takes before WAYLAND_DISPLAY). Bytes and the file
// descriptors that come with them go through unchanged and in order.

// Connects to the compositor Qt would connect to (WAYLAND_SOCKET or WAYLAND_DISPLAY), and
// points Qt at the relay; before the application object is made. Does nothing where there
// is no compositor to connect to, or it cannot.
void StartWaylandRelay();

// After the application object is made: where Qt chose another platform than Wayland, the
// relay is let go.
void KeepWaylandRelayOnlyForWayland();
