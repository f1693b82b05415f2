// A selection owner that goes away in the middle of a paste, as a program the user copied
// from may quit at any moment. It owns PRIMARY and CLIPBOARD, offers text together with
// thousands of formats nobody has heard of (so that the one pasting spends a while reading
// their names), and exits at the chosen step of the transfer:
//
//   targets  right after answering which formats it offers
//   type     when asked for the text, without answering
//   incr     after the first piece of an incremental transfer of the text
//
// Usage: hostile_owner STEP [FORMATS]. It prints "ready" once it owns both selections. Until
// it gets SIGUSR1 it serves every request in full, as a well-behaved owner would: the one
// pasting may well have looked at what is offered before the paste the test is about. It
// ends of itself after a minute.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum class Step { Targets, Type, Incr };

volatile std::sig_atomic_t armed = 0;
Display* display = nullptr;
Atom targets, incr, utf8;

void Answer(const XSelectionRequestEvent& request, Atom property) {
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &notify);
    XFlush(display);
}

[[noreturn]] void Leave() {
    XCloseDisplay(display); // flushes what was sent, then the server drops our selections
    _exit(0);               // at once, as a program that quits does
}

// Waits for the requestor to take the last piece (it deletes the property), then writes
// the next one.
void WaitForDeletion(Window requestor, Atom property) {
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.window == requestor &&
            event.xproperty.atom == property && event.xproperty.state == PropertyDelete)
            return;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string name = argv[1];
    const Step step = name == "targets" ? Step::Targets : name == "type" ? Step::Type : Step::Incr;
    if (name != "targets" && name != "type" && name != "incr") return 2;
    const int strangers = argc > 2 ? std::atoi(argv[2]) : 3000;

    display = XOpenDisplay(nullptr);
    if (!display) return 1;
    targets = XInternAtom(display, "TARGETS", False);
    incr = XInternAtom(display, "INCR", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::vector<Atom> offered = {targets, utf8, XA_STRING,
                                 XInternAtom(display, "text/plain;charset=utf-8", False),
                                 XInternAtom(display, "text/plain", False)};
    for (int i = 0; i < strangers; ++i) {
        const std::string stranger = "application/x-hostile-" + std::to_string(getpid()) + "-" +
                                     std::to_string(std::time(nullptr)) + "-" + std::to_string(i);
        offered.push_back(XInternAtom(display, stranger.c_str(), False));
    }

    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    for (Atom selection : {XA_PRIMARY, clipboard})
        XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, XA_PRIMARY) != window ||
        XGetSelectionOwner(display, clipboard) != window)
        return 1;
    std::signal(SIGUSR1, [](int) { armed = 1; });
    std::puts("ready");
    std::fflush(stdout);
    alarm(60);

    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        const Atom property = request.property ? request.property : request.target;
        if (request.target == targets) {
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()),
                            int(offered.size()));
            Answer(request, property);
            if (armed && step == Step::Targets) Leave();
            continue;
        }
        if (!armed) {
            const char text[] = "offered";
            XChangeProperty(display, request.requestor, property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(text),
                            int(std::strlen(text)));
            Answer(request, property);
            continue;
        }
        if (step == Step::Type) Leave();
        // Incremental: announce a megabyte, hand over one piece, and go.
        XSelectInput(display, request.requestor, PropertyChangeMask);
        const long size = 1 << 20;
        XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        Answer(request, property);
        WaitForDeletion(request.requestor, property);
        const std::string piece(4096, 'x');
        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(piece.data()), int(piece.size()));
        XFlush(display);
        WaitForDeletion(request.requestor, property);
        Leave();
    }
}
