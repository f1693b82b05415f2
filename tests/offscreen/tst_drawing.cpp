// Drawing on the picture through the real window: the tools, the pen width, the eraser,
// CLEAR and the text box, with mouse input routed as Qt routes a user's.
#include "support/formdriver.h"
#include "support/pixels.h"
#include "support/sketch.h"
#include "support/testmain.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace {

using Steps = std::function<void(FormDriver&)>;

// The picture holds what the figures, worked out by hand, allow, and, pixel for pixel, what
// the canvas draws for them: the first says the figures are the right ones, the second that
// the drag made the canvas calls that draw them and nothing else.
#define VERIFY_PICTURE(driver, sketch, what)                                                       \
    do {                                                                                           \
        const QString mismatch = (sketch).Mismatch((driver).Bitmap());                             \
        QVERIFY2(mismatch.isEmpty(), qPrintable(QString(what) + mismatch));                        \
        QVERIFY2((driver).Bitmap() == (sketch).Drawn(),                                            \
                 qPrintable(QString(what) + "not what the canvas draws for these figures"));       \
    } while (false)

// Chooses the pen and fill colours with pero, vypln and the swatches, as the user would;
// black, the colours the form starts with, needs no choice.
void ChooseColours(FormDriver& driver, QRgb pen, QRgb fill) {
    TForm1& form = driver.form();
    // Finds a colour's swatch by its position in kSwatchColours, counting from one, so the first
    // colour is Shape1 and the third is Shape3. Only the form's direct children are searched.
    auto swatch = [&](QRgb colour) {
        const auto at = std::find(kSwatchColours.begin(), kSwatchColours.end(), colour);
        return form.findChild<QWidget*>(QString("Shape%1").arg(at - kSwatchColours.begin() + 1),
                                        Qt::FindDirectChildrenOnly);
    };
    // The pen pair is handled before the fill pair. Each pair clicks the button, then the swatch,
    // then the button again. A black entry skips all three clicks, so a black pen with a yellow
    // fill makes only the three fill clicks.
    for (auto [button, colour] : {std::pair{form.ToggleBox5, pen}, {form.ToggleBox6, fill}}) {
        if (colour == kBlack) continue;
        driver.Click(button);
        driver.Click(swatch(colour));
        driver.Click(button);
    }
}

// A mouse event given to a widget directly, past Qt's routing, with no button held after it.
void SendStraight(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button) {
    // The buttons argument is NoButton, so a move arrives with nothing held, and a release arrives
    // as the state after the button is let go. Local and scene positions are both the given point.
    QMouseEvent event(type, at, at, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Tools are named by string in the data rows, so this looks them up by object name among the
// form's direct children.
TToggleBox* Tool(TForm1& form, const QString& name) {
    return form.findChild<TToggleBox*>(name, Qt::FindDirectChildrenOnly);
}

} // namespace

// Registering both types lets QTest keep them in data columns and lets QFETCH read them back.
// Steps carries each row's setup actions as a callable run against the driver.
Q_DECLARE_METATYPE(Sketch)
Q_DECLARE_METATYPE(Steps)

class TestDrawing : public QObject {
    Q_OBJECT
private slots:
    // Every tool, each drag direction for the boxes, through the same drag path; in black,
    // the colours the form starts with, and in colours chosen from the swatches.
    void toolDrawsTheDraggedFigure_data() {
        // Each row gives the tool's object name, the points of one drag, the colours to choose
        // first, and the sketch the picture must match afterwards.
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QList<QPoint>>("path");
        QTest::addColumn<QRgb>("pen");
        QTest::addColumn<QRgb>("fill");
        QTest::addColumn<Sketch>("expected");
        // The pencil rows expect all five points of this shared path. The line rows expect only
        // the first and last, so the three moves in between must leave no trace of a line.
        const QList<QPoint> zigzag{{50, 40}, {90, 120}, {130, 60}, {200, 200}, {330, 30}};
        QTest::newRow("pencil follows every move from the press point")
            << "ToggleBox1" << zigzag << kBlack << kBlack << Sketch().Stroke(zigzag);
        QTest::newRow("line from press to release only")
            << "ToggleBox8" << zigzag << kBlack << kBlack << Sketch().Stroke({{50, 40}, {330, 30}});
        // Every path has a middle point between its ends. The box and ellipse rows therefore check
        // that only the press and release points decide the figure, in all four orderings of the
        // corners.
        const QList<std::pair<const char*, QList<QPoint>>> directions{
            {"down-right", {{40, 30}, {100, 100}, {300, 200}}},
            {"up-left", {{300, 200}, {100, 100}, {40, 30}}},
            {"down-left", {{300, 30}, {100, 100}, {40, 200}}},
            {"up-right", {{40, 200}, {100, 100}, {300, 30}}},
        };
        for (auto [name, path] : directions) {
            const QPoint from = path.front(), to = path.back();
            QTest::addRow("rectangle %s", name)
                << "ToggleBox2" << path << kBlack << kBlack << Sketch().Box(from, to);
            QTest::addRow("ellipse %s", name)
                << "ToggleBox3" << path << kBlack << kBlack << Sketch().Oval(from, to);
        }
        // The pencil ignores the chosen fill: this row picks yellow fill yet expects only a red
        // stroke of width one.
        QTest::newRow("pencil in red")
            << "ToggleBox1" << zigzag << kRed << kYellow << Sketch().Stroke(zigzag, 1, kRed);
        QTest::newRow("line in blue") << "ToggleBox8" << zigzag << kBlue << kBlack
                                      << Sketch().Stroke({{50, 40}, {330, 30}}, 1, kBlue);
        // These rows take directions by index: 2 is down-left, 1 is up-left and 0 is down-right.
        // The expected corners repeat the ends of those paths.
        QTest::newRow("rectangle outlined purple, filled yellow")
            << "ToggleBox2" << directions[2].second << kPurple << kYellow
            << Sketch().Box({300, 30}, {40, 200}, kPurple, kYellow);
        QTest::newRow("ellipse outlined green, filled red")
            << "ToggleBox3" << directions[1].second << kGreen << kRed
            << Sketch().Oval({300, 200}, {40, 30}, kGreen, kRed);
        QTest::newRow("ellipse outlined white, filled blue")
            << "ToggleBox3" << directions[0].second << kWhite << kBlue
            << Sketch().Oval({40, 30}, {300, 200}, kWhite, kBlue);
        // An empty tool name skips the tool click below. The drag then runs with no toggle
        // pressed, and even with colours chosen the picture must stay blank.
        QTest::newRow("no tool draws nothing") << "" << zigzag << kRed << kBlue << Sketch();
        QTest::newRow("text box draws nothing")
            << "ToggleBox4" << zigzag << kBlack << kBlack << Sketch();
    }
    void toolDrawsTheDraggedFigure() {
        QFETCH(QString, tool);
        QFETCH(QList<QPoint>, path);
        QFETCH(QRgb, pen);
        QFETCH(QRgb, fill);
        QFETCH(Sketch, expected);
        // A fresh driver for each button keeps one button's picture out of the next. The same
        // expectation for left, right and middle shows the drawing does not depend on which button
        // drags.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            FormDriver driver;
            ChooseColours(driver, pen, fill);
            if (!tool.isEmpty()) driver.Click(Tool(driver.form(), tool));
            DragAlong(driver, path, button);
            // The button's number is put before any failure text, so the failing pass can be told
            // apart.
            VERIFY_PICTURE(driver, expected, QString("with mouse button %1: ").arg(button));
        }
    }

    // A few figures whose every pixel is known, counted by hand.
    void figuresCoverTheirKnownPixels() {
        // All three figures go on one picture in turn, so each later count includes the pixels the
        // earlier figures left.
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox8);
        driver.Drag({{10, 10}, {50, 10}});
        for (int x = 10; x <= 50; ++x)
            QCOMPARE(driver.Pixel(x, 10), kBlack);
        QCOMPARE(driver.Pixel(30, 9), kWhite);
        QCOMPARE(driver.Pixel(30, 11), kWhite);
        QCOMPARE(driver.Pixel(9, 10), kWhite);
        QCOMPARE(driver.Pixel(51, 10), kWhite);
        // 41 is x from 10 through 50 inclusive along row 10, so the one-pixel line adds no black
        // anywhere else.
        QCOMPARE(driver.Count(kBlack), 41);

        ChooseColours(driver, kBlue, kYellow);
        driver.Click(form.ToggleBox2);
        driver.Drag({{100, 100}, {120, 110}}); // 21 by 11, its edges blue
        // The box spans x 100 to 120 and y 100 to 110. Two full rows of 21 plus two side columns
        // of 9 between them make 60 blue pixels. The 19 by 9 inside is the yellow fill, 171
        // pixels.
        QCOMPARE(driver.Count(kBlue), 2 * 21 + 2 * 9);
        QCOMPARE(driver.Count(kYellow), 19 * 9);
        for (QPoint p : {QPoint(100, 100), QPoint(120, 110), QPoint(110, 100), QPoint(100, 105)})
            QCOMPARE(driver.Pixel(p.x(), p.y()), kBlue);
        QCOMPARE(driver.Pixel(101, 101), kYellow);
        QCOMPARE(driver.Pixel(119, 109), kYellow);
        for (QPoint p : {QPoint(99, 105), QPoint(121, 105), QPoint(110, 99), QPoint(110, 111)})
            QCOMPARE(driver.Pixel(p.x(), p.y()), kWhite);

        driver.Click(form.ToggleBox3);
        // The ellipse's box is 60 by 40, so the outline touches the middle of each side, which the
        // next loop checks. The box corners and the pixels just outside stay white.
        driver.Drag({{200, 100}, {260, 140}}); // centre (230, 120)
        QCOMPARE(driver.Pixel(230, 120), kYellow);
        for (QPoint p : {QPoint(200, 120), QPoint(260, 120), QPoint(230, 100), QPoint(230, 140)})
            QCOMPARE(driver.Pixel(p.x(), p.y()), kBlue);
        for (QPoint p : {QPoint(200, 100), QPoint(260, 100), QPoint(200, 140), QPoint(260, 140),
                         QPoint(199, 120), QPoint(230, 141)})
            QCOMPARE(driver.Pixel(p.x(), p.y()), kWhite);
        // Between the ellipse inscribed in the box less a pixel and the one grown by a pixel.
        const int yellow = driver.Count(kYellow) - 19 * 9;
        // Subtracting the rectangle's 171 leaves the ellipse fill alone. With half-axes 30 and 20
        // it must lie between pi times 28 times 18, about 1583, and pi times 30 times 20, about
        // 1885.
        QVERIFY2(yellow > 3.14159 * 28 * 18 && yellow < 3.14159 * 30 * 20,
                 qPrintable(QString::number(yellow)));
    }

    void figuresAreOutlinedAndFilledBlackByDefault() {
        FormDriver driver;
        driver.Click(driver.form().ToggleBox2);
        driver.Drag({{50, 50}, {150, 120}});
        driver.Click(driver.form().ToggleBox3);
        driver.Drag({{200, 50}, {300, 120}});
        // No colours are chosen here. The points are the rectangle's corner and centre and the
        // ellipse's centre and left end, and all four must be black.
        for (QPoint p : {QPoint(50, 50), QPoint(100, 85), QPoint(250, 85), QPoint(200, 85)})
            QCOMPARE(driver.Pixel(p.x(), p.y()), kBlack);
        QCOMPARE(driver.Pixel(202, 52), kWhite); // outside the ellipse, inside its box
    }

    // These widths are shared with the line-click test, which takes this function as its own data.
    void penWidthComesFromTheTrackBar_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("20") << 20;
    }
    void penWidthComesFromTheTrackBar() {
        QFETCH(int, width);
        FormDriver driver;
        driver.SetWidth(width);
        driver.Click(driver.form().ToggleBox1);
        // The last point repeats as a move that goes nowhere. The expected stroke lists it once,
        // so a zero-length step must add nothing the sketch lacks.
        driver.Drag({{60, 60}, {200, 80}, {250, 200}, {250, 200}});
        VERIFY_PICTURE(driver, Sketch().Stroke({{60, 60}, {200, 80}, {250, 200}}, width), "");
        if (width == 20)
            QCOMPARE(driver.Pixel(60 - 9, 60), kBlack); // round ends reach past the press point
    }

    void lineClickWithoutMoveLeavesAMark_data() { penWidthComesFromTheTrackBar_data(); }
    void lineClickWithoutMoveLeavesAMark() {
        QFETCH(int, width);
        FormDriver driver;
        driver.SetWidth(width);
        driver.Click(driver.form().ToggleBox8);
        // A one-point drag is a press and release at the same spot. The line tool still leaves a
        // mark there, exactly one pixel at width one.
        driver.Drag({{150, 100}});
        QCOMPARE(driver.Pixel(150, 100), kBlack);
        if (width == 1) QCOMPARE(driver.Count(kBlack), 1);
        VERIFY_PICTURE(driver, Sketch().Stroke({{150, 100}}, width), "");
    }

    void pencilClickWithoutMoveDrawsNothing() {
        FormDriver driver;
        driver.Click(driver.form().ToggleBox1);
        driver.Drag({{150, 100}});
        // The pencil draws only between moves, so with no move the picture keeps the count of an
        // untouched white picture.
        QCOMPARE(driver.Count(kWhite), 377 * 244);
    }

    // The mouse stays with the picture while a button is held, so figures can reach
    // beyond its edges and are clipped there.
    void dragBeyondThePicture_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QList<QPoint>>("path");
        QTest::addColumn<Sketch>("expected");
        // The path leaves the picture to large negative and positive coordinates and comes back.
        // The expected sketch uses the same coordinates, so clipping is left to the picture's own
        // bounds.
        const QList<QPoint> outAndBack{{300, 100}, {600, -300}, {-400, 500}, {100, 100}};
        QTest::newRow("pencil out and back")
            << "ToggleBox1" << outAndBack << Sketch().Stroke(outAndBack);
        QTest::newRow("line to outside the window")
            << "ToggleBox8" << QList<QPoint>{{100, 100}, {-700, 900}}
            << Sketch().Stroke({{100, 100}, {-700, 900}});
        QTest::newRow("ellipse released far away")
            << "ToggleBox3" << QList<QPoint>{{300, 200}, {-900, -800}}
            << Sketch().Oval({300, 200}, {-900, -800});
        QTest::newRow("rectangle released far away")
            << "ToggleBox2" << QList<QPoint>{{50, 60}, {1500, 1200}}
            << Sketch().Box({50, 60}, {1500, 1200});
    }
    void dragBeyondThePicture() {
        QFETCH(QString, tool);
        QFETCH(QList<QPoint>, path);
        QFETCH(Sketch, expected);
        FormDriver driver;
        driver.Click(Tool(driver.form(), tool));
        // Only the left button is used here. The three buttons are already covered in the tool
        // test.
        DragAlong(driver, path, Qt::LeftButton);
        VERIFY_PICTURE(driver, expected, "");
    }

    void eraserPaintsWhite() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox2);
        // The default black fill makes this rectangle a solid block, so any pixel the eraser
        // touches shows white against black.
        driver.Drag({{20, 20}, {360, 220}}); // a black block to erase from
        driver.SetWidth(7);
        driver.Click(form.ToggleBox7); // the eraser brings the pencil with it
        // At width 7 along y 100, a point away from the ends is white three rows below the line at
        // row 103, and row 105 is past the stroke and stays black.
        driver.Drag({{40, 100}, {300, 100}});
        QCOMPARE(driver.Pixel(40, 100), kWhite);
        QCOMPARE(driver.Pixel(170, 103), kWhite); // 7 pixels wide
        QCOMPARE(driver.Pixel(170, 104 + 1), kBlack);
        // The eraser stays on when the ellipse tool is chosen, and the width stays 7. The ellipse
        // is therefore outlined and filled white with a 7-pixel pen, as the expected sketch spells
        // out.
        driver.Click(form.ToggleBox3);
        driver.Drag({{100, 150}, {200, 210}});
        QCOMPARE(driver.Pixel(150, 180), kWhite); // filled white
        QCOMPARE(driver.Pixel(100, 180), kWhite); // outlined white
        VERIFY_PICTURE(driver,
                       Sketch()
                           .Box({20, 20}, {360, 220})
                           .Stroke({{40, 100}, {300, 100}}, 7, kWhite)
                           .Oval({100, 150}, {200, 210}, kWhite, kWhite, 7),
                       "");
    }

    void trackBarIsReadAtEachPress() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox1);
        driver.Press(Qt::LeftButton, {50, 50});
        driver.Move({100, 50});
        // Width 20 is set after the press, and the expected stroke for this drag stays at width
        // one. So a width change in the middle of a drag does not reach the stroke already under
        // way.
        form.TrackBar1->setValue(20); // moved during the drag
        driver.Move({200, 50});
        driver.Release(Qt::LeftButton, {200, 50});
        Sketch expected = Sketch().Stroke({{50, 50}, {100, 50}, {200, 50}});
        VERIFY_PICTURE(driver, expected, "");
        driver.Drag({{50, 150}, {200, 150}});
        // The second stroke is added to the same expected sketch, this time at width 20, which the
        // new press picked up.
        VERIFY_PICTURE(driver, expected.Stroke({{50, 150}, {200, 150}}, 20), "");
    }

    // CLEAR fills with the brush the last press loaded, hides the text box, and changes
    // nothing else.
    void clearFillsWithTheLastPressedBrush_data() {
        // Each row's steps run before CLEAR. The colour is what every pixel must be once CLEAR has
        // run.
        QTest::addColumn<Steps>("before");
        QTest::addColumn<QRgb>("colour");
        // No press has happened yet, so no brush has been loaded, and the expected fill is white.
        QTest::newRow("before any press") << Steps([](FormDriver&) {}) << kWhite;
        QTest::newRow("after a press") << Steps([](FormDriver& driver) {
            driver.Drag({{200, 200}});
        }) << kBlack;
        QTest::newRow("after a text box") << Steps([](FormDriver& driver) {
            driver.Click(driver.form().ToggleBox4);
            driver.Drag({{100, 50}, {200, 100}});
        }) << kBlack;
        // The eraser's press leaves white as the last brush even though the chosen fill is still
        // black, so CLEAR fills white.
        QTest::newRow("after a press with the eraser") << Steps([](FormDriver& driver) {
            driver.Click(driver.form().ToggleBox2);
            driver.Drag({{10, 10}, {100, 100}});
            driver.Click(driver.form().ToggleBox7);
            driver.Drag({{200, 200}});
        }) << kWhite;
    }
    void clearFillsWithTheLastPressedBrush() {
        QFETCH(Steps, before);
        QFETCH(QRgb, colour);
        FormDriver driver;
        TForm1& form = driver.form();
        // Width 9 is set before the steps so the test can show that CLEAR leaves the track bar's
        // position alone.
        form.TrackBar1->setValue(9);
        before(driver);
        // Records every toggle's checked state in findChildren order. The same order is read again
        // after CLEAR, so the two lists compare toggle by toggle.
        QList<bool> buttons;
        for (TToggleBox* button : form.findChildren<TToggleBox*>())
            buttons << button->Checked();
        driver.Click(form.Button1);
        // After CLEAR every pixel is the row's colour, giving the same total the other tests
        // expect of an untouched white picture.
        QCOMPARE(driver.Count(colour), 377 * 244);
        QVERIFY(!form.Memo1->isVisible());
        QList<bool> buttonsAfter;
        for (TToggleBox* button : form.findChildren<TToggleBox*>())
            buttonsAfter << button->Checked();
        QCOMPARE(buttonsAfter, buttons);
        QCOMPARE(form.TrackBar1->Position(), 9);
    }

    // The text box lands over the dragged box as the window shows it.
    void textBoxCoversTheDraggedBox_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("geometry");
        // Each expected geometry is the press point moved 24 right and 32 down, with a size of
        // release minus press. Here that is 100 by 50.
        QTest::newRow("down and right")
            << QPoint(100, 50) << QPoint(200, 100) << QRect(124, 82, 100, 50);
        // Dragging up and left gives negative extents, and both show as zero width and height.
        QTest::newRow("up and left gives no size")
            << QPoint(200, 100) << QPoint(100, 50) << QRect(224, 132, 0, 0);
        // Only the vertical extent is negative here, so the width of 290 stays and the height
        // drops to zero.
        QTest::newRow("up and right")
            << QPoint(10, 200) << QPoint(300, 20) << QRect(34, 232, 290, 0);
        // The size is not cut at the window's edge: a press at (300, 200) released at (900, 700)
        // gives 600 by 500.
        QTest::newRow("beyond the window")
            << QPoint(300, 200) << QPoint(900, 700) << QRect(324, 232, 600, 500);
    }
    void textBoxCoversTheDraggedBox() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, geometry);
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox4);
        driver.Drag({from, to});
        QVERIFY(form.Memo1->isVisible());
        QCOMPARE(form.Memo1->geometry(), geometry);
        QCOMPARE(driver.Count(kWhite), 377 * 244); // its text is never drawn into the picture
    }

    void textBoxKeepsItsTextAcrossClear() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox4);
        driver.Drag({{100, 50}, {200, 100}});
        // selectAll makes the typing replace any text already there, and setFocus sends the typed
        // keys to the text box.
        form.Memo1->selectAll();
        form.Memo1->setFocus();
        driver.Type("ahoj");
        // Return is sent to the window and reaches the focused text box, which gives the newline
        // in the expected text.
        QTest::keyClick(driver.window(), Qt::Key_Return);
        driver.Type("svet");
        QCOMPARE(form.Memo1->toPlainText(), QString("ahoj\nsvet"));
        driver.Click(form.Button1);
        QVERIFY(!form.Memo1->isVisible());
        // The text tool is still on, so this drag shows the box again at (20, 20) moved by 24 and
        // 32, sized 100 by 60, and the old text is still in it.
        driver.Drag({{20, 20}, {120, 80}});
        QVERIFY(form.Memo1->isVisible());
        QCOMPARE(form.Memo1->geometry(), QRect(44, 52, 100, 60));
        QCOMPARE(form.Memo1->toPlainText(), QString("ahoj\nsvet"));
    }

    void toolWithoutAPressLeavesTheTextBoxWhereItWas() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox4);
        driver.Drag({{100, 50}, {200, 100}});
        // Clicking the same toggle a second time turns it off, which leaves no tool selected for
        // the next drag.
        driver.Click(form.ToggleBox4); // no tool now
        driver.Drag({{10, 10}, {300, 200}});
        // The box keeps the geometry from the first drag, and the picture stays white.
        QCOMPARE(form.Memo1->geometry(), QRect(124, 82, 100, 50));
        QCOMPARE(driver.Count(kWhite), 377 * 244);
    }

    // ---- What the mouse does when no drag on the picture is under way ----

    void strokeReleasedOutsideTheWindowEnds_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    // Each button in turn presses, moves, and is released outside the window.
    void strokeReleasedOutsideTheWindowEnds() {
        QFETCH(Qt::MouseButton, button);
        FormDriver driver;
        driver.Click(driver.form().ToggleBox1);
        driver.Press(button, {100, 100});
        driver.Move({150, 120});
        driver.Move({700, 500}); // out of the window
        driver.Release(button, {700, 500});
        const QImage stroke = driver.Bitmap();
        // The stroke still runs out to the release point (700, 500) and is clipped there. The
        // moves after it, with no button held, must leave the picture exactly as it was.
        VERIFY_PICTURE(driver, Sketch().Stroke({{100, 100}, {150, 120}, {700, 500}}), "");
        for (QPoint p : {QPoint(200, 50), QPoint(300, 200), QPoint(20, 220)})
            driver.Move(p); // over the picture, no button held
        QCOMPARE(driver.Bitmap(), stroke);
    }

    void pencilLetGoFromTheKeyboardMidDragEndsTheStroke() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox1);
        driver.Press(Qt::LeftButton, {100, 100});
        driver.Move({150, 100});
        // Space on the toggle unchecks it and ends the stroke at (150, 100). The move and release
        // that follow draw nothing, and checking the toggle again does not pick the stroke back
        // up.
        driver.Key(form.ToggleBox1, Qt::Key_Space); // pencil up
        driver.Move({200, 150});
        driver.Release(Qt::LeftButton, {200, 150});
        driver.Key(form.ToggleBox1, Qt::Key_Space); // pencil down again
        QVERIFY(form.ToggleBox1->Checked());
        const QImage stroke = driver.Bitmap();
        VERIFY_PICTURE(driver, Sketch().Stroke({{100, 100}, {150, 100}}), "");
        for (QPoint p : {QPoint(20, 50), QPoint(300, 200), QPoint(40, 220)})
            driver.Move(p);
        QCOMPARE(driver.Bitmap(), stroke);
    }

    void movesWithoutAButtonNeverDraw() {
        FormDriver driver;
        driver.Click(driver.form().ToggleBox1);
        // Moves alone, including one repeated point, leave the picture all white even with the
        // pencil on.
        for (QPoint p : {QPoint(10, 10), QPoint(300, 200), QPoint(20, 220), QPoint(20, 220)})
            driver.Move(p);
        QCOMPARE(driver.Count(kWhite), 377 * 244);
    }

    // Events that arrive without the rest of their drag, sent straight to the picture: a
    // release taken by another grab (a window manager's, a popup's) never arrives, and a
    // popup that swallowed a press can leave its release to the picture.
    void moveAfterALostReleaseDoesNotDraw() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox1);
        driver.Press(Qt::LeftButton, {100, 100});
        driver.Move({150, 100});
        const QImage stroke = driver.Bitmap();
        // The press was never released, yet this move says no button is held, so it must not
        // extend the stroke.
        SendStraight(form.Image1, QEvent::MouseMove, {200, 200}, Qt::NoButton);
        QCOMPARE(driver.Bitmap(), stroke);
    }
    void releaseWithoutAnyPressDoesNothing() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox8);
        driver.Drag({{10, 10}, {50, 50}});
        const QImage line = driver.Bitmap();
        // This release arrives straight at the picture with no press before it. It must not draw a
        // line to (300, 200) from the earlier drag's points.
        SendStraight(form.Image1, QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton);
        QCOMPARE(driver.Bitmap(), line);
    }

    // A press elsewhere in the window released over the picture is no drag on the picture.
    void releaseWithoutAPressOnThePictureDoesNothing_data() {
        QTest::addColumn<QString>("pressedOn");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right press on CLEAR") << "Button1" << Qt::RightButton;
        QTest::newRow("left press on a swatch") << "Shape3" << Qt::LeftButton;
        QTest::newRow("right press on a tool button") << "ToggleBox3" << Qt::RightButton;
        QTest::newRow("middle press on the track bar") << "TrackBar1" << Qt::MiddleButton;
    }
    void releaseWithoutAPressOnThePictureDoesNothing() {
        QFETCH(QString, pressedOn);
        QFETCH(Qt::MouseButton, button);
        FormDriver driver;
        TForm1& form = driver.form();
        // A line, a rectangle and a text box each leave something behind. A stray release would
        // then show either as new pixels or as a moved text box. The text tool is still selected
        // at the end.
        for (TToggleBox* tool : {form.ToggleBox8, form.ToggleBox2, form.ToggleBox4}) {
            driver.Click(tool);
            driver.Drag({{100, 100}, {150, 130}});
        }
        const QImage before = driver.Bitmap();
        const QRect textBox = form.Memo1->geometry();
        auto* control = form.findChild<QWidget*>(pressedOn, Qt::FindDirectChildrenOnly);
        // The press lands at the centre of the named control, mapped to form coordinates. The move
        // and release then go through the window to the picture point (300, 200).
        QTest::mousePress(driver.window(), button, {},
                          control->mapTo(&form, control->rect().center()));
        QTest::mouseMove(driver.window(), driver.OnWindow({300, 200}));
        QTest::mouseRelease(driver.window(), button, {}, driver.OnWindow({300, 200}));
        // Neither the pixels nor the text box may change, whichever control took the press and
        // whichever button made it.
        QCOMPARE(driver.Bitmap(), before);
        QCOMPARE(form.Memo1->geometry(), textBox);
    }
};

PAINT_TEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
