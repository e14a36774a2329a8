#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Words of the missing-entries screens, by count.

// The Missing files list's headline; `someUnlisted` when entries were left
// out because their folders can't be reached.
QString missingListHeadline(int listed, bool someUnlisted);
// The headline when the library could not be read, so nothing can be said
// about missing files either way.
QString missingListFailedText(const QString& error);
// The warning on entries left out: the sentence on their folders and why.
QString missingUnlistedText(const QString& unlistedSentence);

// The question before entries are removed at once.
struct MissingRemovalQuestion {
    QString title;
    QString body;
};
MissingRemovalQuestion removeMissingQuestion(int count);
// "Removed <n> missing entry/entries".
QString removedMissingNotice(int removed);

// The banner over missing entries that are not scheduled yet.
QString missingBannerTitle(int unscheduled);
QString missingBannerBody(int unscheduled, int scheduled);
QString missingBannerRemoveLabel(int unscheduled);

// The question before every unscheduled entry is scheduled for removal.
struct ScheduleAllQuestion {
    QString title;
    QString body;
    QString confirmLabel;
};
ScheduleAllQuestion scheduleAllMissingQuestion(int unscheduled);
// "<n> entry/entries scheduled for removal in 15 days" and its body.
QString scheduledForRemovalTitle(int scheduled);
QString scheduledForRemovalBody();

}  // namespace vlx
