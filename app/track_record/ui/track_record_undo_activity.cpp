/*
 * Counts the undo runs at work in one object shared by all callers, and signals only when the
 * first begins or the last ends.
 */
#include "app/track_record/ui/track_record_undo_activity.h"

namespace vlx {

TrackRecordUndoActivity& TrackRecordUndoActivity::instance() {
    static TrackRecordUndoActivity activity;
    return activity;
}

void TrackRecordUndoActivity::begin() {
    if (++running_ == 1) Q_EMIT runningChanged(true);
}

void TrackRecordUndoActivity::end() {
    if (running_ > 0 && --running_ == 0) Q_EMIT runningChanged(false);
}

}  // namespace vlx
