#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <algorithm>
#include <array>

// The swatches' colours as a pixel of the bitmap or the screen holds them, and pixel counts:
// shared by every suite, in the process and through the X server.
inline constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000,
                      kGreen = 0xFF008000, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                      kPurple = 0xFF800080;
inline constexpr std::array kSwatchColours{kBlack, kWhite, kRed, kGreen, kBlue, kYellow, kPurple};

inline bool IsSwatchColour(QRgb pixel) {
    return std::find(kSwatchColours.begin(), kSwatchColours.end(), pixel | 0xFF000000) !=
           kSwatchColours.end();
}

// How many pixels of the image are of this colour.
inline int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        count += int(std::count_if(row, row + image.width(),
                                   [&](QRgb pixel) { return (pixel | 0xFF000000) == colour; }));
    }
    return count;
}

// How many of these points of the image are not of this colour.
inline int CountOtherThan(const QImage& image, const QList<QPoint>& points, QRgb colour) {
    return int(std::count_if(points.begin(), points.end(), [&](QPoint point) {
        return (image.pixel(point) | 0xFF000000) != colour;
    }));
}
