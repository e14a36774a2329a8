#pragma once

namespace vlx {

// A design length multiplied by the window's height scale, kept between half
// and two and a half times the length, so a very short or very tall window
// neither squeezes a dialog to nothing nor stretches it past use.
double scaleByHeight(double length, double heightScale);

}  // namespace vlx
