#pragma once

#include <QColor>
#include <cstdint>

// A colour as the form stores it: red in the low byte, then green, then blue.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clPurple = 0x800080;

constexpr QRgb ToRgb(TColor c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline QColor ToQColor(TColor c) {
    return QColor::fromRgb(ToRgb(c));
}
