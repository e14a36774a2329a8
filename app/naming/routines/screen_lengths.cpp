/*
 * Scales a length within bounds taken from the length itself: 100 at scale 3 gives 250.
 */
#include "app/naming/routines/screen_lengths.h"

#include <algorithm>

namespace vlx {

double scaleByHeight(double length, double heightScale) {
    // For a negative length the two products swap order, and std::clamp needs lower <= upper.
    const double lower = std::min(length * 0.5, length * 2.5);
    const double upper = std::max(length * 0.5, length * 2.5);
    return std::clamp(length * heightScale, lower, upper);
}

}  // namespace vlx
