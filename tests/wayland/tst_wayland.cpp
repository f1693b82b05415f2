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
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

// What the program said and heard on its Wayland connection, from WAYLAND_DEBUG=client
// lines: "[time]  -> wl_surface@15.frame(new id wl_callback@30)" for a request,
// "[time] wl_callback@30.done(1234)" for an event.
struct WaylandTraffic {
    qsizetype motions = 0; // wl_pointer.motion events
    qsizetype commits = 0; // wl_surface.commit requests
    qsizetype frames = 0;  // frame callbacks answered (done) by the compositor
};

// The mark between an object's interface and its id in the trace: "wl_surface@15" in
// libwayland 1.21 (Debian 12), "wl_surface#15" in 1.23 (Debian 13, which also names the event
// queue: "[time] {Default Queue}  -> wl_surface#15.frame(...)"). Read from the display's first
// request, which every client makes first: "-> wl_display@1.get_registry(...)".
QString IdMark(const QByteArray& trace) {
    static const QRegularExpression display(R"(-> wl_display(\W)1\.)");
    return display.match(QString::fromLatin1(trace)).captured(1);
}

// The traffic of a part of the trace whose objects are written with this mark.
WaylandTraffic CountTraffic(const QByteArray& trace, const QString& mark) {
    const QString id = QRegularExpression::escape(mark);
    const QRegularExpression frame("-> wl_surface" + id + R"(\d+\.frame\(new id wl_callback)" + id +
                                   R"((\d+)\))");
    const QRegularExpression done(R"(\bwl_callback)" + id + R"((\d+)\.done\()"); // an event
    WaylandTraffic seen;
    if (mark.isEmpty()) return seen; // no trace of a connection at all
    QSet<QByteArray> pending;        // frame callbacks asked for and not yet answered
    for (const QByteArray& line : trace.split('\n')) {
        const QString text = QString::fromLatin1(line);
        if (text.contains("wl_pointer" + mark) && text.contains(".motion(")) ++seen.motions;
        if (text.contains("-> wl_surface" + mark) && text.contains(".commit()")) ++seen.commits;
        if (const auto m = frame.match(text); m.hasMatch())
            pending.insert(m.captured(1).toLatin1());
        if (const auto m = done.match(text);
            m.hasMatch() && pending.remove(m.captured(1).toLatin1()))
            ++seen.frames;
    }
    return seen;
}

class TestWayland : public QObject {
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

    // Why the case at hand does not run on this compositor, or nothing where it does.
    const char* NotHere() const {
        const QByteArray function = QTest::currentTestFunction();
        if (function == "aTouchTakenBackCommitsNothing") {
#ifndef FAKE_TOUCH_EXECUTABLE
            return "built without KWin's fake input (wayland-scanner, plasma-wayland-protocols)";
#endif
            if (compositor != QLatin1String("kwin_wayland"))
                return "touches go through KWin's fake input";
        }
        // Motions as fast as the X server takes them come in bursts that no mouse makes, and
        // overflow the compositor's buffer for the client (weston 14: "Data too big for buffer
        // (4088 + 20 > 4096)"), which drops it ("error in client communication"): Qt's plainest
        // drawing as often as this program, a bare libwayland client less (wldrive's strokes of
        // 3,000 at 35 to 75 kHz, Debian 13 idle, 2026-12-18: this program 6 of 164, qtscribble 9 of
        // 156, the bare client 2 of 192; with a busy loop beside, all three nearly every stroke).
        // Here weston dropped the program in 4 of 4 soaks of 30 such strokes on Debian 12 and 4 of
        // 8 on Debian 13. So flat out only in a soak (PAINT_FAST_STROKES), as a measurement. At 8
        // kHz, with busy loops on two of the four cores, none of 90 strokes each was dropped by
        // weston 10 or KWin 5.27 (Debian 12), nor by weston 14 or KWin 6.3 (Debian 13).
#if defined(__SANITIZE_ADDRESS__)
        // Under the sanitizers the program takes each motion several times slower than a
        // user's build does, and at 8 kHz it fell behind weston, which dropped it (CI on
        // Debian 12, the suite beside: stroke 2 of 3): a mouse's rate tells of the
        // sanitizers there, not of the program.
        if (function == "aFastMouseDoesNotLoseTheProgram" ||
            (function == "lastMotionOfAStrokeShows" &&
             QByteArray(QTest::currentDataTag()) == "after 3000 motions at 8 kHz"))
            return "a mouse's rate under the sanitizers tells of them";
#endif
        if (!qEnvironmentVariableIsSet("PAINT_FAST_STROKES") &&
            function == "lastMotionOfAStrokeShows" &&
            QByteArray(QTest::currentDataTag()) == "after 3000 motions flat out")
            return "flat out in a soak only (PAINT_FAST_STROKES)";
        return nullptr;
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
        // Skipped before their program starts: there is nothing to start it for.
        if (const char* why = NotHere()) QSKIP(why);
        log = logs.filePath(QString("%1.log").arg(QTest::currentTestFunction()));
        paint = std::make_unique<ProgramWindow>(*weston, PAINT_EXECUTABLE,
                                                std::vector<std::string>{"WAYLAND_DEBUG=client"},
                                                log.toStdString());
        QVERIFY2(paint->ok(), qPrintable(paint->error()));
    }
    void cleanup() {
        paint.reset();
    }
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
        const QString id = QRegularExpression::escape(IdMark(requests));
        QVERIFY2(QRegularExpression("-> xdg_toplevel" + id + R"(\d+\.set_title\("Form1"\))")
                     .match(QString::fromLatin1(requests))
                     .hasMatch(),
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
        // KWin 6.3 gives its seat a touch screen only while a client of its fake input is
        // connected, and a client takes its wl_touch a round trip after it hears of one: the
        // touch-down of a helper that connects, touches and goes came before the program had
        // its wl_touch, only the motion and the lift after it (KWin 5.27's seat has a touch
        // screen all along). So one helper stays connected throughout, and the touches begin
        // once the program has taken the seat's touch screen.
        ChildProcess holder({FAKE_TOUCH_EXECUTABLE, "wait", "600000"}, weston->ClientEnvironment());
        QVERIFY2(WaitUntil(
                     [&] {
                         QFile output(log);
                         return output.open(QIODevice::ReadOnly) &&
                                output.readAll().contains(".get_touch(");
                     },
                     30000),
                 "the program never took the seat's touch screen");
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
        EXPECT_SHOWN(*paint, inked(P(300, 40)), "a finger's drag lifted draws the line");
        QCOMPARE(blackIn(P(0, 40).y()), 201);
        // Taken back: nothing, once a drag lifted after it has shown.
        QVERIFY(touch({{"down", P(100, 100)},
                       {"move", P(200, 100)},
                       {"move", P(300, 100)},
                       {"cancel", none}}));
        QVERIFY(touch({{"down", P(100, 160)}, {"move", P(300, 160)}, {"up", none}}));
        EXPECT_SHOWN(*paint, inked(P(300, 160)), "a drag lifted after one taken back draws");
        EXPECT_SHOWN(*paint, blackIn(P(0, 100).y()) == 0, "a drag taken back draws no line");
        // kruh taken back: up, as "stvorec" beside it, once the next drag has shown.
        QVERIFY(touch({{"down", kEllipse}, {"cancel", none}}));
        QVERIFY(touch({{"down", P(100, 200)}, {"move", P(300, 200)}, {"up", none}}));
        EXPECT_SHOWN(*paint, inked(P(300, 200)),
                     "the picture takes touches after one on kruh taken back");
        const QImage shot = paint->Grab();
        const QPoint face(-20, -10); // from a button's middle, clear of its caption
        EXPECT_SHOWN(*paint, shot.pixel(kEllipse + face) == shot.pixel(kRectangle + face),
                     "a touch on kruh taken back leaves it up");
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
        // The motions are drawn in the order they came: once the last shows, all have.
        EXPECT_PIXEL(*paint, path.back(), kBlack, "the stroke is drawn to its end");
        const QImage shot = paint->Grab();
        const int missing = CountOtherThan(shot, path, kBlack);
        EXPECT_SHOWN(*paint, missing == 0,
                     qPrintable(QString("%1 of %2 corners missing").arg(missing).arg(path.size())));
    }

    // A stroke, then one last motion and nothing more, the button still held: the last
    // segment shows all the same (a change waits for the compositor's next repaint, never for
    // a motion to bring it). The changes of motions that came together go to the compositor
    // in one commit, not one each: the picture asks for a repaint (update()) rather than
    // painting at once.
    void lastMotionOfAStrokeShows_data() {
        QTest::addColumn<int>("motionsBefore");
        QTest::addColumn<int>("rate"); // motions a second, 0: as fast as the X server takes them
        QTest::newRow("one motion after a press") << 0 << 1000;
        QTest::newRow("after 300 motions at 1 kHz") << 300 << 1000;
        QTest::newRow("after 3000 motions at 8 kHz") << 3000 << 8000;
        QTest::newRow("after 3000 motions flat out") << 3000 << 0;
    }
    void lastMotionOfAStrokeShows() {
        QFETCH(int, motionsBefore);
        QFETCH(int, rate);
        const bool flatOut = rate == 0;
        QVERIFY2(ClickDown(kPencil), "ceruzka does not go down");
        QFile output(log);
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QString mark = IdMark(output.readAll());
        output.seek(output.size());
        paint->MoveTo(P(20, 20));
        paint->Press(1);
        QList<QPoint> path; // along the top, to the left and back, ending at (20, 20)
        for (int i = 0; i < motionsBefore; ++i) {
            const int along = (motionsBefore - 1 - i) % 600;
            path << P(20 + (along < 300 ? along : 599 - along), 20);
        }
        if (flatOut)
            paint->MoveThrough(path);
        else if (!path.isEmpty())
            qInfo("%.0f motions a second", paint->MoveThrough(path, rate));
        paint->MoveTo(P(20, 200)); // from (20, 20) down, where nothing was drawn
        const bool shown =
            paint->WaitFor([](const QImage& i) { return i.pixel(P(20, 150)) == kBlack; });
        paint->Release(1);
        EXPECT_SHOWN(*paint, shown, "the last segment of the stroke is shown");
        if (motionsBefore == 0) return;
        // The stroke's last commits may still be on their way: the count checked below is an
        // upper bound, so they are waited for.
        SleepToProveNothingHappens(300);
        const WaylandTraffic seen = CountTraffic(output.readAll(), mark);
        qInfo("%lld motions, %lld commits, %lld frame callbacks", qlonglong(seen.motions),
              qlonglong(seen.commits), qlonglong(seen.frames));
        // At a mouse's rate every move reaches the program (not a motion to where the pointer
        // is already: at the path's turns); flat out the compositor may merge some.
        qsizetype moves = 0;
        for (qsizetype i = 0; i < path.size(); ++i)
            moves += path[i] != (i ? path[i - 1] : P(20, 20));
        QVERIFY2(seen.motions * (flatOut ? 4 : 1) >= moves,
                 qPrintable(QString("%1 motions of %2 moves reached %3")
                                .arg(seen.motions)
                                .arg(moves)
                                .arg(compositor)));
        // At a mouse's rate each motion comes on its own, and has at most a commit of its own
        // (about 19 in a repaint of weston's at 1 kHz). Flat out, weston passes the motions on in
        // bursts as it reads them from the X server, many to a pass of the program's event loop,
        // and they share a commit (under the sanitizers too: the program is only slower to take
        // them in).
        QVERIFY2(
            seen.commits <= seen.motions + 4,
            qPrintable(QString("%1 commits for %2 motions").arg(seen.commits).arg(seen.motions)));
        if (flatOut)
            QVERIFY2(seen.commits * 4 < seen.motions,
                     qPrintable(QString("%1 commits for %2 motions, %3 frame callbacks")
                                    .arg(seen.commits)
                                    .arg(seen.motions)
                                    .arg(seen.frames)));
    }

    // A fast mouse: gaming mice report at up to 8 kHz. Strokes of 3,000 motions at that rate,
    // the compositor passing each on as it comes: the program stays connected and each stroke
    // is drawn to its end. PAINT_FAST_STROKES=N makes a soak of N strokes (beside a CPU hog,
    // on KWin too), PAINT_FAST_RATE another rate, 0 for motions as fast as the X server takes
    // them: there the compositor can drop a Qt client, see NotHere().
    void aFastMouseDoesNotLoseTheProgram() {
        const int strokes = qEnvironmentVariableIsSet("PAINT_FAST_STROKES")
                                ? std::max(1, qEnvironmentVariableIntValue("PAINT_FAST_STROKES"))
                                : 3;
        bool given = false;
        const int rate = qEnvironmentVariableIntValue("PAINT_FAST_RATE", &given);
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
            if (given && rate == 0)
                paint->MoveThrough(path);
            else
                qInfo("stroke %d: %.0f motions a second", stroke + 1,
                      paint->MoveThrough(path, given ? rate : 8000));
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
                qPrintable(QString("stroke %1 of %2 is drawn to its end%3")
                               .arg(stroke + 1)
                               .arg(strokes)
                               .arg(paint->Alive() ? "" : " (the program has ended since)")));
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

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
