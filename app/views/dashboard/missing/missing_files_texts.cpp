/*
 * Words the dashboard's messages about library files missing on disk and about the result of a
 * Smart Purge. `missingFilesSummaryOf` counts the missing rows, and `missingFilesNoticeText` picks
 * one of three explanations from that summary, using `removalWhenText` when all rows are already
 * scheduled. `smartPurgeNoticeText` works on its own from the purge's counts. The current time is
 * passed in, so the same input gives the same wording.
 */
#include "app/views/dashboard/missing/missing_files_texts.h"

namespace vlx {
namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

}  // namespace

MissingRowsSummary missingFilesSummaryOf(const DashboardFigures& figures) {
    // Both lists are dereferenced without a check, so the figures must hold them, even if empty.
    return summarizeMissingRows(*figures.missingEpisodes, *figures.missingFilms);
}

QString removalWhenText(const std::optional<QDateTime>& removalAt, const QDateTime& now) {
    if (!removalAt) return QStringLiteral("once the grace window ends");
    // Counts whole 24-hour spans and drops the rest: 23 hours gives 0, 30 hours gives 1 and 60
    // hours gives 2. A time already past gives 0 or less and falls into the first case below.
    const qint64 days = now.msecsTo(*removalAt) / kDayMs;
    if (days < 1) return QStringLiteral("on the next scan");
    if (days == 1) return QStringLiteral("tomorrow");
    if (days <= 14) return QStringLiteral("in ") + QString::number(days) + QStringLiteral(" days");
    // The date is taken in local time so that it names the user's own day; day and month appear
    // without a leading zero.
    const QDate date = removalAt->toLocalTime().date();
    return QStringLiteral("on %1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

std::optional<MissingFilesNoticeText> missingFilesNoticeText(const MissingRowsSummary& summary, const QDateTime& now) {
    const int needReview = summary.withoutRemovalTime;
    const int scheduled = summary.withRemovalTime;
    const int total = needReview + scheduled;
    if (total <= 0) return std::nullopt;
    MissingFilesNoticeText text;
    text.title = QString::number(total) + QStringLiteral(" library file") +
                 (total == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" missing on disk");
    // At least one row is missing here, so the last branch is left for the case where nothing
    // needs review and every row is scheduled.
    if (needReview > 0 || scheduled == 0) {
        if (scheduled < 1) {
            text.explanation = QStringLiteral(
                "These rows still count toward stats and transcode savings. Run Smart Purge to repoint moved files or "
                "flag the rest for removal.");
        } else {
            // The verb takes the "s" when the noun would not: 1 and 3 read "1 needs review · 3
            // scheduled for removal", 2 and 3 read "2 need review".
            text.explanation = QString::number(needReview) + QStringLiteral(" need") +
                               (needReview == 1 ? QStringLiteral("s") : QString()) + QStringLiteral(" review · ") +
                               QString::number(scheduled) +
                               QStringLiteral(
                                   " scheduled for removal. These rows still count toward stats and "
                                   "transcode savings — reconcile them so reports reflect what is actually "
                                   "on disk.");
        }
    } else {
        const bool one = scheduled == 1;
        // `removalWhenText` returns a bare phrase that has to fit after "out", as in "comes out
        // tomorrow". Keep that in mind when changing either text.
        text.explanation = QStringLiteral("Already reconciled. ") +
                           (one ? QStringLiteral("This row is") : QStringLiteral("These rows are")) +
                           QStringLiteral(" approved for removal and ") +
                           (one ? QStringLiteral("comes") : QStringLiteral("come")) + QStringLiteral(" out ") +
                           removalWhenText(summary.earliestRemoval, now) +
                           QStringLiteral(
                               ". Nothing to do until then; put the file back and it is picked up on the "
                               "next scan instead.");
    }
    // Rows already scheduled need no further purge, so the offer depends only on those that await
    // review.
    text.offersSmartPurge = needReview > 0;
    return text;
}

SmartPurgeNoticeText smartPurgeNoticeText(int repointed, int needsReview, int flaggedMissing,
                                          const std::optional<QString>& skippedNote) {
    const int changes = repointed + needsReview + flaggedMissing;
    SmartPurgeNoticeText notice;
    // A skipped folder may hide missing files, so no changes alone is not enough to call the
    // library clean.
    notice.clean = changes == 0 && !skippedNote;
    notice.title = notice.clean ? QStringLiteral("Library is clean") : QStringLiteral("Smart Purge complete");
    if (changes > 0) {
        notice.text = QString::number(repointed) + QStringLiteral(" repointed · ") + QString::number(needsReview) +
                      QStringLiteral(" need review · ") + QString::number(flaggedMissing) +
                      QStringLiteral(" flagged missing. Open Corvanta to review the flagged rows.");
    } else if (skippedNote) {
        // Nothing was found, but some folders were skipped, so the claim is limited to those that
        // could be checked.
        notice.text = QStringLiteral("No moved, renamed, or missing files found in the folders that could be checked.");
    } else {
        notice.text = QStringLiteral("No moved, renamed, or missing files found.");
    }
    // The note follows whichever text was chosen, also after a purge that changed rows. With 2
    // repointed and a note, the counts come first and the note ends the message.
    if (skippedNote) notice.text += QLatin1Char(' ') + *skippedNote;
    return notice;
}

}  // namespace vlx
