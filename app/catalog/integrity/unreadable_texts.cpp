/*
 * Turns the counts, rows and outcomes of unreadable-file checks, re-checks and deletes into the
 * wording shown to the user. The functions keep no state between calls: a caller passes finished
 * results in and gets a question or a notice back. The delete questions come before the act, and
 * the notices with the same trashOn choice follow it, so both must be given the same value to tell
 * one story. Lists of failures are first stripped to their reasons and then summarised, so one
 * cause shared by many files need not be repeated per file.
 */
#include "app/catalog/integrity/unreadable_texts.h"

#include "app/catalog/roots/library_row_operations.h"
#include "app/core/counted_noun.h"
#include "app/core/reason_summary.h"
#include "app/core/small_helpers.h"

namespace vlx {

namespace {

// Both the loop that lists names and the "and N more" remainder use this limit; they must stay the
// same number or files would be counted twice or left out.
constexpr int kNamesInQuestion = 5;

// A failure text is "<name>: <reason>"; the summary counts the reasons.
QStringList reasonsOf(const QStringList& failures) {
    QStringList reasons;
    // Yields one reason per failure, in the same order and with repeats kept, because the repeats
    // are what the summary counts. With the names left in, one cause on two files would look like
    // two different texts.
    for (const QString& failure : failures) reasons << errorTextAfterFirstSeparator(failure);
    return reasons;
}

}  // namespace

QString unreadableHeaderTitle(int listed) {
    if (listed == 0) return QStringLiteral("No unreadable files found.");
    return countedNoun(listed, QStringLiteral("file")) + QStringLiteral(" in your library will not open.");
}

QString unreadablePendingLine(int pending, int excluded) {
    // Built before it is known to be needed: for excluded = 0 it would read "0 files in folders",
    // so each use below is guarded by a test of excluded. The .arg belongs to the plural text
    // alone; the singular text has no marker to fill.
    const QString leftAlone = excluded == 1
                                  ? QStringLiteral(
                                        "1 file in a folder that checks leave alone (a download folder such as "
                                        "\"incomplete\" or \"tmp\")")
                                  : QStringLiteral(
                                        "%1 files in folders that checks leave alone (download folders such as "
                                        "\"incomplete\" or \"tmp\")")
                                        .arg(excluded);
    // Nothing pending returns early, so the "may grow" wording below is kept for lists that can
    // still change. With pending 0 and excluded 1 the text starts "Every file in your library has
    // been checked except 1 file in a folder".
    if (pending < 1) {
        const QString checked = excluded < 1 ? QStringLiteral("Every file in your library has been checked.")
                                             : QStringLiteral("Every file in your library has been checked except ") +
                                                   leftAlone + QLatin1Char('.');
        return checked + QStringLiteral(" Files are re-checked automatically when they change on disk.");
    }
    // The first .arg fills %1 and the second %2, so their order matters: pending 1 gives "1 file
    // has not been looked at yet", pending 3 gives "3 files have not been looked at yet".
    QString line = QStringLiteral(
                       "Files are checked in the background, a batch at a time. %1 %2 not been looked at yet, so "
                       "this list may grow.")
                       .arg(pending)
                       .arg(pending == 1 ? QStringLiteral("file has") : QStringLiteral("files have"));
    if (excluded > 0) {
        line += QLatin1Char(' ') + leftAlone +
                (excluded == 1 ? QStringLiteral(" is not checked.") : QStringLiteral(" are not checked."));
    }
    return line;
}

LibraryNoticeText checkNowNotice(int probed, int unreadable, const std::optional<QString>& unreachable, int listed) {
    // A present but empty text counts as no unreachable folder. Otherwise the notice would turn
    // into a warning with nothing to explain it.
    const bool someUnreachable = unreachable && !unreachable->isEmpty();
    if (probed > 0) {
        // The optional is handed on only when it holds real text, so an empty string arrives here
        // as nullopt.
        const IntegrityBatchNotice batch =
            integrityBatchNotice(probed, unreadable, someUnreachable ? unreachable : std::nullopt);
        return libraryNotice(batch.warning ? LibraryNoticeLevel::warning : LibraryNoticeLevel::success, batch.title,
                             batch.body);
    }
    // Nothing was waiting: a count of 0 beside a list of files would read as
    // if those had not been looked at.
    QString body = listed > 0 ? QStringLiteral(
                                    "Every file had been checked already. The files listed here did not open at "
                                    "their last check; \"Re-check\" tries them again.")
                              : QStringLiteral("Every file had been checked already.");
    // The dereference relies on someUnreachable, which is true only when the optional holds a
    // value. The same flag raises the level to warning although no file was probed.
    if (someUnreachable) body += QStringLiteral("\n\n") + *unreachable;
    return libraryNotice(someUnreachable ? LibraryNoticeLevel::warning : LibraryNoticeLevel::success,
                         QStringLiteral("No file was waiting to be checked"), body);
}

UnreadableDeleteQuestion deleteSelectedQuestion(const std::vector<UnreadableRow>& rows, bool trashOn) {
    // A signed count keeps the comparison with kNamesInQuestion and the subtraction below in plain
    // int arithmetic.
    const int n = static_cast<int>(rows.size());
    QStringList names;
    for (int i = 0; i < n && i < kNamesInQuestion; ++i) names << rows[static_cast<size_t>(i)].fileName;
    // Seven rows give five names and "and 2 more"; exactly five rows give the names alone.
    if (n > kNamesInQuestion) names << QStringLiteral("and %1 more").arg(n - kNamesInQuestion);
    const QString consequence =
        trashOn ? QStringLiteral(
                      "The files move to the trash folder beside your library, and each removal appears "
                      "in Track Record, so you can put them back. A file that cannot be moved there is "
                      "left where it is.")
                : QStringLiteral(
                      "The trash is turned off in Settings \u2192 Storage & Backups, so the files are "
                      "deleted for good and cannot be put back.");
    // The values fill title, body and confirmLabel by position. File names are joined in by
    // concatenation, not through .arg, so a name that contains "%1" is shown as it is.
    return {trashOn ? QStringLiteral("Move %1 files to the trash?").arg(n)
                    : QStringLiteral("Delete %1 files permanently?").arg(n),
            names.join(u'\n') + QStringLiteral("\n\n") + consequence + QStringLiteral(" Nothing else is deleted."),
            trashOn ? QStringLiteral("Move %1 files to trash").arg(n)
                    : QStringLiteral("Delete %1 files permanently").arg(n)};
}

UnreadableDeleteQuestion deleteOneQuestion(const UnreadableRow& row, bool trashOn) {
    const QString consequence =
        trashOn ? QStringLiteral(
                      "The file moves to the trash folder beside your library, and the removal appears in "
                      "Track Record, so you can put it back. If it cannot be moved there, it is left "
                      "where it is.")
                : QStringLiteral(
                      "The trash is turned off in Settings \u2192 Storage & Backups, so the file is "
                      "deleted for good and cannot be put back.");
    // Unlike the question for several files, this one has room for the row's own status text, set
    // between the name and the consequence.
    return {trashOn ? QStringLiteral("Move file to the trash?") : QStringLiteral("Delete file permanently?"),
            row.fileName + QStringLiteral("\n\n") + integrityStatusText(row) + QStringLiteral("\n\n") + consequence +
                QStringLiteral(" Nothing else is deleted."),
            trashOn ? QStringLiteral("Move to trash") : QStringLiteral("Delete permanently")};
}

LibraryNoticeText deleteSelectedNotice(const std::optional<LibraryDeleteResult>& result, int total, bool trashOn) {
    // An absent result means the delete was refused, which differs from a result that removed
    // nothing. This test must come first, since the lines below dereference result.
    if (!result) return nothingDeletedNotice();
    // Failures outrank the trash setting: a partly failed delete reads the same in both modes.
    // With 7 of 10 removed the title is "Deleted 7 of 10 files" and the body gives the summarised
    // reasons.
    if (!result->failures.isEmpty()) {
        return libraryNotice(
            LibraryNoticeLevel::warning, QStringLiteral("Deleted %1 of %2 files").arg(result->removed).arg(total),
            summarizeReasons(reasonsOf(result->failures)) + QStringLiteral("\nThe rest are still listed here."));
    }
    // Both success texts count what was removed, not the total that was chosen.
    if (trashOn) {
        return libraryNotice(
            LibraryNoticeLevel::success,
            QStringLiteral("Moved ") + countedNoun(result->removed, QStringLiteral("file")) +
                QStringLiteral(" to the trash"),
            QStringLiteral("They are in the trash folder beside your library, and in Track Record if you "
                           "want them back."));
    }
    return libraryNotice(
        LibraryNoticeLevel::success,
        QStringLiteral("Deleted ") + countedNoun(result->removed, QStringLiteral("file")) + QStringLiteral(" for good"),
        std::nullopt);
}

LibraryNoticeText deleteSelectedErrorNotice(const QString& error) {
    LibraryNoticeText text =
        libraryNotice(LibraryNoticeLevel::error, QStringLiteral("The files could not all be deleted"),
                      QStringLiteral("What was deleted is in Track Record. The rest are still listed "
                                     "here."));
    // libraryNotice leaves errorText unset, so the raw error is added afterwards and the body
    // stays free for advice.
    text.errorText = error;
    return text;
}

LibraryNoticeText deleteOneNotice(const std::optional<QString>& failure, bool trashOn, const QString& fileName) {
    // A failure wins over trashOn. Its text goes into the body, where the user reads it directly,
    // and errorText stays unset.
    if (failure) {
        LibraryNoticeText text =
            libraryNotice(LibraryNoticeLevel::error, QStringLiteral("Could not delete the file"), *failure);
        return text;
    }
    if (trashOn) {
        return libraryNotice(
            LibraryNoticeLevel::success, QStringLiteral("Moved to the trash"),
            QStringLiteral("It is in the trash folder beside your library, and in Track Record if you want "
                           "it back."));
    }
    // Only this outcome names the file; the trash notice uses its body to say where the file can
    // be found.
    return libraryNotice(LibraryNoticeLevel::success, QStringLiteral("Deleted for good"), fileName);
}

// Also used by deleteSelectedNotice for an absent result, so a refusal reads the same whichever
// way it is reported.
LibraryNoticeText nothingDeletedNotice() {
    return libraryNotice(LibraryNoticeLevel::error, QStringLiteral("Nothing was deleted"),
                         QStringLiteral("That PIN or password is not right."));
}

LibraryNoticeText recheckSelectedNotice(const RecheckOutcome& outcome, int total) {
    // One failure is enough to replace the whole notice, and the readFine and stillUnreadable
    // counts are then not shown. Two failures among six files give "Could not re-check 2 of 6
    // files".
    if (!outcome.failures.isEmpty()) {
        LibraryNoticeText text =
            libraryNotice(LibraryNoticeLevel::error,
                          QStringLiteral("Could not re-check %1 of %2 files").arg(outcome.failures.size()).arg(total),
                          QStringLiteral("Check the drive they live on is connected, then try again."));
        text.errorText = summarizeReasons(reasonsOf(outcome.failures));
        return text;
    }
    // A count of zero adds no sentence. One readable and two unreadable files give "1 opened this
    // time and has been cleared. 2 still will not open." at warning level. If both are zero, the
    // body is an empty string rather than nullopt.
    QStringList parts;
    if (outcome.readFine > 0) {
        parts << QStringLiteral("%1 opened this time and %2 been cleared.")
                     .arg(outcome.readFine)
                     .arg(outcome.readFine == 1 ? QStringLiteral("has") : QStringLiteral("have"));
    }
    if (outcome.stillUnreadable > 0) parts << QStringLiteral("%1 still will not open.").arg(outcome.stillUnreadable);
    return libraryNotice(outcome.stillUnreadable > 0 ? LibraryNoticeLevel::warning : LibraryNoticeLevel::success,
                         QStringLiteral("Re-checked ") + countedNoun(total, QStringLiteral("file")), parts.join(u' '));
}

LibraryNoticeText recheckOneNotice(const QString& fileName, bool readsFine, const std::optional<QString>& detail) {
    if (readsFine) {
        return libraryNotice(LibraryNoticeLevel::success, QStringLiteral("Reads fine now"),
                             fileName + QStringLiteral(" opened this time and has been cleared."));
    }
    // Trimming makes a missing detail and one of only blanks alike, so both fall back to the fixed
    // sentence instead of an empty body.
    const QString said = detail.value_or(QString()).trimmed();
    return libraryNotice(LibraryNoticeLevel::warning, QStringLiteral("Still unreadable"),
                         said.isEmpty() ? QStringLiteral("The media probe still could not open it.") : said);
}

// An error rather than the warning of recheckOneNotice: here the check gave no verdict, so nothing
// is said about whether the file opens.
LibraryNoticeText recheckOneFailedNotice(const QString& error) {
    LibraryNoticeText text = libraryNotice(LibraryNoticeLevel::error, QStringLiteral("Could not re-check this file"),
                                           QStringLiteral("Check the drive it lives on is connected, then try again."));
    text.errorText = error;
    return text;
}

}  // namespace vlx
