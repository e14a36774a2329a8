/*
 * Builds the wording of the missing-entries screens from counts and from sentences handed in by
 * the caller. Nothing is stored between calls, so a text is only as fresh as the numbers it was
 * given. The singular and plural forms come mostly from one helper, and the promised waiting time
 * is taken from kRemovalGraceDays, so the banner, the question and the notice name the same number
 * of days.
 */
#include "app/browse/missing/missing_entries_texts.h"

#include "app/catalog/scan/maintenance_row_ops.h"

namespace vlx {
namespace {

// Only exactly 1 takes the singular; 0 reads as plural, as in "0 entries". The literals are
// decoded as UTF-8 because some callers pass an ellipsis, which a Latin-1 reading would garble.
QString pick(int count, const char* one, const char* several) {
    return QString::fromUtf8(count == 1 ? one : several);
}

QString entryWord(int count) {
    return pick(count, "entry", "entries");
}

}  // namespace

QString missingListHeadline(int listed, bool someUnlisted) {
    if (listed > 0) {
        return QStringLiteral("%1 library %2 at a file that is missing from disk.")
            .arg(listed)
            .arg(pick(listed, "entry points", "entries point"));
    }
    // An empty list shows that nothing is missing only if no entry was left out, so the all-clear
    // sentence is kept for that case.
    return someUnlisted ? QStringLiteral("No missing entries in the folders that could be checked.")
                        : QStringLiteral("No missing entries \u2014 every library item points at a file on disk.");
}

QString missingListFailedText(const QString& error) {
    return QStringLiteral("The library could not be read, so missing files can't be listed right now (%1).").arg(error);
}

// The given sentence opens the text and is followed by a space and a new sentence, so it must be
// complete and bring its own full stop.
QString missingUnlistedText(const QString& unlistedSentence) {
    return QStringLiteral(
               "%1 VLX can't tell whether they are really gone until their folder is back, so they stay "
               "off this list until then.")
        .arg(unlistedSentence);
}

MissingRemovalQuestion removeMissingQuestion(int count) {
    // Any count up to 1 gets the title without a number; from 2 on the number is shown.
    return {count > 1 ? QStringLiteral("Remove %1 missing entries?").arg(count) : QStringLiteral("Remove this entry?"),
            QStringLiteral("This removes the library entry only \u2014 the file is already gone from disk, so nothing "
                           "else is deleted. If the drive comes back, re-scan your library to re-add it.")};
}

QString removedMissingNotice(int removed) {
    return QStringLiteral("Removed %1 missing %2").arg(removed).arg(entryWord(removed));
}

QString missingBannerTitle(int unscheduled) {
    return unscheduled == 1 ? QStringLiteral("1 library item points at a missing file")
                            : QStringLiteral("%1 library items point at missing files").arg(unscheduled);
}

QString missingBannerBody(int unscheduled, int scheduled) {
    const QString file = pick(unscheduled, "file", "files");
    const QString it = pick(unscheduled, "it", "them");
    const QString itIs = pick(unscheduled, "it's", "they're");
    // The four-string arg() fills %1 to %4 in one pass, repeated markers included, which leaves %5
    // for the days. With 2 unscheduled rows the middle reads "If they're gone for good you can
    // remove the entries: they're kept for".
    QString body = QStringLiteral(
                       "The %1 can't be found on disk. If you moved %2 or a drive is disconnected, investigate first "
                       "\u2014 Smart Purge repoints moved files, and reconnected drives recover on their own. If %3 "
                       "gone for good you can remove the %4: %3 kept for %5 days first and restored automatically if "
                       "the %1 come back.")
                       .arg(file, it, itIs, entryWord(unscheduled))
                       .arg(kRemovalGraceDays);
    if (scheduled >= 1) body += QStringLiteral(" (%1 more already scheduled for removal.)").arg(scheduled);
    return body;
}

QString missingBannerRemoveLabel(int unscheduled) {
    return pick(unscheduled, "Remove entry\u2026", "Remove entries\u2026");
}

ScheduleAllQuestion scheduleAllMissingQuestion(int unscheduled) {
    const bool one = unscheduled == 1;
    // The args go to the lowest marker still open, so their order must follow %1 to %4. For one
    // entry the body starts "The entry stays in the library for", then the days, then "is deleted
    // only if the file still hasn't returned by then".
    return {
        one ? QStringLiteral("Remove 1 missing library entry?")
            : QStringLiteral("Remove %1 missing library entries?").arg(unscheduled),
        QStringLiteral("The %1 in the library for %2 more days and %3 deleted only if the %4 returned by then. If a "
                       "file comes back sooner, its entry is restored automatically \u2014 nothing is lost.")
            .arg(pick(unscheduled, "entry stays", "entries stay"))
            .arg(kRemovalGraceDays)
            .arg(pick(unscheduled, "is", "are"), pick(unscheduled, "file still hasn't", "files still haven't")),
        (one ? QStringLiteral("Remove in %1 days") : QStringLiteral("Remove all in %1 days")).arg(kRemovalGraceDays),
    };
}

QString scheduledForRemovalTitle(int scheduled) {
    return QStringLiteral("%1 %2 scheduled for removal in %3 days")
        .arg(scheduled)
        .arg(entryWord(scheduled))
        .arg(kRemovalGraceDays);
}

QString scheduledForRemovalBody() {
    return QStringLiteral("Entries restore automatically if their files come back before then.");
}

}  // namespace vlx
