// The built program on a real Wayland compositor: weston, or Plasma's KWin where
// PAINT_WAYLAND_COMPOSITOR=kwin_wayland, its output a window on our own Xvfb, the program a
// Wayland client with no X display at all, driven with XTest input that reaches it through
// the compositor's seat and checked by the pixels the compositor shows.
#include "support/pixels.h"
#include "support/places.h"
#include "support/xsession.h"

#include <QFile>
#include <QProcess>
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

    void Expect(bool ok, const char* what) {
        if (!ok) {
            const QString shot =
                paint->SaveShot(QString("weston-%1").arg(QTest::currentTestFunction()));
            QFAIL(qPrintable(QString("%1 (screenshot: %2)").arg(what, shot)));
        }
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
        Expect(ShowsAWhitePicture(paint->Grab()), "the picture is white at start");
        QFile output(log);
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QByteArray requests = output.readAll();
        QVERIFY2(requests.contains(R"(xdg_toplevel@)") &&
                     requests.contains(R"(.set_title("Form1"))"),
                 "the window's title on Wayland is Form1");
        QVERIFY2(requests.contains(R"(.set_app_id(")" PAINT_APP_ID R"("))"),
                 "the window's application id names the desktop file");
    }

    // A finger on KWin's seat (its fake input, as a touch screen's driver gives touches):
    // a drag lifted draws its line; one the compositor takes back (wl_touch.cancel, as a
    // system gesture does) draws none, and a finger put down on "kruh" and taken back leaves
    // it up.
    void aTouchTakenBackCommitsNothing() {
#ifndef FAKE_TOUCH_EXECUTABLE
        QSKIP("built without KWin's fake input (wayland-scanner, plasma-wayland-protocols)");
#else
        if (compositor != "kwin_wayland") QSKIP("touches go through KWin's fake input");
        auto touch = [&](const QList<std::pair<const char*, QPoint>>& steps) {
            QStringList arguments;
            for (const auto& [step, at] : steps) {
                arguments << step;
                if (at.x() >= 0) {
                    const QPoint on = paint->OnOutput(at);
                    arguments << QString::number(on.x()) << QString::number(on.y());
                }
                arguments << "wait"
                          << "30";
            }
            QProcess helper;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const std::string& entry : weston->ClientEnvironment()) {
                const QString pair = QString::fromStdString(entry);
                environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
            }
            helper.setProcessEnvironment(environment);
            helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            helper.start(FAKE_TOUCH_EXECUTABLE, arguments);
            return helper.waitForFinished(20000) && helper.exitStatus() == QProcess::NormalExit &&
                   helper.exitCode() == 0;
        };
        const QPoint none(-1, -1);
        auto inked = [&](QPoint at) {
            return paint->WaitFor([&](const QImage& i) { return i.pixel(at) == kBlack; });
        };
        auto blackIn = [&](int y) {
            const QImage shot = paint->Grab();
            int black = 0;
            for (int x = kPictureInView.left(); x <= kPictureInView.right(); ++x)
                black += shot.pixel(x, y) == kBlack;
            return black;
        };
        QVERIFY2(touch({{"down", kLine}, {"up", none}}), "KWin took no touches");
        // Lifted: the line, 201 pixels.
        QVERIFY(touch(
            {{"down", P(100, 40)}, {"move", P(200, 40)}, {"move", P(300, 40)}, {"up", none}}));
        Expect(inked(P(300, 40)), "a finger's drag lifted draws the line");
        if (QTest::currentTestFailed()) return;
        QCOMPARE(blackIn(P(0, 40).y()), 201);
        // Taken back: nothing, once a drag lifted after it has shown.
        QVERIFY(touch({{"down", P(100, 100)},
                       {"move", P(200, 100)},
                       {"move", P(300, 100)},
                       {"cancel", none}}));
        QVERIFY(touch({{"down", P(100, 160)}, {"move", P(300, 160)}, {"up", none}}));
        Expect(inked(P(300, 160)), "a drag lifted after one taken back draws");
        if (QTest::currentTestFailed()) return;
        Expect(blackIn(P(0, 100).y()) == 0, "a drag taken back draws no line");
        if (QTest::currentTestFailed()) return;
        // kruh taken back: up, as "stvorec" beside it, once the next drag has shown.
        QVERIFY(touch({{"down", kEllipse}, {"cancel", none}}));
        QVERIFY(touch({{"down", P(100, 200)}, {"move", P(300, 200)}, {"up", none}}));
        Expect(inked(P(300, 200)), "the picture takes touches after one on kruh taken back");
        if (QTest::currentTestFailed()) return;
        const QImage shot = paint->Grab();
        const QPoint face(-20, -10); // from a button's middle, clear of its caption
        Expect(shot.pixel(kEllipse + face) == shot.pixel(kRectangle + face),
               "a touch on kruh taken back leaves it up");
        if (QTest::currentTestFailed()) return;
        QFile output(log);
        QVERIFY(output.open(QIODevice::ReadOnly));
        QVERIFY2(output.readAll().contains(".cancel()"), "the program was sent wl_touch.cancel");
#endif
    }

    // Every motion of the drag reaches the picture through weston: each corner is drawn.
    void pencilDragDraws() {
        paint->Click(kPencil);
        QList<QPoint> path;
        for (int i = 0; i < 60; ++i)
            path << P(40 + 5 * i, i % 2 ? 40 : 200);
        paint->Drag(path);
        paint->MoveAway(); // weston draws the pointer into its output
        paint->WaitFor([&](const QImage& i) { return i.pixel(path.back()) == kBlack; });
        paint->Settle();
        const QImage shot = paint->Grab();
        int missing = 0;
        for (QPoint corner : path)
            missing += shot.pixel(corner) != kBlack;
        Expect(missing == 0,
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
        paint->Click(kPencil);
        paint->Settle();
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
        Expect(shown, "the last segment of the stroke is shown");
        if (motionsBefore == 0) return;
        paint->Settle();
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
        paint->Click(kPencil);
        paint->Settle();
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
            Expect(paint->WaitFor(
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
        Expect(paint->WaitFor([](const QImage& i) { return i.pixel(P(150, 125)) == kBlack; }),
               "the stroke is drawn");
        paint->Settle(); // until the program has taken in every motion
        const QImage after = paint->Grab();
        for (QPoint p : {P(50, 200), P(300, 30), P(20, 220), P(250, 150), paint->Away()})
            paint->MoveTo(p);
        paint->Settle();
        Expect(paint->Grab() == after, "moves without a button draw nothing");
    }
};

QTEST_GUILESS_MAIN(TestWeston)
#include "tst_weston.moc"
