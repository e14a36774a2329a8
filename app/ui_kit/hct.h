#pragma once

#include <QRgb>

namespace vlx {

// A colour in the HCT space: CAM16 hue (degrees) and chroma under the standard
// viewing conditions, with CIELAB L* as tone. Tonal palettes are built from a
// fixed hue and chroma, varying only the tone.
struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;
};

// The HCT coordinates of an opaque sRGB colour (alpha is ignored).
Hct hctFromRgb(QRgb rgb);

// The opaque sRGB colour of that hue and chroma at L* = tone. When the chroma
// cannot be reached inside sRGB at that tone, it is reduced to the most that
// sRGB allows for that hue; the tone is always kept.
QRgb rgbFromHct(double hue, double chroma, double tone);

// CIE relative luminance Y (0 to 100) and L* (0 to 100), each from the other.
double lstarFromY(double y);
double yFromLstar(double lstar);

}  // namespace vlx
