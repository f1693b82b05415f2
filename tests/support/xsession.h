#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QString>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;
using Display = _XDisplay;

// A process of ours, stopped (and reaped) when this goes, whatever happened in between.
class ChildProcess {
public:
    ChildProcess() = default;
    // Its standard output and error go to the output file, or nowhere when none is named.
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                 int keepOpenFd = -1, const std::string& output = {});
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    pid_t pid() const { return pid_; }
    bool Running();
    // How it ended (as waitpid(2) tells, WIFEXITED and the like), once Running() has seen it
    // end; -1 before.
    int WaitStatus() const { return status_; }
    long CpuTicks() const; // the processor time it has used so far, in clock ticks
    void Stop();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// An Xvfb server of our own, on a display number it picked itself as free (within
// PAINT_X_DISPLAYS, "230-239" say, where that is set).
class VirtualScreen {
public:
    // With an authority file, it lets in only clients that give the key the file holds for it
    // (Xvfb -auth), as a desktop session's X server does.
    explicit VirtualScreen(const char* size = "2400x1400x24",
                           const std::string& authority = {}); // check ok() afterwards
    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    // Sets the X resources that programs read at start (as xrdb would), e.g. "Xft.dpi: 168".
    bool SetResources(const std::string& resources) const;
    // Gives the screen another size, as a monitor changed with xrandr does; within the size
    // it started with.
    bool Resize(QSize size) const;
    // Whether some client owns the selection, as a manager of settings or windows does.
    bool SelectionOwned(const char* selection) const;

private:
    void Start(const char* size, const std::string& display); // empty: the lowest free one

    ChildProcess server_;
    std::string display_;
    std::string authority_;
};

// A window manager on the virtual screen: "openbox", or Xfce's "xfwm4", Plasma's "kwin_x11"
// or GNOME's "mutter" (as --x11), each with a session bus of its own, where it finds its
// settings service (the bus goes with it, and what it started), and a home of its own.
class WindowManager {
public:
    WindowManager(const VirtualScreen& screen, const std::string& name);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool ok() { return process_.Running(); }

private:
    std::string folder_; // its bus, home and runtime folder, where it has them
    ChildProcess bus_;
    ChildProcess process_;
};

// Another X client that owns the primary selection and the clipboard with this text until
// it goes, as a program the user copied from would.
class SelectionOwner {
public:
    SelectionOwner(const VirtualScreen& screen, const QByteArray& text);
    ~SelectionOwner();
    bool ok();

private:
    QByteArray file_;
    std::vector<ChildProcess> owners_;
};

// Another X client that owns the primary selection and the clipboard and quits at one step
// of the next paste's transfer: "targets" once it has said what it offers, "type" when asked
// for the text, "incr" after the first piece of an incremental transfer (hostile_owner.cpp).
class HostileOwner {
public:
    // It offers text and this many formats nobody has heard of, whose names the one pasting
    // reads one by one: the more, the longer the paste.
    HostileOwner(const VirtualScreen& screen, const char* step, int strangeFormats = 3000);
    ~HostileOwner();
    HostileOwner(const HostileOwner&) = delete;
    HostileOwner& operator=(const HostileOwner&) = delete;
    bool ok();  // it owns both selections
    void Arm(); // until now it served every request in full; the next paste is the one
    bool Running() { return process_.Running(); }

private:
    std::string output_;
    ChildProcess process_;
};

// Whether the part of the picture that no control covers is white all over, in a shot of
// the window at scale 1.
bool ShowsAWhitePicture(const QImage& window);

// Where two shots of the same size differ, for a failure message.
QString Difference(const QImage& a, const QImage& b);

// The screen of an Xvfb size such as "1024x768x24".
QRect ScreenOf(const QByteArray& size);

// A Wayland compositor of our own on the virtual screen, its output shown as a window there,
// reading its seat's pointer and keyboard from the X server, so that XTest input reaches its
// clients as a real mouse's and keyboard's would: weston ("weston", its X11 backend) or
// Plasma's KWin ("kwin_wayland", its X11 windowed backend, with a session bus and a home of
// its own).
class WaylandCompositor {
public:
    // Scaled, each of its pixels is a square of the output window's pixels (weston only).
    explicit WaylandCompositor(const VirtualScreen& screen, int scale = 1,
                               const std::string& name = "weston"); // check ok()
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    bool ok() const { return !socket_.empty(); }
    const VirtualScreen& screen() const { return screen_; }
    int scale() const { return scale_; }
    QSize OutputSize() const; // the output window's size on the virtual screen
    // What a client needs to reach this compositor, and nothing else: no X display.
    std::vector<std::string> ClientEnvironment() const;

private:
    void StartKWin();

    const VirtualScreen& screen_;
    int scale_;
    std::string name_;
    std::string runtimeDir_;
    std::string socket_;
    ChildProcess bus_; // KWin's
    ChildProcess compositor_;
};

// The program under test, started on a virtual screen and driven with XTest: pointer moves,
// button and key presses as the X server itself would see from a real mouse and keyboard.
// Points are in the main window's client coordinates.
class ProgramWindow {
public:
    // The program's own output goes to the output file, where one is named.
    ProgramWindow(const VirtualScreen& screen, const std::string& program,
                  const std::vector<std::string>& environment = {}, const std::string& output = {})
        : ProgramWindow(screen, std::vector<std::string>{program}, environment, output) {}
    // The same with arguments: the program and what follows it on its command line.
    ProgramWindow(const VirtualScreen& screen, const std::vector<std::string>& command,
                  const std::vector<std::string>& environment = {}, const std::string& output = {});
    // The program as a client of the compositor, its output written to the output file. Its
    // window is found on the compositor's output by what it shows; the calls that treat the
    // window as a window manager would (Resize, MoveWindow, Unmap, Map, Frame) then act on
    // the compositor's output window.
    ProgramWindow(const WaylandCompositor& compositor, const std::string& program,
                  const std::vector<std::string>& environment, const std::string& output);
    ~ProgramWindow();

    bool ok() const { return window_ != 0; }
    unsigned long Id() const { return window_; } // the X window (the compositor's output)
    bool Alive() { return program_.Running(); }
    int WaitStatus() const { return program_.WaitStatus(); } // once Alive() has seen it end
    // The program stopped (SIGSTOP) and let go on: whatever comes meanwhile waits for it, as
    // for a program far behind with its events.
    void Pause();
    void Resume();
    long PeakResidentKiB() const; // the most memory it has held at once (VmHWM), or -1
    long CpuTicks() const { return program_.CpuTicks(); } // processor time used, clock ticks
    QString error() const { return error_; }

    QString State() const; // mapped or not, where and how large, for failure messages
    QPoint Origin() const; // the client area's top-left on the screen
    // A window point in the compositor's own coordinates (its output's pixels): where input
    // made inside the compositor, not through the X server, must go.
    QPoint OnOutput(QPoint at) const { return inside_ + at; }
    QSize Size() const;     // the client area's size
    QMargins Frame() const; // what a window manager's frame adds round it (_NET_FRAME_EXTENTS)
    QRect Outer() const;    // the whole window on the screen, frame included
    void Resize(int width, int height);

    void MoveTo(QPoint at);
    // Through every point of the path as fast as the X server takes them: one round trip at
    // the end, none between. Faster than any mouse: the X server takes them in bursts.
    void MoveThrough(const QList<QPoint>& path);
    // Through every point of the path as a mouse reporting at this rate moves (gaming mice
    // report at up to 8 kHz): each motion sent on its own, on the rate's clock, and as soon
    // as the machine allows where it lags. Returns the rate reached, in motions a second.
    double MoveThrough(const QList<QPoint>& path, int rate);
    void MoveToOnScreen(QPoint at); // in the screen's coordinates
    // A point well away from the window where the pointer can go (on the compositor's output
    // for its client), and a move there: a compositor draws the pointer into what it shows.
    QPoint Away() const;
    void MoveAway();
    void KeyDown(unsigned long keysym);
    void KeyUp(unsigned long keysym);
    // The window as a window manager or a script may treat it.
    void MoveWindow(QPoint at);
    void SetMaximised(bool maximised); // asks the window manager, as a title bar's button does
    bool Maximised() const;            // the window manager says so (_NET_WM_STATE, both ways)
    void Unmap();
    void Map();
    void Destroy(); // XDestroyWindow, as another program may
    void Press(int button);
    void Release(int button);
    void Click(QPoint at, int button = 1);
    // Press at the first point, move through the rest, release at the last.
    void Drag(const QList<QPoint>& path, int button = 1);
    void Key(unsigned long keysym);
    void Chord(unsigned long modifier, unsigned long keysym); // e.g. Control_L with v
    void Type(const char* text); // lower-case letters, digits and spaces
    void Sync();                 // the X server has handled everything sent so far

    QImage Grab() const; // the window's pixels as the screen shows them

    // Polls the window's pixels until the condition holds (true) or the time runs out.
    bool WaitFor(const std::function<bool(const QImage&)>& condition, int timeoutMs = 5000) const;
    // Waits until the program has handled every event sent to it so far, and drawn what
    // they made it draw (X11 clients only): it has answered, three times over, a window
    // manager's ping (_NET_WM_PING) sent after them, and again until 40 ms after the first
    // answer; Qt answers one as it reads it, and hands the input read with it to the widgets
    // afterwards. False if it does not answer in time.
    bool CaughtUp(int timeoutMs = 10000) const;
    // Waits until the program has worked through all it was sent: it has used no processor
    // time for half a second (true), or the time runs out.
    bool AwaitIdle(int timeoutMs);

    // Saves the window's pixels as a PNG in the failure folder and returns its path.
    QString SaveShot(const QString& name) const;

private:
    bool OpenScreen(const VirtualScreen& screen);
    // Polls until the condition holds (true), the time runs out or the program has ended.
    bool Await(const std::function<bool()>& condition);
    void AwaitWhitePicture();
    QSize WindowSize() const; // of the X window, the compositor's output for its client

    Display* display_ = nullptr;
    unsigned long window_ = 0;
    // The client area within the X window, where that is not the whole window.
    QPoint inside_;
    QSize size_;
    ChildProcess program_;
    QString error_;
};
