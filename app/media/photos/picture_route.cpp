/*
 * Wraps an index at both ends of a list.
 */
#include "app/media/photos/picture_route.h"

namespace vlx {

int pagedIndex(int index, int delta, int count) {
    // An empty list gives 0 and avoids a division by zero.
    if (count <= 0) return 0;
    // The remainder keeps its sign: 0 - 1 over 5 is -1, then 4.
    return ((index + delta) % count + count) % count;
}

}  // namespace vlx
