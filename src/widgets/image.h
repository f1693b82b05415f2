#pragma once

#include "widgets/canvas.h"
#include "widgets/events.h"

#include <QBasicTimer>
#include <QRegion>
#include <QVarLengthArray>
#include <QWidget>
#include <memory>

// The picture: shows its bitmap unscaled at its top-left corner and reports the mouse.
//
// A press of any button captures the mouse until every button is up again, so the moves
// and the release that follow reach the picture wherever the pointer goes. A release is
// reported only when it ends a press made on the picture. On a scaled screen the position
// reported is the picture pixel shown under the pointer.
//
// What the canvas draws is shown at most once per frame: a burst of drawing (a fast pencil
// stroke) costs one repaint per frame instead of one per mouse motion, and the screen is
// never more than a frame behind the bitmap.
//
// Only what is in view is repainted: the parts under opaque controls stacked above the
// picture (the buttons and the track bar over its edges) are left out.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);
    ~TImage() override;

    // The bitmap is made on first use, at the picture's size then, and keeps that size.
    TCanvas& Canvas();

    // How long a shown frame stays current; 0 repaints every change there and then.
    int FrameInterval = 16; // ms, a frame of a 60 Hz display

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Show(const QRect& area);
    void ShowInView(const QRect& area, bool now);
    const QRegion& InView(const QVarLengthArray<QWidget*, 16>& above);
    QVarLengthArray<QWidget*, 16> ControlsAbove() const;

    std::unique_ptr<TCanvas> canvas_;
    bool pressed_ = false;
    QBasicTimer frame_; // runs while the frame that was last shown is still current
    QRect pending_;     // drawn since then, to be shown when the frame ends

    // The picture less the opaque controls above it, and what that was worked out from:
    // the picture's own rectangle, then what each of those controls covers of it.
    QRegion inView_;
    QVarLengthArray<QRect, 16> coveredBy_;
};
