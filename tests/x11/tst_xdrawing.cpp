// The built program in a real X server, driven with real X input, checked by the pixels
// the screen shows: drawing with every tool and colour, the pen width, how presses are
// routed over overlapping controls, the mouse grab outside the window, every motion drawn,
// focus and keyboard, the picture as the window grows.
#include "support/expect.h"
#include "support/pixels.h"
#include "support/places.h"
#include "support/programtest.h"
#include "support/xsession.h"

#include <QPainter>
#include <QTest>
#include <X11/keysym.h>
#include <memory>
#include <utility>

namespace {

// How many rows of this colour the picture holds in a column: a horizontal stroke's width.
int Thickness(const QImage& image, int column, QRgb colour) {
    int rows = 0;
    for (int y = 33; y < 274; ++y)
        rows += image.pixel(column, y) == colour;
    return rows;
}

} // namespace

class TestXDrawing : public ProgramTest {
    Q_OBJECT

private slots:
    void focusStartsOnClear() {
        paint->Key(XK_Tab);   // to "ceruzka"
        paint->Key(XK_space); // selects it
        paint->Drag({P(50, 100), P(150, 100)});
        EXPECT_PIXEL(*paint, P(100, 100), kBlack, "Tab, Space and a drag draw with the pencil");
    }

    // Each tool with real drags; colours chosen with real clicks on pero, vypln and the
    // swatches (0: none chosen).
    void eachToolDrawsInTheChosenColours_data() {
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
    void eachToolDrawsInTheChosenColours() {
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
            EXPECT_PIXEL(*paint, p, pen, "drawn with the pen colour");
        for (QPoint p : fillAt)
            EXPECT_PIXEL(*paint, p, fill, "filled with the fill colour");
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
        EXPECT_PIXEL(*paint, P(200, 120), kBlack, "the line is drawn");
        const int thickness = Thickness(paint->Grab(), P(200, 0).x(), kBlack);
        EXPECT_SHOWN(*paint, thickness == width,
                     QString("line %1 wide, not %2").arg(thickness).arg(width));
    }

    void rightButtonStrokeReleasedOutsideTheWindowEnds() {
        paint->Click(kPencil);
        paint->Drag({P(100, 100), P(200, 150), {600, 700}}, 3); // released off the window
        EXPECT_PIXEL(*paint, P(150, 125), kBlack, "the stroke is drawn");
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        const QImage after = paint->Grab();
        for (QPoint p : {P(50, 200), P(300, 30), P(20, 220), P(250, 150)})
            paint->MoveTo(p);
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        EXPECT_SHOWN(*paint, paint->Grab() == after, "moves without a button draw nothing");
    }

    void pressOnThePictureOverTheSwatchesReachesThePicture() {
        paint->Click(kPen); // pero down: a press that reached a swatch would change the pen
        paint->Click(kLine);
        paint->Click({190, 274}); // the picture's row over the red swatch
        paint->Click({200, 275});
        paint->Drag({P(50, 100), P(250, 100)});
        EXPECT_PIXEL(*paint, P(150, 100), kBlack, "the line is still black");
        const QImage shot = paint->Grab();
        EXPECT_SHOWN(*paint, shot.pixel(190, 274) == kBlack && shot.pixel(200, 275) == kBlack,
                     "the clicks drew on the picture");
    }

    // Every motion of a fast drag is drawn: each corner of the zig-zag is on the stroke.
    void fastZigZagIsDrawnWithoutGaps() {
        paint->Click(kPencil);
        QList<QPoint> path;
        for (int i = 0; i < 300; ++i)
            path << P(20 + i, i % 2 ? 40 : 200);
        paint->Drag(path);
        // The motions are drawn in the order they came: once the last shows, all have.
        EXPECT_PIXEL(*paint, path.back(), kBlack, "the stroke is drawn to its end");
        const QImage shot = paint->Grab();
        const int missing = CountOtherThan(shot, path, kBlack);
        EXPECT_SHOWN(*paint, missing == 0,
                     QString("%1 of %2 corners missing").arg(missing).arg(path.size()));
    }

    void growingTheWindowLeavesTheOriginalArea() {
        paint->Click(kRectangle);
        paint->Drag({P(50, 50), P(200, 150)});
        EXPECT_PIXEL(*paint, P(100, 100), kBlack, "the rectangle is drawn");
        paint->MoveTo({500, 500});
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        QImage before = paint->Grab();
        paint->Resize(800, 600);
        EXPECT_SHOWN(*paint,
                     paint->WaitFor([](const QImage& i) { return i.size() == QSize(800, 600); }),
                     "the window grew");
        QVERIFY2(paint->CaughtUp(), "the program does not answer");
        QImage after = paint->Grab().copy(0, 0, 401, 306);
        // Qt's style paints the track bar's ticks in another shade the first time than on
        // any later paint (a bare QSlider does the same); that strip is left out.
        for (QImage* shot : {&before, &after}) {
            QPainter blank(shot);
            blank.fillRect(QRect(19, 32, 5, 240), Qt::gray);
        }
        EXPECT_SHOWN(*paint, after == before,
                     "the original area is unchanged: " + Difference(after, before));
        paint->Click(kLine);
        paint->Drag({P(300, 20), P(370, 20)});
        EXPECT_PIXEL(*paint, P(370, 20), kBlack, "the picture still maps one to one");
    }
};

QTEST_GUILESS_MAIN(TestXDrawing)
#include "tst_xdrawing.moc"
