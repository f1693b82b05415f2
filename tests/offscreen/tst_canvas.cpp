// The canvas's drawing rules, checked on its bitmap.
#include "support/pixels.h"
#include "support/testmain.h"
#include "controls/canvas.h"

#include <QTest>
#include <climits>
#include <functional>

namespace {

// The colours the bitmap must show for the clRed pen and clBlue brush that Blank sets.
constexpr QRgb kPen = kRed;
constexpr QRgb kBrush = kBlue;

using Operation = std::function<void(TCanvas&)>;

// Lets one data-driven test run the same checks over Line, Rectangle and Ellipse.
enum class Figure { Line, Rectangle, Ellipse };

void DrawFigure(TCanvas& canvas, Figure figure, int x1, int y1, int x2, int y2) {
    switch (figure) {
    case Figure::Line:
        canvas.Line(x1, y1, x2, y2);
        break;
    case Figure::Rectangle:
        canvas.Rectangle(x1, y1, x2, y2);
        break;
    case Figure::Ellipse:
        canvas.Ellipse(x1, y1, x2, y2);
        break;
    }
}

// A white canvas with a red pen of the given width and a blue brush.
TCanvas Blank(int width = 1) {
    // 377 × 244 is used throughout; FillRect runs before the brush turns blue, and every test
    // counts what it paints as the white background.
    TCanvas canvas(QSize(377, 244));
    canvas.FillRect(0, 0, 377, 244);
    canvas.Pen = {clRed, width};
    canvas.Brush = {clBlue};
    return canvas;
}

// Draws on a fresh blank canvas, so no row sees another's drawing.
QImage After(const Operation& draw, int width = 1) {
    TCanvas canvas = Blank(width);
    draw(canvas);
    return canvas.Bitmap();
}

} // namespace

// Required before QFETCH can carry a Figure or a std::function as test data.
Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(Operation)

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void startsBlack() {
        TCanvas canvas(QSize(377, 244));
        QCOMPARE(canvas.Bitmap().size(), QSize(377, 244));
        // Every one of the 377 × 244 = 91,988 pixels of a fresh canvas is black.
        QCOMPARE(CountPixels(canvas.Bitmap(), kBlack), 377 * 244);
    }

    void boxesIgnoreCornerOrder_data() {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<int>("width");
        for (Figure figure : {Figure::Rectangle, Figure::Ellipse})
            for (int width : {1, 2, 20})
                QTest::addRow("%s width %d", figure == Figure::Rectangle ? "rectangle" : "ellipse",
                              width)
                    << figure << width;
    }
    // The box is given by any two opposite corners: all four orders must produce the identical
    // bitmap.
    void boxesIgnoreCornerOrder() {
        QFETCH(Figure, figure);
        QFETCH(int, width);
        const int l = 40, t = 30, r = 251, b = 190;
        const QImage reference =
            After([&](TCanvas& c) { DrawFigure(c, figure, l, t, r, b); }, width);
        QCOMPARE(After([&](TCanvas& c) { DrawFigure(c, figure, r, b, l, t); }, width), reference);
        QCOMPARE(After([&](TCanvas& c) { DrawFigure(c, figure, r, t, l, b); }, width), reference);
        QCOMPARE(After([&](TCanvas& c) { DrawFigure(c, figure, l, b, r, t); }, width), reference);
    }

    void rectangleIsOutlinedThroughBothCorners() {
        const QImage image = After([](TCanvas& c) { c.Rectangle(10, 20, 30, 40); });
        // Corners are inclusive: the outline runs through both 10,20 and 30,40, and through the
        // middle of each side.
        for (QPoint outline : {QPoint(10, 20), QPoint(30, 40), QPoint(10, 30), QPoint(30, 30),
                               QPoint(20, 20), QPoint(20, 40)})
            QCOMPARE(image.pixel(outline), kPen);
        QCOMPARE(image.pixel(11, 21), kBrush);
        QCOMPARE(image.pixel(29, 39), kBrush);
        // One pixel beyond each side stays background.
        for (QPoint outside : {QPoint(9, 30), QPoint(31, 30), QPoint(20, 19), QPoint(20, 41)})
            QCOMPARE(image.pixel(outside), kWhite);
        // A 21 × 21 square has an outline of 4 × 21 − 4 = 80 pixels, leaving 19 × 19 = 361 brush
        // pixels inside.
        QCOMPARE(CountPixels(image, kPen), 4 * 20);
        QCOMPARE(CountPixels(image, kBrush), 19 * 19);
    }

    // The fill never touches the background: the outline closes all round, at every width,
    // for small, large and partly hidden ellipses.
    void ellipseIsFilledInsideAClosedOutline_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("width");
        // The huge circle is 2,000,000 wide and centred at −706919, 707229; the picture's middle,
        // 188, 122, lies 707,107 across and 707,107 up from it, about 1,000,000 away, so the
        // outline runs through it.
        const QList<std::pair<const char*, QRect>> boxes{
            {"picture-sized", QRect(QPoint(0, 0), QPoint(376, 243))},
            {"small", QRect(QPoint(100, 100), QPoint(104, 103))},
            {"one pixel high", QRect(QPoint(50, 100), QPoint(150, 101))},
            {"partly outside", QRect(QPoint(-120, -60), QPoint(200, 150))},
            // a circle of radius 1,000,000 whose outline runs diagonally through the middle
            {"huge, crossing the picture",
             QRect(QPoint(-1706919, -292771), QPoint(293081, 1707229))},
        };
        // Five boxes at three widths give fifteen rows.
        for (auto [name, box] : boxes)
            for (int width : {1, 2, 20})
                QTest::addRow("%s width %d", name, width) << box << width;
    }
    void ellipseIsFilledInsideAClosedOutline() {
        QFETCH(QRect, box);
        QFETCH(int, width);
        const QImage image =
            After([&](TCanvas& c) { c.Ellipse(box.left(), box.top(), box.right(), box.bottom()); },
                  width);
        // Without this, a figure that drew nothing would pass, since no brush pixel would exist to
        // touch anything.
        QVERIFY(CountPixels(image, kPen) > 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != kBrush) continue;
                // Only the four direct neighbours count: a fill pixel diagonal to the background
                // is allowed.
                for (QPoint next :
                     {QPoint(x + 1, y), QPoint(x - 1, y), QPoint(x, y + 1), QPoint(x, y - 1)})
                    if (image.valid(next) && image.pixel(next) == kWhite)
                        QFAIL(qPrintable(
                            QString("fill at %1,%2 touches the background").arg(x).arg(y)));
            }
    }

    // Every box from 0 × 0 to 40 × 40: the ellipse reaches all four sides of its box and its
    // outline closes round the fill.
    void ellipseIsInscribedInEveryBox_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("width 1") << 1;
        QTest::newRow("width 2") << 2;
    }
    void ellipseIsInscribedInEveryBox() {
        QFETCH(int, width);
        constexpr int kLeft = 20, kTop = 20;
        for (int w = 0; w <= 40; ++w)
            for (int h = 0; h <= 40; ++h) {
                // QRect's right is left + width − 1, so w = 0 gives a one-pixel box at 20, 20 and
                // w = 40 reaches 60.
                const QRect box(kLeft, kTop, w + 1, h + 1); // corners kLeft + w, kTop + h
                const QImage image = After(
                    [&](TCanvas& c) {
                        c.Ellipse(box.left(), box.top(), box.right(), box.bottom());
                    },
                    width);
                // A side is reached when any pixel of its edge row or column is pen.
                bool top = false, bottom = false, left = false, right = false;
                for (int x = box.left(); x <= box.right(); ++x) {
                    top = top || image.pixel(x, box.top()) == kPen;
                    bottom = bottom || image.pixel(x, box.bottom()) == kPen;
                }
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    left = left || image.pixel(box.left(), y) == kPen;
                    right = right || image.pixel(box.right(), y) == kPen;
                }
                if (!(top && bottom && left && right))
                    QFAIL(qPrintable(QString("%1 x %2: the ellipse misses its box's %3 side")
                                         .arg(w)
                                         .arg(h)
                                         .arg(!top      ? "top"
                                              : !bottom ? "bottom"
                                              : !left   ? "left"
                                                        : "right")));
                // The scan goes one pixel past the box; the box sits far from the bitmap's edges,
                // so every neighbour is inside it.
                for (int y = box.top() - 1; y <= box.bottom() + 1; ++y)
                    for (int x = box.left() - 1; x <= box.right() + 1; ++x) {
                        if (image.pixel(x, y) != kBrush) continue;
                        for (QPoint next : {QPoint(x + 1, y), QPoint(x - 1, y), QPoint(x, y + 1),
                                            QPoint(x, y - 1)})
                            if (image.pixel(next) == kWhite)
                                QFAIL(qPrintable(QString("%1 x %2: fill at %3,%4 touches the "
                                                         "background")
                                                     .arg(w)
                                                     .arg(h)
                                                     .arg(x)
                                                     .arg(y)));
                    }
            }
    }

    void ellipseTouchesItsBoxAtTheMiddleOfEachSide() {
        const QImage image = After([](TCanvas& c) { c.Ellipse(100, 50, 200, 150); });
        // A circle of radius 50 centred at 150, 100 meets its box exactly at the middle of each
        // side.
        for (QPoint side : {QPoint(100, 100), QPoint(200, 100), QPoint(150, 50), QPoint(150, 150)})
            QCOMPARE(image.pixel(side), kPen);
        // 102, 52 lies inside the box's corner but outside the curve.
        for (QPoint beyond : {QPoint(99, 100), QPoint(201, 100), QPoint(150, 49), QPoint(150, 151),
                              QPoint(102, 52)})
            QCOMPARE(image.pixel(beyond), kWhite);
        QCOMPARE(image.pixel(150, 100), kBrush);
    }

    // Mirrored left to right and top to bottom, for odd and even sizes, with a thin outline.
    void ellipseIsSymmetricWithAThinOutline_data() {
        QTest::addColumn<QRect>("box");
        QTest::newRow("circle, even") << QRect(QPoint(100, 50), QPoint(200, 150));
        QTest::newRow("circle, odd") << QRect(QPoint(100, 50), QPoint(201, 151));
        QTest::newRow("wide") << QRect(QPoint(10, 100), QPoint(370, 140));
        QTest::newRow("tall, odd") << QRect(QPoint(150, 3), QPoint(183, 240));
        QTest::newRow("tiny") << QRect(QPoint(10, 10), QPoint(13, 12));
    }
    void ellipseIsSymmetricWithAThinOutline() {
        QFETCH(QRect, box);
        const QImage image =
            After([&](TCanvas& c) { c.Ellipse(box.left(), box.top(), box.right(), box.bottom()); });
        // The mirror of x is sumX − x: for the odd box 100..201, x = 100 maps to 201.
        const int sumX = box.left() + box.right(), sumY = box.top() + box.bottom();
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb here = image.pixel(x, y);
                if (image.pixel(sumX - x, y) != here || image.pixel(x, sumY - y) != here)
                    QFAIL(qPrintable(QString("not mirrored at %1,%2").arg(x).arg(y)));
                // A thin curve steps diagonally: an outline pixel with outline both beside
                // it and above or below it is a doubled stretch.
                auto pen = [&](int px, int py) { return image.pixel(px, py) == kPen; };
                // The doubled-outline check needs a box more than 3 pixels in both directions;
                // "tiny" is 4 × 3 and is only checked for symmetry.
                if (box.height() > 3 && box.width() > 3 && pen(x, y) &&
                    (pen(x - 1, y) || pen(x + 1, y)) && (pen(x, y - 1) || pen(x, y + 1)))
                    QFAIL(qPrintable(QString("doubled outline at %1,%2").arg(x).arg(y)));
            }
    }

    void thinPenDrawsOnePixelLines() {
        const QImage image = After([](TCanvas& c) { c.Line(10, 10, 20, 10); });
        QCOMPARE(CountPixels(image, kPen), 11);
        for (int x = 10; x <= 20; ++x)
            QCOMPARE(image.pixel(x, 10), kPen);
        const QImage diagonal = After([](TCanvas& c) { c.Line(10, 10, 40, 40); });
        QCOMPARE(CountPixels(diagonal, kPen), 31);
    }

    void widePenHasRoundEnds() {
        const QImage image = After([](TCanvas& c) { c.Line(100, 100, 200, 100); }, 20);
        // With width 20 the pen reaches 10 pixels each side of the line, so 91 is inside and 112
        // beyond.
        QCOMPARE(image.pixel(92, 100), kPen); // the cap reaches past the end point...
        QCOMPARE(image.pixel(100, 91), kPen); // the line is 20 wide...
        QCOMPARE(image.pixel(100, 112), kWhite);
        // 92, 92 is about 11.3 pixels from the end point, beyond a round cap of radius 10 but
        // inside a square one.
        QCOMPARE(image.pixel(92, 92), kWhite); // ...and the cap is round, not square
        QCOMPARE(image.pixel(208, 108), kWhite);
    }

    void zeroLengthLeavesAMark_data() {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        for (auto [figure, name] : {std::pair{Figure::Line, "line"},
                                    {Figure::Rectangle, "rectangle"},
                                    {Figure::Ellipse, "ellipse"}}) {
            // Width 1 leaves exactly one pixel.
            QTest::addRow("%s width 1", name) << figure << 1 << 1 << 1;
            QTest::addRow("%s width 2", name) << figure << 2 << 1 << 9;
            // A round dot of radius 10 covers about 314 pixels; the range allows for how its edge
            // rounds.
            QTest::addRow("%s width 20", name) << figure << 20 << 280 << 350; // about pi * 10^2
        }
    }
    void zeroLengthLeavesAMark() {
        QFETCH(Figure, figure);
        QFETCH(int, width);
        QFETCH(int, fewest);
        QFETCH(int, most);
        const QImage image =
            After([&](TCanvas& c) { DrawFigure(c, figure, 150, 120, 150, 120); }, width);
        const int marked = CountPixels(image, kPen);
        QVERIFY2(marked >= fewest && marked <= most, qPrintable(QString::number(marked)));
        QCOMPARE(image.pixel(150, 120), kPen);
        if (width == 20) {
            // 142, 112 lies about 11.3 from the centre, 142, 120 only 8, so the dot is round.
            QCOMPARE(image.pixel(150 - 8, 120 - 8), kWhite); // round, not square
            QCOMPARE(image.pixel(150 - 8, 120), kPen);
        }
    }

    void flatBoxIsTheLineAlongIt_data() {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<int>("width");
        for (int width : {1, 20}) {
            QTest::addRow("rectangle width %d", width) << Figure::Rectangle << width;
            QTest::addRow("ellipse width %d", width) << Figure::Ellipse << width;
        }
    }
    void flatBoxIsTheLineAlongIt() {
        QFETCH(Figure, figure);
        QFETCH(int, width);
        // A box of zero height or width draws the same as a line between its corners; the second
        // pair also gives the corners bottom first.
        QCOMPARE(After([&](TCanvas& c) { DrawFigure(c, figure, 30, 50, 200, 50); }, width),
                 After([](TCanvas& c) { c.Line(30, 50, 200, 50); }, width));
        QCOMPARE(After([&](TCanvas& c) { DrawFigure(c, figure, 80, 200, 80, 10); }, width),
                 After([](TCanvas& c) { c.Line(80, 10, 80, 200); }, width));
    }

    // Only MoveTo, LineTo and Line move PenPos; Rectangle, Ellipse and FillRect leave it where the
    // last line ended.
    void penPositionFollowsLinesOnly() {
        TCanvas canvas = Blank();
        canvas.MoveTo(5, 6);
        QCOMPARE(canvas.PenPos, QPoint(5, 6));
        canvas.LineTo(50, 60);
        QCOMPARE(canvas.PenPos, QPoint(50, 60));
        canvas.Line(1, 2, 3, 4);
        QCOMPARE(canvas.PenPos, QPoint(3, 4));
        canvas.Rectangle(10, 10, 100, 100);
        canvas.Ellipse(10, 10, 100, 100);
        canvas.FillRect(0, 0, 10, 10);
        QCOMPARE(canvas.PenPos, QPoint(3, 4));
    }

    // Figures far beyond the bitmap (a captured mouse goes anywhere) are clipped correctly.
    void farCoordinates_data() {
        QTest::addColumn<Operation>("draw");
        QTest::addColumn<QList<QPoint>>("pen");
        QTest::addColumn<QList<QPoint>>("brush");
        QTest::addColumn<QList<QPoint>>("untouched");
        // The picture's four corners and its middle.
        const QList<QPoint> corners{{0, 0}, {376, 0}, {0, 243}, {376, 243}, {188, 122}};
        QTest::newRow("ellipse around the picture")
            << Operation([](TCanvas& c) { c.Ellipse(-1000000, -1000000, 1000000, 1000000); })
            << QList<QPoint>{} << corners << QList<QPoint>{};
        // The full int range is checked in case the box's width or height overflows an int on the
        // way.
        QTest::newRow("ellipse over the whole int range")
            << Operation([](TCanvas& c) { c.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX); })
            << QList<QPoint>{} << corners << QList<QPoint>{};
        QTest::newRow("ellipse whose top crosses the picture")
            << Operation([](TCanvas& c) { c.Ellipse(188 - 1000000, 100, 188 + 1000000, 2000100); })
            << QList<QPoint>{{188, 100}} << QList<QPoint>{{188, 101}, {188, 243}, {0, 243}}
            << QList<QPoint>{{188, 99}, {0, 0}, {376, 98}};
        QTest::newRow("rectangle whose bottom crosses the picture")
            << Operation([](TCanvas& c) { c.Rectangle(-1000000, -1000000, 1000000, 50); })
            << QList<QPoint>{{0, 50}, {376, 50}} << QList<QPoint>{{0, 0}, {376, 49}}
            << QList<QPoint>{{0, 51}, {200, 243}};
        QTest::newRow("rectangle over the whole int range")
            << Operation([](TCanvas& c) { c.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX); })
            << QList<QPoint>{} << corners << QList<QPoint>{};
        QTest::newRow("line across the picture")
            << Operation([](TCanvas& c) { c.Line(-1000000, 100, 1000000, 100); })
            << QList<QPoint>{{0, 100}, {376, 100}} << QList<QPoint>{}
            << QList<QPoint>{{0, 99}, {0, 101}};
        QTest::newRow("figures entirely outside") << Operation([](TCanvas& c) {
            c.Ellipse(-5000, -5000, -1000, -1000);
            c.Rectangle(1000, 1000, 1000000, 1000000);
            c.Line(INT_MIN, INT_MIN, INT_MIN, INT_MAX);
            // With a right edge of −1, this fill lies wholly left of column 0 and changes nothing.
            c.FillRect(INT_MIN, INT_MIN, -1, INT_MAX);
        }) << QList<QPoint>{} << QList<QPoint>{} << corners;
    }
    void farCoordinates() {
        QFETCH(Operation, draw);
        QFETCH(QList<QPoint>, pen);
        QFETCH(QList<QPoint>, brush);
        QFETCH(QList<QPoint>, untouched);
        const QImage image = After(draw);
        // Each point is named in the failure message so the broken spot can be found.
        for (QPoint p : pen)
            QVERIFY2(image.pixel(p) == kPen, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        for (QPoint p : brush)
            QVERIFY2(image.pixel(p) == kBrush, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
        for (QPoint p : untouched)
            QVERIFY2(image.pixel(p) == kWhite, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    }

    // Only the area reported as changed is repainted, so it must hold every changed pixel;
    // and every pixel drawn is exactly the pen or the brush colour.
    void changedAreaHoldsEveryChangedPixel_data() {
        QTest::addColumn<Operation>("draw");
        QTest::addColumn<int>("width");
        const QList<std::pair<const char*, Operation>> operations{
            {"diagonal line", [](TCanvas& c) { c.Line(50, 40, 300, 200); }},
            {"steep line", [](TCanvas& c) { c.Line(100, 10, 110, 230); }},
            {"dot", [](TCanvas& c) { c.Line(150, 100, 150, 100); }},
            {"pencil moves",
             [](TCanvas& c) {
                 c.MoveTo(10, 10);
                 c.LineTo(12, 11);
                 c.LineTo(12, 11);
                 c.LineTo(200, 5);
             }},
            {"rectangle", [](TCanvas& c) { c.Rectangle(60, 50, 20, 10); }},
            {"ellipse", [](TCanvas& c) { c.Ellipse(30, 30, 330, 200); }},
            {"ellipse partly outside", [](TCanvas& c) { c.Ellipse(-50, 100, 100, 400); }},
            {"line at the edge", [](TCanvas& c) { c.Line(376, 0, 376, 243); }},
            {"fill", [](TCanvas& c) { c.FillRect(-10, 30, 40, 50); }},
        };
        // Nine operations at four widths make 36 rows.
        for (auto [name, draw] : operations)
            for (int width : {1, 2, 7, 20})
                QTest::addRow("%s width %d", name, width) << draw << width;
    }
    void changedAreaHoldsEveryChangedPixel() {
        QFETCH(Operation, draw);
        QFETCH(int, width);
        TCanvas canvas = Blank(width);
        QRect reported;
        // OnChange may be called several times during one operation; the union of every area
        // reported is what would be repainted.
        canvas.OnChange = [&](const QRect& area) {
            // A reported area reaching outside the bitmap fails here.
            QVERIFY(canvas.Bitmap().rect().contains(area));
            reported |= area;
        };
        draw(canvas);
        const QImage& image = canvas.Bitmap();
        int changed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == kWhite) continue;
                ++changed;
                // A pixel that is neither pen nor brush would be a blend from anti-aliasing.
                QVERIFY2(pixel == kPen || pixel == kBrush,
                         qPrintable(QString("%1,%2 is %3").arg(x).arg(y).arg(pixel, 0, 16)));
                QVERIFY2(
                    reported.contains(x, y),
                    qPrintable(QString("%1,%2 changed outside the reported area").arg(x).arg(y)));
            }
        // Guards against an operation that drew nothing and so passed both checks trivially.
        QVERIFY(changed > 0);
    }
};

PAINT_TEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
