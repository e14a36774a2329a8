#include "app/views/dashboard/activity/file_activity_watch.h"

#include "app/rename/track_record/track_record_service.h"

namespace vlx {

FileActivityWatch::FileActivityWatch(QObject* parent) : QObject(parent) {}

void FileActivityWatch::watch(TrackRecord* trackRecord, std::function<void()> redraw) {
    redraw_ = std::move(redraw);
    if (trackRecord == trackRecord_) return;
    disconnect(connection_);
    trackRecord_ = trackRecord;
    if (!trackRecord) return;
    connection_ = connect(trackRecord, &TrackRecord::entriesChanged, this, [this] {
        if (redraw_) redraw_();
    });
}

}  // namespace vlx
