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
bool HasData(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}
} // namespace

bool TMemo::canInsertFromMimeData(const QMimeData* source) const {
    return HasData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (HasData(source)) QPlainTextEdit::insertFromMimeData(source);
}
