#include "accessibility.h"

#include "controls/shape.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The window as a frame, its controls in the order Tab visits them and then those Tab does
// not reach, in the order they were made: a screen reader walks them in the order the
// keyboard does, while the stacking, which the order of making sets, stays as it is.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QWidgetList children = Children();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(Children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    QWidgetList Children() const {
        const QWidget* form = widget();
        QWidgetList ordered;
        for (QWidget* next = form->nextInFocusChain(); next && next != form;
             next = next->nextInFocusChain())
            if (next->parentWidget() == form && (next->focusPolicy() & Qt::TabFocus))
                ordered << next;
        for (QObject* made : form->children())
            if (auto* control = qobject_cast<QWidget*>(made);
                control && !control->isWindow() && !ordered.contains(control))
                ordered << control;
        return ordered;
    }
};

// A swatch can be pressed: the keyboard cannot reach it, so this is how a user who does not
// use a mouse chooses a colour.
class ShapeAccessible : public QAccessibleWidget {
public:
    explicit ShapeAccessible(TShape* shape) : QAccessibleWidget(shape, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) static_cast<TShape*>(widget())->Press();
    }
};

// Asked for each class of a widget's, from its own up to QObject.
QAccessibleInterface* ProgramAccessible(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TForm")) return new FormAccessible(widget);
    if (className == QLatin1String("TImage"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == QLatin1String("TShape"))
        return new ShapeAccessible(static_cast<TShape*>(widget));
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    QAccessible::installFactory(ProgramAccessible);
}
