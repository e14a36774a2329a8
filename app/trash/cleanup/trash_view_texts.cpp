/*
 * Turns trash entries, the retention and batch results into the texts of the Trash view. The
 * functions keep no state, and the current time is passed in, so the same input gives the same
 * days left. A row's deletion line chains `trashDaysLeft` into `daysLeftText`, while `batchReport`
 * turns a finished batch into either a success line or an error notice.
 */
#include "app/trash/cleanup/trash_view_texts.h"

#include "app/core/formatters.h"
#include "app/trash/trash_listing.h"

#include <QFileInfo>

#include <cmath>

namespace vlx {

QString countedWord(qsizetype count, const QString& word) {
    // Word and suffix are filled in by one call, so a "%" sequence inside the word is not taken
    // for a placeholder.
    return QStringLiteral("%1 %2%3").arg(count).arg(word, count == 1 ? QString() : QStringLiteral("s"));
}

qint64 totalTrashSize(const std::vector<TrashEntry>& entries) {
    qint64 total = 0;
    for (const TrashEntry& entry : entries) total += entry.sizeBytes;
    return total;
}

QString trashCountLine(const std::vector<TrashEntry>& entries) {
    if (entries.empty()) return QStringLiteral("Empty");
    return fileCountText(qsizetype(entries.size())) + QStringLiteral(" · ") + formatByteCount(totalTrashSize(entries));
}

QString trashRetentionLine(int retentionDays) {
    return QStringLiteral(
               "Files you delete from a library folder land here and are removed for good after %1. "
               "Change that in Settings → Storage & Backups.")
        .arg(countedWord(retentionDays, QStringLiteral("day")));
}

int trashDaysLeft(const QDateTime& deletedAt, int retentionDays, const QDateTime& now) {
    // The 64-bit factor keeps the seconds from overflowing an int at very long retentions.
    const QDateTime purgeStart = QDateTime(deletedAt.date(), QTime(0, 0)).addSecs(qint64{retentionDays} * 24 * 3600);
    // Deleted 10 June 15:00 with 7 days kept, the purge day starts 17 June 00:00. On 12 June at
    // 09:30 that is 110 whole hours away, 4.58 days, shown as 5. Less than one hour left counts as
    // 0.
    const qint64 hours = now.secsTo(purgeStart) / 3600;
    const auto days = static_cast<int>(std::ceil(static_cast<double>(hours) / 24.0));
    return std::max(days, 0);
}

QString daysLeftText(int daysLeft) {
    if (daysLeft <= 0) return QStringLiteral("purges today");
    return countedWord(daysLeft, QStringLiteral("day")) + QStringLiteral(" left");
}

QString trashOriginLine(const TrashEntry& entry) {
    if (entry.originalPath.isEmpty()) return QStringLiteral("Original location unknown");
    return QStringLiteral("From ") + QFileInfo(entry.originalPath).path();
}

QString trashDeletedLine(const TrashEntry& entry, int retentionDays, const QDateTime& now) {
    return QStringLiteral("Deleted %1 · %2 · %3")
        .arg(entry.deletedAt.date().toString(QStringLiteral("yyyy-MM-dd")), formatByteCount(entry.sizeBytes),
             daysLeftText(trashDaysLeft(entry.deletedAt, retentionDays, now)));
}

QString unknownOriginText(const TrashEntry& entry) {
    // Both values go in with one call: a file name containing "%2" would otherwise be filled with
    // the folder.
    return QStringLiteral("No record of where %1 came from — move it back by hand from %2.")
        .arg(entry.name(), QFileInfo(entry.path).path());
}

BatchReport batchReport(const CleanupBatchResult& result, const QString& verb, const QString& pastForm) {
    BatchReport report;
    const auto failed = result.failureReasons.size();
    if (failed == 0) {
        report.successText = QStringLiteral("%1 %2.").arg(pastForm, fileCountText(result.done));
        return report;
    }
    // The total is the items attempted, not those requested: a batch of 5 stopped after 3 with one
    // failure reads "1 of 3 files".
    report.title = QStringLiteral("%1 of %2 files could not be %3").arg(failed).arg(failed + result.done).arg(verb);
    if (result.done > 0) report.next = QStringLiteral("%1 %2. The rest are still here.").arg(pastForm).arg(result.done);
    report.detail = summarizeReasons(result.failureReasons);
    return report;
}

}  // namespace vlx
