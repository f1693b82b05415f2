#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where things are in the program's window, in its client coordinates at scale 1, as the
// tests in a real window server click them and read them back.

inline constexpr QSize kClientSize{401, 306};

// The middles of the buttons.
inline constexpr QPoint kClear{20, 16}, kPencil{73, 16}, kLine{129, 16}, kRectangle{185, 16},
    kEllipse{241, 16}, kText{297, 16}, kEraser{369, 16}, kPen{16, 289}, kFill{52, 289};
inline constexpr QPoint kTrackBarTop{8, 39}, kTrackBarBottom{8, 264};

constexpr QPoint Swatch(int index) {
    return {92 + 48 * (index - 1), 292};
} // Shape1..Shape7

inline constexpr QPoint kPicture{24, 32};
// The part of the picture that no control covers: right of the track bar, below the top
// buttons, above pero and vypln.
inline constexpr QRect kPictureInView{25, 33, 376, 241};

constexpr QPoint P(int x, int y) {
    return kPicture + QPoint(x, y);
} // a point on the picture

// Where the last swatch's purple shows: inside its one-pixel outline, below the picture's
// bottom row over it.
inline constexpr QRect kInsideLastSwatch{361, 276, 38, 27};
