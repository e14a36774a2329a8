/*
 * Words the messages of the Switching Yard's item actions and rename runs from counts, names and
 * outcomes, without keeping state or touching the disk. The two subtitle texts share
 * subtitleList(), which shortens the names, merges equal reasons and tells whether a hint about
 * language tags fits. firstThree() does the shortening there and in the notice on unrecorded
 * renames. An empty note or a DropNotice with `show` unset tells the caller that there is nothing
 * to say.
 */
#include "app/yard/actions/yard_action_texts.h"

#include <QFileInfo>

namespace vlx {

namespace {

// firstThree() and the comments on it name this number in words, so they change together.
constexpr int kNamedEntries = 3;
constexpr int kDistinctReasons = 2;
// The limit for leaving a path whole. kCutPath has to stay below it, so that a cut path with its
// ellipsis is still within the limit.
constexpr qsizetype kLongestPath = 80;
constexpr qsizetype kCutPath = 77;

// The first three entries joined, and how many more there are.
QString firstThree(const QStringList& entries) {
    // A list of three or fewer is joined whole, and an empty one gives an empty text. Five entries
    // a to e give "a, b, c and 2 more".
    QString text = entries.mid(0, kNamedEntries).join(QStringLiteral(", "));
    if (entries.size() > kNamedEntries) text += QStringLiteral(" and %1 more").arg(entries.size() - kNamedEntries);
    return text;
}

// "<first three names>[ and <n> more]: <at most two reasons>." and whether a
// reason is about the language.
struct SubtitleList {
    QString text;
    bool aboutLanguage = false;
};

// A template because one caller passes a QList and the other a std::vector. Names keep their order
// and repeats; reasons are kept once each, in the order first met. If a.srt and b.srt have the
// reason "no tag" and c.srt has "name taken", the text is "a.srt, b.srt, c.srt: no tag; name
// taken."
template <typename Outcomes>
SubtitleList subtitleList(const Outcomes& issues) {
    QStringList names;
    QStringList reasons;
    SubtitleList list;
    for (const SidecarRenameOutcome& issue : issues) {
        names.push_back(QFileInfo(issue.from).fileName());
        const QString reason = issue.reason.value_or(QString());
        if (!reasons.contains(reason)) reasons.push_back(reason);
        // Looks at each reason, also those past the two that are shown. The match is on the
        // lower-case word itself, so a reason worded without it brings no hint.
        list.aboutLanguage = list.aboutLanguage || reason.contains(QStringLiteral("language"));
    }
    list.text =
        firstThree(names) + QStringLiteral(": ") + reasons.mid(0, kDistinctReasons).join(QStringLiteral("; ")) + u'.';
    return list;
}

}  // namespace

// Only appends an "s", so it suits words such as "item", "file" and "issue" but no irregular
// plural. Zero takes the plural: "0 items".
QString countedWord(int count, const QString& singular) {
    return count == 1 ? singular : singular + u's';
}

QString approvedSelectionText(int count) {
    return QStringLiteral("%1 item(s) marked as Ready. They will be renamed when you click Rename files.").arg(count);
}

QString approvedShownText(int count) {
    return QStringLiteral("%1 item(s) marked as Ready.").arg(count);
}

QString removeQuestionText(int count) {
    return QStringLiteral("Remove %1 %2 from The Switching Yard?\n\nFiles on disk are not affected.")
        .arg(count)
        .arg(countedWord(count, QStringLiteral("item")));
}

QString renamingTitle(int count) {
    return QStringLiteral("Renaming %1 %2").arg(count).arg(countedWord(count, QStringLiteral("file")));
}

QString confirmationHeading(int count) {
    return QStringLiteral("%1 file(s) with status Ready will be renamed or moved:").arg(count);
}

QString alsoRemoveText(int noActionCount) {
    return QStringLiteral("Also remove %1 item(s) already named correctly").arg(noActionCount);
}

NoticeWords sidecarIssuesNotice(const QList<SidecarRenameOutcome>& issues) {
    // An empty list is not caught here, as it is in keptSubtitlesNote(), so call this only with at
    // least one issue.
    const int count = static_cast<int>(issues.size());
    NoticeWords words;
    words.title = count == 1 ? QStringLiteral("1 subtitle file was left as it is")
                             : QStringLiteral("%1 subtitle files were left as they are").arg(count);
    const SubtitleList list = subtitleList(issues);
    words.text = list.text;
    if (list.aboutLanguage)
        words.text += QStringLiteral(
            " Add a language tag such as .en before the extension and VLX will pick it up "
            "next time.");
    return words;
}

QString keptSubtitlesNote(const std::vector<PlannedRename>& plan) {
    std::vector<SidecarRenameOutcome> kept;
    // Gathers the kept subtitles of the whole plan first, so the count, the three names and the
    // reasons cover the run and not one video.
    for (const PlannedRename& entry : plan) kept.insert(kept.end(), entry.keptSubtitles.begin(), entry.keptSubtitles.end());
    if (kept.empty()) return {};
    const int count = static_cast<int>(kept.size());
    const SubtitleList list = subtitleList(kept);
    QString text = count == 1 ? QStringLiteral("1 subtitle file will keep its old name: ")
                              : QStringLiteral("%1 subtitle files will keep their old names: ").arg(count);
    text += list.text;
    if (list.aboutLanguage)
        text += QStringLiteral(" Add a language tag such as .en before the extension and it is renamed with its video.");
    return text;
}

NoticeWords unrecordedRenamesNotice(const QStringList& fileNames) {
    const int count = static_cast<int>(fileNames.size());
    // Picks the title, the verb and the pronoun together so they agree. Four names a to d give "a,
    // b, c and 1 more were renamed, … Undo will not find them."
    const bool one = count == 1;
    NoticeWords words;
    words.title =
        one ? QStringLiteral("1 rename cannot be undone") : QStringLiteral("%1 renames cannot be undone").arg(count);
    words.text = firstThree(fileNames) + (one ? QStringLiteral(" was") : QStringLiteral(" were")) +
                 QStringLiteral(" renamed, but the change could not be saved to Track Record, so Undo will not find ") +
                 (one ? QStringLiteral("it.") : QStringLiteral("them."));
    return words;
}

QString changedNamesTitle(int count) {
    return QStringLiteral("%1 %2 not renamed").arg(count).arg(countedWord(count, QStringLiteral("file")));
}

QString changedNamesText() {
    return QStringLiteral("Their new names changed after you confirmed them. Check the names and rename again.");
}

QString resultTitle(int issues) {
    return QStringLiteral("Rename complete — %1 %2").arg(issues).arg(countedWord(issues, QStringLiteral("issue")));
}

QString resultSummary(int count, int issues) {
    // `count` is the whole run, issues included: 10 and 3 give "7 file(s) renamed successfully. 3
    // file(s) had issues:". `issues` must not exceed `count`, or the first number turns negative.
    return QStringLiteral("%1 file(s) renamed successfully. %2 file(s) had issues:").arg(count - issues).arg(issues);
}

QString issueLine(const QString& fileName, const QString& reason) {
    // Joined with + and not arg(), so a "%1" inside a file name stays as it is.
    return fileName + QStringLiteral(" — ") + reason;
}

DropNotice droppedPathsNotice(int dropped, int added, const QString& leftOutSummary) {
    // The braces fill `show`, `success`, `title` and `text` in that order. Three dropped and three
    // added give the success title alone. The test for more than zero keeps 0 of 0 silent.
    if (added > 0 && added == dropped)
        return {true,
                true,
                QStringLiteral("Added %1 %2 to The Switching Yard")
                    .arg(added)
                    .arg(countedWord(added, QStringLiteral("file"))),
                {}};
    // Also covers a drop that added nothing. Five dropped and three added give "Added 3. Left out
    // 2.", or the caller's summary in place of the number. The summary goes in with the last
    // arg(), so a "%1" within it is not replaced.
    if (added < dropped) {
        const QString text = leftOutSummary.isEmpty()
                                 ? QStringLiteral("Added %1. Left out %2.").arg(added).arg(dropped - added)
                                 : QStringLiteral("Added %1. Left out: %2").arg(added).arg(leftOutSummary);
        return {true, false, QStringLiteral("Files processed"), text};
    }
    // Reached when more files came in than paths were dropped, as when one folder brings twelve,
    // and when both numbers are zero.
    return {};
}

QString renameProgressText(const RenameProgress& progress) {
    // A zero in either number means there is no "n of m" to tell yet.
    if (progress.current == 0 || progress.total == 0) return progress.message;
    QString text = QStringLiteral("Renaming %1 of %2").arg(progress.current).arg(progress.total);
    if (progress.fileName) text += QStringLiteral(": ") + *progress.fileName;
    return text;
}

QString addingHeading(int folders) {
    return QStringLiteral("Adding files from %1 folder(s)…").arg(folders);
}

QString folderAddedText(int count) {
    return QStringLiteral("%1 %2 added").arg(count).arg(countedWord(count, QStringLiteral("file")));
}

QString shortFolderPath(const QString& path) {
    // Keeps the start of the path and drops its end. A path of 80 characters stays whole; one of
    // 81 becomes 77 and the ellipsis, 78 in all.
    return path.size() > kLongestPath ? path.left(kCutPath) + QStringLiteral("…") : path;
}

}  // namespace vlx
