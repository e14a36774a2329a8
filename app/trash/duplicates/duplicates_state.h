#pragma once

#include "app/trash/duplicates/duplicate_group.h"
#include "app/trash/duplicates/duplicate_recommendation.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

class DuplicateScanCache;

// What the Duplicates screen shows: the last scan, the scan flags and the
// progress of delete runs. A new value is published on every change.
struct DuplicatesState {
    std::optional<std::vector<DuplicateGroup>> groups;       // of the last scan
    std::map<int, DuplicateRecommendation> recommendations;  // by group position
    std::optional<QDateTime> lastScanTime;                   // when the last scan finished
    bool loading = false;                                    // the saved scan is being loaded
    bool scanning = false;                                   // a scan pass is running
    std::optional<QString> scanError;                        // of the last failed scan pass
    bool deleting = false;                                   // a delete run is running or waiting
    int done = 0;                                            // copies of the current run finished
    int total = 0;                                           // copies in the current run
    QString currentName;                                     // file name of the copy being deleted
    int waiting = 0;                                         // copies in queued runs not yet started
    QHash<QString, QString> busyTexts;                       // by group key

    bool operator==(const DuplicatesState&) const = default;
};

// The state with the groups, recommendations and scan time of the cache's
// last scan, everything else kept.
DuplicatesState applyCachedScan(DuplicatesState state, const DuplicateScanCache& cache);

}  // namespace vlx
