#include "app/browse/duplicate_paths.h"

namespace vlx {

// Replaces the index and emits changed() only when the new one differs.
void DuplicatePaths::setIndex(DuplicatesIndex index) {
    if (index == index_) return;
    index_ = std::move(index);
    Q_EMIT changed();
}

}  // namespace vlx
