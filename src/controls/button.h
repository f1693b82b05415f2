#pragma once

#include "controls/events.h"

#include <QFont>
#include <QPushButton>

// The buttons have fixed sizes, so their captions have a font chosen for those sizes, not
// the desktop's: every caption fits inside its button with room to spare on both sides,
// whatever font the desktop uses. A size in pixels grows with the screen's scale.
inline QFont CaptionFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

// A push button; OnClick runs when it is pressed. A touch on it that the desktop takes back
// lets it up as a press dragged off it does, with no click.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent) : TButton(parent, RaisesOnClick::OnPress) {}

    TNotifyEvent OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!TakenBack(event)) return QPushButton::mouseReleaseEvent(event);
        const QPointF off(-1, -1); // outside every button
        QMouseEvent away(event->type(), off, mapTo(window(), off), mapToGlobal(off),
                         event->button(), event->buttons(), event->modifiers(),
                         event->pointingDevice());
        QPushButton::mouseReleaseEvent(&away);
        event->accept();
    }

    // A button that stays down raises OnClick with each change of state instead.
    enum class RaisesOnClick { OnPress, Itself };
    TButton(QWidget* parent, RaisesOnClick raises) : QPushButton(parent) {
        // A windowed control, as a native one is: it paints the whole of its rectangle, so nothing
        // beneath it (the picture) shows through, and a change beneath it needs no repaint of it.
        setAutoFillBackground(true);
        setFont(CaptionFont());
        if (raises == RaisesOnClick::OnPress)
            connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
    }
};
