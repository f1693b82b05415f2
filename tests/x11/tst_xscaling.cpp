// The program on a scaled screen (QT_SCALE_FACTOR): the window and its controls grow
// together, the picture's bitmap stays 377 × 244 and is shown without smoothing, every
// bitmap pixel a solid block, and the mouse lands on the bitmap pixel under the pointer.
#include "xsession.h"

#include <QTest>
#include <cmath>
#include <memory>

namespace {

const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0), kRed = qRgb(255, 0, 0);

// The first and last screen pixel (one axis) that show a window coordinate's pixel.
std::pair<int, int> DevicePixels(int logical, double scale) {
    return {int(std::ceil(logical * scale)), int(std::ceil((logical + 1) * scale)) - 1};
}

} // namespace

class TestXScaling : public QObject {
    Q_OBJECT

    std::unique_ptr<VirtualScreen> screen;

private slots:
    void initTestCase() {
        screen = std::make_unique<VirtualScreen>("3000x1600x24");
        QVERIFY2(screen->ok(), "Xvfb did not start (is the xvfb package installed?)");
    }
    void cleanupTestCase() { screen.reset(); }

    void scaledScreen_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.5") << 1.5;
        QTest::newRow("2") << 2.0;
    }
    void scaledScreen() {
        QFETCH(double, scale);
        ProgramWindow paint(*screen, PAINT_EXECUTABLE,
                            {"QT_SCALE_FACTOR=" + QByteArray::number(scale).toStdString()});
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        auto device = [&](QPoint window) {
            return QPoint(int(window.x() * scale), int(window.y() * scale));
        };
        // A screen pixel of a picture pixel's block: the first, or the last.
        auto onPicture = [&](int x, int y, bool last = false) {
            const auto [left, right] = DevicePixels(24 + x, scale);
            const auto [top, bottom] = DevicePixels(32 + y, scale);
            return last ? QPoint(right, bottom) : QPoint(left, top);
        };
        QCOMPARE(paint.Size(), QSize(int(std::round(401 * scale)), int(std::round(306 * scale))));

        paint.Click(device({129, 16})); // "ciara", where it is at this scale
        // The pointer lands on the bitmap pixel shown under it, wherever in its block it is.
        paint.Click(onPicture(200, 150, true)); // a one-pixel line: a single bitmap pixel
        paint.Drag({onPicture(50, 100, true), onPicture(300, 100)});
        const QString shotName = QString("scaled-%1").arg(scale);
        QVERIFY2(
            paint.WaitFor([&](const QImage& i) { return i.pixel(onPicture(200, 150)) == kBlack; }),
            qPrintable("the click drew no pixel; screenshot: " + paint.SaveShot(shotName)));
        paint.Settle();
        const QImage shot = paint.Grab();

        // Every screen pixel of the picture shows exactly the bitmap pixel it belongs to.
        auto expected = [](int x, int y) {
            return (y == 100 && x >= 50 && x <= 300) || (x == 200 && y == 150) ? kBlack : kWhite;
        };
        int checked = 0;
        for (int y = 1; y < 242; ++y)
            for (int x = 1; x < 376; ++x) {
                const auto [left, right] = DevicePixels(24 + x, scale);
                const auto [top, bottom] = DevicePixels(32 + y, scale);
                for (int dy = top; dy <= bottom; ++dy)
                    for (int dx = left; dx <= right; ++dx, ++checked)
                        if (shot.pixel(dx, dy) != expected(x, y))
                            QFAIL(qPrintable(QString("bitmap pixel %1,%2 shows %3 at screen %4,%5; "
                                                     "screenshot: %6")
                                                 .arg(x)
                                                 .arg(y)
                                                 .arg(shot.pixel(dx, dy), 8, 16)
                                                 .arg(dx)
                                                 .arg(dy)
                                                 .arg(paint.SaveShot(shotName))));
            }
        QVERIFY(checked >= 375 * 241 * int(scale) * int(scale));
        if (scale == 2) { // the clicked pixel is exactly a 2 × 2 block
            const QPoint block = onPicture(200, 150);
            for (QPoint p :
                 {block, block + QPoint(1, 0), block + QPoint(0, 1), block + QPoint(1, 1)})
                QCOMPARE(shot.pixel(p), kBlack);
        }
        // The swatches grew with everything else.
        QCOMPARE(shot.pixel(device({188, 292})), kRed);
    }
};

QTEST_GUILESS_MAIN(TestXScaling)
#include "tst_xscaling.moc"
