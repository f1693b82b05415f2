#pragma once

#include <QPlainTextEdit>

// An editable multi-line text box: wraps words, has no scroll bars, takes Enter as a new
// line and leaves Tab to move the focus on.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

protected:
    // A paste takes the text on offer once, as a copy of the program's own, and hands Qt only
    // that: asked again, the program that offered it may have quit, and Qt 6.4.2 takes the
    // first of what is then offered (nothing) unchecked (the xcb clipboard's conversion in
    // qxcbmime.cpp, reached from QPlainTextEdit::insertFromMimeData). Nothing on offer pastes
    // nothing.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

    // A selection dragged out of the box scrolls it on a timer until the button is let go.
    // Qt 6.4.2 stops that timer only at a release reaching the box (QWidgetTextControl's
    // mouse handling), and that release can be lost (the window unmapped or minimised while
    // the button is held), leaving the box scrolling, and laying out its whole text, for
    // ever. So the drag also ends at the timer's next tick once the box or its window is
    // hidden, covered up or deactivated, and at a move anywhere with the left button up.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowSelectionDrag();
    void EndSelectionDrag();
    bool DragCanGoOn() const;

    bool selecting_ = false; // moves with the left button held have reached the box
};
