#pragma once

#include "controls/canvas.h"
#include "controls/events.h"

#include <QWidget>
#include <memory>

// The picture: shows its bitmap unscaled at its top-left corner and reports the mouse.
//
// A press of any button captures the mouse until every button is up again, so the moves
// and the release that follow reach the picture wherever the pointer goes. A release is
// reported only when it ends a press made on the picture, and not when the desktop takes the
// touch that made the press back: the stroke keeps what its moves drew, and nothing is placed
// at its end. On a scaled screen the position reported is the picture pixel shown under the
// pointer.
//
// What the canvas draws is on the screen as soon as the drawing operation returns: the ink
// stays under the pointer. A change is repainted there and then (Qt's synchronous repaint,
// which leaves out what the controls above cover and hands the result to the screen at
// once), not at the next turn of the event loop. On Wayland, where a change shows at the
// compositor's next repaint anyway, it is left to Qt's update(), which hands the compositor
// one buffer per repaint it asks for (its frame callbacks), as Qt's own drawing does.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    // The bitmap is made on first use, at the picture's size then, and keeps that size.
    TCanvas& Canvas();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Changed(const QRect& area); // of the bitmap

    std::unique_ptr<TCanvas> canvas_;
    bool pressed_ = false;
    bool repaintAtOnce_; // all but Wayland
};
