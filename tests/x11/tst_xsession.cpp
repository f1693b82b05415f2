// The built program in a real X server, driven with real X input, checked by the pixels
// the screen shows: where the window lands, how presses are routed over overlapping
// controls, the mouse grab outside the window, every motion drawn, focus and keyboard.
#include "support/pixels.h"
#include "support/places.h"
#include "support/wait.h"
#include "support/xsession.h"

#include <QPainter>
#include <QTest>
#include <X11/keysym.h>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

QRgb At(const QImage& image, QPoint window) {
    return image.pixel(window);
}

// Where two shots of the same size differ, for the failure message.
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

// A window manager answers in its own time.
bool Await(const std::function<bool()>& condition, int timeoutMs = 5000) {
    return WaitUntil(condition, timeoutMs);
}

// The screen of an Xvfb size such as "1024x768x24".
QRect ScreenOf(const QByteArray& size) {
    const QList<QByteArray> parts = size.split('x');
    return QRect(0, 0, parts[0].toInt(), parts[1].toInt());
}

// How many rows of this colour the picture holds in a column: a horizontal stroke's width.
int Thickness(const QImage& image, int column, QRgb colour) {
    int rows = 0;
    for (int y = 33; y < 274; ++y)
        rows += image.pixel(column, y) == colour;
    return rows;
}

} // namespace

class TestXSession : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualScreen> screen;
    std::unique_ptr<ProgramWindow> paint;
    // A test's own screen, and the window manager on it, where it needs them.
    std::unique_ptr<VirtualScreen> ownScreen;
    std::unique_ptr<WindowManager> ownManager;

    // Puts the program on a screen of this size of the test's own, with the named window
    // manager, if any; what did not start, or nothing. They go in cleanup(), the program
    // first.
    QString OpenOnOwnScreen(const char* size, const QByteArray& windowManager = {}) {
        paint.reset();
        ownScreen = std::make_unique<VirtualScreen>(size);
        if (!ownScreen->ok()) return "Xvfb did not start";
        if (!windowManager.isEmpty()) {
            ownManager = std::make_unique<WindowManager>(*ownScreen, windowManager.toStdString());
            if (!ownManager->ok()) return "the window manager did not start (is it installed?)";
        }
        paint = std::make_unique<ProgramWindow>(*ownScreen, PAINT_EXECUTABLE);
        return paint->ok() ? QString() : paint->error();
    }

    // A check of the screen: on failure, the screenshot is saved and named in the message.
    void Expect(bool ok, const char* what) {
        if (!ok) {
            const QString shot = paint->SaveShot(
                QString("%1-%2").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
            QFAIL(qPrintable(QString("%1 (screenshot: %2)").arg(what, shot)));
        }
    }
    void ExpectPixel(QPoint window, QRgb colour, const char* what) {
        Expect(paint->WaitFor([&](const QImage& i) { return At(i, window) == colour; }), what);
    }

    enum PasteWay { MiddleClick, ControlV, ShiftInsert };
    struct Pasted {
        QString failure;      // what went wrong, if anything
        QImage before, after; // the box
    };

    // Shows the text box over a drawing and pastes into it one way; the hook runs just
    // before the paste. Fails unless the program lives, answers and changed only the box.
    Pasted PasteIntoTheBox(int way, const std::function<void()>& hook = {}) {
        paint->Click(kRectangle);
        paint->Drag({P(20, 150), P(120, 200)});
        paint->Click(kText);
        paint->Drag({P(100, 50), P(200, 100)});
        const QPoint inside = P(150, 75);
        paint->Click(inside);
        paint->Key(XK_Tab); // the focus moves on, so no caret blinks in the box
        paint->Settle();
        const QImage before = paint->Grab();
        if (hook) hook();
        if (way == MiddleClick) {
            paint->Click(inside, 2);
        } else {
            paint->Chord(XK_Shift_L, XK_Tab); // back into the box
            paint->Chord(way == ControlV ? XK_Control_L : XK_Shift_L,
                         way == ControlV ? XK_v : XK_Insert);
        }
        // A paste from an owner that has gone may hold the program for a few seconds, as
        // Qt waits for an answer; until it has moved the focus on, it is not done.
        paint->Settle();
        paint->Key(XK_Tab);
        const QRect box(P(100, 50), QSize(100, 50));
        auto outside = [&](QImage shot) {
            QPainter(&shot).fillRect(box, Qt::gray);
            return shot;
        };
        const bool wentOn = paint->WaitFor(
            [&](const QImage& shot) { return outside(shot) == outside(before); }, 20000);
        if (!paint->Alive()) return {"the paste ended the program", {}, {}};
        const QImage after = paint->Grab();
        if (!wentOn)
            return {
                "only the box may change: " + Difference(outside(after), outside(before)), {}, {}};
        return {{}, before.copy(box), after.copy(box)};
    }

private slots:
    void initTestCase() {
        screen = std::make_unique<VirtualScreen>();
        QVERIFY2(screen->ok(), "Xvfb did not start (is the xvfb package installed?)");
    }
    void init() {
        paint = std::make_unique<ProgramWindow>(*screen, PAINT_EXECUTABLE);
        QVERIFY2(paint->ok(), qPrintable(paint->error()));
    }
    void cleanup() {
        paint.reset();
        ownManager.reset();
        ownScreen.reset();
    }
    void cleanupTestCase() { screen.reset(); }

    void windowOpensAtItsPlaceWithAWhitePicture() {
        QCOMPARE(paint->Origin(), QPoint(947, 155));
        QCOMPARE(paint->Size(), QSize(401, 306));
        Expect(ShowsAWhitePicture(paint->Grab()), "the picture is white at start");
    }

    void focusStartsOnClear() {
        paint->Key(XK_Tab);   // to "ceruzka"
        paint->Key(XK_space); // selects it
        paint->Drag({P(50, 100), P(150, 100)});
        ExpectPixel(P(100, 100), kBlack, "Tab, Space and a drag draw with the pencil");
    }

    // Each tool with real drags; colours chosen with real clicks on pero, vypln and the
    // swatches (0: none chosen).
    void toolsAndColours_data() {
        QTest::addColumn<QPoint>("tool");
        QTest::addColumn<int>("penSwatch");
        QTest::addColumn<int>("fillSwatch");
        QTest::addColumn<QList<QPoint>>("path");
        QTest::addColumn<QList<QPoint>>("penAt");
        QTest::addColumn<QRgb>("pen");
        QTest::addColumn<QList<QPoint>>("fillAt");
        QTest::addColumn<QRgb>("fill");
        QTest::newRow("pencil, red")
            << kPencil << 3 << 0 << QList<QPoint>{P(50, 50), P(100, 150), P(150, 50)}
            << QList<QPoint>{P(50, 50), P(75, 100), P(125, 100)} << kRed << QList<QPoint>{}
            << kWhite;
        QTest::newRow("line, blue")
            << kLine << 5 << 0 << QList<QPoint>{P(50, 50), P(300, 200), P(250, 50)}
            << QList<QPoint>{P(50, 50), P(150, 50), P(250, 50)} << kBlue << QList<QPoint>{}
            << kWhite;
        QTest::newRow("rectangle, green on yellow")
            << kRectangle << 4 << 6 << QList<QPoint>{P(300, 200), P(40, 30)}
            << QList<QPoint>{P(40, 100), P(300, 100), P(150, 30)} << kGreen
            << QList<QPoint>{P(150, 100), P(41, 31)} << kYellow;
        QTest::newRow("ellipse, purple on red")
            << kEllipse << 7 << 3 << QList<QPoint>{P(100, 50), P(300, 200)}
            << QList<QPoint>{P(100, 125), P(300, 125), P(200, 50)} << kPurple
            << QList<QPoint>{P(200, 125)} << kRed;
        QTest::newRow("ellipse, no colour chosen")
            << kEllipse << 0 << 0 << QList<QPoint>{P(100, 50), P(300, 200)}
            << QList<QPoint>{P(100, 125)} << kBlack << QList<QPoint>{P(200, 125)} << kBlack;
    }
    void toolsAndColours() {
        QFETCH(QPoint, tool);
        QFETCH(int, penSwatch);
        QFETCH(int, fillSwatch);
        QFETCH(QList<QPoint>, path);
        QFETCH(QList<QPoint>, penAt);
        QFETCH(QRgb, pen);
        QFETCH(QList<QPoint>, fillAt);
        QFETCH(QRgb, fill);
        for (auto [target, swatch] : {std::pair{kPen, penSwatch}, {kFill, fillSwatch}}) {
            if (!swatch) continue;
            paint->Click(target); // down
            paint->Click(Swatch(swatch));
            paint->Click(target); // up again
        }
        paint->Click(tool);
        paint->Drag(path);
        for (QPoint p : penAt)
            ExpectPixel(p, pen, "drawn with the pen colour");
        for (QPoint p : fillAt)
            ExpectPixel(p, fill, "filled with the fill colour");
    }

    void trackBarSetsTheWidth_data() {
        QTest::addColumn<QList<QPoint>>("handleDrag");
        QTest::addColumn<QList<unsigned long>>("keys");
        QTest::addColumn<int>("width");
        using Keys = QList<unsigned long>;
        QTest::newRow("dragged to the bottom")
            << QList<QPoint>{kTrackBarTop, {8, 150}, {8, 400}} << Keys{} << 20;
        QTest::newRow("dragged down and back up")
            << QList<QPoint>{kTrackBarTop, {8, 400}, {8, -50}} << Keys{} << 1;
        QTest::newRow("Down twice") << QList<QPoint>{} << Keys{XK_Down, XK_Down} << 3;
        QTest::newRow("Page Down twice, Up")
            << QList<QPoint>{} << Keys{XK_Next, XK_Next, XK_Up} << 4;
        QTest::newRow("End, Page Up") << QList<QPoint>{} << Keys{XK_End, XK_Prior} << 18;
    }
    void trackBarSetsTheWidth() {
        QFETCH(QList<QPoint>, handleDrag);
        QFETCH(QList<unsigned long>, keys);
        QFETCH(int, width);
        if (!handleDrag.isEmpty()) paint->Drag(handleDrag);
        if (!keys.isEmpty()) {
            for (int i = 0; i < 8; ++i) // from CLEAR along the tab order to the track bar
                paint->Key(XK_Tab);
            for (unsigned long key : keys)
                paint->Key(key);
        }
        paint->Click(kLine);
        paint->Drag({P(100, 120), P(300, 120)});
        ExpectPixel(P(200, 120), kBlack, "the line is drawn");
        const int thickness = Thickness(paint->Grab(), P(200, 0).x(), kBlack);
        Expect(thickness == width,
               qPrintable(QString("line %1 wide, not %2").arg(thickness).arg(width)));
    }

    void rightButtonStrokeReleasedOutsideTheWindowEnds() {
        paint->Click(kPencil);
        paint->Drag({P(100, 100), P(200, 150), {600, 700}}, 3); // released off the window
        ExpectPixel(P(150, 125), kBlack, "the stroke is drawn");
        paint->Settle(); // until the program has taken in every motion
        const QImage after = paint->Grab();
        for (QPoint p : {P(50, 200), P(300, 30), P(20, 220), P(250, 150)})
            paint->MoveTo(p);
        paint->Settle();
        Expect(paint->Grab() == after, "moves without a button draw nothing");
    }

    void pressOnThePictureOverTheSwatchesReachesThePicture() {
        paint->Click(kPen); // pero down: a press that reached a swatch would change the pen
        paint->Click(kLine);
        paint->Click({190, 274}); // the picture's row over the red swatch
        paint->Click({200, 275});
        paint->Drag({P(50, 100), P(250, 100)});
        ExpectPixel(P(150, 100), kBlack, "the line is still black");
        const QImage shot = paint->Grab();
        Expect(At(shot, {190, 274}) == kBlack && At(shot, {200, 275}) == kBlack,
               "the clicks drew on the picture");
    }

    // Every motion of a fast drag is drawn: each corner of the zig-zag is on the stroke.
    void fastZigZagIsDrawnWithoutGaps() {
        paint->Click(kPencil);
        QList<QPoint> path;
        for (int i = 0; i < 300; ++i)
            path << P(20 + i, i % 2 ? 40 : 200);
        paint->Drag(path);
        paint->WaitFor([&](const QImage& i) { return At(i, path.back()) == kBlack; });
        paint->Settle();
        const QImage shot = paint->Grab();
        int missing = 0;
        for (QPoint corner : path)
            missing += At(shot, corner) != kBlack;
        Expect(missing == 0,
               qPrintable(QString("%1 of %2 corners missing").arg(missing).arg(path.size())));
    }

    void growingTheWindowLeavesTheOriginalArea() {
        paint->Click(kRectangle);
        paint->Drag({P(50, 50), P(200, 150)});
        ExpectPixel(P(100, 100), kBlack, "the rectangle is drawn");
        paint->MoveTo({500, 500});
        paint->Settle();
        QImage before = paint->Grab();
        paint->Resize(800, 600);
        Expect(paint->WaitFor([](const QImage& i) { return i.size() == QSize(800, 600); }),
               "the window grew");
        paint->Settle();
        QImage after = paint->Grab().copy(0, 0, 401, 306);
        // Qt's style paints the track bar's ticks in another shade the first time than on
        // any later paint (a bare QSlider does the same); that strip is left out.
        for (QImage* shot : {&before, &after}) {
            QPainter blank(shot);
            blank.fillRect(QRect(19, 32, 5, 240), Qt::gray);
        }
        Expect(after == before,
               qPrintable("the original area is unchanged: " + Difference(after, before)));
        paint->Click(kLine);
        paint->Drag({P(300, 20), P(370, 20)});
        ExpectPixel(P(370, 20), kBlack, "the picture still maps one to one");
    }

    // Pasting into the text box: with nothing copied anywhere (the usual state after logging
    // in) nothing changes and the program goes on; with text copied, it is pasted.
    void pasteIntoTheTextBox_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("copied");
        for (bool copied : {false, true}) {
            const char* what = copied ? "text copied" : "nothing copied";
            QTest::addRow("middle click, %s", what) << int(MiddleClick) << copied;
            QTest::addRow("Ctrl+V, %s", what) << int(ControlV) << copied;
            QTest::addRow("Shift+Insert, %s", what) << int(ShiftInsert) << copied;
        }
    }
    void pasteIntoTheTextBox() {
        QFETCH(int, how);
        QFETCH(bool, copied);
        std::unique_ptr<SelectionOwner> owner;
        if (copied) {
            owner = std::make_unique<SelectionOwner>(*screen, "pasted words");
            QVERIFY2(owner->ok(), "xclip could not take the selection (is xclip installed?)");
        }
        const Pasted pasted = PasteIntoTheBox(how);
        Expect(pasted.failure.isEmpty(), qPrintable(pasted.failure));
        if (copied)
            Expect(pasted.after != pasted.before, "the copied text is pasted into the box");
        else
            Expect(pasted.after == pasted.before, "a paste of nothing changes nothing");
    }

    // The program the text was copied from quits in the middle of the paste, at each step of
    // the transfer: the paste gives nothing (or what had arrived), and the program goes on.
    void pasteFromAnOwnerThatQuits_data() {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<int>("how");
        for (const char* step : {"targets", "type", "incr"}) {
            const QByteArray tag = "quits after " + QByteArray(step);
            QTest::addRow("middle click, %s", tag.constData())
                << QByteArray(step) << int(MiddleClick);
            QTest::addRow("Ctrl+V, %s", tag.constData()) << QByteArray(step) << int(ControlV);
            QTest::addRow("Shift+Insert, %s", tag.constData())
                << QByteArray(step) << int(ShiftInsert);
        }
    }
    void pasteFromAnOwnerThatQuits() {
        QFETCH(QByteArray, step);
        QFETCH(int, how);
        HostileOwner owner(*screen, step.constData());
        QVERIFY2(owner.ok(), "the selection owner did not start");
        const Pasted pasted = PasteIntoTheBox(how, [&] { owner.Arm(); });
        Expect(pasted.failure.isEmpty(), qPrintable(pasted.failure));
        QTRY_VERIFY2_WITH_TIMEOUT(!owner.Running(),
                                  "the owner did not quit: the paste never asked it", 5000);
    }

    // A selection dragged out of the text box scrolls it on a timer until the release; when
    // the release is lost (the window is unmapped while the button is held, and the button
    // let go elsewhere), the box must not go on scrolling, and burning the processor, by
    // itself. The pointer stays where it was, off the box.
    void lostReleaseLeavesTheTextBoxIdle() {
        paint->Click(kText);
        paint->Drag({P(100, 50), P(200, 100)});
        paint->Click(P(150, 75));
        for (int i = 0; i < 30; ++i) {
            paint->Type("line");
            paint->Key(XK_Return);
        }
        paint->MoveTo(P(150, 75));
        paint->Press(1);
        paint->MoveTo(P(150, 200)); // below the box
        QTest::qSleep(300);
        paint->Unmap();
        paint->Release(1);
        paint->Map();
        QTest::qSleep(1000);
        const long before = paint->CpuTicks();
        QTest::qSleep(1000);
        const long usedMs = (paint->CpuTicks() - before) * 1000 / sysconf(_SC_CLK_TCK);
        QVERIFY2(before >= 0 && usedMs <= 50,
                 qPrintable(
                     QString("the program used %1 ms of processor time in a second").arg(usedMs)));
        QVERIFY(paint->Alive());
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
        // A title bar and no side borders, the window's own position kept as the frame's
        // moves (static gravity): the frame at the place, not the window.
        for (const char* manager : {"kwin_x11", "mutter"}) {
            QTest::addRow("1920 x 1080, %s", manager)
                << QByteArray("1920x1080x24") << QByteArray(manager) << QPoint(947, 155);
            QTest::addRow("1024 x 768, %s", manager)
                << QByteArray("1024x768x24") << QByteArray(manager) << QPoint(623, 155);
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
            return at.x() < 0 ? screen.contains(paint->Outer()) : paint->Outer().topLeft() == at;
        };
        // The window manager's frame comes after the window, and the place with the frame.
        if (ownManager)
            QVERIFY2(Await([&] { return paint->Frame().top() > 0; }),
                     "the window manager gave no frame");
        QVERIFY2(Await(placed, 3000), qPrintable(paint->State()));
    }

    // Maximise and restore are the window manager's: maximised, the window fills the screen
    // whole; restored, it is back where and as large as it was; a move of the user's stays.
    void maximiseAndRestoreAreTheWindowManagers_data() {
        QTest::addColumn<QByteArray>("windowManager");
        QTest::addColumn<QByteArray>("screenSize");
        QTest::addColumn<QPoint>("moveBy"); // the title bar dragged by this first
        for (const char* manager : {"openbox", "xfwm4", "kwin_x11", "mutter"}) {
            QTest::addRow("%s, 1024 x 768", manager)
                << QByteArray(manager) << QByteArray("1024x768x24") << QPoint();
            QTest::addRow("%s, 800 x 600", manager)
                << QByteArray(manager) << QByteArray("800x600x24") << QPoint();
            QTest::addRow("%s, 1920 x 1080, after a move", manager)
                << QByteArray(manager) << QByteArray("1920x1080x24") << QPoint(-800, 400);
        }
    }
    void maximiseAndRestoreAreTheWindowManagers() {
        QFETCH(QByteArray, windowManager);
        QFETCH(QByteArray, screenSize);
        QFETCH(QPoint, moveBy);
        const QString failed = OpenOnOwnScreen(screenSize.constData(), windowManager);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QRect screen = ScreenOf(screenSize);
        QVERIFY2(Await([&] { return paint->Frame().top() > 0 && screen.contains(paint->Outer()); }),
                 qPrintable("the window is framed and on the screen: " + paint->State()));
        paint->Click(kRectangle);
        paint->Drag({P(50, 50), P(200, 150)});
        paint->MoveAway();
        // Taken as the picture once shown, corner to corner: a compositing window manager
        // (mutter, drawing with the processor here) may show it seconds later on a busy
        // machine. (The clicks that come this soon after the window opens are often lost
        // under every window manager here, and the picture stays white; what is checked below
        // holds for that picture as well.)
        paint->WaitFor(
            [](const QImage& i) {
                return i.pixel(P(50, 50)) == kBlack && i.pixel(P(199, 149)) == kBlack;
            },
            windowManager == "mutter" ? 20000 : 3000);
        paint->Settle();
        QImage picture = paint->Grab().copy(kPictureInView);
        // Under mutter on a busy machine a drawing made this soon after the window opens has
        // been seen to show only once the window is next resized (not understood; see the
        // README): there the picture is taken maximised, and the restored window must show it.
        bool pictureWhenMaximised = windowManager == "mutter";

        if (!moveBy.isNull()) {
            const QPoint title = paint->Outer().topLeft() + QPoint(100, paint->Frame().top() / 2);
            const QPoint target = paint->Outer().topLeft() + moveBy;
            // At a hand's pace: a window manager starts a move only once it has taken the
            // press, and reads where the pointer is as it goes.
            paint->MoveToOnScreen(title);
            QTest::qSleep(100);
            paint->Press(1);
            QTest::qSleep(200);
            for (int step = 1; step <= 10; ++step) {
                paint->MoveToOnScreen(title + moveBy * step / 10);
                QTest::qSleep(30);
            }
            QTest::qSleep(200);
            paint->Release(1);
            QVERIFY2(Await([&] { return paint->Outer().topLeft() == target; }),
                     qPrintable("moved by its title bar: " + paint->State()));
            QTest::qSleep(500);
            QVERIFY2(paint->Outer().topLeft() == target,
                     qPrintable("the move stays where it was put: " + paint->State()));
        }
        const QRect before = paint->Outer();

        // The window comes to `outer` and stays there, its picture as it was.
        auto settlesAt = [&](const QRect& outer, const char* what) {
            QVERIFY2(Await([&] { return paint->Outer() == outer; }),
                     qPrintable(QString(what) + ": " + paint->State()));
            QTest::qSleep(500);
            QVERIFY2(paint->Outer() == outer, qPrintable("and stays so: " + paint->State()));
            paint->MoveAway();
            if (std::exchange(pictureWhenMaximised, false)) {
                paint->Settle();
                picture = paint->Grab().copy(kPictureInView);
                return;
            }
            // A compositing window manager (mutter, drawing with the processor here) may show
            // the window's new place a good while after it has moved it on a busy machine.
            Expect(paint->WaitFor(
                       [&](const QImage& i) { return i.copy(kPictureInView) == picture; }, 20000),
                   qPrintable(QString(what) + ", the picture is unchanged: " +
                              Difference(paint->Grab().copy(kPictureInView), picture)));
        };
        paint->SetMaximised(true);
        settlesAt(screen, "maximised, the window fills the screen");
        if (QTest::currentTestFailed()) return;
        paint->SetMaximised(false);
        settlesAt(before, "restored, the window is back as it was");
    }

    // With no window manager to keep the window on the screen, it keeps itself there when
    // the screen shrinks (a laptop leaving its dock), and goes back to its place when the
    // screen grows again.
    void aShrinkingScreenTakesTheWindowAlong() {
        const QString failed = OpenOnOwnScreen("1920x1080x24");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(paint->Origin(), QPoint(947, 155));
        auto await = [&](QPoint at) { return Await([&] { return paint->Origin() == at; }); };
        QVERIFY2(ownScreen->Resize({800, 600}), "xrandr could not change the screen");
        QVERIFY2(await({399, 155}), qPrintable("on the smaller screen: " + paint->State()));
        QVERIFY2(ownScreen->Resize({1920, 1080}), "xrandr could not change the screen");
        QVERIFY2(await({947, 155}), qPrintable("back at its place: " + paint->State()));
    }

    // The window stays sizable, but never beyond the screen, whoever asks.
    void aSizeBeyondTheScreenIsHeldToIt_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("held");
        QTest::newRow("the largest X allows") << QSize(32767, 32767) << QSize(2400, 1400);
        QTest::newRow("too wide only") << QSize(5000, 300) << QSize(2400, 300);
        QTest::newRow("the whole screen") << QSize(2400, 1400) << QSize(2400, 1400);
    }
    void aSizeBeyondTheScreenIsHeldToIt() {
        QFETCH(QSize, requested);
        QFETCH(QSize, held);
        paint->Resize(requested.width(), requested.height());
        Await([&] { return paint->Size() == held; });
        QCOMPARE(paint->Size(), held);
        paint->Click(kLine); // and it still draws
        paint->Drag({P(300, 20), P(370, 20)});
        ExpectPixel(P(370, 20), kBlack, "the program still draws");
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
        paint->Pause();
        paint->Resize(beyond.width(), beyond.height());
        paint->Resize(last.width(), last.height());
        paint->Resume();
        QVERIFY2(paint->AwaitIdle(30000), "the program is still busy");
        // Nothing is to change: a fixed time, and the size as it is then.
        paint->Settle();
        QCOMPARE(paint->Size(), last);
        paint->Click(kLine); // and it still draws
        paint->Drag({P(300, 20), P(370, 20)});
        ExpectPixel(P(370, 20), kBlack, "the program still draws");
    }

    void textBoxShowsOverTheDraggedBoxAndKeepsItsText() {
        paint->Click(kText);
        paint->Drag({P(100, 50), P(200, 100)});
        const QPoint inside = P(150, 75);
        Expect(paint->WaitFor([&](const QImage& i) { return At(i, P(100, 50)) != kWhite; }),
               "the text box's frame is at the press point");
        paint->Click(inside);
        paint->Key(XK_End);
        paint->Type(" ahoj");
        paint->Key(XK_Tab); // the focus moves on, so no caret blinks in the box
        paint->Settle();
        const QRect box(P(100, 50), QSize(100, 50));
        const QImage typed = paint->Grab().copy(box);
        paint->Click(kClear);
        Expect(paint->WaitFor([&](const QImage& i) { return At(i, inside) == kBlack; }),
               "CLEAR hides the text box and fills the picture");
        paint->Drag({P(100, 50), P(200, 100)});
        paint->Settle();
        Expect(paint->WaitFor([&](const QImage& i) { return i.copy(box) == typed; }),
               "the text box is back with its text");
    }
};

QTEST_GUILESS_MAIN(TestXSession)
#include "tst_xsession.moc"
