/*
 * Builds the row texts, questions and notices for the library root screens from values passed in,
 * without reading or changing any state. Notices are put together by libraryNotice; the failure
 * ones go through errorNotice, which adds the retry advice, the display time and the error
 * details. filmEpisodePhrase supplies the counts for both the question before a move to Home media
 * and the notice after a kind change, so the two word them alike.
 */
#include "app/catalog/roots/root_screen_texts.h"

#include "app/catalog/roots/root_kinds.h"
#include "app/catalog/roots/scan_progress_text.h"
#include "app/core/counted_noun.h"
#include "app/core/quoted_text.h"

#include <QStringList>

namespace vlx {

namespace {

const QString kRetryAdvice = QStringLiteral("Try again; if it keeps failing, copy the details into a support message.");

// `whatSurvived` must be a full sentence, since the advice follows it after a space: "Nothing was
// added. Try again; ...". The raw error goes into errorText, apart from the message the user reads
// first.
LibraryNoticeText errorNotice(const QString& title, const QString& whatSurvived, const QString& error) {
    LibraryNoticeText text =
        libraryNotice(LibraryNoticeLevel::error, title, whatSurvived + QLatin1Char(' ') + kRetryAdvice);
    // Eight seconds, set here for every failure notice built in this file.
    text.duration = std::chrono::milliseconds(8000);
    text.errorText = error;
    return text;
}

}  // namespace

QString libraryPageLastScanText(const std::optional<QDateTime>& lastScan) {
    // An invalid date counts as no scan, so it never reaches the formatting below.
    if (!lastScan || !lastScan->isValid()) return QStringLiteral("never scanned");
    return QStringLiteral("last scan: ") + lastScan->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString sectionLastScanText(const std::optional<QDateTime>& lastScan) {
    if (!lastScan || !lastScan->isValid()) return QStringLiteral("Not scanned");
    // The conversion to local time can change the day: a scan at 23:30 UTC on 2025-03-07 shows as
    // 2025-03-08 where local time is one hour ahead.
    return lastScan->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QString managedFolderCountText(int count) {
    return countedNoun(count, QStringLiteral("folder")) + QStringLiteral(" managed");
}

// A running scan hides the last summary altogether. Otherwise a summary title takes precedence
// over its count, and a root without a summary gets an empty cell in the normal tone.
RootStatusCell rootStatusCell(bool scanning, const std::optional<RootScanProgress>& shared,
                              const std::optional<int>& localFound, const std::optional<RootScanSummary>& summary,
                              const QDateTime& now) {
    RootStatusCell cell;
    if (scanning) {
        // The shared progress wins over this screen's own count. With neither, the text stays
        // empty but the cell is still returned here, so an old result is not shown for a scan in
        // progress.
        if (shared) {
            cell.text = scanProgressLine(*shared, now);
        } else if (localFound) {
            cell.text = QString::number(*localFound) + QStringLiteral(" found");
        }
        return cell;
    }
    if (!summary) return cell;
    // A title marks a scan that has something to report instead of a count, so `found` is not
    // looked at. The tooltip repeats the title in full.
    if (summary->title) {
        cell.text = *summary->title;
        cell.tooltip = *summary->title;
        cell.tone = RootStatusCell::Tone::error;
        return cell;
    }
    cell.tone = RootStatusCell::Tone::secondary;
    // Zero gets its own wording; 12 gives "12 new" in the cell and the longer sentence in the
    // tooltip.
    if (summary->found == 0) {
        cell.text = QStringLiteral("nothing new");
        cell.tooltip = QStringLiteral("Last scan found nothing new");
    } else {
        cell.text = QString::number(summary->found) + QStringLiteral(" new");
        cell.tooltip = QString::number(summary->found) + QStringLiteral(" new item(s) indexed by the last scan");
    }
    return cell;
}

QString scanningTooltip(const QString& localFolderName, const std::optional<RootScanProgress>& shared) {
    QString item = localFolderName;
    // The shared path is only a fallback, and it may itself be empty, which is why the next check
    // is separate and not an else branch.
    if (item.isEmpty() && shared) item = shared->currentPath;
    if (item.isEmpty()) item = QStringLiteral("...");
    return QStringLiteral("Scanning: ") + item;
}

// The labels must keep their roles: the second answer keeps the cached entries and the primary one
// deletes them. A caller that maps the answers the other way round would delete what the user
// chose to keep.
RootQuestionText libraryPageRemovalQuestion(const QString& rootPath) {
    RootQuestionText question;
    question.title = QStringLiteral("Remove library root?");
    question.text = QStringLiteral("This stops scanning ") + rootPath +
                    QStringLiteral(
                        ". Files on disk are never deleted.\n\nDo you also want to remove the library "
                        "entries VLX already cached from this folder? Keeping them lets you re-add the root "
                        "later without rescanning; removing them clears them from your dashboard + browse "
                        "views.");
    question.secondLabel = QStringLiteral("Keep cached data");
    question.primaryLabel = QStringLiteral("Remove cached data");
    return question;
}

// Has the same answer roles as libraryPageRemovalQuestion, with the wording of the other screen
// and the path in quotes.
RootQuestionText sectionRemovalQuestion(const QString& rootPath) {
    RootQuestionText question;
    question.title = QStringLiteral("Remove library folder?");
    question.text = QStringLiteral("Remove ") + quoted(rootPath) +
                    QStringLiteral(
                        " from managed folders?\n\nFiles on disk are never touched. Choose what to do with "
                        "the episodes, movies, and media already imported from this folder.");
    question.secondLabel = QStringLiteral("Keep items");
    question.primaryLabel = QStringLiteral("Remove items");
    return question;
}

// Counts of zero or less are left out, so (2, 0) gives "2 films" and (0, 0) an empty string.
// kindChangedNotice relies on the empty result to skip a sentence.
QString filmEpisodePhrase(int films, int episodes) {
    QStringList parts;
    if (films > 0) parts << countedNoun(films, QStringLiteral("film"));
    if (episodes > 0) parts << countedNoun(episodes, QStringLiteral("episode"));
    return parts.join(QStringLiteral(" and "));
}

// At least one count must be above zero, because the text opens with the phrase built from them.
// secondLabel stays unset, which leaves only Cancel and the move as answers.
RootQuestionText moveToHomeQuestion(const QString& name, int films, int episodes) {
    RootQuestionText question;
    question.title = QStringLiteral("Make ") + quoted(name) + QStringLiteral(" a Home media library root?");
    question.text = filmEpisodePhrase(films, episodes) +
                    QStringLiteral(
                        " in this library root will move out of Movies and TV Shows into Home media, and "
                        "nothing in it will be looked up again.\n\nTheir matches and file details are kept. "
                        "Change the library root back to TV shows, Movies or Mixed and they return as they "
                        "were. Anything you matched yourself stays where it is. Files on disk are not "
                        "touched.");
    question.primaryLabel = QStringLiteral("Move to Home media");
    return question;
}

LibraryNoticeText alreadyManagedNotice(const QString& name) {
    return libraryNotice(LibraryNoticeLevel::warning, QStringLiteral("Folder already managed: ") + name);
}

LibraryNoticeText addRefusedNotice(const QString& refusal) {
    // The refusal is shown unchanged as the message, so it must already be worded for the user.
    return libraryNotice(LibraryNoticeLevel::warning, QStringLiteral("That folder was not added"), refusal);
}

LibraryNoticeText addFailedNotice(const QString& name, const QString& error) {
    return errorNotice(QStringLiteral("Could not add ") + quoted(name), QStringLiteral("Nothing was added."), error);
}

// Says that a scan is under way, so it fits only an add that also starts one.
LibraryNoticeText addedOnSettingsPageNotice(const QString& name, RootKind kind) {
    return libraryNotice(LibraryNoticeLevel::info, QStringLiteral("Added ") + name + QStringLiteral(" as ") +
                                                       rootKindLabel(kind) + QStringLiteral(". Scanning it now."));
}

LibraryNoticeText addedOnStoragePageNotice(const QString& name, RootKind kind) {
    // Uses the stored word of the kind where the settings page's notice uses its label, and makes
    // no mention of a scan.
    return libraryNotice(LibraryNoticeLevel::info,
                         QStringLiteral("Added ") + name + QStringLiteral(" as ") + wordText(kind));
}

LibraryNoticeText networkShareNotice() {
    LibraryNoticeText text = libraryNotice(
        LibraryNoticeLevel::warning, QStringLiteral("This folder is on a network share"),
        QStringLiteral("This folder is on a network share. Building the index reads every file once, so the first "
                       "scan is a lot of traffic; later scans only read files that changed."));
    // Twenty seconds, longer than the failure notices get, as there is more to read.
    text.duration = std::chrono::milliseconds(20000);
    return text;
}

// `itemsDeleted` is used only when `clean` is true; with the items kept, the count is ignored.
LibraryNoticeText libraryPageRemovedNotice(bool clean, int itemsDeleted) {
    return libraryNotice(LibraryNoticeLevel::success,
                         clean
                             ? QStringLiteral("Folder removed \u2014 ") +
                                   countedNoun(itemsDeleted, QStringLiteral("cached item")) + QStringLiteral(" cleared")
                             : QStringLiteral("Folder removed \u2014 cached items kept"));
}

LibraryNoticeText libraryPageRemovalFailedNotice(const QString& rootPath, const QString& error) {
    return errorNotice(QStringLiteral("Could not remove ") + rootPath, QStringLiteral("It is still in the list."),
                       error);
}

// Follows the same rule for `itemsDeleted` as libraryPageRemovedNotice.
LibraryNoticeText sectionRemovedNotice(bool clean, int itemsDeleted) {
    return libraryNotice(LibraryNoticeLevel::success,
                         clean ? QStringLiteral("Folder removed \u2014 ") +
                                     countedNoun(itemsDeleted, QStringLiteral("imported item")) +
                                     QStringLiteral(" cleaned up")
                               : QStringLiteral("Folder removed \u2014 imported items kept"));
}

LibraryNoticeText sectionRemovalFailedNotice(const QString& name, const QString& error) {
    return errorNotice(QStringLiteral("Could not remove ") + quoted(name), QStringLiteral("It is still in the list."),
                       error);
}

// Each sentence depends on its own counts or flag, so one notice can hold up to three. Two films
// moved and a rescan started give "Moved to Home media, with their matches kept: 2 films."
// followed by the rescan sentence.
std::optional<LibraryNoticeText> kindChangedNotice(const QString& name, RootKind newKind,
                                                   const RootKindChangeResult& result) {
    if (!result.changed) return std::nullopt;
    QStringList sentences;
    if (const QString moved = filmEpisodePhrase(result.moviesMovedToHome, result.episodesMovedToHome);
        !moved.isEmpty()) {
        sentences << QStringLiteral("Moved to Home media, with their matches kept: ") + moved + QLatin1Char('.');
    }
    if (const QString back = filmEpisodePhrase(result.moviesPutBack, result.episodesPutBack); !back.isEmpty()) {
        sentences << QStringLiteral("Back in TV Shows and Movies as they were: ") + back + QLatin1Char('.');
    }
    if (result.rescanStarted) sentences << QStringLiteral("The library root is being scanned again with its new kind.");
    // Without any sentence the message is nullopt, not an empty string, and the title alone tells
    // of the change.
    return libraryNotice(LibraryNoticeLevel::success, name + QStringLiteral(" is now ") + rootKindLabel(newKind),
                         sentences.isEmpty() ? std::nullopt : std::optional<QString>(sentences.join(QLatin1Char(' '))));
}

// The text promises that nothing was moved, so it fits only a failure that left both the rows and
// the kind as they were.
LibraryNoticeText kindChangeFailedNotice(const QString& name, const QString& error) {
    return errorNotice(QStringLiteral("Could not change what ") + quoted(name) + QStringLiteral(" holds"),
                       QStringLiteral("Nothing was moved and its kind is unchanged."), error);
}

}  // namespace vlx
