// Colours as the program stores them in its settings and form data:
// 0x00BBGGRR, red in the low byte and blue in the high byte.
#pragma once

#include <QColor>

using TColor = int;

inline constexpr TColor clBlack = 0;
inline constexpr TColor clRed = 255;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 8421504;       // 0x808080
inline constexpr TColor clSilver = 12632256;    // 0xC0C0C0
inline constexpr TColor clGreenNorm = 4892163;  // 0x4AA603: the green of the normal state

inline QColor ToQColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

inline TColor FromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}
