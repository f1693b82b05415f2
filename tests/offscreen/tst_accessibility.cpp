// What assistive technology sees of the window: every control's name, role, description
// and state, in one table with the keyboard order, and the swatches pressed without a mouse.
#include "support/formdriver.h"
#include "support/testmain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QTest>

namespace {

struct Expected {
    const char* control;
    QAccessible::Role role;
    const char* name;
    const char* describes; // a word the description must hold
    int tab;               // -1: not reached with Tab
};

// In the order assistive technology gives them: the order Tab visits them, then the
// controls it does not reach in the order they were made (which sets their stacking).
// Qt presents a push button that stays down as a check box, with its checked state.
// clang-format off
const Expected kControls[] = {
    {"Button1",    QAccessible::Button,       "CLEAR",     "fill colour",  0},
    {"ToggleBox1", QAccessible::CheckBox,     "ceruzka",   "Pencil",       1},
    {"ToggleBox2", QAccessible::CheckBox,     "stvorec",   "Rectangle",    2},
    {"ToggleBox3", QAccessible::CheckBox,     "kruh",      "Ellipse",      3},
    {"ToggleBox4", QAccessible::CheckBox,     "text",      "Text box",     4},
    {"ToggleBox5", QAccessible::CheckBox,     "pero",      "pen colour",   5},
    {"ToggleBox6", QAccessible::CheckBox,     "vypln",     "fill colour",  6},
    {"Memo1",      QAccessible::EditableText, "text box",  "type",         7},
    {"ToggleBox7", QAccessible::CheckBox,     "guma",      "Eraser",       8},
    {"TrackBar1",  QAccessible::Slider,       "pen width", "Pen width",    9},
    {"ToggleBox8", QAccessible::CheckBox,     "ciara",     "Line",        10},
    {"Shape1",     QAccessible::Button,       "black",     "or both",     -1},
    {"Shape2",     QAccessible::Button,       "white",     "or both",     -1},
    {"Shape3",     QAccessible::Button,       "red",       "or both",     -1},
    {"Shape4",     QAccessible::Button,       "green",     "or both",     -1},
    {"Shape5",     QAccessible::Button,       "blue",      "or both",     -1},
    {"Shape6",     QAccessible::Button,       "yellow",    "or both",     -1},
    {"Shape7",     QAccessible::Button,       "purple",    "or both",     -1},
    {"Image1",     QAccessible::Graphic,      "picture",   "draw",        -1},
};
// clang-format on

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamedAndDescribed() {
        FormDriver driver;
        TForm1& form = driver.form();
        form.Memo1->show(); // so that the keyboard order passes through it
        QAccessibleInterface* window = Accessible(&form);
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window); // a frame, which screen readers announce
        QCOMPARE(window->childCount(), int(std::size(kControls)));
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            const Expected& expected = kControls[i];
            const QString control = child->object()->objectName();
            QCOMPARE(control, QString(expected.control));
            QCOMPARE(window->indexOfChild(child), i);
            QCOMPARE(child->role(), expected.role);
            QCOMPARE(child->text(QAccessible::Name), QString(expected.name));
            const QString description = child->text(QAccessible::Description);
            QVERIFY2(description.contains(expected.describes),
                     qPrintable(control + ": " + description));
            // The description is every control's tooltip too, but the picture's: a tooltip
            // there would cover the drawing.
            const auto* widget = static_cast<QWidget*>(child->object());
            QCOMPARE(widget->toolTip(), widget == form.Image1 ? QString() : description);
        }
        QStringList order;
        for (QWidget* w = form.Button1; order.size() < 12; w = w->nextInFocusChain())
            if (w->parentWidget() == &form && (w->focusPolicy() & Qt::TabFocus) && w->isVisible())
                order << w->objectName();
        QStringList expectedOrder(11);
        for (const Expected& e : kControls)
            if (e.tab >= 0) expectedOrder[e.tab] = e.control;
        QCOMPARE(order.mid(0, 11), expectedOrder);
        QCOMPARE(order.last(), QString("Button1")); // and round again
    }

    // Whatever a control is made of inside is named too: a screen reader walking into the
    // text box meets no unnamed parts.
    void noPartOfAControlIsUnnamed() {
        FormDriver driver;
        driver.form().Memo1->show();
        QList<QAccessibleInterface*> parts;
        QAccessibleInterface* window = Accessible(&driver.form());
        for (int i = 0; i < window->childCount(); ++i)
            parts << window->child(i);
        while (!parts.isEmpty()) {
            QAccessibleInterface* part = parts.takeFirst();
            QVERIFY2(!part->text(QAccessible::Name).isEmpty(),
                     qPrintable(QString("a part of %1 (%2 %3) has no name")
                                    .arg(part->parent()->object()->objectName(),
                                         part->object()->metaObject()->className(),
                                         part->object()->objectName())));
            for (int i = 0; i < part->childCount(); ++i)
                parts << part->child(i);
        }
    }

    void toggleButtonsReportTheirState() {
        FormDriver driver;
        TForm1& form = driver.form();
        for (TToggleBox* button : form.findChildren<TToggleBox*>()) {
            const QAccessible::State state = Accessible(button)->state();
            QVERIFY(state.checkable);
            QVERIFY(!state.checked);
        }
        driver.Click(form.ToggleBox3);
        QVERIFY(Accessible(form.ToggleBox3)->state().checked);
        driver.Click(form.ToggleBox7);
        QVERIFY(Accessible(form.ToggleBox7)->state().checked);
        QVERIFY(Accessible(form.ToggleBox1)->state().checked);
        QVERIFY(!Accessible(form.ToggleBox3)->state().checked);
    }

    void trackBarReportsItsValue() {
        FormDriver driver;
        QAccessibleValueInterface* value = Accessible(driver.form().TrackBar1)->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 1);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 20);
        driver.Key(driver.form().TrackBar1, Qt::Key_PageDown);
        QCOMPARE(value->currentValue().toInt(), 3);
    }

    // What a screen reader does with each control, and what the program does afterwards:
    // pero and a tool toggled by their actions, a swatch pressed, the width set as a value,
    // then the next line's colour and width.
    void everyActionDoesWhatTheControlDoes() {
        FormDriver driver;
        TForm1& form = driver.form();
        auto act = [](QWidget* control, const QString& action) {
            QAccessibleActionInterface* actions = Accessible(control)->actionInterface();
            QVERIFY2(actions && actions->actionNames().contains(action),
                     qPrintable(control->objectName() + " offers no " + action));
            actions->doAction(action);
        };
        auto lineAt = [&](int y) {
            driver.Drag({{20, y}, {300, y}});
            return driver.Pixel(150, y);
        };
        const QString toggle = QAccessibleActionInterface::toggleAction();
        const QString press = QAccessibleActionInterface::pressAction();
        act(form.ToggleBox5, toggle); // pero down
        QVERIFY(Accessible(form.ToggleBox5)->state().checked);
        act(form.Shape3, press);      // red
        act(form.ToggleBox8, toggle); // the line tool
        QVERIFY(form.ToggleBox8->Checked());
        QCOMPARE(lineAt(20), ToRgb(clRed));
        act(form.ToggleBox5, toggle); // pero up: swatches leave the pen alone
        QVERIFY(!Accessible(form.ToggleBox5)->state().checked);
        act(form.Shape5, press);
        QCOMPARE(lineAt(40), ToRgb(clRed));

        QAccessibleValueInterface* width = Accessible(form.TrackBar1)->valueInterface();
        width->setCurrentValue(10);
        QCOMPARE(form.TrackBar1->Position(), 10);
        lineAt(100);
        int rows = 0;
        for (int y = 80; y < 120; ++y)
            rows += driver.Pixel(150, y) == ToRgb(clRed);
        QCOMPARE(rows, 10);

        act(form.Button1, press); // CLEAR, with the fill colour never chosen: black
        QTRY_COMPARE(driver.Pixel(150, 100), ToRgb(clBlack)); // Qt animates the press
        act(form.ToggleBox1, QAccessibleActionInterface::setFocusAction());
        QCOMPARE(QApplication::focusWidget(), form.ToggleBox1);
    }

    // Without a mouse: choose red for the pen through the swatch's press action.
    void swatchCanBePressedWithoutAMouse() {
        FormDriver driver;
        TForm1& form = driver.form();
        driver.Key(form.ToggleBox5, Qt::Key_Space); // pero
        QAccessibleActionInterface* actions = Accessible(form.Shape3)->actionInterface();
        QVERIFY(actions);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        actions->doAction(QAccessibleActionInterface::pressAction());
        driver.Click(form.ToggleBox8);
        driver.Drag({{20, 20}, {200, 20}});
        QCOMPARE(driver.Pixel(100, 20), ToRgb(clRed));
    }
};

PAINT_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
