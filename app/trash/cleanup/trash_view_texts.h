#pragma once

#include "app/trash/cleanup/cleanup_batch.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

struct TrashEntry;

// "<n> <word>" with an "s" unless n is 1.
QString countedWord(qsizetype count, const QString& word);

// The header's count line: "Empty", or "<n> file(s) · <size>".
QString trashCountLine(const std::vector<TrashEntry>& entries);
qint64 totalTrashSize(const std::vector<TrashEntry>& entries);
// The line under the header that says when trashed files go for good.
QString trashRetentionLine(int retentionDays);

// Whole days until the start of an entry's purge day, rounded up, never
// below 0: the deleted-at date's midnight plus `retentionDays` × 24 hours,
// less `now`, counted in whole hours.
int trashDaysLeft(const QDateTime& deletedAt, int retentionDays, const QDateTime& now);
// "3 days left", "1 day left", "purges today".
QString daysLeftText(int daysLeft);

// A row's second line: where the file came from, or that nobody knows.
QString trashOriginLine(const TrashEntry& entry);
// A row's third line: "Deleted <yyyy-MM-dd> · <size> · <days left>".
QString trashDeletedLine(const TrashEntry& entry, int retentionDays, const QDateTime& now);
// The banner of a restore that cannot know where the file belongs.
QString unknownOriginText(const TrashEntry& entry);

// How a finished batch is told: a success line for the banner, or an error
// notice (title, the next line when something was done, the reasons).
struct BatchReport {
    std::optional<QString> successText;
    QString title;
    std::optional<QString> next;
    QString detail;
};
BatchReport batchReport(const CleanupBatchResult& result, const QString& verb, const QString& pastForm);

}  // namespace vlx
