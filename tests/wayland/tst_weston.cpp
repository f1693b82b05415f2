// The built program on a real Wayland compositor: weston, or Plasma's KWin where
// PAINT_WAYLAND_COMPOSITOR=kwin_wayland, its output a window on our own Xvfb, the program a
// Wayland client with no X display at all, driven with XTest input that reaches it through
// the compositor's seat and checked by the pixels the compositor shows.
#include "support/expect.h"
#include "support/pixels.h"
#include "support/places.h"
#include "support/wait.h"
#include "support/xsession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <memory>

class TestWeston : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualScreen> screen;
    std::unique_ptr<WaylandCompositor> weston;
    std::unique_ptr<ProgramWindow> paint;
    QTemporaryDir logs;
    QString log; // the program's output, with the Wayland requests it made
    const QString compositor = qEnvironmentVariable("PAINT_WAYLAND_COMPOSITOR", "weston");

    // Clicks a tool's button and waits until it shows down (the pointer away, since weston
    // draws it into what it shows).
    bool ClickDown(QPoint button) {
        const QRect face(button - QPoint(20, 10), QSize(40, 20));
        paint->MoveAway();
        const QImage up = paint->Grab().copy(face);
        paint->Click(button);
        paint->MoveAway();
        return paint->WaitFor([&](const QImage& i) { return i.copy(face) != up; });
    }

private slots:
    void initTestCase() {
        screen = std::make_unique<VirtualScreen>("1280x1024x24");
        QVERIFY2(screen->ok(), "Xvfb did not start (is the xvfb package installed?)");
        weston = std::make_unique<WaylandCompositor>(*screen, 1, compositor.toStdString());
        QVERIFY2(weston->ok(),
                 qPrintable(compositor + " did not start (is its package installed?)"));
        QVERIFY(logs.isValid());
    }
    void init() {
        log = logs.filePath(QString("%1.log").arg(QTest::currentTestFunction()));
        paint = std::make_unique<ProgramWindow>(*weston, PAINT_EXECUTABLE,
                                                std::vector<std::string>{"WAYLAND_DEBUG=client"},
                                                log.toStdString());
        QVERIFY2(paint->ok(), qPrintable(paint->error()));
    }
    void cleanup() { paint.reset(); }
    void cleanupTestCase() {
        weston.reset();
        screen.reset();
    }

    // Whole on the output with its white picture, under the title and the application id
    // that task lists and docks show and match to the desktop file.
    void windowShowsTitledForm1() {
        QVERIFY(
            QRect(QPoint(), weston->OutputSize()).contains(QRect(paint->Origin(), paint->Size())));
        EXPECT_SHOWN(*paint, ShowsAWhitePicture(paint->Grab()), "the picture is white at start");
        QFile output(log);
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QByteArray requests = output.readAll();
        QVERIFY2(requests.contains(R"(xdg_toplevel@)") &&
                     requests.contains(R"(.set_title("Form1"))"),
                 "the window's title on Wayland is Form1");
        QVERIFY2(requests.contains(R"(.set_app_id(")" PAINT_APP_ID R"("))"),
                 "the window's application id names the desktop file");
    }

    // Every motion of the drag reaches the picture through weston: each corner is drawn.
    void pencilDragDraws() {
        paint->Click(kPencil);
        QList<QPoint> path;
        for (int i = 0; i < 60; ++i)
            path << P(40 + 5 * i, i % 2 ? 40 : 200);
        paint->Drag(path);
        paint->MoveAway(); // weston draws the pointer into its output
        // The motions are drawn in the order they came: once the last shows, all have.
        EXPECT_PIXEL(*paint, path.back(), kBlack, "the stroke is drawn to its end");
        const QImage shot = paint->Grab();
        int missing = 0;
        for (QPoint corner : path)
            missing += shot.pixel(corner) != kBlack;
        EXPECT_SHOWN(*paint, missing == 0,
                     qPrintable(QString("%1 of %2 corners missing").arg(missing).arg(path.size())));
    }

    // A stroke at a mouse's pace, then one last motion and nothing more, the button still
    // held: the last segment shows all the same (the picture holds changes for the
    // compositor's next repaint, and must not wait for a motion to bring them). While the
    // stroke lasts, changes go to the compositor fewer times than motions come.
    void lastMotionOfAStrokeShows_data() {
        QTest::addColumn<int>("motionsBefore");
        QTest::newRow("one motion after a press") << 0;
        QTest::newRow("after 300 motions at 1 kHz") << 300;
    }
    void lastMotionOfAStrokeShows() {
        QFETCH(int, motionsBefore);
        QVERIFY2(ClickDown(kPencil), "ceruzka does not go down");
        QFile output(log);
        QVERIFY(output.open(QIODevice::ReadOnly));
        output.seek(output.size());
        paint->MoveTo(P(20, 20));
        paint->Press(1);
        for (int i = 0; i < motionsBefore; ++i) {
            paint->MoveTo(P(20 + motionsBefore - 1 - i, 20)); // along the top, to the left
            QThread::usleep(1000);
        }
        paint->MoveTo(P(20, 200)); // from (20, 20) down, where nothing was drawn
        const bool shown =
            paint->WaitFor([](const QImage& i) { return i.pixel(P(20, 150)) == kBlack; });
        paint->Release(1);
        EXPECT_SHOWN(*paint, shown, "the last segment of the stroke is shown");
        if (motionsBefore == 0) return;
        // The stroke's last commits may still be on their way: the count checked below is an
        // upper bound, so they are waited for.
        SleepToProveNothingHappens(300);
        const QByteArray requests = output.readAll();
        const qsizetype motions = requests.count(".motion(");
        const qsizetype commits = requests.count(".commit()");
        QVERIFY2(motions >= motionsBefore,
                 qPrintable(QString("%1 motions reached weston").arg(motions)));
#ifndef PAINT_SANITIZED
        // Fewer, not a set ratio: how many motions share a repaint depends on how busy the
        // machine keeps the compositor and the program, and on how much of each frame the
        // changes are held for: on weston's 19.5 ms frames, the 7.5 ms before the last 12
        // (two commits for three motions on a quiet machine). On KWin's 16.8 ms frames
        // nearly every motion has its commit (7 or 8 in 8), so there the count says nothing.
        // Under the sanitizers the program is too slow to share many.
        if (compositor == QLatin1String("weston"))
            QVERIFY2(commits * 10 < motions * 9,
                     qPrintable(QString("%1 commits for %2 motions").arg(commits).arg(motions)));
#else
        Q_UNUSED(commits);
#endif
    }

    // A fast mouse (gaming mice report at up to 8 kHz): strokes of thousands of motions as
    // fast as the X server takes them, the compositor passing each on as it comes. The program
    // stays connected and each stroke is drawn to its end. PAINT_FAST_STROKES=30 beside a CPU
    // hog makes a soak of it (where KWin 5.27 can still drop a client kept from reading its
    // socket for a few tens of milliseconds, see the README); one stroke otherwise.
    void aFastMouseDoesNotLoseTheProgram() {
        const int strokes = std::max(1, qEnvironmentVariableIntValue("PAINT_FAST_STROKES"));
        QVERIFY2(ClickDown(kPencil), "ceruzka does not go down");
        for (int stroke = 0; stroke < strokes; ++stroke) {
            const int y = 10 + stroke * 7 % 200;
            paint->MoveTo(P(10, y));
            paint->Press(1);
            QList<QPoint> path;
            for (int i = 0; i < 3000; ++i) { // back and forth along the row
                const int along = i % 700;
                path << P(10 + (along < 350 ? along : 699 - along), y + i % 3);
            }
            paint->MoveThrough(path);
            const QPoint last = path.last();
            const QPoint below = last + QPoint(0, 20); // straight down, where nothing was drawn
            paint->MoveTo(below);
            paint->Release(1);
            QVERIFY2(
                paint->Alive(),
                qPrintable(
                    QString("the program ended in stroke %1 of %2").arg(stroke + 1).arg(strokes)));
            EXPECT_SHOWN(
                *paint,
                paint->WaitFor(
                    [&](const QImage& i) { return i.pixel(below - QPoint(0, 4)) == kBlack; },
                    10000),
                "the stroke is drawn to its end");
        }
    }

    // The pointer held down leaves the window and is let go on weston's desktop: the stroke
    // is drawn to the picture's edge and ends there, moves back over it draw nothing.
    void releaseOutsideTheWindowEndsTheStroke() {
        paint->Click(kPencil);
        paint->Drag({P(100, 100), P(200, 150), paint->Away()});
        EXPECT_PIXEL(*paint, P(150, 125), kBlack, "the stroke is drawn");
        // A Wayland client cannot be asked whether it has handled all it was sent (its
        // compositor answers for it): so a time long enough for the last motions and the
        // release, then for the moves without a button.
        SleepToProveNothingHappens(300);
        const QImage after = paint->Grab();
        for (QPoint p : {P(50, 200), P(300, 30), P(20, 220), P(250, 150), paint->Away()})
            paint->MoveTo(p);
        SleepToProveNothingHappens(300);
        EXPECT_SHOWN(*paint, paint->Grab() == after, "moves without a button draw nothing");
    }
};

QTEST_GUILESS_MAIN(TestWeston)
#include "tst_weston.moc"
