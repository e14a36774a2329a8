#pragma once

#include <QSizeF>

namespace vlx {

// Design lengths are logical pixels for a 1280 x 720 window at 100 %. Every
// padding, gap, font and icon size passes through one of these operations so
// that it follows the window size and the user's UI scale factor, within fixed
// multiples of the design length.
struct ResponsiveScale {
    QSizeF size;          // logical size of the window's view
    double factor = 1.0;  // the user's UI scale factor

    double widthScale() const;
    double heightScale() const;
    // 70 % of the width scale and 30 % of the height scale: what text and
    // icon sizes follow.
    double blendedScale() const;

    // Paddings and gaps: width-led, 0.4x to 2.5x.
    double scaledSpacing(double v) const;
    // Width-led lengths: 0.5x to 2.5x.
    double scaleByWidth(double v) const;
    // Text and icon sizes: 70 % width, 30 % height, 0.5x to 2x.
    double scaleByBlend(double v) const;
    // Like scaleByBlend with a floor of 0.6x.
    double scaleByBlendFloor60(double v) const;
};

}  // namespace vlx
