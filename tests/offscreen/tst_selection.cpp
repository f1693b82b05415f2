// Choosing the tool and the colours: the tool buttons exclude one another, the eraser
// brings the pencil and stays down, and "pero" and "vypln" route a swatch's colour.
#include "support/formdriver.h"
#include "support/testmain.h"

#include <QTest>
#include <QWindow>

namespace {

const QStringList kToggleBoxes{"ToggleBox1", "ToggleBox2", "ToggleBox3", "ToggleBox4",
                               "ToggleBox5", "ToggleBox6", "ToggleBox7", "ToggleBox8"};

QWidget* Control(TForm1& form, const QString& name) {
    return form.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

QStringList Down(TForm1& form) {
    QStringList down;
    for (const QString& name : kToggleBoxes)
        if (static_cast<TToggleBox*>(Control(form, name))->Checked()) down << name;
    return down;
}

// What a line and a rectangle drawn now come out as.
struct Drawn {
    QRgb line, outline, fill;
};

Drawn DrawLineAndRectangle(FormDriver& driver) {
    TForm1& form = driver.form();
    driver.Click(form.ToggleBox8);
    driver.Drag({{20, 20}, {200, 20}});
    driver.Click(form.ToggleBox2);
    driver.Drag({{50, 60}, {150, 160}});
    return {driver.Pixel(100, 20), driver.Pixel(50, 100), driver.Pixel(100, 110)};
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    // Each step clicks a button, or with "space:" in front presses Space on it.
    void buttonsDownAfterClicks_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("down");
        auto row = [](const char* name, QStringList steps, QStringList down) {
            QTest::newRow(name) << steps << down;
        };
        row("ceruzka", {"ToggleBox1"}, {"ToggleBox1"});
        row("ciara after ceruzka", {"ToggleBox1", "ToggleBox8"}, {"ToggleBox8"});
        row("stvorec after ciara", {"ToggleBox8", "ToggleBox2"}, {"ToggleBox2"});
        row("kruh after ceruzka", {"ToggleBox1", "ToggleBox3"}, {"ToggleBox3"});
        row("kruh twice leaves no tool", {"ToggleBox1", "ToggleBox3", "ToggleBox3"}, {});
        row("text after kruh", {"ToggleBox3", "ToggleBox4"}, {"ToggleBox4"});
        row("ceruzka after text", {"ToggleBox4", "ToggleBox1"}, {"ToggleBox1"});
        row("each tool in turn",
            {"ToggleBox1", "ToggleBox2", "ToggleBox3", "ToggleBox4", "ToggleBox8", "ToggleBox3"},
            {"ToggleBox3"});
        row("guma with stvorec down", {"ToggleBox2", "ToggleBox7"}, {"ToggleBox1", "ToggleBox7"});
        row("stvorec after guma", {"ToggleBox2", "ToggleBox7", "ToggleBox2"},
            {"ToggleBox2", "ToggleBox7"});
        row("each tool while guma is down",
            {"ToggleBox7", "ToggleBox3", "ToggleBox4", "ToggleBox8"}, {"ToggleBox7", "ToggleBox8"});
        row("releasing guma keeps the pencil", {"ToggleBox7", "ToggleBox7"}, {"ToggleBox1"});
        row("releasing guma keeps another tool", {"ToggleBox7", "ToggleBox2", "ToggleBox7"},
            {"ToggleBox2"});
        row("releasing guma keeps no tool", {"ToggleBox7", "ToggleBox1", "ToggleBox7"}, {});
        row("guma with the pencil already down", {"ToggleBox1", "ToggleBox7"},
            {"ToggleBox1", "ToggleBox7"});
        row("pero and vypln stand apart", {"ToggleBox5", "ToggleBox6", "ToggleBox3"},
            {"ToggleBox3", "ToggleBox5", "ToggleBox6"});
        row("pero up again", {"ToggleBox5", "ToggleBox5"}, {});
        row("space on kruh then stvorec", {"space:ToggleBox3", "space:ToggleBox2"}, {"ToggleBox2"});
        row("space on guma", {"ToggleBox4", "space:ToggleBox7"}, {"ToggleBox1", "ToggleBox7"});
        row("space on the selected tool", {"ToggleBox8", "space:ToggleBox8"}, {});
    }
    void buttonsDownAfterClicks() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, down);
        FormDriver driver;
        TForm1& form = driver.form();
        for (const QString& step : steps) {
            if (step.startsWith("space:"))
                driver.Key(Control(form, step.mid(6)), Qt::Key_Space);
            else
                driver.Click(Control(form, step));
        }
        QCOMPARE(Down(form), down);
    }

    // What a rectangle drag does after these clicks, with red chosen as the fill colour:
    // guma whitens it while down, and letting guma go brings the tool then chosen back as it
    // was, not the pencil.
    void nextRectangleAfterClicks_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<TColor>("fill"); // at the rectangle's centre
        QTest::newRow("stvorec") << QStringList{"ToggleBox2"} << clRed;
        QTest::newRow("stvorec after guma") << QStringList{"ToggleBox7", "ToggleBox2"} << clWhite;
        QTest::newRow("guma, stvorec, guma")
            << QStringList{"ToggleBox7", "ToggleBox2", "ToggleBox7"} << clRed;
        QTest::newRow("stvorec, guma, ceruzka up, guma: no tool, nothing drawn")
            << QStringList{"ToggleBox2", "ToggleBox7", "ToggleBox1", "ToggleBox7"} << clWhite;
    }
    void nextRectangleAfterClicks() {
        QFETCH(QStringList, steps);
        QFETCH(TColor, fill);
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox6); // vypln
        driver.Click(form.Shape3);     // red
        for (const QString& step : steps)
            driver.Click(Control(form, step));
        driver.Drag({{50, 60}, {150, 160}});
        QCOMPARE(driver.Pixel(100, 110), ToRgb(fill));
        QCOMPARE(driver.Pixel(50, 110), ToRgb(fill == clRed ? clBlack : clWhite)); // outline
    }

    // The eraser paints white with whatever tool is chosen, and letting it go brings the
    // chosen colours back.
    void eraserWhitensEveryToolUntilReleased() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox5); // pero
        driver.Click(form.Shape3);     // red
        driver.Click(form.ToggleBox5);
        driver.Click(form.ToggleBox6); // vypln
        driver.Click(form.Shape4);     // green
        driver.Click(form.Button1);    // a black picture to draw white on
        driver.Click(form.ToggleBox7);
        const Drawn erased = DrawLineAndRectangle(driver);
        QCOMPARE(erased.line, ToRgb(clWhite));
        QCOMPARE(erased.outline, ToRgb(clWhite));
        QCOMPARE(erased.fill, ToRgb(clWhite));
        driver.Click(form.ToggleBox7);
        const Drawn chosen = DrawLineAndRectangle(driver);
        QCOMPARE(chosen.line, ToRgb(clRed));
        QCOMPARE(chosen.outline, ToRgb(clRed));
        QCOMPARE(chosen.fill, ToRgb(clGreen));
    }

    // Which colours a swatch sets, seen in what is drawn next.
    void swatchSetsTheChosenColours_data() {
        QTest::addColumn<bool>("pero");
        QTest::addColumn<bool>("vypln");
        QTest::addColumn<QString>("swatch");
        QTest::addColumn<TColor>("pen");
        QTest::addColumn<TColor>("fill");
        QTest::newRow("neither: nothing changes")
            << false << false << "Shape3" << clBlack << clBlack;
        QTest::newRow("pero only") << true << false << "Shape3" << clRed << clBlack;
        QTest::newRow("vypln only") << false << true << "Shape4" << clBlack << clGreen;
        const QList<std::pair<const char*, TColor>> swatches{
            {"Shape1", clBlack}, {"Shape2", clWhite},  {"Shape3", clRed},    {"Shape4", clGreen},
            {"Shape5", clBlue},  {"Shape6", clYellow}, {"Shape7", clPurple},
        };
        for (auto [swatch, colour] : swatches)
            QTest::addRow("both, %s", swatch) << true << true << swatch << colour << colour;
    }
    void swatchSetsTheChosenColours() {
        QFETCH(bool, pero);
        QFETCH(bool, vypln);
        QFETCH(QString, swatch);
        QFETCH(TColor, pen);
        QFETCH(TColor, fill);
        FormDriver driver;
        TForm1& form = driver.form();
        if (pero) driver.Click(form.ToggleBox5);
        if (vypln) driver.Click(form.ToggleBox6);
        driver.Click(Control(form, swatch), Qt::RightButton); // any button chooses
        const Drawn drawn = DrawLineAndRectangle(driver);
        QCOMPARE(drawn.line, ToRgb(pen));
        QCOMPARE(drawn.outline, ToRgb(pen));
        QCOMPARE(drawn.fill, ToRgb(fill));
    }

    // A colour applies from the next press on; what is already drawn stays.
    void colourAppliesFromTheNextPress() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Click(form.ToggleBox8);
        driver.Drag({{20, 20}, {200, 20}});
        driver.Click(form.ToggleBox5);
        driver.Click(form.Shape5); // blue pen
        QCOMPARE(driver.Pixel(100, 20), ToRgb(clBlack));
        QCOMPARE(form.Shape5->grab().toImage().pixel(20, 15), ToRgb(clBlue)); // swatches unchanged
        driver.Click(form.ToggleBox1);
        driver.Drag({{20, 100}, {200, 100}});
        QCOMPARE(driver.Pixel(150, 100), ToRgb(clBlue));
    }
};

PAINT_TEST_MAIN(TestSelection)
#include "tst_selection.moc"
