#include "app/rename/naming/track_record_groups.h"

#include "app/core/count_text.h"

#include <QHash>

#include <algorithm>

namespace vlx {

std::vector<TrackRecordRow> groupTrackRecordBatches(const std::vector<TrackRecordEntry>& entries) {
    QHash<QString, int> batchSizes;
    for (const TrackRecordEntry& entry : entries) {
        if (!entry.batchId.value_or(QString()).isEmpty()) ++batchSizes[*entry.batchId];
    }
    std::vector<TrackRecordRow> rows;
    QHash<QString, std::size_t> groupRow;
    for (const TrackRecordEntry& entry : entries) {
        const QString batch = entry.batchId.value_or(QString());
        if (batch.isEmpty() || batchSizes.value(batch) < 2) {
            rows.push_back({std::nullopt, {entry}});
            continue;
        }
        if (!groupRow.contains(batch)) {
            groupRow.insert(batch, rows.size());
            rows.push_back({batch, {}});
        }
        rows[groupRow.value(batch)].entries.push_back(entry);
    }
    return rows;
}

std::optional<QString> trackRecordRemovalSummary(const std::vector<TrackRecordEntry>& group) {
    const bool removals = std::all_of(group.begin(), group.end(), [](const TrackRecordEntry& entry) {
        return entry.changeType == u"library_remove";
    });
    if (group.empty() || !removals) return std::nullopt;
    const QString count = groupDigits(static_cast<qint64>(group.size()));
    const bool ignored = std::any_of(group.begin(), group.end(), [](const TrackRecordEntry& entry) {
        return entry.newFileName == u"Removed and ignored";
    });
    if (ignored) return QStringLiteral("Removed and ignored ") + count + QStringLiteral(" items");
    return QStringLiteral("Removed ") + count + QStringLiteral(" items from the library");
}

}  // namespace vlx
