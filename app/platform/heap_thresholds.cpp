#include "app/platform/heap_thresholds.h"

#include <malloc.h>

namespace vlx::platform {

namespace {
constexpr int kOwnMappingFromBytes = 2 * 1024 * 1024;
constexpr int kGiveBackTopAboveBytes = 4 * 1024 * 1024;
}  // namespace

void fixHeapThresholds() {
    // Setting either one turns the sliding thresholds off; both are set so
    // that neither keeps its start value by accident.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFromBytes);
    mallopt(M_TRIM_THRESHOLD, kGiveBackTopAboveBytes);
}

}  // namespace vlx::platform
