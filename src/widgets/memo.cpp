#include "widgets/memo.h"

#include "widgets/windowed.h"

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    PaintWholeRectangle(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
}
