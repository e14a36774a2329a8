#include "app/views/dashboard/labelled_values.h"

#include <gtest/gtest.h>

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

    const std::vector<Breakdown::Entry> expected = {
        {QStringLiteral("1080p"), 5}, {QStringLiteral("720p"), 7}, {QStringLiteral("2160p"), 3}};
    EXPECT_EQ(episodes.entries(), expected);
    EXPECT_EQ(episodes.value(QStringLiteral("480p")), 0);
    EXPECT_FALSE(episodes.contains(QStringLiteral("480p")));
    // Labels are taken as stored: a change of case is another label.
    EXPECT_EQ(episodes.value(QStringLiteral("1080P")), 0);
}

}  // namespace
}  // namespace vlx
