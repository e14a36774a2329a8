/*
 * Swaps in a whole new selection and signals only real differences.
 */
#include "app/track_record/track_record_selection.h"

namespace vlx {

void TrackRecordSelection::replace(QSet<qint64> ids) {
    if (ids == ids_) return;
    ids_ = std::move(ids);
    Q_EMIT changed();
}

}  // namespace vlx
