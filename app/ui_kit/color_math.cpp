/*
 * Converts colours between RGB and HSL and builds the kit's lightness, contrast and blending
 * helpers on that. shiftLightness goes to HSL and back, while contrastRatio and textColorOn rest
 * on relativeLuminance. The functions keep no state and return new values.
 */
#include "app/ui_kit/color_math.h"

#include <algorithm>
#include <cmath>

namespace vlx {

QColor colorFromHex(const char* hex) {
    return QColor::fromString(QLatin1String(hex));
}

Hsl hslOf(const QColor& colour) {
    const double r = colour.redF();
    const double g = colour.greenF();
    const double b = colour.blueF();
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double delta = maximum - minimum;
    Hsl hsl;
    hsl.alpha = colour.alphaF();
    hsl.lightness = (maximum + minimum) / 2.0;
    // Greys leave here with hue and saturation 0; going on would divide by a delta of zero.
    if (delta <= 0.0) return hsl;
    if (maximum == r) {
        hsl.hue = 60.0 * std::fmod((g - b) / delta, 6.0);
    } else if (maximum == g) {
        hsl.hue = 60.0 * ((b - r) / delta + 2.0);
    } else {
        hsl.hue = 60.0 * ((r - g) / delta + 4.0);
    }
    // Reds that lean towards blue come out negative: red 1, green 0, blue 0.5 gives -30, which
    // becomes 330.
    if (hsl.hue < 0) hsl.hue += 360.0;
    const double spread = 1.0 - std::abs(2.0 * hsl.lightness - 1.0);
    hsl.saturation = spread > 0.0 ? std::clamp(delta / spread, 0.0, 1.0) : 0.0;
    return hsl;
}

// Expects a hue of 0 or more. Hue 210 with saturation and lightness 0.5 gives chroma 0.5, sector
// 3.5, secondary 0.25 and match 0.25, so red, green and blue are 0.25, 0.5 and 0.75.
QColor colorFromHsl(const Hsl& hsl) {
    const double chroma = (1.0 - std::abs(2.0 * hsl.lightness - 1.0)) * hsl.saturation;
    const double sector = std::fmod(hsl.hue, 360.0) / 60.0;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(sector, 2.0) - 1.0));
    const double match = hsl.lightness - chroma / 2.0;
    double r = 0, g = 0, b = 0;
    if (sector < 1) {
        r = chroma, g = secondary;
    } else if (sector < 2) {
        r = secondary, g = chroma;
    } else if (sector < 3) {
        g = chroma, b = secondary;
    } else if (sector < 4) {
        g = secondary, b = chroma;
    } else if (sector < 5) {
        r = secondary, b = chroma;
    } else {
        r = chroma, b = secondary;
    }
    // Rounding can carry a channel slightly past 0 or 1, which fromRgbF does not expect.
    auto unit = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(r + match), unit(g + match), unit(b + match), unit(hsl.alpha));
}

QColor shiftLightness(const QColor& colour, double amount) {
    Hsl hsl = hslOf(colour);
    hsl.lightness = std::clamp(hsl.lightness + std::clamp(amount, -0.045, 0.045), 0.0, 1.0);
    return colorFromHsl(hsl);
}

double relativeLuminance(const QColor& colour) {
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor& one, const QColor& other) {
    const double a = relativeLuminance(one);
    const double b = relativeLuminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor textColorOn(const QColor& fill) {
    // The threshold lies close to where both texts read equally well: at 0.1907 white has a
    // contrast of about 4.36 and #111111 about 4.33. Changing either text colour moves that point.
    return relativeLuminance(fill) > 0.1907 ? QColor(0x11, 0x11, 0x11) : QColor(0xFF, 0xFF, 0xFF);
}

// Opacity is blended like the other channels. The weight is used as given and belongs within 0 to
// 1; at 0.25 a channel going from 0.2 to 0.6 becomes 0.3.
QColor blendColors(const QColor& from, const QColor& to, double weight) {
    auto mix = [weight](float a, float b) { return static_cast<float>(a + (b - a) * weight); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

QColor withOpacity(const QColor& colour, double opacity) {
    QColor result = colour;
    result.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

}  // namespace vlx
