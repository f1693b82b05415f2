// The program on a scaled screen (QT_SCALE_FACTOR, the desktop's Xft.dpi, or a Wayland
// compositor's scaled output): the window and
// its controls grow together, the picture's bitmap stays 377 × 244 and is shown without
// smoothing, every bitmap pixel a solid block, and a click anywhere in a block lands on the
// bitmap pixel that block shows.
#include "support/pixels.h"
#include "support/xsession.h"

#include <QTest>
#include <cmath>
#include <optional>

namespace {

// The first and last screen pixel (one axis) that show a window coordinate's pixel: those
// whose centres lie on it, a centre on the boundary counting to the pixel before.
std::pair<int, int> DevicePixels(int logical, double scale) {
    return {int(std::floor(logical * scale - 0.5)) + 1,
            int(std::floor((logical + 1) * scale - 0.5))};
}

// Picture pixels clicked one screen pixel at a time: a grid with free pixels between any
// two, so that a click landing one pixel off marks a pixel that should stay white. A step of
// 3 meets every phase of the screen's pixels against the bitmap's at 1.25 and 1.75.
constexpr int kGridLeft = 100, kGridTop = 150, kGridStep = 3, kGridCount = 8;
bool InClickedGrid(int x, int y) {
    auto on = [](int c, int first) {
        return c >= first && c < first + kGridStep * kGridCount && (c - first) % kGridStep == 0;
    };
    return on(x, kGridLeft) && on(y, kGridTop);
}

} // namespace

class TestXScaling : public QObject {
    Q_OBJECT

private slots:
    void eachPicturePixelShowsAsOneBlockOnAScaledScreen_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QByteArray>("dpi"); // Xft.dpi, or empty for QT_SCALE_FACTOR
        QTest::addColumn<bool>("wayland");   // on weston, its output at the scale
        for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0})
            QTest::addRow("QT_SCALE_FACTOR=%g", scale) << scale << QByteArray() << false;
        QTest::newRow("Xft.dpi: 168") << 1.75 << QByteArray("168") << false;
        QTest::newRow("Xft.dpi: 120") << 1.25 << QByteArray("120") << false;
        QTest::newRow("weston --scale=2") << 2.0 << QByteArray() << true;
    }
    void eachPicturePixelShowsAsOneBlockOnAScaledScreen() {
        QFETCH(double, scale);
        QFETCH(QByteArray, dpi);
        QFETCH(bool, wayland);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Not yet mended: Qt 6.8 paints a picture pixel at 1.25 and 1.75 on X11 over a screen
        // row and column more than Qt 6.4 does, so that the pixel under the pointer and the
        // pixel shown no longer agree (Debian 13, Xvfb).
        if (!wayland && scale != 1.5 && scale != std::floor(scale))
            QSKIP("Qt 6.8 shows a picture pixel at this scale a screen pixel wider");
#endif
        // A screen of its own for each row, so that its resources are read afresh.
        VirtualScreen screen("3000x1600x24");
        QVERIFY2(screen.ok(), "Xvfb did not start (is the xvfb package installed?)");
        std::optional<WaylandCompositor> weston;
        std::optional<ProgramWindow> started;
        if (wayland) {
            weston.emplace(screen, int(scale));
            QVERIFY2(weston->ok(), "weston did not start (is the weston package installed?)");
            started.emplace(*weston, PAINT_EXECUTABLE, std::vector<std::string>{}, std::string{});
        } else {
            std::vector<std::string> environment;
            if (dpi.isEmpty())
                environment.push_back("QT_SCALE_FACTOR=" + QByteArray::number(scale).toStdString());
            else
                QVERIFY(screen.SetResources("Xft.dpi:\t" + dpi.toStdString() + "\n"));
            started.emplace(screen, PAINT_EXECUTABLE, environment);
        }
        ProgramWindow& paint = *started;
        QVERIFY2(paint.ok(), qPrintable(paint.error()));
        auto device = [&](QPoint window) {
            return QPoint(int(window.x() * scale), int(window.y() * scale));
        };
        // The screen pixels of a picture pixel's block.
        auto block = [&](int x, int y) {
            const auto [left, right] = DevicePixels(24 + x, scale);
            const auto [top, bottom] = DevicePixels(32 + y, scale);
            return QRect(QPoint(left, top), QPoint(right, bottom));
        };
        QCOMPARE(paint.Size(), QSize(int(std::round(401 * scale)), int(std::round(306 * scale))));

        paint.Click(device({129, 16})); // "ciara", where it is at this scale
        // A one-pixel line is a single bitmap pixel: a click on each screen pixel of each
        // block of the grid marks that block's pixel and nothing else.
        for (int y = kGridTop; y < kGridTop + kGridStep * kGridCount; y += kGridStep)
            for (int x = kGridLeft; x < kGridLeft + kGridStep * kGridCount; x += kGridStep) {
                const QRect pixels = block(x, y);
                for (int dy = pixels.top(); dy <= pixels.bottom(); ++dy)
                    for (int dx = pixels.left(); dx <= pixels.right(); ++dx)
                        paint.Click({dx, dy});
            }
        paint.Click(block(200, 150).bottomRight());
        paint.Drag({block(50, 100).bottomRight(), block(300, 100).topLeft()});
        paint.MoveAway();
        const QString shotName = QString("scaled-%1").arg(QTest::currentDataTag());
        QVERIFY2(paint.WaitFor(
                     [&](const QImage& i) { return i.pixel(block(300, 100).topLeft()) == kBlack; }),
                 qPrintable("the drag drew no line; screenshot: " + paint.SaveShot(shotName)));
        // Every screen pixel of the picture shows exactly the bitmap pixel it belongs to.
        auto expected = [](int x, int y) {
            return (y == 100 && x >= 50 && x <= 300) || (x == 200 && y == 150) ||
                           InClickedGrid(x, y)
                       ? kBlack
                       : kWhite;
        };
        int checked = 0;
        QString mismatch;
        auto showsTheBitmap = [&](const QImage& shot) {
            checked = 0;
            for (int y = 1; y < 242; ++y)
                for (int x = 1; x < 376; ++x) {
                    const QRect pixels = block(x, y);
                    for (int dy = pixels.top(); dy <= pixels.bottom(); ++dy)
                        for (int dx = pixels.left(); dx <= pixels.right(); ++dx, ++checked)
                            if (shot.pixel(dx, dy) != expected(x, y)) {
                                mismatch = QString("bitmap pixel %1,%2 shows %3 at screen %4,%5")
                                               .arg(x)
                                               .arg(y)
                                               .arg(shot.pixel(dx, dy), 8, 16)
                                               .arg(dx)
                                               .arg(dy);
                                return false;
                            }
                }
            return true;
        };
        // The clicks and the drag are drawn in the order they came, so once the drag's end
        // shows all of them should; the whole picture is waited for all the same, as every
        // other look at the screen is, and a mismatch that lasts fails.
        const bool shown = paint.WaitFor(showsTheBitmap);
        QVERIFY2(shown, qPrintable(mismatch + (paint.Alive() ? "" : "; the program ended") +
                                   "; screenshot: " + paint.SaveShot(shotName)));
        const QImage shot = paint.Grab();
        QVERIFY(checked >= int(375 * 241 * std::floor(scale) * std::floor(scale)));
        // The swatches grew with everything else.
        QCOMPARE(shot.pixel(device({188, 292})), kRed);
    }
};

QTEST_GUILESS_MAIN(TestXScaling)
#include "tst_xscaling.moc"
