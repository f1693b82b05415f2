// Where the window opens on screens of several monitors: at its place wherever the whole of
// it lies on the monitors together, elsewhere moved the least onto one. Each layout runs the
// form in a process of its own, on Qt's offscreen platform set up with those screens.
#include "application.h"
#include "support/run.h"
#include "unit1.h"
#include "windowsystem/placement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kChild = "--open-the-window";

// The child: opens the window and says where its frame's top-left landed.
int OpenTheWindow(int argc, char** argv) {
    TApplication app(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    // The offscreen platform's frame is known once the window is exposed; the fit it makes
    // moves the window at once, before the next pass of the event loop.
    QCoreApplication::processEvents();
    std::printf("%d %d\n", form.frameGeometry().x(), form.frameGeometry().y());
    return 0;
}

QByteArray ScreensConfig(const QList<QRect>& monitors) {
    QJsonArray screens;
    for (qsizetype i = 0; i < monitors.size(); ++i) {
        const QRect& m = monitors[i];
        screens.append(QJsonObject{{"name", QString("monitor%1").arg(i)},
                                   {"x", m.x()},
                                   {"y", m.y()},
                                   {"width", m.width()},
                                   {"height", m.height()},
                                   {"logicalDpi", 96},
                                   {"logicalBaseDpi", 96},
                                   {"dpr", 1}});
    }
    return QJsonDocument(QJsonObject{{"screens", screens}}).toJson();
}

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    // The decision alone: the window (401 x 306) placed with its frame at 947,155, with a
    // frame of side borders (xfwm4's, say) or of a title bar only (KWin's, mutter's).
    void fittedPlace_data() {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QPoint>("at");
        const QMargins sides(4, 24, 4, 4), titleOnly(0, 41, 0, 0), none;
        const QList<QRect> wide{{0, 0, 1920, 1080}}, small{{0, 0, 1024, 768}},
            tiny{{0, 0, 320, 240}}, pair{{0, 0, 1024, 768}, {1024, 0, 1024, 768}},
            lower{{0, 0, 1024, 768}, {1024, 400, 1024, 768}}, panel{{0, 32, 1024, 736}};
        for (const auto& [name, frame] : {std::pair{"no frame", none},
                                          {"side borders", sides},
                                          {"title bar only", titleOnly}}) {
            const int width = 401 + frame.left() + frame.right();
            QTest::addRow("1920 x 1080, %s: where placed", name)
                << wide << frame << QPoint(947, 155);
            QTest::addRow("1024 x 768, %s: in from the right", name)
                << small << frame << QPoint(1024 - width, 155);
            QTest::addRow("two side by side, %s: across both", name)
                << pair << frame << QPoint(947, 155);
            QTest::addRow("one lower to the right, %s: onto it", name)
                << lower << frame << QPoint(1024, 400);
            QTest::addRow("smaller than the window, %s: at its corner", name)
                << tiny << frame << QPoint(0, 0);
        }
        QTest::newRow("a panel above, no frame: where placed")
            << panel << none << QPoint(1024 - 401, 155);
        QTest::newRow("placed above a panel: below it")
            << QList<QRect>{{0, 200, 1920, 880}} << titleOnly << QPoint(947, 200);
        QTest::newRow("no monitors known: where placed")
            << QList<QRect>{} << none << QPoint(947, 155);
    }
    void fittedPlace() {
        QFETCH(QList<QRect>, areas);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, at);
        QCOMPARE(FittedPlace(QRect(QPoint(947, 155), QSize(401, 306).grownBy(frame)), areas), at);
    }

    // The window (401 x 306, placed with its frame at 947,155) after the desktop's scale
    // changed, in the screen's pixels: the client 401 x 306 scaled to the nearest pixel
    // (601.5 up to 602), the frame at the place scaled (1420.5, 232.5 up to 1421, 233),
    // moved in the least that keeps it whole on the screen. Frames as xfwm4's (5 all round
    // but 29 above), mutter's and KWin's (37 above), none.
    void scaledPlace_data() {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("expected"); // the client's top-left and size
        const QList<QRect> wide{{0, 0, 1920, 1080}}, small{{0, 0, 1024, 768}};
        const QMargins xfwm4(5, 29, 5, 5), mutter(0, 37, 0, 0), none;
        QTest::newRow("1920 x 1080, none, 1") << wide << none << 1.0 << QRect(947, 155, 401, 306);
        QTest::newRow("1920 x 1080, none, 1.5: in from the right")
            << wide << none << 1.5 << QRect(1920 - 602, 233, 602, 459);
        QTest::newRow("1920 x 1080, none, 2: in from the right")
            << wide << none << 2.0 << QRect(1920 - 802, 310, 802, 612);
        QTest::newRow("1920 x 1080, xfwm4, 1.5: in by the frame as well")
            << wide << xfwm4 << 1.5 << QRect(1920 - 5 - 602, 233, 602, 459);
        QTest::newRow("1920 x 1080, xfwm4, 2")
            << wide << xfwm4 << 2.0 << QRect(1920 - 5 - 802, 310, 802, 612);
        QTest::newRow("1920 x 1080, mutter, 2")
            << wide << mutter << 2.0 << QRect(1920 - 802, 310, 802, 612);
        QTest::newRow("1920 x 1080, mutter, 1.25: where placed")
            << wide << mutter << 1.25 << QRect(1184, 194, 501, 383);
        QTest::newRow("1024 x 768, none, 1.5")
            << small << none << 1.5 << QRect(1024 - 602, 233, 602, 459);
        QTest::newRow("1024 x 768, none, 2: up from the bottom too")
            << small << none << 2.0 << QRect(1024 - 802, 768 - 612, 802, 612);
        QTest::newRow("1024 x 768, mutter, 2: the title bar on the screen")
            << small << mutter << 2.0 << QRect(222, 768 - 612, 802, 612);
        QTest::newRow("1024 x 768, xfwm4, 2")
            << small << xfwm4 << 2.0 << QRect(1024 - 5 - 802, 768 - 5 - 612, 802, 612);
        QTest::newRow("1024 x 768, xfwm4, 3: larger than the screen, at its corner")
            << small << xfwm4 << 3.0 << QRect(5, 29, 1203, 918);
    }
    void scaledPlace() {
        QFETCH(QList<QRect>, areas);
        QFETCH(QMargins, frame);
        QFETCH(double, scale);
        QFETCH(QRect, expected);
        QCOMPARE(ScaledPlace(QPoint(947, 155), QSize(401, 306), scale, QPoint(), frame, areas),
                 expected);
    }

    // The place to give Qt for a window wanted at a place of the screen's pixels: at 1.5,
    // 878 of the desktop's pixels is 1317 of the screen's and 879 is 1319 (1318.5 rounded up),
    // so a window wanted at 1318 at the right edge goes a pixel left, not a pixel off; at the
    // left edge, a pixel right. Of two a pixel either side, the one before (100 at 1.5 is 99 or
    // 101). About a monitor's top-left that is not the desktop's.
    void logicalPlace_data() {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QPoint>("expected");
        const QList<QRect> wide{{0, 0, 1920, 1080}};
        QTest::newRow("1, where wanted")
            << QRect(947, 155, 401, 306) << QPoint() << 1.0 << wide << QPoint(947, 155);
        QTest::newRow("1.5, at the right edge: a pixel in, not out")
            << QRect(1318, 233, 602, 459) << QPoint() << 1.5 << wide << QPoint(878, 155);
        QTest::newRow("1.5, at the left edge: a pixel in, not out")
            << QRect(1, 1, 602, 459) << QPoint() << 1.5 << QList<QRect>{{1, 1, 1919, 1079}}
            << QPoint(1, 1);
        QTest::newRow("1.5, at the bottom edge")
            << QRect(100, 621, 602, 459) << QPoint() << 1.5 << wide << QPoint(66, 414);
        QTest::newRow("1.5, a monitor to the right")
            << QRect(1920 + 1318, 233, 602, 459) << QPoint(1920, 0) << 1.5
            << QList<QRect>{{1920, 0, 1920, 1080}} << QPoint(1920 + 878, 155);
        QTest::newRow("1.75, larger than the screen: the nearest")
            << QRect(0, 0, 2000, 1200) << QPoint() << 1.75 << wide << QPoint(0, 0);
    }
    void logicalPlace() {
        QFETCH(QRect, wanted);
        QFETCH(QPoint, origin);
        QFETCH(double, scale);
        QFETCH(QList<QRect>, areas);
        QFETCH(QPoint, expected);
        QCOMPARE(LogicalPlace(wanted, origin, scale, areas), expected);
    }

    void placeOnSeveralMonitors_data() {
        QTest::addColumn<QList<QRect>>("monitors");
        QTest::addColumn<QPoint>("at"); // the frame's top-left
        QTest::newRow("one 1920 x 1080") << QList<QRect>{{0, 0, 1920, 1080}} << QPoint(947, 155);
        QTest::newRow("one 1024 x 768: moved in")
            << QList<QRect>{{0, 0, 1024, 768}} << QPoint(1024 - 405, 155);
        QTest::newRow("two 1024 x 768 side by side: across both")
            << QList<QRect>{{0, 0, 1024, 768}, {1024, 0, 1024, 768}} << QPoint(947, 155);
        QTest::newRow("1280 x 800, 1920 x 1080 to its right: across both")
            << QList<QRect>{{0, 0, 1280, 800}, {1280, 0, 1920, 1080}} << QPoint(947, 155);
        // The top of its right part would be on neither: onto the lower one, the shorter way.
        QTest::newRow("1024 x 768, another lower to its right: part on neither, moved")
            << QList<QRect>{{0, 0, 1024, 768}, {1024, 400, 1024, 768}} << QPoint(1024, 400);
        QTest::newRow("1024 x 768, another higher to its right: part on neither, moved")
            << QList<QRect>{{0, 0, 1024, 768}, {1024, -700, 1024, 768}} << QPoint(1024 - 405, 155);
    }
    void placeOnSeveralMonitors() {
        QFETCH(QList<QRect>, monitors);
        QFETCH(QPoint, at);
        QTemporaryFile config;
        QVERIFY(config.open());
        config.write(ScreensConfig(monitors));
        config.close();
        const Run child =
            RunProgram(QCoreApplication::applicationFilePath(), {kChild},
                       {"QT_QPA_PLATFORM=offscreen:configfile=" + config.fileName()}, 30000);
        QVERIFY(child.status != -2); // it finished
        QCOMPARE(child.status, 0);
        const QStringList xy = child.out.trimmed().split(' ');
        QCOMPARE(xy.size(), 2);
        // The offscreen platform frames its windows with 2 pixels all round: 405 x 310.
        QCOMPARE(QPoint(xy[0].toInt(), xy[1].toInt()), at);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChild) == 0) return OpenTheWindow(1, argv);
    QCoreApplication app(argc, argv);
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
