/*
 * Turns design lengths into lengths for the current window: each axis yields a clamped ratio to
 * the reference size, times the user's factor, and the length operations multiply by such a ratio,
 * then limit the result to multiples of the input.
 */
#include "app/ui_kit/responsive_scale.h"

#include <algorithm>

namespace vlx {
namespace {

constexpr double kReferenceWidth = 1280.0;
constexpr double kReferenceHeight = 720.0;

// The nearer limit when the value lies outside them. Negative lengths swap
// the limits; min/max keeps that well defined.
double limited(double value, double lowerLimit, double upperLimit) {
    return std::clamp(value, std::min(lowerLimit, upperLimit), std::max(lowerLimit, upperLimit));
}

}  // namespace

double ResponsiveScale::widthScale() const {
    // A width of 800 or less gives 0.625 and 1280 or more gives 1, so only the factor lifts the
    // scale above 1.
    return std::clamp(size.width(), 800.0, kReferenceWidth) / kReferenceWidth * factor;
}

double ResponsiveScale::heightScale() const {
    return std::clamp(size.height(), 500.0, kReferenceHeight) / kReferenceHeight * factor;
}

double ResponsiveScale::blendedScale() const {
    return 0.7 * widthScale() + 0.3 * heightScale();
}

double ResponsiveScale::scaledSpacing(double v) const {
    return limited(v * widthScale(), 0.4 * v, 2.5 * v);
}

double ResponsiveScale::scaleByWidth(double v) const {
    return limited(v * widthScale(), 0.5 * v, 2.5 * v);
}

double ResponsiveScale::scaleByBlend(double v) const {
    // At 800 x 500 and factor 1 the blend is about 0.646, so 10 becomes 6.46; at factor 0.5 the
    // lower limit holds it at 5.
    return limited(v * blendedScale(), 0.5 * v, 2.0 * v);
}

double ResponsiveScale::scaleByBlendFloor60(double v) const {
    return limited(v * blendedScale(), 0.6 * v, 2.0 * v);
}

}  // namespace vlx
