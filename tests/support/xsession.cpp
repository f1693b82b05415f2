#include "support/xsession.h"

#include "support/pixels.h"
#include "support/places.h"
#include "support/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <initializer_list>
#include <optional>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// How long a server, a window manager or the program may take to come up. Generous: only a
// failure waits it out, and beside other work (a load of 40 on 8 cores was seen) kwin_x11 with
// the program took more than 10 s to show the window.
constexpr int kStartTimeoutMs = 30000;

bool WaitForExit(pid_t pid, int timeoutMs) {
    return WaitUntil(
        [&] {
            const pid_t done = waitpid(pid, nullptr, WNOHANG);
            return done == pid || (done < 0 && errno == ECHILD);
        },
        timeoutMs, 10);
}

// Whether the condition comes true while the process runs, within the time to start.
bool AwaitWhileRunning(ChildProcess& process, const std::function<bool()>& condition) {
    bool met = false;
    WaitUntil([&] { return !process.Running() || (met = condition()); }, kStartTimeoutMs);
    return met;
}

// Whether something on the display holds all these selections, as a selection owner or a
// window manager (WM_S0) does once it serves them.
bool SelectionsOwned(const std::string& display, std::initializer_list<const char*> selections) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    bool owned = true;
    for (const char* selection : selections)
        owned = owned &&
                XGetSelectionOwner(connection, XInternAtom(connection, selection, False)) != None;
    XCloseDisplay(connection);
    return owned;
}

// Whether a window manager runs on the display: it holds WM_S0 and has named, on the root,
// the window that shows it is there (_NET_SUPPORTING_WM_CHECK), as it does once it manages
// the screen.
bool ManagesTheScreen(const std::string& display) {
    if (!SelectionsOwned(display, {"WM_S0"})) return false;
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const bool named =
        XGetWindowProperty(connection, DefaultRootWindow(connection),
                           XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        count == 1;
    if (data) XFree(data);
    XCloseDisplay(connection);
    return named;
}

// The display numbers the X tests may take: PAINT_X_DISPLAYS=230-239 keeps them to that
// range, away from other X servers; by default Xvfb takes the lowest free one.
std::optional<std::pair<int, int>> DisplayRange() {
    const QStringList range = qEnvironmentVariable("PAINT_X_DISPLAYS").split('-');
    bool firstOk = false, lastOk = false;
    const int first = range.value(0).toInt(&firstOk), last = range.value(1).toInt(&lastOk);
    if (range.size() != 2 || !firstOk || !lastOk || first < 0 || last < first) return std::nullopt;
    return std::pair{first, last};
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv, int keepOpenFd,
                           const std::string& output) {
    // The environment of this process, with the extra settings in place of its own.
    std::vector<std::string> env(extraEnv);
    auto overridden = [&](const char* entry) {
        for (const std::string& extra : extraEnv)
            if (const size_t key = extra.find('=') + 1;
                std::strncmp(entry, extra.c_str(), key) == 0)
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) env.emplace_back(*e);
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child goes with the test, even if the test itself is killed or crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        // Unless it is kept in a file, the child's own output would only clutter the test log;
        // PAINT_CHILD_LOG=FILE keeps every child's there, one after another, for a developer.
        const char* log = std::getenv("PAINT_CHILD_LOG");
        const int sink = !output.empty() ? open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                         : log           ? open(log, O_WRONLY | O_CREAT | O_APPEND, 0600)
                                         : open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        dup2(sink, STDERR_FILENO);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepOpenFd) close(fd);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    Stop();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) {
    other.pid_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        Stop();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) status_ = status;
    return done == 0;
}

long ChildProcess::CpuTicks() const {
    QFile stat(QString("/proc/%1/stat").arg(pid_));
    if (pid_ <= 0 || !stat.open(QIODevice::ReadOnly)) return -1;
    // After the name in brackets (which may hold spaces): state, then fields 4 to 15 of
    // proc(5); user and system time are the last two of those.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

void ChildProcess::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT); // where it was stopped, so that it can take the signal
    if (!WaitForExit(pid_, 3000)) {
        kill(pid_, SIGKILL);
        WaitForExit(pid_, 3000);
    }
    pid_ = -1;
}

VirtualScreen::VirtualScreen(const char* size, const std::string& authority)
    : authority_(authority) {
    if (const auto range = DisplayRange()) {
        for (int number = range->first; number <= range->second && !ok(); ++number)
            Start(size, ":" + std::to_string(number));
        if (!ok()) qWarning("no display of PAINT_X_DISPLAYS was free");
    } else
        Start(size, {});
}

void VirtualScreen::Start(const char* size, const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb writes the display number it chose, or was given, to the descriptor once it
    // listens; where the display is taken, it ends instead.
    std::vector<std::string> command{"Xvfb"};
    if (!display.empty()) command.push_back(display);
    command.insert(command.end(), {"-displayfd", std::to_string(fds[1]), "-screen", "0", size,
                                   "-nolisten", "tcp", "-noreset"});
    if (!authority_.empty()) command.insert(command.end(), {"-auth", authority_});
    server_ = ChildProcess(command, {}, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    QElapsedTimer timer;
    timer.start();
    while (server_.pid() > 0 && timer.elapsed() < kStartTimeoutMs) {
        if (poll(&readable, 1, 100) <= 0) continue;
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
    else
        server_.Stop();
}

SelectionOwner::SelectionOwner(const VirtualScreen& screen, const QByteArray& text) {
    char name[] = "/tmp/paint-selection-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    const bool written = write(fd, text.constData(), size_t(text.size())) == text.size();
    close(fd);
    file_ = name;
    if (!written) return;
    // xclip serves every request for its selection, in the foreground, until it is stopped.
    for (const char* selection : {"primary", "clipboard"})
        owners_.emplace_back(
            std::vector<std::string>{"xclip", "-quiet", "-selection", selection, "-i", name},
            std::vector<std::string>{"DISPLAY=" + screen.display()});
    // Until both have taken their selection.
    WaitUntil(
        [&] {
            return SelectionsOwned(screen.display(), {"PRIMARY", "CLIPBOARD"});
        },
        kStartTimeoutMs);
}

SelectionOwner::~SelectionOwner() {
    owners_.clear();
    if (!file_.isEmpty()) unlink(file_.constData());
}

bool SelectionOwner::ok() {
    return owners_.size() == 2 && owners_[0].Running() && owners_[1].Running();
}

HostileOwner::HostileOwner(const VirtualScreen& screen, const char* step, int strangeFormats) {
    char name[] = "/tmp/paint-owner-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    close(fd);
    output_ = name;
    process_ = ChildProcess({HOSTILE_OWNER_EXECUTABLE, step, std::to_string(strangeFormats)},
                            {"DISPLAY=" + screen.display()}, -1, output_);
}

HostileOwner::~HostileOwner() {
    process_.Stop();
    if (!output_.empty()) unlink(output_.c_str());
}

bool HostileOwner::ok() {
    QFile said(QString::fromStdString(output_));
    return AwaitWhileRunning(process_, [&] {
        const bool ready = said.open(QIODevice::ReadOnly) && said.readAll().startsWith("ready");
        said.close();
        return ready;
    });
}

void HostileOwner::Arm() {
    if (process_.pid() > 0) kill(process_.pid(), SIGUSR1);
}

namespace {
// A D-Bus session bus whose socket is in the folder, as a desktop session has one: its
// address once it is there, or nothing.
std::string StartSessionBus(ChildProcess& bus, const std::string& folder) {
    const std::string socket = folder + "/bus";
    bus =
        ChildProcess({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + socket}, {});
    if (!AwaitWhileRunning(bus, [&] { return access(socket.c_str(), F_OK) == 0; })) return {};
    return "unix:path=" + socket;
}
} // namespace

WindowManager::WindowManager(const VirtualScreen& screen, const std::string& name) {
    std::vector<std::string> environment{"DISPLAY=" + screen.display()};
    std::vector<std::string> command{name};
    if (name != "openbox") {
        // A session bus, where each finds its settings service, and a home and runtime folder
        // of its own for what it keeps.
        char dir[] = "/tmp/paint-wm-XXXXXX";
        if (!mkdtemp(dir)) return;
        folder_ = dir;
        const std::string address = StartSessionBus(bus_, folder_);
        // GTK's bridge to assistive technology would start a bus of its own that outlives it.
        environment.insert(environment.end(),
                           {"DBUS_SESSION_BUS_ADDRESS=" + address, "NO_AT_BRIDGE=1",
                            "HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_});
    }
    if (name == "xfwm4") command.push_back("--compositor=off");
    if (name == "mutter") {
        command.insert(command.end(), {"--x11", "--replace"});
        environment.push_back("GSETTINGS_BACKEND=memory");
    }
    if (name == "kwin_x11")
        environment.insert(environment.end(), {"KWIN_COMPOSE=N", "QT_QPA_PLATFORM=xcb"});
    process_ = ChildProcess(command, environment);
    // Until it manages the screen: it holds the window manager's selection, and has said
    // which window of its own shows it is there.
    AwaitWhileRunning(process_, [&] { return ManagesTheScreen(screen.display()); });
}

WindowManager::~WindowManager() {
    process_.Stop();
    bus_.Stop(); // and the settings service it started, which ends with its bus
    if (!folder_.empty()) QDir(QString::fromStdString(folder_)).removeRecursively();
}

bool VirtualScreen::Resize(QSize size) const {
    // A mode of that size for Xvfb's one output (made, and added to it, unless it has one),
    // then the output and the screen set to it. The timings only need to be well formed.
    const int w = size.width(), h = size.height();
    const std::string mode = std::to_string(w) + "x" + std::to_string(h);
    const std::string xrandr = "DISPLAY=" + display_ + " xrandr ";
    const std::string timings = " 40 " + std::to_string(w) + " " + std::to_string(w + 40) + " " +
                                std::to_string(w + 168) + " " + std::to_string(w + 256) + " " +
                                std::to_string(h) + " " + std::to_string(h + 1) + " " +
                                std::to_string(h + 5) + " " + std::to_string(h + 28);
    const std::string command = xrandr + "--newmode " + mode + timings + " >/dev/null 2>&1; " +
                                xrandr + "--addmode screen " + mode + " >/dev/null 2>&1; " +
                                xrandr + "--output screen --mode " + mode + " --fb " + mode;
    return std::system(command.c_str()) == 0;
}

bool VirtualScreen::SelectionOwned(const char* selection) const {
    return SelectionsOwned(display_, {selection});
}

bool VirtualScreen::SetResources(const std::string& resources) const {
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) return false;
    XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.c_str()),
                    int(resources.size()));
    XCloseDisplay(display); // flushes the request
    return true;
}

QString Difference(const QImage& a, const QImage& b) {
    QRect where;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                where |= QRect(x, y, 1, 1);
                ++count;
            }
    return QString("%1 pixels differ within %2,%3 %4x%5")
        .arg(count)
        .arg(where.x())
        .arg(where.y())
        .arg(where.width())
        .arg(where.height());
}

QRect ScreenOf(const QByteArray& size) {
    const QList<QByteArray> parts = size.split('x');
    return QRect(0, 0, parts[0].toInt(), parts[1].toInt());
}

bool ShowsAWhitePicture(const QImage& window) {
    return CountPixels(window.copy(kPictureInView), kWhite) ==
           kPictureInView.width() * kPictureInView.height();
}

namespace {

constexpr QSize kOutput{1024, 768};

// The X pointer put in the virtual screen's bottom-right corner, outside the output window
// the compositor opens at its top-left (the tests' screens are larger than the output).
// weston 10's X11 backend moves its own pointer by the X pointer's moves from where it
// last entered the output window: one already inside when weston starts (Xvfb puts it in
// the middle) never enters, and weston's pointer stays that far from it, held at the
// output's edges. Clicks meant for the program then landed elsewhere, once on the panel's
// terminal launcher, whose terminal covered the program (tst_weston, 3 of 3 runs alone
// failed so at one time, and tst_xscaling's weston row now and then).
void ParkPointerOutside(const VirtualScreen& screen) {
    Display* display = XOpenDisplay(screen.display().c_str());
    if (!display) return;
    XTestFakeMotionEvent(display, DefaultScreen(display), DisplayWidth(display, 0) - 1,
                         DisplayHeight(display, 0) - 1, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}

} // namespace

WaylandCompositor::WaylandCompositor(const VirtualScreen& screen, int scale,
                                     const std::string& name)
    : screen_(screen), scale_(scale), name_(name) {
    char dir[] = "/tmp/paint-wayland-XXXXXX"; // made for this user alone, as the runtime must be
    if (!mkdtemp(dir)) return;
    runtimeDir_ = dir;
    ParkPointerOutside(screen);
    if (name_ == "kwin_wayland") {
        StartKWin();
        return;
    }
    // Its own settings only, not a weston.ini of the user's. Windows open, close and take the
    // focus without animation, so that what the output shows is the windows as they are.
    const std::string settings = runtimeDir_ + "/weston.ini";
    QFile file(QString::fromStdString(settings));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("[core]\nidle-time=0\n"
                   "[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                   "focus-animation=none\n") < 0)
        return;
    file.close();
    compositor_ =
        ChildProcess({"weston", "--backend=x11-backend.so", "--use-pixman", "--config=" + settings,
                      "--width=" + std::to_string(kOutput.width()),
                      "--height=" + std::to_string(kOutput.height()),
                      "--scale=" + std::to_string(scale), "--socket=paint"},
                     {"DISPLAY=" + screen.display(), "XDG_RUNTIME_DIR=" + runtimeDir_});
    const std::string socket = runtimeDir_ + "/paint";
    if (AwaitWhileRunning(compositor_, [&] { return access(socket.c_str(), F_OK) == 0; }))
        socket_ = "paint";
    else
        compositor_.Stop();
}

// With its settings in a home of its own (no animations, so that what the output shows is
// the windows as they are) and a session bus of its own. The packaged binary carries a file
// capability (cap_sys_resource) that a container may not grant, and then cannot be started;
// a copy without it runs the same code.
void WaylandCompositor::StartKWin() {
    const QString folder = QString::fromStdString(runtimeDir_);
    const std::string binary = runtimeDir_ + "/kwin_wayland";
    if (!QDir(folder).mkpath(".config") ||
        !QFile::copy(QStandardPaths::findExecutable("kwin_wayland"),
                     QString::fromStdString(binary)))
        return;
    QFile settings(folder + "/.config/kdeglobals");
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("[KDE]\nAnimationDurationFactor=0\n") < 0)
        return;
    settings.close();
    const std::string address = StartSessionBus(bus_, runtimeDir_);
    if (address.empty()) return;
    compositor_ = ChildProcess(
        {binary, "--x11-display", screen_.display(), "--width", std::to_string(kOutput.width()),
         "--height", std::to_string(kOutput.height()), "--socket", "paint", "--no-lockscreen",
         "--no-global-shortcuts", "--no-kactivities"},
        {"DISPLAY=" + screen_.display(), "XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + runtimeDir_,
         "XDG_CONFIG_HOME=" + runtimeDir_ + "/.config", "DBUS_SESSION_BUS_ADDRESS=" + address,
         "KWIN_XKB_DEFAULT_KEYMAP=1", "WAYLAND_DISPLAY=",
         // Its fake input (touches for the tests) to a client that no desktop file names.
         "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"});
    const std::string socket = runtimeDir_ + "/paint";
    if (AwaitWhileRunning(compositor_, [&] { return access(socket.c_str(), F_OK) == 0; }))
        socket_ = "paint";
    else
        compositor_.Stop();
}

WaylandCompositor::~WaylandCompositor() {
    compositor_.Stop();
    bus_.Stop();
    if (!runtimeDir_.empty()) QDir(QString::fromStdString(runtimeDir_)).removeRecursively();
}

QSize WaylandCompositor::OutputSize() const {
    return kOutput * scale_;
}

std::vector<std::string> WaylandCompositor::ClientEnvironment() const {
    return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtimeDir_,
            "QT_QPA_PLATFORM=wayland", "DISPLAY="};
}

namespace {

bool HasTitle(Display* display, Window window, const char* title) {
    // The UTF-8 title where the window has one (some give no other), else the plain one.
    XTextProperty name;
    if ((!XGetTextProperty(display, window, &name, XInternAtom(display, "_NET_WM_NAME", False)) ||
         !name.value) &&
        (!XGetWMName(display, window, &name) || !name.value))
        return false;
    const bool same = std::strcmp(reinterpret_cast<const char*>(name.value), title) == 0;
    XFree(name.value);
    return same;
}

// The process that made a window, as the window says (_NET_WM_PID), or 0.
pid_t WindowPid(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, left;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &left, &data) == Success &&
        data && count == 1 && format == 32)
        pid = pid_t(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The shown window that the program of this process made with this title, among the root's
// children or further down where a window manager has put each window into a frame of its own
// (KWin's holds a wrapper that holds it). A frame may carry its window's title too (mutter 48's
// are windows of a client of their own, mutter-x11-frames): the process tells them apart.
Window FindTopLevel(Display* display, const char* title, pid_t pid, Window under = 0,
                    int depth = 3) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, under ? under : DefaultRootWindow(display), &root, &parent, &children,
                    &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        if (HasTitle(display, children[i], title) && WindowPid(display, children[i]) == pid)
            found = children[i];
        else if (depth > 1)
            found = FindTopLevel(display, title, pid, children[i], depth - 1);
    }
    if (children) XFree(children);
    return found;
}

// The compositor's output window: the shown top-level window of the size its output was asked
// to have. By its size, not its title, which each compositor's release words as it likes
// (KWin 5.27: "KDE Wayland Compositor (paint) - Press right control key to grab input", 6.3
// without "(paint)"); the test's own screen shows nothing else of that size.
Window FindOutputWindow(Display* display, QSize size) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable &&
            QSize(attributes.width, attributes.height) == size)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

} // namespace

bool ProgramWindow::OpenScreen(const VirtualScreen& screen) {
    // Xlib's default handler ends the process on any error; a failed request here only
    // means that a check fails.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(screen.display().c_str());
    if (!display_) error_ = "cannot open the virtual screen";
    return display_ != nullptr;
}

bool ProgramWindow::Await(const std::function<bool()>& condition) {
    return AwaitWhileRunning(program_, condition);
}

void ProgramWindow::AwaitWhitePicture() {
    // Thrice the time to start: a compositing window manager on a busy machine, with the
    // program under the sanitizers, takes that long.
    if (!WaitFor([](const QImage& image) { return image.pixel(200, 150) == kWhite; },
                 3 * kStartTimeoutMs)) {
        window_ = 0;
        error_ = "the window never showed its white picture";
    }
}

ProgramWindow::ProgramWindow(const VirtualScreen& screen, const std::vector<std::string>& command,
                             const std::vector<std::string>& environment,
                             const std::string& output) {
    if (!OpenScreen(screen)) return;
    std::vector<std::string> env{"DISPLAY=" + screen.display(), "QT_QPA_PLATFORM=xcb"};
    env.insert(env.end(), environment.begin(), environment.end());
    program_ = ChildProcess(command, env, -1, output);
    if (!Await([&] { return (window_ = FindTopLevel(display_, "Form1", program_.pid())) != 0; })) {
        error_ = "the program showed no window titled Form1";
        return;
    }
    // No window manager runs here: give the window the focus as one would.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    Sync();
    AwaitWhitePicture();
}

namespace {

// The top-left of the last swatch's purple, at this scale: the one block of pure purple that
// large on the compositor's output (the window's icon has purple too, but less).
std::optional<QPoint> FindLastSwatch(const QImage& image, int scale) {
    const int right = kInsideLastSwatch.width() * scale - 1;
    const int bottom = kInsideLastSwatch.height() * scale - 1;
    auto purple = [&](int x, int y) { return image.valid(x, y) && image.pixel(x, y) == kPurple; };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (purple(x, y) && purple(x + right, y) && purple(x, y + bottom) &&
                purple(x + right, y + bottom))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

ProgramWindow::ProgramWindow(const WaylandCompositor& compositor, const std::string& program,
                             const std::vector<std::string>& environment,
                             const std::string& output) {
    if (!OpenScreen(compositor.screen())) return;
    // The compositor may take in clients a little before its output shows.
    if (!WaitUntil(
            [&] { return (window_ = FindOutputWindow(display_, compositor.OutputSize())) != 0; },
            kStartTimeoutMs)) {
        error_ = "the compositor's output is not on the screen";
        return;
    }
    // An earlier program's window may show until the compositor has taken in that it ended.
    const int scale = compositor.scale();
    if (!WaitUntil([&] { return !FindLastSwatch(Grab(), scale); }, kStartTimeoutMs)) {
        window_ = 0;
        error_ = "an earlier program's window stays on the compositor's output";
        return;
    }
    std::vector<std::string> env = compositor.ClientEnvironment();
    env.insert(env.end(), environment.begin(), environment.end());
    program_ = ChildProcess({program}, env, -1, output);
    // The compositor puts the window where it likes: it is where its purple swatch shows.
    std::optional<QPoint> purple;
    if (!Await([&] { return (purple = FindLastSwatch(Grab(), scale)).has_value(); })) {
        window_ = 0;
        error_ = "the program's window never showed on the compositor's output";
        return;
    }
    inside_ = *purple - kInsideLastSwatch.topLeft() * scale;
    size_ = kClientSize * scale;
    AwaitWhitePicture();
}

ProgramWindow::~ProgramWindow() {
    program_.Stop();
    if (display_) XCloseDisplay(display_);
}

QString ProgramWindow::State() const {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window_, &a)) return "no window";
    const QPoint at = Origin();
    return QString("%1 at %2,%3, %4x%5")
        .arg(a.map_state == IsViewable   ? "viewable"
             : a.map_state == IsUnmapped ? "unmapped"
                                         : "unviewable")
        .arg(at.x())
        .arg(at.y())
        .arg(a.width)
        .arg(a.height);
}

QPoint ProgramWindow::Origin() const {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return QPoint(x, y) + inside_;
}

QMargins ProgramWindow::Frame() const {
    Atom type;
    int format;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    QMargins frame;
    if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_FRAME_EXTENTS", False), 0,
                           4, False, XA_CARDINAL, &type, &format, &count, &left,
                           &data) == Success &&
        data && count == 4 && format == 32) {
        const auto* e = reinterpret_cast<const long*>(data);
        frame = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3])); // left, top, right, bottom
    }
    if (data) XFree(data);
    return frame;
}

QRect ProgramWindow::Outer() const {
    return QRect(Origin(), Size()).marginsAdded(Frame());
}

QSize ProgramWindow::Size() const {
    return size_.isEmpty() ? WindowSize() : size_;
}

QSize ProgramWindow::WindowSize() const {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window_, &attributes);
    return {attributes.width, attributes.height};
}

void ProgramWindow::Resize(int width, int height) {
    XResizeWindow(display_, window_, width, height);
    Sync();
}

void ProgramWindow::Sync() {
    XSync(display_, False);
}

void ProgramWindow::MoveTo(QPoint at) {
    MoveToOnScreen(Origin() + at);
}

void ProgramWindow::MoveThrough(const QList<QPoint>& path) {
    const QPoint origin = Origin();
    for (const QPoint& at : path)
        XTestFakeMotionEvent(display_, DefaultScreen(display_), origin.x() + at.x(),
                             origin.y() + at.y(), CurrentTime);
    Sync();
}

double ProgramWindow::MoveThrough(const QList<QPoint>& path, int rate) {
    const QPoint origin = Origin();
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds step(1'000'000'000 / rate);
    for (qsizetype k = 0; k < path.size(); ++k) {
        std::this_thread::sleep_until(start + k * step); // the mouse's clock, not a wait
        XTestFakeMotionEvent(display_, DefaultScreen(display_), origin.x() + path[k].x(),
                             origin.y() + path[k].y(), CurrentTime);
        XFlush(display_);
    }
    Sync();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return path.size() / took.count();
}

void ProgramWindow::MoveToOnScreen(QPoint at) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x(), at.y(), CurrentTime);
    Sync();
}

QPoint ProgramWindow::Away() const {
    // The corner farthest from the window of the screen, or of the compositor's output.
    QRect area(0, 0, DisplayWidth(display_, 0), DisplayHeight(display_, 0));
    if (!size_.isEmpty()) area = QRect(Origin() - inside_, WindowSize());
    const QRect window(Origin(), Size());
    const QPoint corner(
        window.center().x() > area.center().x() ? area.left() + 20 : area.right() - 20,
        window.center().y() > area.center().y() ? area.top() + 20 : area.bottom() - 20);
    return corner - window.topLeft();
}

void ProgramWindow::MoveAway() {
    MoveTo(Away());
}

void ProgramWindow::KeyDown(unsigned long keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
    Sync();
}

void ProgramWindow::KeyUp(unsigned long keysym) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), False, CurrentTime);
    Sync();
}

void ProgramWindow::MoveWindow(QPoint at) {
    XMoveWindow(display_, window_, at.x(), at.y());
    Sync();
}

void ProgramWindow::SetMaximised(bool maximised) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window_;
    message.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = maximised ? 1 : 0; // add, remove
    message.xclient.data.l[1] = long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    message.xclient.data.l[2] = long(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    message.xclient.data.l[3] = 2; // from a pager or a script, as wmctrl says
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    Sync();
}

bool ProgramWindow::Maximised() const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &left, &data) != Success ||
        !data)
        return false;
    const Atom vertical = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    const bool both = std::find(atoms, atoms + count, vertical) != atoms + count &&
                      std::find(atoms, atoms + count, horizontal) != atoms + count;
    XFree(data);
    return both;
}

void ProgramWindow::Unmap() {
    XUnmapWindow(display_, window_);
    Sync();
}

void ProgramWindow::Destroy() {
    XDestroyWindow(display_, window_);
    Sync();
}

void ProgramWindow::Pause() {
    if (program_.pid() > 0) kill(program_.pid(), SIGSTOP);
}

void ProgramWindow::Resume() {
    if (program_.pid() > 0) kill(program_.pid(), SIGCONT);
}

long ProgramWindow::PeakResidentKiB() const {
    QFile status(QString("/proc/%1/status").arg(program_.pid()));
    if (program_.pid() <= 0 || !status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void ProgramWindow::Map() {
    XMapWindow(display_, window_);
    Sync();
}

void ProgramWindow::Press(int button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    Sync();
}

void ProgramWindow::Release(int button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    Sync();
}

void ProgramWindow::Click(QPoint at, int button) {
    MoveTo(at);
    Press(button);
    Release(button);
}

void ProgramWindow::Drag(const QList<QPoint>& path, int button) {
    MoveTo(path.front());
    Press(button);
    for (qsizetype i = 1; i < path.size(); ++i)
        MoveTo(path[i]);
    Release(button);
}

void ProgramWindow::Key(unsigned long keysym) {
    KeyDown(keysym);
    KeyUp(keysym);
}

void ProgramWindow::Chord(unsigned long modifier, unsigned long keysym) {
    KeyDown(modifier);
    Key(keysym);
    KeyUp(modifier);
}

void ProgramWindow::Type(const char* text) {
    for (; *text; ++text)
        Key(*text == ' ' ? XK_space : XStringToKeysym(std::string(1, *text).c_str()));
}

QImage ProgramWindow::Grab() const {
    // Read from the screen, not the window, so that what lies on top of it counts too.
    const QRect area = QRect(Origin(), Size()) &
                       QRect(0, 0, DisplayWidth(display_, 0), DisplayHeight(display_, 0));
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), area.x(), area.y(),
                             area.width(), area.height(), AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage image(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            image.setPixel(x, y, 0xFF000000 | XGetPixel(shot, x, y));
    XDestroyImage(shot);
    return image;
}

bool ProgramWindow::WaitFor(const std::function<bool(const QImage&)>& condition,
                            int timeoutMs) const {
    return WaitUntil([&] { return condition(Grab()); }, timeoutMs);
}

bool ProgramWindow::CaughtUp(int timeoutMs) const {
    if (!window_ || !size_.isEmpty()) return false; // a Wayland client answers its compositor
    // A connection of its own, that hears the answers on the root window and nothing else.
    Display* connection = XOpenDisplay(DisplayString(display_));
    if (!connection) return false;
    const Window root = DefaultRootWindow(connection);
    XSelectInput(connection, root, StructureNotifyMask); // as Qt sends its answer
    const Atom protocols = XInternAtom(connection, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(connection, "_NET_WM_PING", False);
    QElapsedTimer waited;
    waited.start();
    bool answered = true;
    // Three answers at least, and on until a while after the first: a repaint asked for
    // with update() may wait for a timer of a few milliseconds.
    QElapsedTimer sinceFirst;
    for (long token = 1;
         answered && (token <= 3 || !sinceFirst.isValid() || sinceFirst.elapsed() < 40); ++token) {
        if (token == 2) sinceFirst.start();
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window_;
        message.xclient.message_type = protocols;
        message.xclient.format = 32;
        message.xclient.data.l[0] = long(ping);
        message.xclient.data.l[1] = token; // the time stamp, as the answer gives it back
        message.xclient.data.l[2] = long(window_);
        XSendEvent(connection, window_, False, NoEventMask, &message);
        XFlush(connection);
        answered = false;
        while (!answered && waited.elapsed() < timeoutMs) {
            XEvent event;
            if (!XCheckTypedEvent(connection, ClientMessage, &event)) {
                pollfd readable{ConnectionNumber(connection), POLLIN, 0};
                poll(&readable, 1, 20);
                continue;
            }
            answered = event.xclient.message_type == protocols &&
                       Atom(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == token;
        }
    }
    XCloseDisplay(connection);
    return answered;
}

bool ProgramWindow::AwaitIdle(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    long used = program_.CpuTicks();
    while (used >= 0 && timer.elapsed() < timeoutMs) {
        QThread::msleep(500);
        const long now = program_.CpuTicks();
        if (now >= 0 && now - used <= 1) return true; // a tick is 10 ms: a blinking cursor
        used = now;
    }
    return false;
}

QString ProgramWindow::SaveShot(const QString& name) const {
    QDir folder(QStringLiteral(FAILURE_SHOTS_DIR));
    folder.mkpath(".");
    QString file = name;
    file.replace(QRegularExpression("[^A-Za-z0-9_-]+"), "_");
    const QString path = folder.filePath(file + ".png");
    Grab().save(path);
    return path;
}
