#include "app/views/dashboard/activity/file_activity_watch.h"

#include "app/track_record/track_record_service.h"
#include "app/views/dashboard/activity/file_activity.h"

namespace vlx {

FileActivityWatch::FileActivityWatch(QObject* parent) : QObject(parent) {}

void FileActivityWatch::watch(TrackRecord* trackRecord, std::function<void()> redraw) {
    redraw_ = std::move(redraw);
    if (trackRecord == trackRecord_) return;
    disconnect(connection_);
    trackRecord_ = trackRecord;
    sorted_.reset();
    if (!trackRecord) return;
    connection_ = connect(trackRecord, &TrackRecord::entriesChanged, this, [this] {
        sorted_.reset();
        if (redraw_) redraw_();
    });
}

std::shared_ptr<const std::vector<TrackRecordEntry>> FileActivityWatch::newestFirstEntries() {
    if (!sorted_) {
        sorted_ = std::make_shared<const std::vector<TrackRecordEntry>>(
            trackRecord_ ? newestFirst(trackRecord_->entries()) : std::vector<TrackRecordEntry>{});
    }
    return sorted_;
}

}  // namespace vlx
