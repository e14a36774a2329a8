#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vlx {

// The review list holds the library files the system could not identify with
// confidence, instead of letting them join the library quietly. This is its
// model: which rows enter, why, and under which name. It only reads.

// Why a file waits for the user; declared in this order, shown in
// `kReviewReasonPriority` order.
enum class ReviewReason { groupNameGuessed, noEpisodeNumber, matchNeedsDecision, nameFromFolder };
enum class ReviewSection { tv, movies };  // tv sorts first

// The reasons from the most to the least pressing: the order of sorting by
// reason, of the reason lines and of the reason filter's choices.
inline constexpr ReviewReason kReviewReasonPriority[] = {ReviewReason::matchNeedsDecision,
                                                         ReviewReason::groupNameGuessed, ReviewReason::noEpisodeNumber,
                                                         ReviewReason::nameFromFolder};

// The sentence of a reason; for matchNeedsDecision followed by " (<detail>)"
// when the detail is not empty.
QString reviewReasonSentence(ReviewReason reason, const std::optional<QString>& detail = std::nullopt);
// The short text of chips and of the reason filter.
QString reviewReasonShortText(ReviewReason reason);
// "tv" or "movies", as keys spell the section.
QString reviewSectionName(ReviewSection section);

// One file of the list. `path` is its key everywhere.
struct ReviewItem {
    ReviewSection section = ReviewSection::tv;
    QString path;
    std::optional<QString> displayPath;
    QString listedUnder;  // the show group's name, or the film's title
    std::set<ReviewReason> reasons;
    QString fileName;
    std::optional<QString> showNameFromFile;  // episodes only: trimmed, "" when the file gave none
    std::optional<qint64> season;
    std::optional<qint64> episode;
    std::optional<qint64> lastEpisode;      // a multi-episode file's last episode; none for one episode
    std::optional<QString> year;            // films only
    std::optional<QString> decisionDetail;  // the show's or the film's status label
    std::optional<qint64> size;
    std::optional<QDateTime> addedAt;

    bool has(ReviewReason reason) const { return reasons.count(reason) > 0; }
    bool operator==(const ReviewItem&) const = default;
};

// listedUnder, and for a film with a year "<listedUnder> (<year>)".
QString reviewDisplayName(const ReviewItem& item);
// "S01E02", "S01E01–E02" for a multi-episode file, none when the season or
// the episode is missing.
std::optional<QString> reviewEpisodeCode(const ReviewItem& item);
// How many episodes or films the item stands for: every episode of a
// multi-episode file, so counts agree with the library's.
int reviewItemWeight(const ReviewItem& item);
// The place of the item's most pressing reason in `kReviewReasonPriority`;
// 4 for an item without a reason.
int reasonRank(const ReviewItem& item);
// Whether the item's doubt is about its whole show: a TV episode that needs a
// match decision and whose own show name is the name it is listed under.
bool hasShowLevelDoubt(const ReviewItem& item);

// The built list. A new build is a new object: the screen's filter cache
// compares the item list by identity.
struct ReviewQueue {
    std::shared_ptr<const std::vector<ReviewItem>> items = std::make_shared<const std::vector<ReviewItem>>();
    QHash<QString, LibraryEpisode> episodesByPath;
    QHash<QString, LibraryMovie> filmsByPath;
    // Show name -> every episode of each show group that has a TV item;
    // groups of the same name share one list.
    QHash<QString, std::vector<LibraryEpisode>> episodesByShow;
    bool loading = false;
    // Episodes (a multi-episode file counting each) and films outside the
    // list that were never looked up: no match status of a check and no
    // identifier. Nothing is known about them, so an empty list says so
    // instead of claiming certainty.
    int neverCheckedEpisodes = 0;
    int neverCheckedFilms = 0;

    bool isEmpty() const { return items->empty(); }
};

// Builds the list from all episode and film rows; a decided path never
// enters. Pure.
ReviewQueue buildReviewQueue(const std::vector<LibraryEpisode>& episodes, const std::vector<LibraryMovie>& films,
                             const QSet<QString>& decidedPaths, bool loading);

// The card shown in place of an empty list; with items never looked up it
// says that nothing was checked rather than that VLX was sure.
struct ReviewAllClearText {
    QString title;
    QString text;
    bool sure = true;  // every item was checked
};
ReviewAllClearText reviewAllClearCard(int neverCheckedEpisodes = 0, int neverCheckedFilms = 0);

}  // namespace vlx
