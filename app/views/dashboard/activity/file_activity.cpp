#include "app/views/dashboard/activity/file_activity.h"

#include "app/core/path_style.h"

#include <algorithm>

namespace vlx {

ActivityKind activityKindOf(const QString& changeType) {
    if (changeType == QLatin1String("move_detected") || changeType == QLatin1String("move")) return ActivityKind::Move;
    if (changeType == QLatin1String("rename") || changeType == QLatin1String("smart_rename") ||
        changeType == QLatin1String("regex_rename"))
        return ActivityKind::Rename;
    return ActivityKind::Other;
}

std::vector<TrackRecordEntry> newestFirst(std::vector<TrackRecordEntry> entries) {
    // Entries of one moment keep the newer row (the higher id) first.
    std::stable_sort(entries.begin(), entries.end(), [](const TrackRecordEntry& a, const TrackRecordEntry& b) {
        if (a.changedAt != b.changedAt) return a.changedAt > b.changedAt;
        return a.id > b.id;
    });
    return entries;
}

FileActivity countActivity(const std::vector<TrackRecordEntry>& sorted, const QDateTime& now) {
    FileActivity activity;
    const QDateTime windowStart = now.addMSecs(-kActivityWindowMSecs);
    for (const TrackRecordEntry& entry : sorted) {
        if (!(entry.changedAt > windowStart)) continue;
        ++activity.windowTotal;
        switch (activityKindOf(entry.changeType)) {
            case ActivityKind::Move:
                ++activity.moves;
                break;
            case ActivityKind::Rename:
                ++activity.renames;
                break;
            case ActivityKind::Other:
                break;
        }
        if (entry.revertedAt) ++activity.undone;
    }
    return activity;
}

QString activityTitle(const TrackRecordEntry& entry) {
    if (entry.originalFileName == entry.newFileName) return entry.originalFileName;
    return entry.originalFileName + QStringLiteral(" \u2192 ") + entry.newFileName;
}

QString activityFolderOf(const QString& path) {
    // Rows recorded on Windows separate with either slash; POSIX names may hold "\".
    const int slash = pathStyleOf(path) == PathStyle::Windows
                          ? std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')))
                          : path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return path.left(1);
    return path.left(slash);
}

std::optional<QString> activityFolderLine(const TrackRecordEntry& entry) {
    if (entry.changeType != QLatin1String("move_detected")) return std::nullopt;
    return activityFolderOf(entry.sourcePath) + QStringLiteral(" \u2192 ") + activityFolderOf(entry.targetPath);
}

QString activityDate(const QDateTime& changedAt) {
    return changedAt.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString activityDetailLine(const TrackRecordEntry& entry) {
    const QString separator = QStringLiteral(" \u00B7 ");
    QString line = entry.changeType + separator + entry.source + separator + activityDate(entry.changedAt);
    if (entry.revertedAt) line += QStringLiteral(" (reverted)");
    return line;
}

QString fileActivityTotalText(std::size_t count) {
    return QStringLiteral("%1 total").arg(count);
}

QString fileActivityViewAllText(std::size_t count) {
    return QStringLiteral("View all (%1)").arg(count);
}

QString fileActivityDialogTitle(std::size_t count) {
    return QStringLiteral("File activity \u2014 %1 records").arg(count);
}

}  // namespace vlx
