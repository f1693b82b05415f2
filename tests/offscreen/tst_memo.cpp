// The text box's selection drag: dragged out of the box, it scrolls the box on a timer until
// the button is let go; when that release is lost, the scrolling must still end.
#include "support/formdriver.h"
#include "support/testmain.h"

#include <QAbstractEventDispatcher>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Counts the timer ticks a widget gets: the box's scrolling is its only timer.
class TickCounter : public QObject {
public:
    int ticks = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        ticks += event->type() == QEvent::Timer;
        return false;
    }
};

// Whether the box scrolls: Qt's text box scrolls a drag on a timer of the box's own, which it
// stops when the drag ends (QPlainTextEdit's autoScrollTimer, Qt 6.4). With the timer gone no
// tick can come; the row that goes on scrolling checks that the timer is there while it does.
bool Scrolling(QWidget* box) {
    return !QAbstractEventDispatcher::instance()->registeredTimers(box).isEmpty();
}

enum class Loss {
    None,
    BoxHidden,
    WindowHidden,
    WindowDeactivated,
    WindowUnexposed,
    MoveWithButtonUp
};

} // namespace

class TestMemo : public QObject {
    Q_OBJECT
private slots:
    void lostReleaseEndsTheScrolling_data() {
        QTest::addColumn<Loss>("loss");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("nothing lost: it scrolls") << Loss::None << true;
        QTest::newRow("CLEAR hides the box") << Loss::BoxHidden << false;
        QTest::newRow("the window is hidden") << Loss::WindowHidden << false;
        QTest::newRow("another window is activated") << Loss::WindowDeactivated << false;
        QTest::newRow("the window leaves the screen, shown and active")
            << Loss::WindowUnexposed << false;
        QTest::newRow("a move with the button up") << Loss::MoveWithButtonUp << false;
    }
    void lostReleaseEndsTheScrolling() {
        QFETCH(Loss, loss);
        QFETCH(bool, scrolls);
        FormDriver driver;
        TForm1& form = driver.form();
        form.ToggleBox4->SetChecked(true);
        driver.Drag({{100, 50}, {200, 100}});
        form.Memo1->setPlainText(QString("line\n").repeated(30));

        // Pressed in the box, dragged below it, where Qt scrolls it by the pointer's place.
        const QPoint inBox = form.Memo1->geometry().center();
        const QPoint below = form.Memo1->geometry().bottomLeft() + QPoint(10, 40);
        QTest::mousePress(driver.window(), Qt::LeftButton, {}, inBox);
        QCursor::setPos(form.mapToGlobal(below));
        QTest::mouseMove(driver.window(), below);
        TickCounter counter;
        form.Memo1->installEventFilter(&counter);
        QTRY_VERIFY2(counter.ticks > 0, "dragged out of the box, it scrolls");
        QVERIFY(Scrolling(form.Memo1));

        QWidget other;
        switch (loss) {
        case Loss::None:
            break;
        case Loss::BoxHidden:
            form.Button1->click();
            break;
        case Loss::WindowHidden:
            form.hide();
            break;
        case Loss::WindowDeactivated:
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            break;
        case Loss::WindowUnexposed:
            // Off the screen while still shown and active, as X11 leaves an unmapped or
            // minimised window until its focus has moved on (Qt waits 100 ms for that).
            // Qt takes the native window down and keeps the widgets shown; taking it down
            // also ends the window's activation at once, which the window system alone
            // would not have done, so it is given back.
            form.setAttribute(Qt::WA_DontShowOnScreen);
            // Given back as the window system gives it. Qt 6.5 deprecates this for
            // QWidget::activateWindow(), which asks the platform instead, and the offscreen
            // platform activates no window it does not show (requestActivateWindow in Qt
            // 6.8.2's qoffscreenwindow.cpp): with it, isActiveWindow() stayed false here.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(&form); // before the next tick can see it inactive
            QT_WARNING_POP
            QTRY_VERIFY(!driver.window()->isExposed());
            QVERIFY(form.isVisible() && form.Memo1->isVisible());
            QVERIFY(form.isActiveWindow());
            break;
        case Loss::MoveWithButtonUp: {
            QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), form.mapToGlobal(QPointF(5, 5)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(driver.window(), &move);
            break;
        }
        }
        if (scrolls) {
            counter.ticks = 0;
            QTRY_VERIFY2(counter.ticks > 0, "the drag goes on: it scrolls on");
            QVERIFY(Scrolling(form.Memo1));
        } else {
            // The drag has ended once the box's timer is gone: no tick can come after that.
            QTRY_VERIFY2(!Scrolling(form.Memo1), "the drag was lost, and the box scrolls on");
        }
        if (loss == Loss::WindowUnexposed) QVERIFY(form.isActiveWindow()); // and still is
        if (loss == Loss::None) QTest::mouseRelease(driver.window(), Qt::LeftButton, {}, below);
    }
};

PAINT_TEST_MAIN(TestMemo)
#include "tst_memo.moc"
