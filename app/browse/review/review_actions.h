#pragma once

#include "app/browse/review/review_queue.h"
#include "app/catalog/library_notice_text.h"
#include "app/db/db_error.h"
#include "app/db/queries/library_row_fingerprints.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// What the review list's actions work on and what they say afterwards: the
// Fix match targets, the folders to open, the next item to show and the
// notices. Pure, except the read of the rows' fingerprints.

// A decision about review items: Looks right or Ignore.
enum class ReviewOutcome { accepted, ignored };

// What one Fix match dialog covers.
enum class ReviewFixKind { show, episode, movie };
struct ReviewFixGroup {
    ReviewFixKind kind = ReviewFixKind::episode;
    QString key;  // the show's name, the episode's file name or the film's display name
    std::vector<ReviewItem> items;
};

// One pass in item order: a film is its own movie group; TV items with a
// show-level doubt share one show group per listed name, placed where the
// first of them stood; any other TV item is its own episode group.
std::vector<ReviewFixGroup> reviewFixGroups(const std::vector<ReviewItem>& items);
// The group of a single Fix match: the item's own group, or with
// `thisFileOnly` always an episode group of the item alone.
ReviewFixGroup singleFixGroup(const ReviewItem& item, bool thisFileOnly);

// The folder of a file path: the text before its last "/", unless that is the
// first character; then the whole path. "\" is an ordinary name character here.
QString reviewFolderOf(const QString& path);
// One path per distinct folder, the first one met, in first-seen order.
QStringList pathsInDistinctFolders(const QStringList& paths);
// More folders than this are opened only after the user confirms.
inline constexpr int kFoldersOpenedWithoutAsking = 5;

// The item to show after acting on `acted`: the first visible path after it
// that is not skipped, else the nearest one before it, else none.
std::optional<QString> nextReviewPath(const QStringList& visiblePaths, const QString& acted,
                                      const QSet<QString>& skipped);

// The notices of the review list's actions.
LibraryNoticeText foldersOpenedNotice(int folders, int opened);
LibraryNoticeText decisionNotice(int items, ReviewOutcome outcome);
// The tooltip of the decision notice's Undo.
QString decisionUndoTooltip(int items);
LibraryNoticeText putBackNotice(int items);
LibraryNoticeText itemGoneNotice();
LibraryNoticeText decisionFailedNotice(const QString& error);
LibraryNoticeText putBackFailedNotice(int paths, const QString& error);

// The library rows a fix step may change: films for a film, episodes
// otherwise. Their fingerprints before and after the fix tell whether it
// changed anything.
std::vector<FingerprintedRow> reviewFixRows(ReviewFixKind kind, const QStringList& paths);

}  // namespace vlx
