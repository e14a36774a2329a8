/*
 * Turns the queue's items into what the list screen shows. filterReviewQueue drops items by reason
 * and search, counts the survivors per view, sorts those of the chosen view and, if asked, gathers
 * them into groups that are then sorted themselves. The orders are chains of int comparisons: a
 * later criterion is consulted only when the earlier one returned 0. ReviewFilterCache keeps the
 * last result together with the list and choices it came from, and runs the filter again only when
 * one of these differs.
 */
#include "app/browse/review/review_filter.h"

#include <QHash>

#include <algorithm>

namespace vlx {
namespace {

template <class T>
int threeWay(const T& left, const T& right) {
    if (left < right) return -1;
    if (right < left) return 1;
    return 0;
}

// Folds season and episode into one number: season 1 episode 2 gives 100002, season 1 without an
// episode 199999, so the latter sorts at the end of its season. Without a season the key is at
// least 9999900000, which needs 64 bits. The order holds while episode numbers stay below 99999.
qint64 episodeOrderKey(const ReviewItem& item) {
    constexpr qint64 kMissing = 99999;
    return item.season.value_or(kMissing) * 100000 + item.episode.value_or(kMissing);
}

// Newest first; without a time after every dated one.
int compareNewestFirst(const std::optional<QDateTime>& left, const std::optional<QDateTime>& right) {
    // The arguments are swapped so that the later time compares as smaller and comes first.
    if (left && right) return threeWay(*right, *left);
    if (left) return -1;
    if (right) return 1;
    return 0;
}

int compareItems(ReviewSort sort, const ReviewItem& left, const ReviewItem& right) {
    switch (sort) {
        case ReviewSort::show:
            return compareByShow(left, right);
        case ReviewSort::name:
            return compareByFileName(left, right);
        case ReviewSort::reason:
            if (const int rank = threeWay(reasonRank(left), reasonRank(right))) return rank;
            return compareByShow(left, right);
        case ReviewSort::added:
            if (const int added = compareNewestFirst(left.addedAt, right.addedAt)) return added;
            return compareByShow(left, right);
    }
    return 0;
}

int smallestRank(const ReviewGroup& group) {
    // Starts at the rank of an item without any reason, so an empty group also yields 4 and sorts
    // behind groups with a reason.
    int rank = 4;
    for (const ReviewItem& item : group.items) rank = std::min(rank, reasonRank(item));
    return rank;
}

// None when no item of the group has a time; compareNewestFirst then places the group after the
// dated ones.
std::optional<QDateTime> latestAdded(const ReviewGroup& group) {
    std::optional<QDateTime> latest;
    for (const ReviewItem& item : group.items) {
        if (item.addedAt && (!latest || *latest < *item.addedAt)) latest = item.addedAt;
    }
    return latest;
}

// A group is placed by its best item: the most pressing reason or the newest time. The show and
// name orders both go straight to the label, so sorting by file name affects only the items inside
// a group. The section decides last, putting a show before a film with the same label.
int compareGroups(ReviewSort sort, const ReviewGroup& left, const ReviewGroup& right) {
    if (sort == ReviewSort::reason) {
        if (const int rank = threeWay(smallestRank(left), smallestRank(right))) return rank;
    } else if (sort == ReviewSort::added) {
        if (const int added = compareNewestFirst(latestAdded(left), latestAdded(right))) return added;
    }
    if (const int label = threeWay(left.label.toLower(), right.label.toLower())) return label;
    return threeWay(left.section, right.section);
}

bool inView(const ReviewItem& item, ReviewView view) {
    switch (view) {
        case ReviewView::all:
            return true;
        case ReviewView::tv:
            return item.section == ReviewSection::tv;
        case ReviewView::movies:
            return item.section == ReviewSection::movies;
    }
    return false;
}

// The key must arrive trimmed and lower-cased, because only the item's side is lowered here. The
// code is matched as text too, so "e02" finds an item with the code "S01E02".
bool matchesSearch(const ReviewItem& item, const QString& key) {
    if (key.isEmpty()) return true;
    if (reviewDisplayName(item).toLower().contains(key) || item.fileName.toLower().contains(key) ||
        item.path.toLower().contains(key))
        return true;
    const std::optional<QString> code = reviewEpisodeCode(item);
    return code && code->toLower().contains(key);
}

}  // namespace

QString reviewViewLabel(ReviewView view) {
    switch (view) {
        case ReviewView::all:
            return QStringLiteral("All");
        case ReviewView::tv:
            return QStringLiteral("TV");
        case ReviewView::movies:
            return QStringLiteral("Films");
    }
    return {};
}

QString reviewSortLabel(ReviewSort sort) {
    switch (sort) {
        case ReviewSort::show:
            return QStringLiteral("Show or film");
        case ReviewSort::name:
            return QStringLiteral("File name");
        case ReviewSort::reason:
            return QStringLiteral("Reason");
        case ReviewSort::added:
            return QStringLiteral("Newest first");
    }
    return {};
}

int compareByShow(const ReviewItem& left, const ReviewItem& right) {
    if (const int name = threeWay(reviewDisplayName(left).toLower(), reviewDisplayName(right).toLower())) return name;
    if (const int section = threeWay(left.section, right.section)) return section;
    if (const int number = threeWay(episodeOrderKey(left), episodeOrderKey(right))) return number;
    return compareByFileName(left, right);
}

int compareByFileName(const ReviewItem& left, const ReviewItem& right) {
    if (const int name = threeWay(left.fileName.toLower(), right.fileName.toLower())) return name;
    // Paths are compared with their case intact, so files whose names differ only in case still
    // get a definite order.
    return threeWay(left.path, right.path);
}

ReviewFilterResult filterReviewQueue(const std::vector<ReviewItem>& items, const ReviewFilterInput& input) {
    const QString key = input.searchText.trimmed().toLower();
    ReviewFilterResult result;
    // Gives each view an entry, so a view without matching items reads 0 instead of being absent
    // from the map.
    for (ReviewView view : kReviewViews) result.counts.insert(view, 0);
    for (const ReviewItem& item : items) {
        if (input.reasonFilter && !item.has(*input.reasonFilter)) continue;
        if (!matchesSearch(item, key)) continue;
        // Counted before the chosen view is applied, so switching views leaves the counts alone. A
        // file spanning three episodes adds 3 here but only one row to the shown items.
        for (ReviewView view : kReviewViews) {
            if (inView(item, view)) result.counts[view] += reviewItemWeight(item);
        }
        if (inView(item, input.view)) result.shown.push_back(item);
    }
    std::stable_sort(result.shown.begin(), result.shown.end(),
                     [&input](const ReviewItem& left, const ReviewItem& right) {
                         return compareItems(input.sort, left, right) < 0;
                     });
    if (!input.groupByShow) return result;

    std::vector<ReviewGroup> groups;
    // Holds positions rather than pointers, since push_back may move the groups in memory.
    QHash<QString, size_t> groupOfKey;
    for (const ReviewItem& item : result.shown) {
        const QString name = reviewDisplayName(item);
        // Lower case joins "Dark" and "dark" in one group, while the section keeps a show and a
        // film of the same name apart.
        const QString groupKey = reviewSectionName(item.section) + u'|' + name.toLower();
        auto found = groupOfKey.constFind(groupKey);
        if (found == groupOfKey.cend()) {
            groupOfKey.insert(groupKey, groups.size());
            groups.push_back({groupKey, item.section, name, {item}});
        } else {
            groups[*found].items.push_back(item);
        }
    }
    // Groups were created in the order their first items appeared, which under the file name order
    // is not label order. Their items keep the order already sorted above.
    std::stable_sort(groups.begin(), groups.end(), [&input](const ReviewGroup& left, const ReviewGroup& right) {
        return compareGroups(input.sort, left, right) < 0;
    });
    result.groups = std::move(groups);
    return result;
}

const ReviewFilterResult& ReviewFilterCache::result(const std::shared_ptr<const std::vector<ReviewItem>>& items,
                                                    const ReviewFilterInput& input) {
    // The pointers are compared, not the contents, so an equal but newly built list is filtered
    // again. Keeping items_ holds the old list alive, so a new one cannot reuse its address and
    // pass for it. A null list gives the result of an empty one. The returned reference shows new
    // content after a call with other arguments.
    if (!result_ || items_ != items || !(input_ == input)) {
        result_ = filterReviewQueue(items ? *items : std::vector<ReviewItem>{}, input);
        items_ = items;
        input_ = input;
    }
    return *result_;
}

}  // namespace vlx
