#pragma once

#include <QPlainTextEdit>

// An editable multi-line text box: wraps words, has no scroll bars, takes Enter as a new
// line and leaves Tab to move the focus on.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);
};
