// Where the built program's window lands in a real X server and how large it may be: its
// place on screens of several sizes, with and without a window manager, the screen
// shrinking and growing under it, and sizes beyond the screen, asked by whoever, at scale 1
// and 2.
#include "support/expect.h"
#include "support/pixels.h"
#include "support/places.h"
#include "support/wait.h"
#include "support/xsession.h"

#include <QTest>
#include <algorithm>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <memory>

namespace {

// The test as a bare window manager: it takes the configure requests of the screen's
// windows (SubstructureRedirect on the root) and grants each one as it was asked.
class GrantingManager {
public:
    explicit GrantingManager(const VirtualScreen& screen)
        : display_(XOpenDisplay(screen.display().c_str())) {
        if (!display_) return;
        refused = false;
        const auto previous = XSetErrorHandler([](Display*, XErrorEvent* error) {
            if (error->error_code == BadAccess) refused = true;
            return 0;
        });
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
        XSync(display_, False);
        XSetErrorHandler(previous);
        ok_ = !refused;
    }
    ~GrantingManager() {
        if (display_) XCloseDisplay(display_);
    }
    GrantingManager(const GrantingManager&) = delete;
    GrantingManager& operator=(const GrantingManager&) = delete;
    bool ok() const { return ok_; }

    // Sizes the window as another program would (the manager's own requests are not
    // redirected to it).
    void Resize(unsigned long window, QSize size) {
        XResizeWindow(display_, window, unsigned(size.width()), unsigned(size.height()));
        XSync(display_, False);
    }
    // Grants what was asked so far; the sizes asked, in order.
    QList<QSize> Grant() {
        QList<QSize> sizes;
        XSync(display_, False);
        XEvent event;
        while (XCheckTypedEvent(display_, ConfigureRequest, &event)) {
            const XConfigureRequestEvent& asked = event.xconfigurerequest;
            XWindowChanges changes{
                asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
                asked.above, asked.detail};
            XConfigureWindow(display_, asked.window, unsigned(asked.value_mask), &changes);
            if (asked.value_mask & (CWWidth | CWHeight)) sizes << QSize(asked.width, asked.height);
        }
        XSync(display_, False);
        return sizes;
    }

private:
    static inline bool refused = false;
    Display* display_;
    bool ok_ = false;
};

// Sets the area the desktop leaves to windows (_NET_WORKAREA on the root), as a panel's
// window manager does.
bool SetWorkArea(const VirtualScreen& screen, const QRect& area) {
    Display* display = XOpenDisplay(screen.display().c_str());
    if (!display) return false;
    const long value[] = {area.x(), area.y(), area.width(), area.height()};
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 4);
    XCloseDisplay(display);
    return true;
}

} // namespace

// A row's place that is 947,155 moved in the least that keeps the whole frame on the screen.
constexpr QPoint kMovedInTheLeast(-2, -2);

class TestXPlacement : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualScreen> screen;
    std::unique_ptr<ProgramWindow> paint;
    // A test's own screen, and the window manager on it, where it needs them.
    std::unique_ptr<VirtualScreen> ownScreen;
    std::unique_ptr<WindowManager> ownManager;

    // Puts the program on the shared screen (2400 x 1400); what did not start, or nothing.
    QString Open(const std::vector<std::string>& environment = {}) {
        paint = std::make_unique<ProgramWindow>(*screen, PAINT_EXECUTABLE, environment);
        return paint->ok() ? QString() : paint->error();
    }
    // Puts the program on a screen of this size of the test's own, with the named window
    // manager, if any; what did not start, or nothing. They go in cleanup(), the program
    // first.
    QString OpenOnOwnScreen(const char* size, const QByteArray& windowManager = {}) {
        ownScreen = std::make_unique<VirtualScreen>(size);
        if (!ownScreen->ok()) return "Xvfb did not start";
        if (!windowManager.isEmpty()) {
            ownManager = std::make_unique<WindowManager>(*ownScreen, windowManager.toStdString());
            if (!ownManager->ok()) return "the window manager did not start (is it installed?)";
        }
        paint = std::make_unique<ProgramWindow>(*ownScreen, PAINT_EXECUTABLE);
        return paint->ok() ? QString() : paint->error();
    }

private slots:
    void initTestCase() {
        screen = std::make_unique<VirtualScreen>();
        QVERIFY2(screen->ok(), "Xvfb did not start (is the xvfb package installed?)");
    }
    void cleanup() {
        paint.reset();
        ownManager.reset();
        ownScreen.reset();
    }
    void cleanupTestCase() { screen.reset(); }

    // Qt's geometry options may ask for any size and place: the window opens at no less than
    // its size as designed, the whole of it on the screen, moved there the least.
    void aGeometryOptionKeepsTheWindowWholeOnTheScreen_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("windowManager");
        QTest::addColumn<QPoint>("at"); // the frame's top-left, with no window manager
        for (const char* manager : {"", "openbox"}) {
            const QByteArray wm(manager);
            const char* name = *manager ? manager : "no window manager";
            QTest::addRow("-geometry 0x0, %s", name)
                << QStringList{"-geometry", "0x0"} << wm << QPoint(947, 155);
            QTest::addRow("-qwindowgeometry 1x1+0+0, %s", name)
                << QStringList{"-qwindowgeometry", "1x1+0+0"} << wm << QPoint(0, 0);
            if (*manager) continue; // a window manager keeps those on the screen itself
            QTest::addRow("-geometry 99999x99999+-5+-5, %s", name)
                << QStringList{"-geometry", "99999x99999+-5+-5"} << wm << QPoint(0, 0);
            QTest::addRow("-geometry 401x306+3000+2000, %s", name)
                << QStringList{"-geometry", "401x306+3000+2000"} << wm
                << QPoint(2400 - 401, 1400 - 306);
        }
    }
    void aGeometryOptionKeepsTheWindowWholeOnTheScreen() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, windowManager);
        QFETCH(QPoint, at);
        ownScreen = std::make_unique<VirtualScreen>("2400x1400x24");
        QVERIFY2(ownScreen->ok(), "Xvfb did not start");
        if (!windowManager.isEmpty()) {
            ownManager = std::make_unique<WindowManager>(*ownScreen, windowManager.toStdString());
            QVERIFY2(ownManager->ok(), "the window manager did not start (is it installed?)");
        }
        std::vector<std::string> command{PAINT_EXECUTABLE};
        for (const QString& argument : arguments)
            command.push_back(argument.toStdString());
        paint = std::make_unique<ProgramWindow>(*ownScreen, command);
        QVERIFY2(paint->ok(), qPrintable(paint->error()));
        const QRect onScreen(0, 0, 2400, 1400);
        auto whole = [&] {
            const QSize size = paint->Size();
            return size.width() >= 401 && size.height() >= 306 &&
                   onScreen.contains(paint->Outer()) &&
                   (!windowManager.isEmpty() || paint->Outer().topLeft() == at);
        };
        QVERIFY2(WaitUntil(whole, 30000), qPrintable(paint->State()));
        QVERIFY2(paint->CaughtUp() && whole(), qPrintable("once caught up: " + paint->State()));
    }

    void windowOpensAtItsPlaceWithAWhitePicture() {
        const QString failed = Open();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(paint->Origin(), QPoint(947, 155));
        QCOMPARE(paint->Size(), QSize(401, 306));
        EXPECT_SHOWN(*paint, ShowsAWhitePicture(paint->Grab()), "the picture is white at start");
    }

    // Where the whole window, frame included, fits on the screen it opens at its place;
    // elsewhere it moves the least that makes it fit. The place is the frame's top-left.
    void windowFitsOnTheScreen_data() {
        QTest::addColumn<QByteArray>("screenSize");
        QTest::addColumn<QByteArray>("windowManager");
        QTest::addColumn<QPoint>("at"); // the frame's top-left; -1: only check it fits
        QTest::newRow("1920 x 1080")
            << QByteArray("1920x1080x24") << QByteArray() << QPoint(947, 155);
        QTest::newRow("1280 x 800")
            << QByteArray("1280x800x24") << QByteArray() << QPoint(879, 155);
        QTest::newRow("1024 x 768")
            << QByteArray("1024x768x24") << QByteArray() << QPoint(623, 155);
        QTest::newRow("smaller than the window")
            << QByteArray("320x240x24") << QByteArray() << QPoint();
        QTest::newRow("1920 x 1080, openbox")
            << QByteArray("1920x1080x24") << QByteArray("openbox") << QPoint(947, 155);
        QTest::newRow("1024 x 768, openbox")
            << QByteArray("1024x768x24") << QByteArray("openbox") << QPoint(-1, -1);
        QTest::newRow("1920 x 1080, xfwm4")
            << QByteArray("1920x1080x24") << QByteArray("xfwm4") << QPoint(947, 155);
        QTest::newRow("1024 x 768, xfwm4")
            << QByteArray("1024x768x24") << QByteArray("xfwm4") << QPoint(-1, -1);
        // A title bar and no side borders (or Breeze 6's one-pixel ones), the window's own
        // position kept as the frame's moves (static gravity): the frame at the place, not the
        // window; moved in from the right edge by the whole frame's width, whatever it is.
        for (const char* manager : {"kwin_x11", "mutter"}) {
            QTest::addRow("1920 x 1080, %s", manager)
                << QByteArray("1920x1080x24") << QByteArray(manager) << QPoint(947, 155);
            QTest::addRow("1024 x 768, %s", manager)
                << QByteArray("1024x768x24") << QByteArray(manager) << kMovedInTheLeast;
        }
    }
    void windowFitsOnTheScreen() {
        QFETCH(QByteArray, screenSize);
        QFETCH(QByteArray, windowManager);
        QFETCH(QPoint, at);
        const QString failed = OpenOnOwnScreen(screenSize.constData(), windowManager);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QRect screen = ScreenOf(screenSize);
        auto placed = [&] {
            const QRect outer = paint->Outer();
            if (at == kMovedInTheLeast)
                return outer.topLeft() == QPoint(std::min(947, screen.width() - outer.width()),
                                                 std::min(155, screen.height() - outer.height()));
            return at.x() < 0 ? screen.contains(outer) : outer.topLeft() == at;
        };
        // The window manager's frame comes after the window, and the place with the frame.
        if (ownManager)
            QVERIFY2(WaitUntil([&] { return paint->Frame().top() > 0; }),
                     "the window manager gave no frame");
        QVERIFY2(WaitUntil(placed, 3000), qPrintable(paint->State()));
    }

    // With no window manager to keep the window on the screen, it keeps itself there when
    // the screen shrinks (a laptop leaving its dock), and goes back to its place when the
    // screen grows again. Where some of it stays on the smaller screen, nobody but the
    // program moves it.
    void aShrinkingScreenTakesTheWindowAlong_data() {
        QTest::addColumn<QSize>("smaller");
        QTest::addColumn<QPoint>("there"); // where the window is on the smaller screen
        QTest::newRow("800 x 600, the window off it") << QSize(800, 600) << QPoint(399, 155);
        QTest::newRow("1280 x 800, the window half on it") << QSize(1280, 800) << QPoint(879, 155);
        QTest::newRow("1300 x 400, over its bottom edge") << QSize(1300, 400) << QPoint(899, 94);
    }
    void aShrinkingScreenTakesTheWindowAlong() {
        QFETCH(QSize, smaller);
        QFETCH(QPoint, there);
        const QString failed = OpenOnOwnScreen("1920x1080x24");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(paint->Origin(), QPoint(947, 155));
        auto at = [&](QPoint place) { return WaitUntil([&] { return paint->Origin() == place; }); };
        QVERIFY2(ownScreen->Resize(smaller), "xrandr could not change the screen");
        QVERIFY2(at(there), qPrintable("on the smaller screen: " + paint->State()));
        QVERIFY2(ownScreen->Resize({1920, 1080}), "xrandr could not change the screen");
        QVERIFY2(at({947, 155}), qPrintable("back at its place: " + paint->State()));
    }

    // The same where only the area left to windows changes, the screen staying as it was
    // (a panel comes, as it may with no window manager to place it): then nothing but the
    // program's fitting moves the window.
    void aShrinkingWorkAreaTakesTheWindowAlong_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("there"); // where the window is within it
        QTest::newRow("1280 x 800, the window half in it")
            << QRect(0, 0, 1280, 800) << QPoint(879, 155);
        QTest::newRow("below a panel at the top") << QRect(0, 200, 1920, 880) << QPoint(947, 200);
        QTest::newRow("left of a panel on the right")
            << QRect(0, 0, 1000, 1080) << QPoint(599, 155);
    }
    void aShrinkingWorkAreaTakesTheWindowAlong() {
        QFETCH(QRect, area);
        QFETCH(QPoint, there);
        const QString failed = OpenOnOwnScreen("1920x1080x24");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(paint->Origin(), QPoint(947, 155));
        auto at = [&](QPoint place) { return WaitUntil([&] { return paint->Origin() == place; }); };
        QVERIFY(SetWorkArea(*ownScreen, area));
        QVERIFY2(at(there), qPrintable("within the smaller area: " + paint->State()));
        QVERIFY(SetWorkArea(*ownScreen, {0, 0, 1920, 1080}));
        QVERIFY2(at({947, 155}), qPrintable("back at its place: " + paint->State()));
    }

    // The window stays sizable, but never beyond the screen, whoever asks; at scale 2 the
    // screen's bounds are its own pixels, the window's twice its size (the test's sizes are
    // the screen's pixels).
    void aSizeBeyondTheScreenIsHeldToIt_data() {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("held");
        QTest::newRow("the largest X allows") << 1 << QSize(32767, 32767) << QSize(2400, 1400);
        // Never lower than the window as designed, 306 high.
        QTest::newRow("too wide only") << 1 << QSize(5000, 300) << QSize(2400, 306);
        QTest::newRow("the whole screen") << 1 << QSize(2400, 1400) << QSize(2400, 1400);
        QTest::newRow("scale 2, the largest X allows")
            << 2 << QSize(32767, 32767) << QSize(2400, 1400);
        QTest::newRow("scale 2, too tall only") << 2 << QSize(1000, 3000) << QSize(1000, 1400);
        // Larger than the screen's logical size (1200 x 700), within its pixels.
        QTest::newRow("scale 2, within the screen") << 2 << QSize(2000, 1200) << QSize(2000, 1200);
        QTest::newRow("scale 2, the whole screen") << 2 << QSize(2400, 1400) << QSize(2400, 1400);
    }
    void aSizeBeyondTheScreenIsHeldToIt() {
        QFETCH(int, scale);
        QFETCH(QSize, requested);
        QFETCH(QSize, held);
        std::vector<std::string> environment;
        if (scale != 1) environment.push_back("QT_SCALE_FACTOR=" + std::to_string(scale));
        const QString failed = Open(environment);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        paint->Resize(requested.width(), requested.height());
        // Whatever it asks for in answer, it asks while handling the new size.
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        QVERIFY2(WaitUntil([&] { return paint->Size() == held; }), qPrintable(paint->State()));
        paint->Click(kLine * scale); // and it still draws
        paint->Drag({P(300, 20) * scale, P(370, 20) * scale});
        EXPECT_PIXEL(*paint, P(370, 20) * scale, kBlack, "the program still draws");
    }

    // A size beyond the screen that the program learns of only after a later one (it was
    // busy, or stopped, as under load) is no reason to undo the later one: the window ends at
    // the size asked last.
    void aLaterSizeWinsOverOneBeyondTheScreen_data() {
        QTest::addColumn<QSize>("beyond");
        QTest::addColumn<QSize>("last");
        QTest::newRow("the largest X allows, then its own size")
            << QSize(32767, 32767) << QSize(401, 306);
        QTest::newRow("too wide, then smaller") << QSize(5000, 300) << QSize(500, 400);
    }
    void aLaterSizeWinsOverOneBeyondTheScreen() {
        QFETCH(QSize, beyond);
        QFETCH(QSize, last);
        const QString failed = Open();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        paint->Pause();
        paint->Resize(beyond.width(), beyond.height());
        paint->Resize(last.width(), last.height());
        paint->Resume();
        QVERIFY2(paint->AwaitIdle(30000), "the program is still busy");
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        // Nothing is to change any more: the size as it is a while after.
        SleepToProveNothingHappens(300);
        QCOMPARE(paint->Size(), last);
        paint->Click(kLine); // and it still draws
        paint->Drag({P(300, 20), P(370, 20)});
        EXPECT_PIXEL(*paint, P(370, 20), kBlack, "the program still draws");
    }

    // Given a size beyond the screen, the program asks the window manager for the largest it
    // may have, and does nothing at the size it was given: Qt does not hear of it (a program
    // behind with its events would make a backing store of it first). Once at that size it
    // may ask once more, for a place where the whole of it is on the screen; nothing else.
    void aSizeBeyondTheScreenIsAskedBackOnce_data() {
        QTest::addColumn<QSize>("requested");
        QTest::newRow("the largest X allows") << QSize(32767, 32767);
        QTest::newRow("too wide only") << QSize(5000, 306);
    }
    void aSizeBeyondTheScreenIsAskedBackOnce() {
        QFETCH(QSize, requested);
        const QString failed = Open();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        GrantingManager manager(*screen);
        QVERIFY2(manager.ok(), "another client manages the screen");
        manager.Resize(paint->Id(), requested);
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        QList<QSize> asked = manager.Grant();
        // And nothing more once it has what it asked for.
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        asked += manager.Grant();
        const QSize largest = requested.boundedTo({2400, 1400});
        QVERIFY2(!asked.isEmpty() && asked.size() <= 2, qPrintable(QString("%1 asks").arg(asked.size())));
        for (const QSize& size : asked)
            QCOMPARE(size, largest);
        QCOMPARE(paint->Size(), largest);
    }
};

QTEST_GUILESS_MAIN(TestXPlacement)
#include "tst_xplacement.moc"
