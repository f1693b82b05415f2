#include "controls/memo.h"

#include <QApplication>
#include <QCursor>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // A windowed control, as a native one is: it paints the whole of its rectangle, so nothing
    // beneath it (the picture) shows through, and a change beneath it needs no repaint of it.
    setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    // The parts a screen reader finds inside: where the text is, and the scroll bars that Qt's
    // scroll area always makes (never shown here), each in a container of its own.
    viewport()->setAccessibleName(tr("text area"));
    for (auto [bar, name] : {std::pair{verticalScrollBar(), tr("vertical scroll bar")},
                             std::pair{horizontalScrollBar(), tr("horizontal scroll bar")}}) {
        bar->setAccessibleName(name);
        if (bar->parentWidget() != this) bar->parentWidget()->setAccessibleName(name);
    }
}

namespace {
// What a paste or a drop offers is asked of its source once: a clipboard or selection
// answers each question anew from the program that owns it, which may have quit since the
// last one. Plain text is all the box takes.
QString OfferedText(const QMimeData* source) {
    return source ? source->text() : QString();
}
} // namespace

bool TMemo::canInsertFromMimeData(const QMimeData* source) const {
    return !OfferedText(source).isEmpty();
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    const QString text = OfferedText(source);
    if (text.isEmpty()) return;
    QMimeData copy; // ours, so it cannot change under Qt's hands
    copy.setText(text);
    QPlainTextEdit::insertFromMimeData(&copy);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) FollowSelectionDrag();
    QPlainTextEdit::mouseMoveEvent(event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (!(event->buttons() & Qt::LeftButton) && selecting_) {
        selecting_ = false;
        qApp->removeEventFilter(this);
    }
}

// The scrolling timer's tick is where a lost release would otherwise go unnoticed.
void TMemo::timerEvent(QTimerEvent* event) {
    if (selecting_ && !DragCanGoOn())
        EndSelectionDrag();
    else
        QPlainTextEdit::timerEvent(event);
}

bool TMemo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove &&
        !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
        EndSelectionDrag();
    return QPlainTextEdit::eventFilter(watched, event);
}

void TMemo::FollowSelectionDrag() {
    if (selecting_) return;
    selecting_ = true;
    qApp->installEventFilter(this); // every move, wherever it goes, while the drag lasts
}

bool TMemo::DragCanGoOn() const {
    const QWindow* shown = window()->windowHandle();
    return isVisible() && isActiveWindow() && shown && shown->isExposed();
}

// As if the left button had been let go where the pointer is: the box keeps the selection
// made so far and stops scrolling.
void TMemo::EndSelectionDrag() {
    if (!selecting_) return;
    const QPointF at = viewport()->mapFromGlobal(QCursor::pos());
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}
