/*
 * Works out what the review list's actions apply to and words their notices. Items are gathered
 * into groups for Fix match, paths are reduced to folders to open, and the next item is picked
 * from the visible order. The notice functions turn plain counts and outcomes into text. Nothing
 * here keeps state or touches the database or the disk; results follow from the arguments alone.
 */
#include "app/browse/review/review_actions.h"

#include "app/core/counted_noun.h"

#include <QHash>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// With 1 this reads "One is not on disk any more, or its drive is not connected."; with 3 it
// starts "3 are" and says "their drive".
QString missingFoldersText(int failed) {
    // Renames in the Switching Yard carry decisions along, so the wording
    // speaks of the folder only.
    return (failed == 1 ? QStringLiteral("One is") : QStringLiteral("%1 are").arg(failed)) +
           QStringLiteral(" not on disk any more, or ") +
           (failed == 1 ? QStringLiteral("its") : QStringLiteral("their")) + QStringLiteral(" drive is not connected.");
}

}  // namespace

std::vector<ReviewFixGroup> reviewFixGroups(const std::vector<ReviewItem>& items) {
    std::vector<ReviewFixGroup> groups;
    // Holds positions in `groups`, not pointers, because a push_back may move the groups in
    // memory.
    QHash<QString, size_t> showGroupAt;
    for (const ReviewItem& item : items) {
        if (item.section == ReviewSection::movies) {
            groups.push_back({ReviewFixKind::movie, reviewDisplayName(item), {item}});
        } else if (hasShowLevelDoubt(item)) {
            // Example: an episode of show X, a film, then another episode of X, both with a
            // show-level doubt, give two groups: X with both episodes, then the film.
            const auto found = showGroupAt.constFind(item.listedUnder);
            if (found != showGroupAt.cend()) {
                groups[*found].items.push_back(item);
            } else {
                // The size is taken before the push, so it is the index the new group is about to
                // get.
                showGroupAt.insert(item.listedUnder, groups.size());
                groups.push_back({ReviewFixKind::show, item.listedUnder, {item}});
            }
        } else {
            // Not looked up by name, so two episodes with the same file name in different folders
            // stay separate groups.
            groups.push_back({ReviewFixKind::episode, item.fileName, {item}});
        }
    }
    return groups;
}

ReviewFixGroup singleFixGroup(const ReviewItem& item, bool thisFileOnly) {
    if (thisFileOnly) return {ReviewFixKind::episode, item.fileName, {item}};
    // One item yields exactly one group whichever branch it takes, so front() has an element to
    // return.
    return reviewFixGroups({item}).front();
}

QString reviewFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/tv/a.mkv" gives "/tv". "/a.mkv" has its slash at 0 and "a.mkv" has none, so both come back
    // whole, and files directly under the root each count as a folder of their own.
    return slash > 0 ? path.left(slash) : path;
}

QStringList pathsInDistinctFolders(const QStringList& paths) {
    QStringList kept;
    QSet<QString> folders;
    for (const QString& path : paths) {
        const QString folder = reviewFolderOf(path);
        if (folders.contains(folder)) continue;
        folders.insert(folder);
        kept.push_back(path);
    }
    return kept;
}

std::optional<QString> nextReviewPath(const QStringList& visiblePaths, const QString& acted,
                                      const QSet<QString>& skipped) {
    // -1 when the acted path is not in the visible list; the forward scan then starts at the top
    // and covers the whole list.
    const qsizetype at = visiblePaths.indexOf(acted);
    const auto usable = [&](const QString& path) { return path != acted && !skipped.contains(path); };
    for (qsizetype index = at < 0 ? 0 : at + 1; index < visiblePaths.size(); ++index) {
        if (usable(visiblePaths[index])) return visiblePaths[index];
    }
    // Walks backwards from the item just before. With a, b, c, d visible, c acted on and d
    // skipped, the forward scan finds nothing and this one returns b.
    for (qsizetype index = (at < 0 ? visiblePaths.size() : at) - 1; index >= 0; --index) {
        if (usable(visiblePaths[index])) return visiblePaths[index];
    }
    return std::nullopt;
}

// With 3 folders and 2 opened, one failed, so the notice is a warning whose body says "One is".
// When none opened, the title drops the numbers and says "Could not open the folders."
LibraryNoticeText foldersOpenedNotice(int folders, int opened) {
    const int failed = folders - opened;
    LibraryNoticeText notice;
    if (failed == 0) {
        notice.level = LibraryNoticeLevel::success;
        notice.title = QStringLiteral("Opened %1.").arg(countedNoun(folders, QStringLiteral("folder")));
        return notice;
    }
    notice.level = LibraryNoticeLevel::warning;
    notice.body = missingFoldersText(failed);
    notice.title =
        opened > 0 ? QStringLiteral("Opened %1 of %2.").arg(opened).arg(countedNoun(folders, QStringLiteral("folder")))
                   : QStringLiteral("Could not open %1.")
                         .arg(folders == 1 ? QStringLiteral("the folder") : QStringLiteral("the folders"));
    return notice;
}

LibraryNoticeText decisionNotice(int items, ReviewOutcome outcome) {
    const bool one = items == 1;
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::success;
    notice.duration = 12s;
    const QString count = countedNoun(items, QStringLiteral("item"));
    // This branch returns, so everything below it is the wording for ignored items.
    if (outcome == ReviewOutcome::accepted) {
        notice.title = QStringLiteral("Marked %1 as right.").arg(count);
        notice.body = (one ? QStringLiteral("It") : QStringLiteral("They")) +
                      QStringLiteral(" left the queue. Nothing about ") +
                      (one ? QStringLiteral("the file") : QStringLiteral("the files")) + QStringLiteral(" changed.");
        return notice;
    }
    notice.title = QStringLiteral("Ignored %1.").arg(count);
    // A rename in the Switching Yard carries the decision to the new name;
    // only a rename made elsewhere brings the file back.
    notice.body = one ? QStringLiteral(
                            "It left the queue and stays in your library as it is. Renaming it outside "
                            "the Switching Yard brings it back.")
                      : QStringLiteral(
                            "They left the queue and stay in your library as they are. Renaming one "
                            "outside the Switching Yard brings it back.");
    return notice;
}

// The number picks the pronoun and is not shown itself: 1 gives "it", any other count "them".
QString decisionUndoTooltip(int items) {
    return QStringLiteral("Put %1 back in the queue").arg(items == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

LibraryNoticeText putBackNotice(int items) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::info;
    notice.title = QStringLiteral("Put %1 back in the queue.").arg(countedNoun(items, QStringLiteral("item")));
    return notice;
}

LibraryNoticeText itemGoneNotice() {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::warning;
    notice.title = QStringLiteral("This item is no longer in the library.");
    notice.body = QStringLiteral("It was moved, renamed or removed since the list was built.");
    return notice;
}

LibraryNoticeText decisionFailedNotice(const QString& error) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title = QStringLiteral("Could not record that decision");
    notice.body = QStringLiteral("Nothing about the files changed. Try again.");
    // The technical message goes into its own field, apart from the plain sentence in the body.
    notice.errorText = error;
    notice.duration = 8s;
    return notice;
}

// As in the undo tooltip, `paths` decides between "it" and "them" and does not appear in the text.
LibraryNoticeText putBackFailedNotice(int paths, const QString& error) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title =
        QStringLiteral("Could not put %1 back").arg(paths == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    notice.body = QStringLiteral("Try again.");
    notice.errorText = error;
    notice.duration = 8s;
    return notice;
}

std::vector<FingerprintedRow> reviewFixRows(ReviewFixKind kind, const QStringList& paths) {
    // Show and episode groups both work on episode rows; a show group is simply several of them.
    const FingerprintedRow::Kind rowKind =
        kind == ReviewFixKind::movie ? FingerprintedRow::Kind::Movie : FingerprintedRow::Kind::Episode;
    std::vector<FingerprintedRow> rows;
    rows.reserve(static_cast<size_t>(paths.size()));
    // One row per path in the given order; duplicates are not removed.
    for (const QString& path : paths) rows.push_back({rowKind, path});
    return rows;
}

}  // namespace vlx
