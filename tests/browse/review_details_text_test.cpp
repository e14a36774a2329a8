// What the details panel of a review item says: the reasons, the file, what
// the library holds for it and its media facts, and the Fix match requests
// made from the queue for one item or a run.
#include "app/browse/review/review_details_text.h"
#include "app/browse/review/review_fix_requests.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Returns the value of the first row with this label. No such row gives nullopt, which differs
// from a row whose value is empty, so the tests can check that a line is left out of the panel
// altogether.
std::optional<QString> valueOf(const std::vector<ReviewDetailRow>& rows, const QString& label) {
    for (const ReviewDetailRow& row : rows) {
        if (row.label == label) return row.value;
    }
    return std::nullopt;
}

// Both library rows, the episode's and the film's, are passed as nullopt. The panel then has only
// the review item to go on: no media facts and no size.
TEST(ReviewDetailsTextTest, AFilmWithoutItsRowHasNoTitleYearOrMatch) {
    ReviewItem film;
    film.section = ReviewSection::movies;
    film.path = u"/m/Heat.mkv"_s;
    film.fileName = u"Heat.mkv"_s;
    film.listedUnder = u"Heat"_s;
    film.reasons = {ReviewReason::matchNeedsDecision};
    // An empty detail leaves the reason sentence bare. A filled one would be added to it in
    // brackets.
    film.decisionDetail = u""_s;
    const ReviewDetailsText text = reviewDetailsText(film, std::nullopt, std::nullopt);
    EXPECT_EQ(text.subtitle, u"Film"_s);
    EXPECT_EQ(text.reasons, QStringList{u"• The match needs a decision"_s});
    // Title and Year keep their rows and show a placeholder when nothing is known, while Match and
    // Size lose their rows entirely.
    EXPECT_EQ(valueOf(text.library, u"Title"_s), u"None yet"_s);
    EXPECT_EQ(valueOf(text.library, u"Year"_s), u"—"_s);
    EXPECT_EQ(valueOf(text.library, u"Match"_s), std::nullopt);
    EXPECT_TRUE(text.media.empty());
    EXPECT_EQ(valueOf(text.file, u"Size"_s), std::nullopt);
}

TEST(ReviewDetailsTextTest, AnEpisodeWithoutAShowNameShowsWhereItIsListed) {
    ReviewItem item;
    item.section = ReviewSection::tv;
    item.path = u"/tv/Dark/e3.mkv"_s;
    item.fileName = u"e3.mkv"_s;
    item.listedUnder = u"Dark"_s;
    // The empty name makes the Show row say that there is none. The name of the group goes into a
    // separate Listed under row, so a guessed name is not presented as one read from the file.
    item.showNameFromFile = u""_s;
    item.season = 1;
    // The reasons are a set, so the order written here is lost: the text below lists the missing
    // number before the folder name.
    item.reasons = {ReviewReason::nameFromFolder, ReviewReason::noEpisodeNumber};
    LibraryEpisode row;
    row.matchStatus = u"Matched"_s;
    // 59 is the highest confidence that still asks for verification. The second half of the test
    // raises it to 60 and the same row reads plain Matched.
    row.matchConfidence = 59;
    row.isHdr = true;
    // Zero counts as unknown for the bitrate and the frame rate, so neither gets a row.
    row.bitrateKbps = 0;
    row.frameRate = 0.0;
    row.audioCodec = u"AAC"_s;
    row.audioChannels = 6;
    const ReviewDetailsText text = reviewDetailsText(item, row, std::nullopt);
    EXPECT_EQ(text.subtitle, u"TV episode"_s);
    EXPECT_EQ(text.reasons, (QStringList{u"• No season or episode number could be read from the name"_s,
                                         u"• The show name came from the folder, not the file"_s}));
    EXPECT_EQ(valueOf(text.library, u"Show"_s), u"None — the name gave no show"_s);
    EXPECT_EQ(valueOf(text.library, u"Listed under"_s), u"Dark"_s);
    // A season alone is not enough: season 1 is set on the item, but without an episode number the
    // row says that nothing was read.
    EXPECT_EQ(valueOf(text.library, u"Episode"_s), u"Not read from the name"_s);
    EXPECT_EQ(valueOf(text.library, u"Match"_s), u"Needs verification (59% sure)"_s);
    // Comparing the whole list also checks the order of the rows and that no others are there.
    EXPECT_EQ(text.media, (std::vector<ReviewDetailRow>{{u"Audio"_s, u"AAC, 6 channels"_s}, {u"HDR"_s, u"HDR"_s}}));

    // The same row with real values now gains the two media lines: 4500 kbps is shown as 4.5 Mbps.
    row.bitrateKbps = 4500;
    row.frameRate = 23.976;
    row.matchConfidence = 60;
    const ReviewDetailsText faster = reviewDetailsText(item, row, std::nullopt);
    EXPECT_EQ(valueOf(faster.media, u"Bitrate"_s), u"4.5 Mbps"_s);
    EXPECT_EQ(valueOf(faster.media, u"Frame rate"_s), u"23.976 fps"_s);
    EXPECT_EQ(valueOf(faster.library, u"Match"_s), u"Matched"_s);
}

TEST(ReviewFixRequestsTest, RequestsComeFromTheQueueAndAreDroppedOrRefreshedWhenRowsGo) {
    std::vector<LibraryEpisode> episodes;
    for (int number = 1; number <= 2; ++number) {
        LibraryEpisode row;
        row.id = number;
        row.filePath = u"/tv/Lost/Lost.S01E0%1.mkv"_s.arg(number);
        row.fileName = row.filePath.section(u'/', -1);
        row.showName = u"Lost"_s;
        row.season = 1;
        row.episode = number;
        // Suspect is the status that makes the queue doubt that this is a show at all, which is
        // what sets notAShow on the request further down.
        row.matchStatus = u"Suspect"_s;
        episodes.push_back(row);
    }
    LibraryMovie film;
    film.id = 7;
    film.filePath = u"/m/Heat.mkv"_s;
    film.fileName = u"Heat.mkv"_s;
    film.title = u"Heat"_s;
    film.matchStatus = u"Unmatched"_s;
    const ReviewQueue queue = buildReviewQueue(episodes, {film}, {}, false);
    // Three queue items become two steps, because Lost's two episodes share one. The film's step
    // comes first, as heat sorts before lost in the queue.
    const std::vector<ReviewFixStep> steps = reviewFixSteps(reviewFixGroups(*queue.items), queue);
    // Stops the test here if a step is missing, since the lines below index both.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(fixRequestKey(steps[0].request), u"movie:/m/Heat.mkv"_s);
    EXPECT_EQ(steps[0].request.kind, FixMatchKind::movie);
    EXPECT_EQ(fixRequestKey(steps[1].request), u"show:Lost"_s);
    EXPECT_TRUE(steps[1].request.notAShow);
    EXPECT_EQ(steps[1].request.showEpisodes.size(), 2u);
    EXPECT_EQ(steps[1].paths.size(), 2);

    // The film is gone from the library list; the list of episodes has not
    // arrived, so the episode request stays as it was.
    const std::vector<LibraryMovie> noFilms;
    // A null list means not loaded yet, an empty one means loaded without the row. The film is
    // dropped because of the empty list, although the queue still holds it.
    EXPECT_FALSE(refreshReviewFixRequest(steps[0].request, queue, nullptr, &noFilms).has_value());
    // Item 1 is Lost's first episode, after the film at 0. The true argument gives a request for
    // that episode alone, where the run above gave one for the whole show.
    const ReviewFixStep episodeOnly = *reviewFixStep(singleFixGroup(queue.items->at(1), true), queue);
    EXPECT_EQ(episodeOnly.request.kind, FixMatchKind::episode);
    const auto unchanged = refreshReviewFixRequest(episodeOnly.request, queue, nullptr, nullptr);
    ASSERT_TRUE(unchanged.has_value());
    EXPECT_EQ(fixRequestKey(*unchanged), fixRequestKey(episodeOnly.request));
    // A queue built without episodes has no item left for Lost. The show's request is dropped even
    // though the episode list passed with it still holds both rows.
    const ReviewQueue emptied = buildReviewQueue({}, {film}, {}, false);
    EXPECT_FALSE(refreshReviewFixRequest(steps[1].request, emptied, &episodes, nullptr).has_value());

    // Only the steps whose requests are passed in count as remaining, so the film's path is not in
    // the result.
    EXPECT_EQ(pathsOfRemainingSteps(steps, {steps[1].request}),
              (QSet<QString>{u"/tv/Lost/Lost.S01E01.mkv"_s, u"/tv/Lost/Lost.S01E02.mkv"_s}));
}

}  // namespace
}  // namespace vlx
