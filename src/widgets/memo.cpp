#include "widgets/memo.h"

#include "widgets/windowed.h"

#include <QMimeData>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    PaintWholeRectangle(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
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
