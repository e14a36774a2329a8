#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace vlx {

class TrackRecord;

// Keeps the file activity section in step with the Track Record while its
// dashboard view is shown: every list the Track Record publishes redraws.
class FileActivityWatch : public QObject {
    Q_OBJECT

public:
    explicit FileActivityWatch(QObject* parent = nullptr);

    // Watches `trackRecord` (once; a later call with another one moves the
    // watch) and calls `redraw` on each new list; replaces the last `redraw`.
    void watch(TrackRecord* trackRecord, std::function<void()> redraw);

    // The watched Track Record's entries newest first, sorted once per new
    // list rather than on every redraw of the dashboard; empty without one.
    std::shared_ptr<const std::vector<TrackRecordEntry>> newestFirstEntries();

private:
    QPointer<TrackRecord> trackRecord_;
    QMetaObject::Connection connection_;
    std::function<void()> redraw_;
    std::shared_ptr<const std::vector<TrackRecordEntry>> sorted_;
};

}  // namespace vlx
