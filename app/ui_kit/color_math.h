#pragma once

#include <QColor>

namespace vlx {

// A colour in HSL: hue in degrees (0 for greys), saturation, lightness and
// alpha from 0 to 1. Computed in doubles so that small lightness steps keep
// their precision.
struct Hsl {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
    double alpha = 1;
};

// The colour that "#RRGGBB" (or "#AARRGGBB") text names; invalid for other text.
QColor colorFromHex(const char* hex);

Hsl hslOf(const QColor& colour);
QColor colorFromHsl(const Hsl& hsl);

// The colour with its HSL lightness raised by `amount`, the amount kept within
// -0.045 to 0.045 and the lightness within 0 to 1; hue, saturation and
// opacity stay.
QColor shiftLightness(const QColor& colour, double amount);

// Relative luminance as WCAG defines it for sRGB.
double relativeLuminance(const QColor& colour);

// WCAG contrast ratio of two colours, 1 (the same) to 21 (black on white),
// whichever is the lighter.
double contrastRatio(const QColor& one, const QColor& other);

// Text colour that reads on a fill: #111111 on light fills, white on dark.
QColor textColorOn(const QColor& fill);

// Channel-wise linear blend from `from` towards `to` (weight 0 gives `from`).
QColor blendColors(const QColor& from, const QColor& to, double weight);

// The same colour with another opacity.
QColor withOpacity(const QColor& colour, double opacity);

}  // namespace vlx
