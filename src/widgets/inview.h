#pragma once

#include <QRect>
#include <QRegion>
#include <QVarLengthArray>
#include <optional>

class QWidget;

// What of a widget the controls stacked above it leave in view.
//
// The picture paints its changes straight into the window's backing store, past Qt's
// repaint, so it has to leave out itself what the controls over its edges (the buttons, the
// track bar, the text box when shown) cover. The same region, handed to an ordinary repaint,
// leaves Qt nothing to take away there; Qt's own taking away costs 20–40% of a
// picture-sized repaint, growing with each control over the area.
//
// The controls above are gathered on every call (a walk over the window's few children); the
// region is worked out again only when what they cover has changed: one of them, or the
// widget itself, has moved, been resized, shown or hidden.
class TInView {
public:
    explicit TInView(const QWidget* widget) : widget_(widget) {}

    // The part of an area of the widget (its own coordinates) that is in view. Nothing when
    // a control above that lets what is beneath show through lies over the area: that part
    // can only be shown by a repaint of everything there, through Qt.
    std::optional<QRegion> Of(const QRect& area);

private:
    const QWidget* widget_;
    QRegion inView_;                       // the widget less the opaque controls above it
    QVarLengthArray<QRect, 16> coveredBy_; // what that was worked out from
};
