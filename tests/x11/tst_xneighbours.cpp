// The built program beside neighbours that misbehave: a session manager that never answers
// or answers nonsense, another program destroying its window, and a storm of resizes to the
// largest size X allows while the program is behind with its events.
#include "support/pixels.h"
#include "support/places.h"
#include "support/wait.h"
#include "support/xsession.h"

#include <QTest>
#include <X11/keysym.h>
#include <array>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A listening socket named in SESSION_MANAGER, as a session manager's would be. Silent, it
// takes connections (the kernel does, into its backlog) and never says a word; otherwise it
// answers the first one with bytes that are no ICE message, and hangs up.
class FakeSessionManager {
public:
    explicit FakeSessionManager(bool answers) {
        char dir[] = "/tmp/paint-ice-XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        path_ = dir_ + "/ice";
        listening_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        if (listening_ < 0 ||
            bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listening_, 8) != 0)
            return;
        ok_ = true;
        if (answers)
            answerer_ = std::thread([fd = listening_] {
                const int peer = accept(fd, nullptr, nullptr);
                if (peer < 0) return;
                std::array<char, 256> heard{};
                [[maybe_unused]] const auto n = read(peer, heard.data(), heard.size());
                const std::array<char, 64> nonsense{'\xff', '\x13', '\x37'};
                [[maybe_unused]] const auto m = write(peer, nonsense.data(), nonsense.size());
                close(peer);
            });
    }
    ~FakeSessionManager() {
        if (listening_ >= 0) shutdown(listening_, SHUT_RDWR); // ends a pending accept()
        if (answerer_.joinable()) answerer_.join();
        if (listening_ >= 0) close(listening_);
        if (!path_.empty()) unlink(path_.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    FakeSessionManager(const FakeSessionManager&) = delete;
    FakeSessionManager& operator=(const FakeSessionManager&) = delete;

    bool ok() const { return ok_; }
    // As a desktop sets it: the local transport, this host, the socket's path.
    std::string Variable() const {
        std::array<char, 256> host{};
        gethostname(host.data(), host.size() - 1);
        return "SESSION_MANAGER=local/" + std::string(host.data()) + ":" + path_;
    }

private:
    std::string dir_, path_;
    int listening_ = -1;
    bool ok_ = false;
    std::thread answerer_;
};

} // namespace

class TestXNeighbours : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualScreen> screen;

private slots:
    void initTestCase() {
        screen = std::make_unique<VirtualScreen>();
        QVERIFY2(screen->ok(), "Xvfb did not start (is the xvfb package installed?)");
    }
    void cleanupTestCase() { screen.reset(); }

    // The program keeps nothing between runs: a session manager, however it behaves, does
    // not stop its window from opening, nor end it.
    void aSessionManagerDoesNotStopTheWindow_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("accepts and never answers") << false;
        QTest::newRow("answers nonsense and hangs up") << true;
    }
    void aSessionManagerDoesNotStopTheWindow() {
        QFETCH(bool, answers);
        FakeSessionManager manager(answers);
        QVERIFY2(manager.ok(), "the test's socket could not listen");
        ProgramWindow paint(*screen, PAINT_EXECUTABLE, {manager.Variable()});
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        paint.Click(kPencil);
        paint.Drag({P(50, 100), P(150, 100)});
        QVERIFY2(paint.WaitFor([](const QImage& i) { return i.pixel(P(100, 100)) == kBlack; }),
                 "the program draws");
        QVERIFY2(paint.Alive(), "the program is still running");
    }

    // Another program destroys the window: the program ends as when it is closed, and does
    // not go on with nothing on the screen for the user to close.
    void aWindowDestroyedFromOutsideEndsTheProgram() {
        ProgramWindow paint(*screen, PAINT_EXECUTABLE);
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        paint.Destroy();
        QVERIFY2(WaitUntil([&] { return !paint.Alive(); }, 10000),
                 "the program is still running with its window gone");
        QVERIFY2(WIFEXITED(paint.WaitStatus()) && WEXITSTATUS(paint.WaitStatus()) == 0,
                 qPrintable(QString("it ended with wait status %1").arg(paint.WaitStatus())));
    }

    // Resizes to the largest size X allows, sent while the program is stopped, so that they
    // all wait for it as for a program far behind: it never holds the memory of a window
    // that large (4 GiB), only of one as large as the screen, and goes on drawing. With the
    // huge size last, Qt would paint the window at it before anything could ask it back
    // (4,138 MiB held without the ask at the configuration, Qt 6.4.2).
    void hugeSizesWhileBehindCostNoMoreThanTheScreen_data() {
        QTest::addColumn<bool>("hugeLast");
        QTest::newRow("between small sizes") << false;
        QTest::newRow("the last one huge") << true;
    }
    void hugeSizesWhileBehindCostNoMoreThanTheScreen() {
        QFETCH(bool, hugeLast);
        ProgramWindow paint(*screen, PAINT_EXECUTABLE);
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        const long idle = paint.PeakResidentKiB();
        paint.Pause();
        for (int i = 0; i < 20; ++i) {
            const QSize small(kClientSize.width() + i, kClientSize.height());
            for (const QSize size :
                 hugeLast ? QList{small, QSize(32767, 32767)} : QList{QSize(32767, 32767), small})
                paint.Resize(size.width(), size.height());
        }
        paint.Resume();
        QVERIFY2(paint.AwaitIdle(60000), "the program is still busy a minute later");
        const long peak = paint.PeakResidentKiB();
        QVERIFY2(idle > 0 && peak - idle < 100 * 1024,
                 qPrintable(QString("the program held %1 MiB at most, %2 MiB when idle")
                                .arg(peak / 1024)
                                .arg(idle / 1024)));
        paint.Resize(kClientSize.width(), kClientSize.height());
        paint.Click(kLine);
        paint.Drag({P(300, 20), P(370, 20)});
        QVERIFY2(paint.WaitFor([](const QImage& i) { return i.pixel(P(370, 20)) == kBlack; }),
                 "the program still draws");
    }
};

QTEST_GUILESS_MAIN(TestXNeighbours)
#include "tst_xneighbours.moc"
