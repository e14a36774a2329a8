/*
 * Turns the results of folder checks into the words shown to the user: labels, sentence parts,
 * advice, banners, notices and summaries of skipped files. The label, phrase and advice functions
 * each choose by the problem, and the longer texts are built from them. A result without a problem
 * gets a text of its own in each of these three. The tally at the end gathers skipped files by
 * folder and supplies the counts for the summary sentence.
 */
#include "app/catalog/storage/storage_problem_texts.h"

#include <QRegularExpression>

namespace vlx {
namespace {

// Matches "E:" and "E:\" but not "E:\media". The \z anchor, unlike $, also refuses a trailing
// newline.
bool isDriveLetterAnchor(const QString& anchor) {
    static const QRegularExpression driveRoot(QStringLiteral("\\A[A-Za-z]:\\\\?\\z"));
    return driveRoot.match(anchor).hasMatch();
}

// The anchor as the advice names it: "E:" for a drive root, else unchanged.
std::optional<QString> anchorDisplay(const std::optional<QString>& anchor) {
    // An empty anchor is treated like none, so the advice falls back to wording without a name
    // instead of leaving a gap in the sentence.
    if (!anchor || anchor->isEmpty()) return std::nullopt;
    // "e:\" becomes "E:", which still passes isDriveLetterAnchor; the advice relies on that when
    // it tests the shortened anchor again.
    if (isDriveLetterAnchor(*anchor)) return anchor->left(2).toUpper();
    return *anchor;
}

// Starts with a space because it is appended to a finished sentence.
const QString kOffTheNetwork = QStringLiteral(" It may be asleep, switched off or off the network.");

}  // namespace

// Knows two plural rules, so `noun` must be a singular that fits one: "file" gives "files", and
// "entry" loses its y and gives "entries". Zero takes the plural, "0 files".
QString pluralCount(qint64 count, const QString& noun) {
    if (count == 1) return QStringLiteral("1 ") + noun;
    const QString plural =
        noun.endsWith(u'y') ? QString(noun.chopped(1) + QStringLiteral("ies")) : QString(noun + u's');
    return QString::number(count) + u' ' + plural;
}

QString storageProblemLabel(const FolderCheckResult& result) {
    if (!result.problem) return QStringLiteral("Reachable");
    // There is no default case, so compilers that check enum switches can point out a problem
    // added later without a label. The empty return below is reached only by a value outside the
    // listed cases.
    switch (*result.problem) {
        case FolderProblem::driveMissing:
            return QStringLiteral("Drive not connected");
        case FolderProblem::notAnswering:
            return result.onNetwork ? QStringLiteral("Network share not answering")
                                    : QStringLiteral("Drive not answering");
        case FolderProblem::folderMissing:
            return QStringLiteral("Folder not found");
        case FolderProblem::noAccess:
            return QStringLiteral("No permission");
        case FolderProblem::emptyButIndexed:
            return QStringLiteral("Empty, but files are indexed there");
    }
    return {};
}

// The phrases start in lower case and have no full stop because describeUnreachableFolders puts
// them after "because" or inside parentheses. A new phrase must read well in both places.
QString storageProblemText(const FolderCheckResult& result) {
    if (!result.problem) return QStringLiteral("it can be reached");
    switch (*result.problem) {
        case FolderProblem::driveMissing:
            return QStringLiteral("the drive is not connected");
        case FolderProblem::notAnswering:
            return result.onNetwork ? QStringLiteral("the network share is not answering")
                                    : QStringLiteral("the drive is not answering");
        case FolderProblem::folderMissing:
            return QStringLiteral("the folder can't be found");
        case FolderProblem::noAccess:
            return QStringLiteral("VLX isn't allowed to open the folder");
        case FolderProblem::emptyButIndexed:
            return QStringLiteral("the folder is empty, as if its drive is not mounted");
    }
    return {};
}

QString storageProblemAdvice(const FolderCheckResult& result) {
    if (!result.problem) return QStringLiteral("This folder can be reached.");
    const std::optional<QString> anchor = anchorDisplay(result.anchor);
    switch (*result.problem) {
        case FolderProblem::driveMissing:
            if (!anchor) return QStringLiteral("The drive this folder is on is not connected.");
            // A leading slash means the anchor is a mount folder, which is worded as a place where
            // nothing is mounted. Other anchors are worded as a drive, such as "Drive E: is not
            // connected."
            if (anchor->startsWith(u'/')) {
                return QStringLiteral("Nothing is mounted at ") + *anchor +
                       QStringLiteral(". Connect the drive or mount it, then check again.");
            }
            return QStringLiteral("Drive ") + *anchor +
                   QStringLiteral(" is not connected. Connect it, then check again.");
        case FolderProblem::notAnswering:
            if (!result.onNetwork) return QStringLiteral("The drive this folder is on is not answering.");
            // Two leading backslashes mark a share path such as \\server\media, which is named in
            // full.
            if (anchor && anchor->startsWith(QLatin1String("\\\\"))) {
                return QStringLiteral("The network share ") + *anchor + QStringLiteral(" is not answering.") +
                       kOffTheNetwork;
            }
            // A share mapped to a letter is called a network drive, since the letter is the name
            // the user knows.
            if (anchor && isDriveLetterAnchor(*anchor)) {
                return QStringLiteral("The network drive ") + *anchor + QStringLiteral(" is not answering.") +
                       kOffTheNetwork;
            }
            // Reached without an anchor, or with one that is neither a share path nor a drive
            // letter, such as a mount folder.
            return QStringLiteral("The network share this folder is on is not answering.") + kOffTheNetwork;
        case FolderProblem::folderMissing:
            return QStringLiteral(
                "The drive is there but the folder is not. It may have been renamed, moved or deleted.");
        case FolderProblem::noAccess:
            return result.onNetwork ? QStringLiteral(
                                          "The share answered but would not let VLX in. Check the sign-in "
                                          "for the share and the folder's permissions.")
                                    : QStringLiteral(
                                          "The folder is there, but VLX is not allowed to open it. Check "
                                          "its permissions.");
        case FolderProblem::emptyButIndexed:
            return QStringLiteral("The folder is empty, but ") +
                   pluralCount(result.indexedCount, QStringLiteral("file")) + QStringLiteral(" in your library ") +
                   (result.indexedCount == 1 ? QStringLiteral("is") : QStringLiteral("are")) +
                   QStringLiteral(" there. A drive that is not mounted looks like this.");
    }
    return {};
}

QString storageDetailsText(const FolderCheckResult& result) {
    // The third line joins label and advice, for example "Folder not found. The drive is there but
    // the folder is not." and so on. Labels have no full stop of their own, so it is added here.
    QStringList lines{result.path, result.labels,
                      storageProblemLabel(result) + QStringLiteral(". ") + storageProblemAdvice(result)};
    // An empty system message is left out, so the copied text does not end in a heading with
    // nothing after it.
    if (result.message && !result.message->isEmpty()) lines << QStringLiteral("System message: ") + *result.message;
    return lines.join(u'\n');
}

QString emptyFolderQuestionText(const FolderCheckResult& result) {
    return result.path + QStringLiteral(" is empty, but the library still lists ") +
           QString::number(result.indexedCount) +
           (result.indexedCount == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
           QStringLiteral(
               " there. If you moved or deleted them yourself, say so and VLX will look for where they went "
               "the next time it checks for moved files. Anything it can't find is marked missing.\n\n"
               "If the folder is on a drive that is not mounted, mount it instead and choose Check again.");
}

QString storageBannerTitle(qsizetype problemCount) {
    if (problemCount == 1) return QStringLiteral("A folder can't be reached");
    return QStringLiteral("%1 folders can't be reached").arg(problemCount);
}

QString storageBannerText(qsizetype problemCount) {
    // Both pronoun and verb depend on the count: "in it alone until it is back" for one folder,
    // "in them alone until they are back" otherwise.
    const bool one = problemCount == 1;
    return QStringLiteral("VLX leaves the files in ") + (one ? QStringLiteral("it") : QStringLiteral("them")) +
           QStringLiteral(" alone until ") + (one ? QStringLiteral("it is") : QStringLiteral("they are")) +
           QStringLiteral(" back: nothing there is marked missing or removed from your library.");
}

std::optional<QString> describeUnreachableFolders(const SkippedFilesTally& tally, const QString& verb,
                                                  const QString& noun) {
    // No skipped files means no sentence; this also keeps the code below from naming a total of
    // zero.
    if (tally.isEmpty()) return std::nullopt;
    const auto wasOrWere = [](int count) { return count == 1 ? QStringLiteral(" was") : QStringLiteral(" were"); };
    const auto& entries = tally.entries();
    // One folder gets a direct sentence: "3 files in /mnt/a were not checked because the drive is
    // not connected."
    if (entries.size() == 1) {
        const auto& [result, count] = entries.front();
        return pluralCount(count, noun) + QStringLiteral(" in ") + result.path + wasOrWere(count) +
               QStringLiteral(" not ") + verb + QStringLiteral(" because ") + storageProblemText(result) + u'.';
    }
    QStringList parts;
    // With several folders the reasons can differ, so each part carries its own: "3 files in
    // /mnt/a (the drive is not connected)". Parts are joined by semicolons since a path may
    // contain commas.
    for (const auto& [result, count] : entries) {
        parts << pluralCount(count, noun) + QStringLiteral(" in ") + result.path + QStringLiteral(" (") +
                     storageProblemText(result) + u')';
    }
    // The sentence opens with the sum over the folders. With 3 files in one and 2 in another it
    // starts "5 files were not checked".
    const int total = tally.total();
    return pluralCount(total, noun) + wasOrWere(total) + QStringLiteral(" not ") + verb +
           QStringLiteral(" because their folders can't be reached: ") + parts.join(QStringLiteral("; ")) + u'.';
}

StorageNoticeText storageNoticeText(const StorageNoticePayload& payload) {
    const QStringList& folders = payload.folders;
    const qsizetype count = folders.size();
    const QString listText =
        count <= 3 ? folders.join(QStringLiteral(", "))
                   : folders.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(count - 3);
    if (payload.back) {
        // front() is called only with exactly one folder. An empty list goes to the counted titles
        // in both branches.
        if (count == 1)
            return {folders.front() + QStringLiteral(" is back"), QStringLiteral("VLX can reach it again."), false};
        return {QStringLiteral("%1 folders are back").arg(count), listText, false};
    }
    if (count == 1) {
        std::optional<QString> body;
        // The reason is a bare label and gets its full stop here. Without a reason the body stays
        // unset, which differs from an empty text.
        if (!payload.reasons.isEmpty()) body = payload.reasons.front() + u'.';
        return {QStringLiteral("Can't reach ") + folders.front(), body, true};
    }
    return {QStringLiteral("%1 folders can't be reached").arg(count), listText, true};
}

QString folderProblemName(FolderProblem problem) {
    // Indexed by the enum's numeric value, so the order must match the order of the enumerators in
    // FolderProblem, and a new enumerator needs an entry at its own position.
    static const char* const names[] = {"driveMissing", "folderMissing", "noAccess", "notAnswering", "emptyButIndexed"};
    return QStringLiteral("StorageProblem.") + QLatin1String(names[static_cast<int>(problem)]);
}

// Returns how many files this folder had before the call: 0 for the first, then 1, 2 and so on. A
// caller can use the 0 to act once for each folder.
int SkippedFilesTally::add(const FolderCheckResult& result) {
    for (auto& [folder, count] : entries_) {
        // Folders are matched by their exact path text. The first result is kept; a later one with
        // the same path only raises the count, even if its problem differs.
        if (folder.path == result.path) return count++;
    }
    entries_.emplace_back(result, 1);
    return 0;
}

int SkippedFilesTally::total() const {
    int sum = 0;
    for (const auto& entry : entries_) sum += entry.second;
    return sum;
}

}  // namespace vlx
