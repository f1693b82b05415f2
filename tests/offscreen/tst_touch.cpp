// A finger on the picture and the buttons, through the window as a touch screen's events come,
// and a touch the desktop takes back (a system gesture; the compositor's cancel), which must
// commit nothing: no figure, no text box, no button changed.
#include "support/formdriver.h"
#include "support/pixels.h"
#include "support/testmain.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

// How a touch ends: the finger lifted, or taken back by the desktop, which names the window
// it was in (as XInput does) or no window (as Wayland's cancel does).
enum class End { Lifted, TakenBackInWindow, TakenBackAnywhere };

class Finger {
public:
    explicit Finger(FormDriver& driver) : driver_(driver) {
        static QPointingDevice* const screen = QTest::createTouchDevice();
        device_ = screen;
    }
    void Down(QPoint window) {
        QTest::touchEvent(driver_.window(), device_).press(0, window);
        at_ = window;
    }
    void Move(QPoint window) {
        QTest::touchEvent(driver_.window(), device_).move(0, window);
        at_ = window;
    }
    void Finish(End end) {
        if (end == End::Lifted) {
            QTest::touchEvent(driver_.window(), device_).release(0, at_);
            return;
        }
        QWindow* in = end == End::TakenBackInWindow ? driver_.window() : nullptr;
        QWindowSystemInterface::handleTouchCancelEvent<QWindowSystemInterface::SynchronousDelivery>(
            in, device_);
    }
    // On the picture, in picture coordinates.
    void Drag(const QList<QPoint>& path, End end) {
        Down(driver_.OnWindow(path.front()));
        for (qsizetype i = 1; i < path.size(); ++i)
            Move(driver_.OnWindow(path[i]));
        Finish(end);
    }
    void Tap(QWidget* control, End end) {
        Down(control->mapTo(&driver_.form(), control->rect().center()));
        Finish(end);
    }

private:
    FormDriver& driver_;
    QPointingDevice* device_;
    QPoint at_;
};

QPoint InkFrom(const QImage& bitmap, int x, int y) {
    return bitmap.pixel(x, y) == kBlack ? QPoint(x, y) : QPoint(-1, -1);
}

constexpr int kPicture = 377 * 244;

} // namespace

Q_DECLARE_METATYPE(End)

class TestTouch : public QObject {
    Q_OBJECT
private slots:
    // A drag of the finger from 10,10 right to 60,10 and down to 60,60, with each tool. The
    // pen and fill are black, the pen 1 pixel wide: the pencil's two moves ink 51 + 50
    // pixels, whether the finger is lifted or the touch taken back; a line (51 pixels), a
    // filled rectangle (51 x 51) or a filled ellipse is placed only when the finger is lifted.
    void dragOnThePicture_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<End>("end");
        QTest::addColumn<int>("ink");
        QTest::addColumn<QPoint>("inked"); // a pixel the figure covers, or -1,-1 for none
        const struct {
            const char* name;
            const char* tool;
            int lifted;
            QPoint inked;
        } tools[] = {
            {"pencil", "ToggleBox1", 101, {60, 30}},
            {"line", "ToggleBox8", 51, {35, 35}},
            {"rectangle", "ToggleBox2", 51 * 51, {10, 60}},
            {"ellipse", "ToggleBox3", -1, {35, 35}},
        };
        for (const auto& t : tools) {
            QTest::addRow("%s, lifted", t.name) << t.tool << End::Lifted << t.lifted << t.inked;
            // What the pencil's moves drew stays: it was on the screen under the finger.
            const int kept = QString(t.tool) == "ToggleBox1" ? 101 : 0;
            const QPoint keptAt = kept ? t.inked : QPoint(-1, -1);
            QTest::addRow("%s, taken back in the window", t.name)
                << t.tool << End::TakenBackInWindow << kept << keptAt;
            QTest::addRow("%s, taken back anywhere", t.name)
                << t.tool << End::TakenBackAnywhere << kept << keptAt;
        }
    }
    void dragOnThePicture() {
        QFETCH(QString, tool);
        QFETCH(End, end);
        QFETCH(int, ink);
        QFETCH(QPoint, inked);
        FormDriver driver;
        driver.Click(driver.form().findChild<TToggleBox*>(tool));
        Finger finger(driver);
        finger.Drag({{10, 10}, {60, 10}, {60, 60}}, end);
        const int black = driver.Count(kBlack);
        if (ink >= 0)
            QCOMPARE(black, ink);
        else // a disc 51 across: less than its square, more than the square's inner diamond
            QVERIFY2(black > 51 * 51 / 2 && black < 51 * 51, qPrintable(QString::number(black)));
        QCOMPARE(black + driver.Count(kWhite), kPicture);
        if (inked.x() >= 0) QCOMPARE(InkFrom(driver.Bitmap(), inked.x(), inked.y()), inked);
        // The picture takes the next drag as usual, whatever became of this one.
        if (!driver.form().ToggleBox8->Checked()) driver.Click(driver.form().ToggleBox8);
        finger.Drag({{200, 100}, {300, 100}}, End::Lifted);
        QCOMPARE(driver.Pixel(250, 100), kBlack);
        QCOMPARE(driver.Count(kBlack), black + 101);
    }

    // A touch taken back ends the press it began: a release that comes to the picture later
    // without a press of its own places no figure and no text box from where the finger went
    // down. Such a release is sent straight to the picture, as tst_drawing's
    // releaseWithoutAnyPressDoesNothing sends one: through the window Qt 6.4 hands a release
    // only to the widget that had its press (or grabs the mouse), but a popup that swallowed a
    // press can leave its release to the picture.
    void aReleaseAfterATouchTakenBackPlacesNothing_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<End>("end");
        for (const auto& [name, tool] : {std::pair{"line", "ToggleBox8"},
                                         {"rectangle", "ToggleBox2"},
                                         {"ellipse", "ToggleBox3"},
                                         {"text box", "ToggleBox4"}}) {
            QTest::addRow("%s, taken back in the window", name) << tool << End::TakenBackInWindow;
            QTest::addRow("%s, taken back anywhere", name) << tool << End::TakenBackAnywhere;
        }
    }
    void aReleaseAfterATouchTakenBackPlacesNothing() {
        QFETCH(QString, tool);
        QFETCH(End, end);
        FormDriver driver;
        driver.Click(driver.form().findChild<TToggleBox*>(tool));
        Finger finger(driver);
        finger.Drag({{10, 10}, {60, 60}}, end);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 150), QPointF(200, 150),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(driver.form().Image1, &release);
        QCOMPARE(driver.Count(kWhite), kPicture);
        QVERIFY(!driver.form().Memo1->isVisible());
        // The mouse's own drag is taken as ever.
        driver.Drag({{100, 100}, {300, 200}});
        const bool textBox = tool == "ToggleBox4";
        QCOMPARE(driver.form().Memo1->isVisible(), textBox);
        if (!textBox) QCOMPARE(driver.Pixel(200, 150), kBlack); // the middle of each figure
    }

    // The text box is placed over the box dragged only when the finger is lifted.
    void aTextBoxIsPlacedOnlyWhenTheFingerIsLifted_data() {
        QTest::addColumn<End>("end");
        QTest::addColumn<bool>("shown");
        QTest::newRow("lifted") << End::Lifted << true;
        QTest::newRow("taken back in the window") << End::TakenBackInWindow << false;
        QTest::newRow("taken back anywhere") << End::TakenBackAnywhere << false;
    }
    void aTextBoxIsPlacedOnlyWhenTheFingerIsLifted() {
        QFETCH(End, end);
        QFETCH(bool, shown);
        FormDriver driver;
        driver.Click(driver.form().ToggleBox4);
        QVERIFY(!driver.form().Memo1->isVisible());
        Finger finger(driver);
        finger.Drag({{20, 30}, {80, 60}, {120, 90}}, end);
        QCOMPARE(driver.form().Memo1->isVisible(), shown);
        if (shown)
            QCOMPARE(driver.form().Memo1->geometry(),
                     QRect(driver.OnWindow({20, 30}), QSize(100, 60)));
        QCOMPARE(driver.Count(kWhite), kPicture);
    }

    // A finger put down on a button: lifted, it presses the button (a tool goes down, CLEAR
    // clears); taken back, the button comes up again as it was and nothing runs.
    void tapOnAButton_data() {
        QTest::addColumn<End>("end");
        QTest::addColumn<bool>("committed");
        QTest::newRow("lifted") << End::Lifted << true;
        QTest::newRow("taken back in the window") << End::TakenBackInWindow << false;
        QTest::newRow("taken back anywhere") << End::TakenBackAnywhere << false;
    }
    void tapOnAButton() {
        QFETCH(End, end);
        QFETCH(bool, committed);
        FormDriver driver;
        TForm1& form = driver.form();
        Finger finger(driver);
        // kruh, while the pencil is down
        driver.Click(form.ToggleBox1);
        finger.Tap(form.ToggleBox3, end);
        QCOMPARE(form.ToggleBox3->Checked(), committed);
        QCOMPARE(form.ToggleBox1->Checked(), !committed);
        QVERIFY(!form.ToggleBox3->isDown());
        // kruh again: a lifted finger sets it up
        if (!form.ToggleBox3->Checked()) driver.Click(form.ToggleBox3);
        QVERIFY(form.ToggleBox3->Checked());
        finger.Tap(form.ToggleBox3, end);
        QCOMPARE(form.ToggleBox3->Checked(), !committed);
        // CLEAR over a drawn line
        driver.Click(form.ToggleBox8);
        driver.Drag({{10, 100}, {110, 100}});
        QCOMPARE(driver.Count(kBlack), 101);
        finger.Tap(form.Button1, end);
        // (it fills with the fill colour the last press loaded: black)
        QCOMPARE(driver.Count(kBlack), committed ? kPicture : 101);
        QVERIFY(!form.Button1->isDown());
        // The buttons take the next touch as usual.
        finger.Tap(form.ToggleBox2, End::Lifted);
        QVERIFY(form.ToggleBox2->Checked());
    }
};

PAINT_TEST_MAIN(TestTouch)
#include "tst_touch.moc"
