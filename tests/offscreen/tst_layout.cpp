// The main window as it opens: its controls, where they are, which lies on top, the start
// state, the keyboard order, and what growing the window leaves alone.
#include "support/formdriver.h"
#include "support/testmain.h"

#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>

namespace {

// Records which control of the form receives the first press event of a click.
class PressWitness : public QObject {
public:
    // Installs the filter on the whole application rather than on the form, so it sees a press
    // before any control handles it, even one the control swallows; the destructor removes it
    // again, so no later test is watched.
    explicit PressWitness(QWidget* form) : form_(form) { qApp->installEventFilter(this); }
    ~PressWitness() override { qApp->removeEventFilter(this); }
    QString receiver;

protected:
    // Records only the first press, then walks up the parent chain from the object that received
    // it until it reaches a direct child of the form; a press on an inner part of a control is
    // therefore credited to the control itself. A press on the form itself leaves the receiver
    // empty. It always returns false, so the event goes on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && receiver.isEmpty())
            for (QObject* o = watched; o; o = o->parent())
                if (o->parent() == form_) {
                    receiver = o->objectName();
                    break;
                }
        return false;
    }

private:
    QWidget* form_;
};

// Keeps the order of children(), which is the order the children were created in. Only widget
// children are listed, and those without a name give an empty string.
QStringList ControlNames(const TForm1& form) {
    QStringList names;
    for (QObject* child : form.children())
        if (child->isWidgetType()) names << child->objectName();
    return names;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void windowOpensAtItsPlace() {
        // Placed so; where that fits on the screen is checked in a real X server, since the
        // offscreen platform's screen is only 800 pixels wide.
        QCOMPARE(TForm1().geometry(), QRect(947, 155, 401, 306));
        FormDriver driver;
        TForm1& form = driver.form();
        QCOMPARE(form.windowTitle(), QString("Form1"));
        QCOMPARE(form.size(), QSize(401, 306));
        // The fixed-size hint would stop the window from being resized; the next checks pin down
        // the limits it may be resized within.
        QVERIFY(!(form.windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
        // Sizable, never below its size as designed: the controls are at fixed places, and a
        // geometry option asking for 0 x 0 or 1 x 1 would leave nothing to see.
        QCOMPARE(form.minimumSize(), QSize(401, 306));
        // Sizable, with no largest size declared: one declared to the window manager is read
        // at the new scale when the desktop's changes, and shrank a maximised window out of
        // its state; the X screen's size is kept on X11 (tst_xplacement
        // aSizeBeyondTheScreenIsHeldToIt).
        QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    void eachControlOpensWithItsKindPlaceAndCaption_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TColor>("fill");
        QTest::addColumn<bool>("visible");
        // Most rows give only name, kind and bounds: the text defaults to empty, the fill to black
        // and visibility to shown.
        auto row = [](const char* name, const char* kind, QRect bounds, const char* text = "",
                      TColor fill = clBlack, bool visible = true) {
            QTest::newRow(name) << QString(name) << QString(kind) << bounds << QString(text) << fill
                                << visible;
        };
        row("Shape1", "TShape", {72, 274, 40, 30}, "", clBlack);
        row("Shape2", "TShape", {120, 274, 40, 30}, "", clWhite);
        row("Shape3", "TShape", {168, 274, 40, 30}, "", clRed);
        row("Shape4", "TShape", {216, 274, 40, 30}, "", clGreen);
        row("Shape5", "TShape", {264, 274, 40, 30}, "", clBlue);
        row("Shape6", "TShape", {312, 274, 40, 30}, "", clYellow);
        row("Shape7", "TShape", {360, 274, 40, 30}, "", clPurple);
        row("Image1", "TImage", {24, 32, 377, 244});
        row("Button1", "TButton", {0, 0, 40, 33}, "CLEAR");
        row("ToggleBox1", "TToggleBox", {48, 0, 50, 33}, "ceruzka");
        row("ToggleBox2", "TToggleBox", {160, 0, 50, 33}, "stvorec");
        row("ToggleBox3", "TToggleBox", {216, 0, 50, 33}, "kruh");
        row("ToggleBox4", "TToggleBox", {272, 0, 50, 33}, "text");
        row("ToggleBox5", "TToggleBox", {0, 274, 34, 30}, "pero");
        row("ToggleBox6", "TToggleBox", {32, 274, 40, 30}, "vypln");
        // The text box starts hidden while still holding its default text.
        row("Memo1", "TMemo", {270, 32, 54, 37}, "Memo1", clBlack, false);
        row("ToggleBox7", "TToggleBox", {344, 0, 50, 33}, "guma");
        row("TrackBar1", "TTrackBar", {0, 32, 25, 240});
        row("ToggleBox8", "TToggleBox", {104, 0, 50, 33}, "ciara");
    }
    void eachControlOpensWithItsKindPlaceAndCaption() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, bounds);
        QFETCH(QString, text);
        QFETCH(TColor, fill);
        QFETCH(bool, visible);
        FormDriver driver;
        // Only direct children of the form count, so a control nested deeper under the same name
        // would fail here.
        auto* control = driver.form().findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(control);
        // Compares the exact class name, so a subclass of the expected kind does not pass.
        QCOMPARE(QString(control->metaObject()->className()), kind);
        QCOMPARE(control->geometry(), bounds);
        QCOMPARE(control->isVisible(), visible);
        // Buttons are checked by caption and the memo by its plain text; shapes have no text, so
        // their empty text column is never read.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) QCOMPARE(button->text(), text);
        if (auto* memo = qobject_cast<TMemo*>(control)) QCOMPARE(memo->toPlainText(), text);
        if (auto* shape = qobject_cast<TShape*>(control)) {
            // Renders the shape on its own. Its corner pixel is the outline and its centre the
            // fill; for a 40 × 30 shape that is pixel 20,15.
            const QImage face = shape->grab().toImage();
            QCOMPARE(face.pixel(0, 0), ToRgb(clBlack));                             // the outline
            QCOMPARE(face.pixel(face.width() / 2, face.height() / 2), ToRgb(fill)); // the fill
        }
    }

    void nineteenControlsInCreationOrder() {
        FormDriver driver;
        // Nineteen names, with the picture created after the seven swatches, which is why it
        // covers them where they overlap.
        QCOMPARE(ControlNames(driver.form()),
                 QStringList({"Shape1", "Shape2", "Shape3", "Shape4", "Shape5", "Shape6", "Shape7",
                              "Image1", "Button1", "ToggleBox1", "ToggleBox2", "ToggleBox3",
                              "ToggleBox4", "ToggleBox5", "ToggleBox6", "Memo1", "ToggleBox7",
                              "TrackBar1", "ToggleBox8"}));
    }

    // Where controls overlap, a press reaches the one on top.
    void pressReachesTheControlOnTop_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("receiver");
        // The picture spans rows 32 to 275 (32 + 244 − 1), so at rows 274 and 275 it lies over the
        // swatches and at row 276 a swatch is hit. The track bar ends at column 24 and covers the
        // picture's first column. Pero spans columns 0 to 33 and vypln starts at 32. CLEAR and the
        // tool buttons reach down to row 32.
        QTest::newRow("picture over Shape1, first row") << QPoint(80, 274) << "Image1";
        QTest::newRow("picture over Shape7, second row") << QPoint(400, 275) << "Image1";
        QTest::newRow("Shape1 below the picture") << QPoint(80, 276) << "Shape1";
        QTest::newRow("Shape7 below the picture") << QPoint(399, 276) << "Shape7";
        QTest::newRow("track bar over the picture's first column")
            << QPoint(24, 100) << "TrackBar1";
        QTest::newRow("picture beside the track bar") << QPoint(25, 100) << "Image1";
        QTest::newRow("pero alone") << QPoint(31, 290) << "ToggleBox5";
        QTest::newRow("vypln over pero, column 32") << QPoint(32, 290) << "ToggleBox6";
        QTest::newRow("vypln over pero, column 33") << QPoint(33, 290) << "ToggleBox6";
        QTest::newRow("CLEAR over the picture's corner") << QPoint(30, 32) << "Button1";
        QTest::newRow("tool buttons over the picture's top row") << QPoint(60, 32) << "ToggleBox1";
        QTest::newRow("picture below the tool buttons") << QPoint(60, 33) << "Image1";
    }
    void pressReachesTheControlOnTop() {
        QFETCH(QPoint, at);
        QFETCH(QString, receiver);
        FormDriver driver;
        PressWitness witness(&driver.form());
        // Window coordinates, not picture coordinates, since the point may lie on any control.
        driver.ClickAtWindow(at);
        QCOMPARE(witness.receiver, receiver);
    }

    void textBoxLiesOverThePicture() {
        FormDriver driver;
        TForm1& form = driver.form();
        // With the text tool down, the drag is expected to open the text box over the box it
        // outlines; the click then lands inside that box.
        driver.Click(form.ToggleBox4);
        driver.Drag({{100, 50}, {200, 100}});
        PressWitness witness(&form);
        driver.ClickAtWindow(driver.OnWindow({150, 75}));
        QCOMPARE(witness.receiver, QString("Memo1"));
    }

    void itOpensWhiteWithNothingChosenAndTheFocusOnClear() {
        FormDriver driver;
        TForm1& form = driver.form();
        QCOMPARE(driver.Bitmap().size(), QSize(377, 244));
        QCOMPARE(driver.Count(ToRgb(clWhite)), 377 * 244);
        for (TToggleBox* button : form.findChildren<TToggleBox*>())
            QVERIFY2(!button->Checked(), qPrintable(button->objectName()));
        QVERIFY(!form.Memo1->isVisible());
        // Position 1 is the top of the track bar.
        QCOMPARE(form.TrackBar1->Position(), 1);
        QCOMPARE(QApplication::focusWidget(), form.Button1);
    }

    // Every caption fits inside its button, at least 3 pixels from each side and within
    // the style's room for a label, with the default font and with a large desktop font.
    void captionsFitTheirButtons_data() {
        QTest::addColumn<int>("desktopPointSize"); // 0: Qt's default
        QTest::newRow("default font") << 0;
        QTest::newRow("large desktop font") << 16;
    }
    void captionsFitTheirButtons() {
        QFETCH(int, desktopPointSize);
        // The application font is saved and restored afterwards; the inner block destroys the form
        // before the restore, so the font change reaches only this test's form.
        const QFont before = QApplication::font();
        if (desktopPointSize) QApplication::setFont(QFont("DejaVu Sans", desktopPointSize));
        {
            FormDriver driver;
            const auto buttons = driver.form().findChildren<TButton*>();
            // Nine buttons is CLEAR plus the eight toggle boxes, which findChildren therefore
            // finds as TButton too.
            QCOMPARE(buttons.size(), 9);
            for (const TButton* button : buttons) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                const QRect label =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                // tightBoundingRect measures the inked pixels of the caption, not its advance
                // width, so it is the smallest room the text can need.
                const QRect ink = QFontMetrics(button->font()).tightBoundingRect(button->text());
                const QString what = button->text() + QString(": %1 px of ink in %2 px, label %3")
                                                          .arg(ink.width())
                                                          .arg(button->width())
                                                          .arg(label.width());
                // Three pixels on each side: a 50 pixel toggle box allows at most 44 pixels of
                // ink.
                QVERIFY2(ink.width() + 2 * 3 <= button->width(), qPrintable(what));
                QVERIFY2(ink.width() <= label.width(), qPrintable(what));
                QVERIFY2(ink.height() + 2 * 3 <= button->height(), qPrintable(what));
            }
        }
        QApplication::setFont(before);
    }

    // 1 at the top, 20 at the bottom: a click on the lower part of the groove steps
    // towards 20, the keys move by 1 and 2, and it never leaves 1 to 20.
    void keysMoveTheTrackBarWithinOneToTwenty_data() {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<int>("position");
        QTest::newRow("Down") << QList<Qt::Key>{Qt::Key_Down} << 2;
        QTest::newRow("Page Down") << QList<Qt::Key>{Qt::Key_PageDown} << 3;
        QTest::newRow("Page Down, Up") << QList<Qt::Key>{Qt::Key_PageDown, Qt::Key_Up} << 2;
        // End goes to 20, then Page Up steps back by 2 to 18.
        QTest::newRow("End, Page Up") << QList<Qt::Key>{Qt::Key_End, Qt::Key_PageUp} << 18;
        // At 1, both Up and Page Up are held at the lower limit.
        QTest::newRow("Up at the top") << QList<Qt::Key>{Qt::Key_Up, Qt::Key_PageUp} << 1;
        QTest::newRow("Down at the bottom") << QList<Qt::Key>{Qt::Key_End, Qt::Key_Down} << 20;
        QTest::newRow("Right, like Down") << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Right} << 3;
        QTest::newRow("Left, like Up") << QList<Qt::Key>{Qt::Key_End, Qt::Key_Left} << 19;
        QTest::newRow("Left at the top") << QList<Qt::Key>{Qt::Key_Left} << 1;
        QTest::newRow("Right at the bottom") << QList<Qt::Key>{Qt::Key_End, Qt::Key_Right} << 20;
    }
    void keysMoveTheTrackBarWithinOneToTwenty() {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(int, position);
        FormDriver driver;
        TTrackBar* bar = driver.form().TrackBar1;
        bar->setFocus();
        for (Qt::Key key : keys)
            QTest::keyClick(driver.window(), key);
        QCOMPARE(bar->Position(), position);
    }
    // The wheel over the track bar: turned towards the user it moves towards 20 as Down does,
    // tilted right it moves as Right does (towards 20), tilted left as Left (towards 1). A
    // notch moves it by the desktop's lines per notch, at most a page (2).
    void trackBarWheel_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("position");
        QTest::newRow("turned down") << 10 << QPoint(0, -120) << 1 << 11;
        QTest::newRow("turned up") << 10 << QPoint(0, 120) << 1 << 9;
        QTest::newRow("tilted right") << 10 << QPoint(-120, 0) << 1 << 11;
        QTest::newRow("tilted left") << 10 << QPoint(120, 0) << 1 << 9;
        QTest::newRow("tilted right, 3 lines") << 10 << QPoint(-120, 0) << 3 << 12;
        QTest::newRow("tilted left, 3 lines") << 10 << QPoint(120, 0) << 3 << 8;
        QTest::newRow("tilted right at the bottom") << 20 << QPoint(-120, 0) << 1 << 20;
        QTest::newRow("tilted left at the top") << 1 << QPoint(120, 0) << 1 << 1;
        QTest::newRow("half a tilt, twice") << 10 << QPoint(-60, 0) << 1 << 11;
    }
    void trackBarWheel() {
        QFETCH(int, from);
        QFETCH(QPoint, angle);
        QFETCH(int, lines);
        QFETCH(int, position);
        // The wheel setting is global; it is restored before the comparison, so a failing
        // comparison cannot leave it changed for later tests.
        const int linesBefore = QApplication::wheelScrollLines();
        QApplication::setWheelScrollLines(lines);
        FormDriver driver;
        TTrackBar* bar = driver.form().TrackBar1;
        bar->setValue(from);
        // Through the window, which hands it to the control under the pointer.
        const QPointF at(12, 150);
        // A full notch is 120; a smaller delta such as −60 is sent twice so the two halves add up
        // to one notch.
        const int notches = std::abs(angle.x() + angle.y()) < 120 ? 2 : 1;
        for (int i = 0; i < notches; ++i) {
            // Only the angle delta is given; the pixel delta is empty and the direction is not
            // inverted.
            QWheelEvent wheel(at, driver.window()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // Sent to the window, not to the bar, so that Qt's own routing picks the widget under
            // the pointer.
            QCoreApplication::sendEvent(driver.window(), &wheel);
        }
        QApplication::setWheelScrollLines(linesBefore);
        QCOMPARE(bar->Position(), position);
    }
    // A middle click puts the track bar at the value under the pointer.
    void trackBarRunsDownwardsOnScreen() {
        FormDriver driver;
        TTrackBar* bar = driver.form().TrackBar1;
        // Row 268 lies near the bottom of the groove and row 36 near its top, so the two clicks
        // reach the ends of the range, 20 and 1.
        driver.ClickAtWindow({12, 268}, Qt::MiddleButton);
        QCOMPARE(bar->Position(), 20);
        driver.ClickAtWindow({12, 36}, Qt::MiddleButton);
        QCOMPARE(bar->Position(), 1);
    }

    void tabOrder_data() {
        QTest::addColumn<bool>("textBoxShown");
        QTest::addColumn<QStringList>("order");
        // The list ends where it began, so the last Tab checks that the order wraps round to
        // CLEAR.
        const QStringList order{"Button1",    "ToggleBox1", "ToggleBox2", "ToggleBox3",
                                "ToggleBox4", "ToggleBox5", "ToggleBox6", "Memo1",
                                "ToggleBox7", "TrackBar1",  "ToggleBox8", "Button1"};
        QTest::newRow("text box shown") << true << order;
        QStringList withoutTextBox = order;
        // A hidden text box takes no focus, so Tab goes straight from vypln to guma.
        withoutTextBox.removeAll("Memo1");
        QTest::newRow("text box hidden") << false << withoutTextBox;
    }
    void tabOrder() {
        QFETCH(bool, textBoxShown);
        QFETCH(QStringList, order);
        FormDriver driver;
        // Visibility is set before focusing so that the tab chain reflects it.
        driver.form().Memo1->setVisible(textBoxShown);
        driver.form().Button1->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Starts at 1 because the first entry is where the focus already is.
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(driver.window(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void growingTheWindowMovesNothing() {
        FormDriver driver;
        TForm1& form = driver.form();
        QList<QRect> before;
        for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            before << control->geometry();
        form.resize(780, 700); // within the offscreen platform's 800 × 800 screen
        // QTRY_COMPARE waits, since the platform may apply the resize only after further events.
        QTRY_COMPARE(form.size(), QSize(780, 700));
        QList<QRect> after;
        for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            after << control->geometry();
        QCOMPARE(after, before);
        QCOMPARE(driver.Bitmap().size(), QSize(377, 244));
        driver.Click(form.ToggleBox8);
        // A line along row 10 to column 370; if growing the window had scaled the picture, its far
        // end would miss this pixel.
        driver.Drag({{10, 10}, {370, 10}});
        QCOMPARE(driver.Pixel(370, 10), ToRgb(clBlack)); // the picture still maps 1:1
    }
};

PAINT_TEST_MAIN(TestLayout)
#include "tst_layout.moc"
