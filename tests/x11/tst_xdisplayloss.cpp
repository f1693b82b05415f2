// The built program losing its X server: once its window is up, and while it starts; and an
// X server that does not let it in. Each way it ends with exit status 1 and one line in the
// user's language, not Qt's or Xlib's.
#include "support/wait.h"
#include "support/xsession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The program's lines, without Qt's note about a missing runtime folder.
QStringList Lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {"(no output file)"};
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith("QStandardPaths:")) lines << line;
    return lines;
}

// Whether the window is on the screen with its white picture: mapped, and painted by the
// program, which so has taken in that it is shown.
bool WindowShows(const std::string& display) {
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-display", QString::fromStdString(display), "-name", "Form1"});
    if (!xwininfo.waitForFinished(5000) || xwininfo.exitCode() != 0) return false;
    const QString info = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    const auto number = [&](const char* label) {
        const QRegularExpression line(QString("%1:\\s*(-?\\d+)").arg(label));
        return line.match(info).captured(1).toInt();
    };
    if (!info.contains("IsViewable")) return false;
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    const int x = number("Absolute upper-left X") + 224, y = number("Absolute upper-left Y") + 182;
    XImage* pixel =
        XGetImage(connection, DefaultRootWindow(connection), x, y, 1, 1, AllPlanes, ZPixmap);
    const bool white = pixel && (XGetPixel(pixel, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
    if (pixel) XDestroyImage(pixel);
    XCloseDisplay(connection);
    return white;
}

// An X display of its own that stands between one client and a real X server: it passes on
// the connection's setup and then this many bytes of the server's answers (all the client
// sends goes through), then ends the connection and is gone, as a server that ends is (its lock
// file kept: see the destructor).
class VanishingDisplay {
public:
    VanishingDisplay(const std::string& server, size_t bytesAfterSetup) : extra_(bytesAfterSetup) {
        const int first = qEnvironmentVariableIsSet("PAINT_X_DISPLAYS")
                              ? qEnvironmentVariable("PAINT_X_DISPLAYS").section('-', 0, 0).toInt()
                              : 600;
        const int last = qEnvironmentVariableIsSet("PAINT_X_DISPLAYS")
                             ? qEnvironmentVariable("PAINT_X_DISPLAYS").section('-', 1, 1).toInt()
                             : 699;
        // A display number no X server has: its lock file is ours, written as an X server
        // writes it, its process id in eleven characters. An X server takes a lock it cannot
        // read a live process from as stale, and the display with it: empty, another test's
        // Xvfb took the number from under this one, and the program opened its window there.
        const std::string pid = QString::asprintf("%10d\n", int(getpid())).toStdString();
        for (int number = first; number <= last && listener_ < 0; ++number) {
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd < 0) continue;
            const bool written = write(fd, pid.data(), pid.size()) == ssize_t(pid.size());
            close(fd);
            if (!written) {
                unlink(lock.c_str());
                continue;
            }
            // Both names an X server listens on, and libxcb tries the abstract one first: a
            // server still holding that name (its lock and socket file gone) would get the
            // program instead of this display.
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            const int listener = Listen(path, false), abstract = Listen(path, true);
            if (listener < 0 || abstract < 0) {
                if (listener >= 0) {
                    close(listener);
                    unlink(path.c_str());
                }
                if (abstract >= 0) close(abstract);
                unlink(lock.c_str());
                continue;
            }
            lock_ = lock;
            path_ = path;
            listener_ = listener;
            abstract_ = abstract;
            display_ = ":" + std::to_string(number);
        }
        const std::string serverPath = "/tmp/.X11-unix/X" + server.substr(1);
        if (listener_ >= 0) thread_ = std::thread([this, serverPath] { Serve(serverPath); });
    }
    ~VanishingDisplay() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        Vanish();
        // The number stays taken until the test has its answer: another test's X server
        // beside this one takes the first free number, and the program's check of whether
        // the display still answers reached that one (the suite on six busy cores: "cannot
        // use the display platform" in place of "went away").
        if (!lock_.empty()) unlink(lock_.c_str());
    }
    bool ok() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    // On the socket file, or on the abstract name of the same path (a leading NUL).
    static int Listen(const std::string& path, bool abstract) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path + (abstract ? 1 : 0), path.c_str(),
                     sizeof address.sun_path - 2);
        const socklen_t length = abstract
                                     ? socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size())
                                     : socklen_t(sizeof address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 4) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    static int Connect(const std::string& path) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    void Vanish() {
        if (listener_ >= 0) close(listener_);
        if (abstract_ >= 0) close(abstract_);
        listener_ = abstract_ = -1;
        if (!path_.empty()) unlink(path_.c_str());
        path_.clear();
    }
    void Serve(const std::string& serverPath) {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {abstract_, POLLIN, 0}};
        while (!done_ && poll(waiting, 2, 100) <= 0) {
        }
        if (done_) return;
        const int client = accept(waiting[0].revents ? listener_ : abstract_, nullptr, nullptr);
        Vanish(); // no one else gets through
        const int server = Connect(serverPath);
        QByteArray fromServer;
        size_t passed = 0, limit = SIZE_MAX;
        char buffer[65536];
        while (!done_ && client >= 0 && server >= 0 && passed < limit) {
            pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(fds, 2, 100) <= 0) continue;
            if (fds[0].revents) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0 || write(server, buffer, size_t(n)) != n) break;
            }
            if (fds[1].revents) {
                const ssize_t n = read(server, buffer, sizeof buffer);
                if (n <= 0) break;
                fromServer.append(buffer, n);
                // The setup's reply: 8 bytes, then as many 4-byte units as its bytes 6 and 7 say.
                if (limit == SIZE_MAX && fromServer.size() >= 8)
                    limit = 8 + 4 * (uchar(fromServer[6]) | uchar(fromServer[7]) << 8) + extra_;
                const size_t now = std::min(size_t(fromServer.size()), limit) - passed;
                if (write(client, fromServer.constData() + passed, now) != ssize_t(now)) break;
                passed += now;
            }
        }
        if (client >= 0) close(client);
        if (server >= 0) close(server);
    }

    size_t extra_;
    std::string display_, path_, lock_;
    int listener_ = -1, abstract_ = -1;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

struct Ending {
    bool exited = false;
    int status = -1;
};
Ending HowItEnded(ChildProcess& program) {
    if (!WaitUntil([&] { return !program.Running(); }, 15000)) return {};
    const int wait = program.WaitStatus();
    return {WIFEXITED(wait), WIFEXITED(wait) ? WEXITSTATUS(wait) : -1};
}

constexpr char kLostEnglish[] =
    "paint: the display \"%1\" went away (its X server ended or the connection broke); the "
    "drawing is lost and paint ends";
constexpr char kLostSlovak[] =
    "paint: displej „%1“ prestal byť dostupný (X server skončil alebo sa spojenie prerušilo); "
    "kresba sa stratila a paint končí";
constexpr char kStartEnglish[] = "paint: the display \"%1\" went away while paint was starting "
                                 "(its X server ended or the connection broke)";
constexpr char kStartSlovak[] = "paint: displej „%1“ prestal byť dostupný počas spúšťania "
                                "programu paint (X server skončil alebo sa spojenie prerušilo)";

constexpr char kRefusedEnglish[] =
    "paint: the display \"%1\" refused the connection (\"%2\"); check that XAUTHORITY names a "
    "file that holds the display's key (see xauth list)";
constexpr char kRefusedSlovak[] =
    "paint: displej „%1“ odmietol spojenie („%2“); skontrolujte, či XAUTHORITY určuje súbor, "
    "ktorý obsahuje kľúč tohto displeja (pozrite si xauth list)";

// An authority file with this display's key in it, made with xauth as a session's is.
bool WriteAuthority(const QString& file, const std::string& display, const char* key) {
    QProcess xauth;
    xauth.start("xauth", {"-f", file, "add", QString::fromStdString(display), ".", key});
    return xauth.waitForFinished(5000) && xauth.exitCode() == 0;
}

} // namespace

class TestXDisplayLoss : public QObject {
    Q_OBJECT
    QTemporaryDir folder;

    void addLocales(const char* english, const char* slovak) {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << "C" << QString::fromUtf8(english);
        QTest::newRow("sk_SK") << "sk_SK.UTF-8" << QString::fromUtf8(slovak);
    }

private slots:
    void serverEndsUnderTheWindow_data() { addLocales(kLostEnglish, kLostSlovak); }
    void serverEndsUnderTheWindow() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        auto screen = std::make_unique<VirtualScreen>("1024x768x24");
        QVERIFY(screen->ok());
        const std::string display = screen->display();
        const std::string output = folder.filePath("lost-" + locale).toStdString();
        ChildProcess program({PAINT_EXECUTABLE},
                             {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                              "LC_ALL=" + locale.toStdString(), "LANGUAGE=", "WAYLAND_DISPLAY="},
                             -1, output);
        QVERIFY2(WaitUntil([&] { return WindowShows(display); }, 15000), "no window");
        screen.reset(); // Xvfb ends, and with it the connection
        const Ending ending = HowItEnded(program);
        QVERIFY2(ending.exited, "the program did not end by itself");
        QCOMPARE(ending.status, 1);
        QCOMPARE(Lines(QString::fromStdString(output)),
                 QStringList{expected.arg(QString::fromStdString(display))});
    }

    // The connection breaks at two points of the start: while Xlib opens it (nothing passed
    // after the setup), and while Qt's xcb platform asks the server about itself.
    void serverGoesAwayWhileStarting_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("bytes");
        for (const int bytes : {0, 5000}) {
            QTest::addRow("C, %d bytes", bytes) << "C" << QString::fromUtf8(kStartEnglish) << bytes;
            QTest::addRow("sk_SK, %d bytes", bytes)
                << "sk_SK.UTF-8" << QString::fromUtf8(kStartSlovak) << bytes;
        }
    }
    // An X server that lets in only the clients with its key refuses one with none, or with
    // another key; what it says is its own (Xorg's and Xvfb's words, in English), the rest
    // is the program's. Qt and libxcb would say it in English, and the hint to start a
    // desktop session, which is there.
    void aServerThatRefusesSaysSo_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("key"); // the one the program's authority file has; none
        QTest::addColumn<QString>("reason");
        const std::pair<const char*, const char*> locales[] = {{"C", kRefusedEnglish},
                                                               {"sk_SK.UTF-8", kRefusedSlovak}};
        for (const auto& [locale, expected] : locales) {
            QTest::addRow("%s, no key", locale)
                << locale << QString::fromUtf8(expected) << QString()
                << "Authorization required, but no authorization protocol specified";
            QTest::addRow("%s, another key", locale)
                << locale << QString::fromUtf8(expected) << "00112233445566778899aabbccddeeff"
                << "Invalid MIT-MAGIC-COOKIE-1 key";
        }
    }
    void aServerThatRefusesSaysSo() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QFETCH(QString, key);
        QFETCH(QString, reason);
        const QString authority = folder.filePath("server-authority"),
                      programs = folder.filePath("program-authority");
        QFile::remove(authority);
        QFile::remove(programs);
        // The server reads its keys when it starts, every one in the file whatever display it
        // is written for (the display it takes is known only once it has started).
        QVERIFY(WriteAuthority(authority, ":0", "ffeeddccbbaa99887766554433221100"));
        const auto screen = std::make_unique<VirtualScreen>("1024x768x24", authority.toStdString());
        QVERIFY(screen->ok());
        if (!key.isEmpty()) QVERIFY(WriteAuthority(programs, screen->display(), qPrintable(key)));
        const std::string output =
            folder.filePath(QString("refused-%1-%2").arg(locale, QTest::currentDataTag()))
                .toStdString();
        ChildProcess program({PAINT_EXECUTABLE},
                             {"DISPLAY=" + screen->display(), "QT_QPA_PLATFORM=xcb",
                              "XAUTHORITY=" + programs.toStdString(),
                              "LC_ALL=" + locale.toStdString(), "LANGUAGE=", "WAYLAND_DISPLAY="},
                             -1, output);
        const Ending ending = HowItEnded(program);
        QVERIFY2(ending.exited, "the program did not end by itself");
        QCOMPARE(ending.status, 1);
        QCOMPARE(Lines(QString::fromStdString(output)),
                 QStringList{expected.arg(QString::fromStdString(screen->display()), reason)});
    }

    void serverGoesAwayWhileStarting() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QFETCH(int, bytes);
        VirtualScreen screen("1024x768x24");
        QVERIFY(screen.ok());
        VanishingDisplay vanishing(screen.display(), size_t(bytes));
        QVERIFY(vanishing.ok());
        const std::string output =
            folder.filePath(QString("start-%1-%2").arg(locale).arg(bytes)).toStdString();
        ChildProcess program({PAINT_EXECUTABLE},
                             {"DISPLAY=" + vanishing.display(), "QT_QPA_PLATFORM=xcb",
                              "LC_ALL=" + locale.toStdString(), "LANGUAGE=", "WAYLAND_DISPLAY="},
                             -1, output);
        const Ending ending = HowItEnded(program);
        QVERIFY2(ending.exited, "the program did not end by itself");
        QCOMPARE(ending.status, 1);
        QCOMPARE(Lines(QString::fromStdString(output)),
                 QStringList{expected.arg(QString::fromStdString(vanishing.display()))});
    }
};

QTEST_GUILESS_MAIN(TestXDisplayLoss)
#include "tst_xdisplayloss.moc"
