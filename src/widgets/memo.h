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
    // that: asked again, the program that offered it may have quit, and Qt 6.4 takes the
    // first of what is then offered (nothing) unchecked. Nothing on offer pastes nothing.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
