// What the window shows of the picture: every pixel of it that no control covers shows the
// bitmap, whatever changed and wherever the controls went, as soon as the event that changed
// it has been handled; the controls over its edges hide what lies beneath them, and a change
// beneath them does not repaint them.
#include "support/formdriver.h"
#include "support/pixels.h"
#include "support/testmain.h"

#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

// The window as it was last put on the screen, not a fresh rendering: the offscreen
// platform's screen is the window's backing store, what the last flush handed over. Read
// as it is now, with no pass of the event loop first, so an update() still waiting for its
// turn there is not on it yet.
QImage ShownNow(FormDriver& driver) {
    return driver.window()
        ->screen()
        ->grabWindow(driver.form().winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The window after one pass of the event loop: no timer has had a chance to run.
QImage Screen(FormDriver& driver) {
    QCoreApplication::processEvents();
    return ShownNow(driver);
}

// A mouse event at a picture point, handed to the window as the window system hands Qt one
// (QTest's way, so its idea of the buttons held stays right), but without the pass of the
// event loop that QTest makes after each: when this returns, the event's handlers have run
// and nothing else has.
void MouseNow(FormDriver& driver, QEvent::Type type, Qt::MouseButton button, QPoint picture) {
    using QTestPrivate::qtestMouseButtons;
    QWindow* window = driver.window();
    const QPoint at = driver.OnWindow(picture);
    QTest::lastMouseTimestamp += 1;
    if (type == QEvent::MouseButtonPress) qtestMouseButtons.setFlag(button, true);
    if (type == QEvent::MouseButtonRelease) qtestMouseButtons.setFlag(button, false);
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), qtestMouseButtons,
                        type == QEvent::MouseMove ? Qt::NoButton : button, type, {},
                        QTest::lastMouseTimestamp);
    if (type == QEvent::MouseButtonRelease)
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval; // no double click next
}

// The shown controls stacked above the picture that lie over part of it.
QList<QWidget*> ControlsOverThePicture(const TForm1& form) {
    QList<QWidget*> over;
    const QObjectList& children = form.children();
    for (qsizetype i = children.indexOf(form.Image1) + 1; i < children.size(); ++i) {
        auto* control = qobject_cast<QWidget*>(children[i]);
        if (control && control->isVisible() &&
            control->geometry().intersects(form.Image1->geometry()))
            over << control;
    }
    return over;
}

// Every pixel of the picture that no control covers shows the bitmap's pixel.
void VerifyScreenShowsTheBitmap(FormDriver& driver) {
    const QImage screen = Screen(driver);
    const TForm1& form = driver.form();
    QRegion inView(form.Image1->geometry());
    for (const QWidget* control : ControlsOverThePicture(form))
        inView -= control->geometry();
    const QPoint origin = form.Image1->pos();
    for (const QRect& area : inView)
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPoint at = QPoint(x, y) - origin;
                if (screen.pixel(x, y) != driver.Pixel(at.x(), at.y()))
                    QFAIL(qPrintable(QString("picture pixel (%1, %2) shows %3, the bitmap holds %4")
                                         .arg(at.x())
                                         .arg(at.y())
                                         .arg(screen.pixel(x, y), 8, 16)
                                         .arg(driver.Pixel(at.x(), at.y()), 8, 16)));
            }
}

// Makes the whole picture red: red fill, a press to take it up, CLEAR.
void FillRed(FormDriver& driver) {
    TForm1& form = driver.form();
    driver.Click(form.ToggleBox6);
    driver.Click(form.Shape3);
    driver.Click(form.ToggleBox6);
    driver.Press(Qt::LeftButton, {200, 100});
    driver.Release(Qt::LeftButton, {200, 100});
    driver.Click(form.Button1);
}

// Counts the paint events each watched control receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QList<QWidget*>& watched) {
        for (QWidget* widget : watched)
            widget->installEventFilter(this);
    }
    QHash<QObject*, int> paints;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
};

using Steps = std::function<void(FormDriver&)>;

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void controlsOverThePictureHideIt() {
        FormDriver driver;
        TForm1& form = driver.form();
        FillRed(driver);
        const QList<QWidget*> over = ControlsOverThePicture(form);
        QStringList names;
        for (const QWidget* control : over)
            names << control->objectName();
        QCOMPARE(names, QStringList({"Button1", "ToggleBox1", "ToggleBox2", "ToggleBox3",
                                     "ToggleBox4", "ToggleBox5", "ToggleBox6", "ToggleBox7",
                                     "TrackBar1", "ToggleBox8"}));
        const QImage screen = Screen(driver);
        for (const QWidget* control : over) {
            const QRect beneath = control->geometry() & form.Image1->geometry();
            for (int y = beneath.top(); y <= beneath.bottom(); ++y)
                for (int x = beneath.left(); x <= beneath.right(); ++x)
                    if (screen.pixel(x, y) == kRed)
                        QFAIL(qPrintable(QString("the picture shows through %1 at (%2, %3)")
                                             .arg(control->objectName())
                                             .arg(x)
                                             .arg(y)));
        }
        VerifyScreenShowsTheBitmap(driver);
    }

    void changesBeneathTheControlsLeaveThemUnpainted() {
        FormDriver driver;
        TForm1& form = driver.form();
        Screen(driver); // let the first paints happen
        const QList<QWidget*> over = ControlsOverThePicture(form);
        form.Image1MouseDown(Qt::LeftButton, {}, 10, 10); // loads the black fill
        PaintCounter counter(over);
        form.Button1Click(); // the whole picture changes, and nothing else
        QCOMPARE(Screen(driver).pixel(form.Image1->pos() + QPoint(200, 100)), kBlack);
        VerifyScreenShowsTheBitmap(driver);
        for (QWidget* control : over)
            QVERIFY2(counter.paints.value(control) == 0, qPrintable(control->objectName()));
    }

    // Each change is on the screen once its event has been handled, before the event loop
    // runs again: nothing waits for a frame or for the loop's next pass, not even a change
    // that comes right after another. Each row's last event is handed over with MouseNow.
    void aChangeIsShownAtOnce_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QPoint>("changed"); // a picture pixel the last change turns black
        QTest::newRow("the next pencil motion") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox1);
            d.Press(Qt::LeftButton, {100, 100});
            d.Move({140, 100});
            QCoreApplication::processEvents();
            MouseNow(d, QEvent::MouseMove, Qt::NoButton, {140, 140});
        }) << QPoint(140, 120);
        QTest::newRow("the next line") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox8);
            d.Drag({{50, 50}, {150, 150}});
            QCoreApplication::processEvents();
            d.Press(Qt::LeftButton, {50, 150});
            d.Move({150, 50});
            MouseNow(d, QEvent::MouseButtonRelease, Qt::LeftButton, {150, 50});
        }) << QPoint(75, 125);
        QTest::newRow("an ellipse after a line") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox8);
            d.Drag({{50, 50}, {150, 150}});
            d.Click(d.form().ToggleBox3);
            d.Press(Qt::LeftButton, {200, 50});
            d.Move({300, 150});
            MouseNow(d, QEvent::MouseButtonRelease, Qt::LeftButton, {300, 150});
        }) << QPoint(250, 100);
        QTest::newRow("CLEAR after a line") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox8);
            d.Drag({{50, 50}, {150, 150}});
            const QWidget* clear = d.form().Button1;
            const QPoint onClear = clear->geometry().center() - d.form().Image1->pos();
            MouseNow(d, QEvent::MouseButtonPress, Qt::LeftButton, onClear);
            MouseNow(d, QEvent::MouseButtonRelease, Qt::LeftButton, onClear);
        }) << QPoint(300, 200);
    }
    void aChangeIsShownAtOnce() {
        QFETCH(Steps, steps);
        QFETCH(QPoint, changed);
        FormDriver driver;
        Screen(driver); // the first paints
        steps(driver);
        const QPoint at = changed + driver.form().Image1->pos();
        QCOMPARE(driver.Pixel(changed.x(), changed.y()), kBlack); // the change was made
        QCOMPARE(ShownNow(driver).pixel(at), kBlack);             // and it is on the screen
        VerifyScreenShowsTheBitmap(driver);
        QTest::mouseRelease(driver.window(), Qt::LeftButton); // a stroke left open ends
    }

    void screenShowsThePicture_data() {
        QTest::addColumn<Steps>("steps");
        QTest::newRow("a rectangle over all of it, edges included") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox2);
            d.Drag({{376, 243}, {-30, -40}});
        });
        QTest::newRow("a pencil stroke along its edges") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox1);
            d.Drag({{1, 1}, {376, 0}, {376, 243}, {0, 243}, {0, 0}});
        });
        QTest::newRow("a line where the text box was") << Steps([](FormDriver& d) {
            TForm1& form = d.form();
            d.Click(form.ToggleBox4);
            d.Drag({{100, 50}, {200, 100}});
            d.Click(form.ToggleBox8);
            d.Drag({{90, 40}, {210, 110}}); // under the text box
            Screen(d);                      // shown so
            d.Click(form.ToggleBox4);
            d.Drag({{250, 150}, {300, 200}}); // the text box moves away
            Screen(d);
            d.Click(form.ToggleBox8);
            d.Drag({{1, 1}, {376, 243}}); // through where it was, and under the track bar
        });
        QTest::newRow("CLEAR with the text box shown") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox4);
            d.Drag({{100, 50}, {200, 100}});
            d.Click(d.form().ToggleBox4); // no tool: the press before CLEAR leaves it there
            FillRed(d);                   // and CLEAR hides it
        });
        QTest::newRow("a line under the text box, shown later") << Steps([](FormDriver& d) {
            d.Click(d.form().ToggleBox4);
            d.Drag({{100, 50}, {200, 100}});
            d.Click(d.form().ToggleBox8);
            d.Drag({{90, 40}, {210, 110}});
            d.Click(d.form().ToggleBox4);
            d.Drag({{250, 150}, {300, 200}});
        });
    }
    void screenShowsThePicture() {
        QFETCH(Steps, steps);
        FormDriver driver;
        steps(driver);
        VerifyScreenShowsTheBitmap(driver);
    }
};

PAINT_TEST_MAIN(TestScreen)
#include "tst_screen.moc"
