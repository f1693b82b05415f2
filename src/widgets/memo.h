#pragma once

#include <QPlainTextEdit>

// An editable multi-line text box: wraps words, has no scroll bars, takes Enter as a new
// line and leaves Tab to move the focus on.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);

protected:
    // A paste with nothing to paste (no program owns the clipboard or the selection) hands
    // these no data at all; Qt 6.4 would dereference it, so such a paste does nothing.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
