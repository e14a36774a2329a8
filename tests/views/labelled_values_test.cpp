/*
 * Checks that breakdown counts sum per label in the order the labels were first met, and that a
 * shared comparator orders entries from largest value to smallest.
 */
#include "app/views/dashboard/labelled_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vlx {
namespace {

TEST(LabelledValues, FilmCountsJoinEpisodeCountsInFirstMetOrder) {
    Breakdown episodes;
    episodes.add(QStringLiteral("1080p"), 4);
    episodes.add(QStringLiteral("720p"), 2);
    episodes.add(QStringLiteral("1080p"), 1);
    Breakdown films;
    films.add(QStringLiteral("2160p"), 3);
    films.add(QStringLiteral("720p"), 5);

    episodes.addAll(films);

    // 1080p was added twice, 4 + 1 = 5, and 720p sums across both breakdowns, 2 + 5 = 7. 2160p is
    // known only to the films, so it goes last.
    const std::vector<Breakdown::Entry> expected = {
        {QStringLiteral("1080p"), 5}, {QStringLiteral("720p"), 7}, {QStringLiteral("2160p"), 3}};
    EXPECT_EQ(episodes.entries(), expected);
    EXPECT_EQ(episodes.value(QStringLiteral("480p")), 0);
    EXPECT_FALSE(episodes.contains(QStringLiteral("480p")));
    // Labels are taken as stored: a change of case is another label.
    EXPECT_EQ(episodes.value(QStringLiteral("1080P")), 0);
}

TEST(LabelledValues, EntriesSortLargestValueFirst) {
    using Entry = std::pair<const char*, qint64>;
    // The four values differ, since std::sort leaves the order of equal entries open.
    std::vector<Entry> entries{{"720p", 2}, {"1080p", 9}, {"sd", 0}, {"4K", 5}};
    std::sort(entries.begin(), entries.end(), compareEntriesByValueDescending<Entry>);
    std::vector<qint64> values;
    for (const auto& entry : entries) values.push_back(entry.second);
    EXPECT_EQ(values, (std::vector<qint64>{9, 5, 2, 0}));
}

}  // namespace
}  // namespace vlx
