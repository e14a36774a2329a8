#pragma once

#include "app/browse/review/review_queue.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// What the review list screen shows of the queue: the tab, the reason
// filter, the search, the order and the grouping by show or film.

enum class ReviewView { all, tv, movies };
enum class ReviewSort { show, name, reason, added };

inline constexpr ReviewView kReviewViews[] = {ReviewView::all, ReviewView::tv, ReviewView::movies};
inline constexpr ReviewSort kReviewSorts[] = {ReviewSort::show, ReviewSort::name, ReviewSort::reason,
                                              ReviewSort::added};

QString reviewViewLabel(ReviewView view);
QString reviewSortLabel(ReviewSort sort);

// Shown items of one show or film: key "<section>|<display name in lower case>",
// label the display name of its first shown item.
struct ReviewGroup {
    QString key;
    ReviewSection section = ReviewSection::tv;
    QString label;
    std::vector<ReviewItem> items;
};

struct ReviewFilterInput {
    ReviewView view = ReviewView::all;
    std::optional<ReviewReason> reasonFilter;
    QString searchText;
    ReviewSort sort = ReviewSort::show;
    bool groupByShow = true;

    bool operator==(const ReviewFilterInput&) const = default;
};

struct ReviewFilterResult {
    std::vector<ReviewItem> shown;
    std::optional<std::vector<ReviewGroup>> groups;  // none while grouping is off
    // Items per view that pass the reason filter and the search.
    QMap<ReviewView, int> counts;
};

// Filters, searches, counts, sorts and groups. The search key is the trimmed,
// lower-cased text; an item matches when its display name, file name, path
// or episode code contains it.
ReviewFilterResult filterReviewQueue(const std::vector<ReviewItem>& items, const ReviewFilterInput& input);

// Item orders. compareByShow: display name, section, season and episode (a
// missing number after every numbered one), then compareByFileName: file
// name, then path. Each returns <0, 0 or >0.
int compareByShow(const ReviewItem& left, const ReviewItem& right);
int compareByFileName(const ReviewItem& left, const ReviewItem& right);

// Gives the previous result again while the item list (the same object) and
// the choices are unchanged, so rebuilds caused by selection or folding do
// not filter and sort again.
class ReviewFilterCache {
public:
    const ReviewFilterResult& result(const std::shared_ptr<const std::vector<ReviewItem>>& items,
                                     const ReviewFilterInput& input);

private:
    std::shared_ptr<const std::vector<ReviewItem>> items_;
    ReviewFilterInput input_;
    std::optional<ReviewFilterResult> result_;
};

}  // namespace vlx
