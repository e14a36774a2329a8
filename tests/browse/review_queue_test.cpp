// The review list's model: which library rows enter and why, under which name
// and in which order, and what the screen's tabs, reason filter, search, sort
// and grouping make of them.
#include "app/browse/review/review_queue.h"
#include "app/browse/review/review_filter.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The defaults describe a confidently matched S01E01, which does not enter the queue by itself, so
// a test writes out only what should make it enter. The tests fill this by position: moving a
// field would change what their braces mean.
struct QueuedEpisodeValues {
    QString path;
    std::optional<QString> show;
    std::optional<qint64> season = 1;
    std::optional<qint64> episode = 1;
    QString status = u"Matched"_s;
    std::optional<qint64> confidence = 90;
    // The value "user" marks a match the user confirmed; its confidence is then no longer
    // questioned.
    std::optional<QString> source = std::nullopt;
    std::optional<QDateTime> addedAt = std::nullopt;
};

// Builds the library row; the file name is whatever follows the last slash of the path, so a test
// gives the path only once.
LibraryEpisode episodeRow(const QueuedEpisodeValues& values) {
    LibraryEpisode row;
    row.filePath = values.path;
    row.fileName = values.path.section(u'/', -1);
    row.showName = values.show;
    row.season = values.season;
    row.episode = values.episode;
    row.matchStatus = values.status;
    row.matchConfidence = values.confidence;
    row.matchSource = values.source;
    row.addedAt = values.addedAt;
    return row;
}

// Unlike an episode, a film is Unmatched by default, so a path and a title are enough to get it
// into the queue. The fields are filled by position here too.
struct FilmValues {
    QString path;
    std::optional<QString> title;
    std::optional<QString> year = std::nullopt;
    QString status = u"Unmatched"_s;
    std::optional<qint64> confidence = std::nullopt;
    std::optional<QString> source = std::nullopt;
    std::optional<QDateTime> addedAt = std::nullopt;
};

LibraryMovie filmRow(const FilmValues& values) {
    LibraryMovie row;
    row.filePath = values.path;
    row.fileName = values.path.section(u'/', -1);
    row.title = values.title;
    row.year = values.year;
    row.matchStatus = values.status;
    row.matchConfidence = values.confidence;
    row.matchSource = values.source;
    row.addedAt = values.addedAt;
    return row;
}

std::vector<LibraryEpisode> episodes(const std::vector<QueuedEpisodeValues>& values) {
    std::vector<LibraryEpisode> rows;
    for (const QueuedEpisodeValues& value : values) rows.push_back(episodeRow(value));
    return rows;
}

// Builds a finished, not loading, queue from the short forms. The decided set holds file paths,
// and episodes in it are kept off the list.
ReviewQueue queueOf(const std::vector<QueuedEpisodeValues>& shows, const std::vector<FilmValues>& films = {},
                    const QSet<QString>& decided = {}) {
    std::vector<LibraryMovie> filmRows;
    for (const FilmValues& film : films) filmRows.push_back(filmRow(film));
    return buildReviewQueue(episodes(shows), filmRows, decided, false);
}

// Keeps the order of the items, so comparing the result checks the sorting as well as the content.
QStringList pathsOf(const std::vector<ReviewItem>& items) {
    QStringList paths;
    for (const ReviewItem& item : items) paths << item.path;
    return paths;
}

// Returns nullptr when the path is not listed. The pointer leads into the queue's own list, so the
// queue must outlive it.
const ReviewItem* itemAt(const ReviewQueue& queue, const QString& path) {
    for (const ReviewItem& item : *queue.items) {
        if (item.path == path) return &item;
    }
    return nullptr;
}

TEST(ReviewQueueTest, AFilmEntersOnlyWhenItsMatchNeedsADecision) {
    struct Case {
        QString status;
        std::optional<qint64> confidence;
        std::optional<QString> source;
        std::optional<QString> label;  // none: not an entry
    };
    // The limit for a matched film is 60: 59 enters, 60 does not. A match confirmed by the user
    // stays out even at 10, and so does one without any confidence. Mismatch enters at 80, so a
    // high confidence does not excuse it. Pending is left alone.
    const Case cases[] = {
        {u"Matched"_s, 60, std::nullopt, std::nullopt},
        {u"Matched"_s, 59, std::nullopt, u"Needs verification · 59%"_s},
        {u"Matched"_s, 10, u"user"_s, std::nullopt},
        {u"Matched"_s, std::nullopt, std::nullopt, std::nullopt},
        {u"Suspect"_s, std::nullopt, std::nullopt, u"Needs match"_s},
        {u"Unidentified"_s, std::nullopt, std::nullopt, u"Needs match"_s},
        {u"Mismatch"_s, 80, std::nullopt, u"Check match"_s},
        {u"Pending"_s, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        // Names the failing case by status and confidence, with a dash for no confidence.
        SCOPED_TRACE(QString(test.status + u" "_s + (test.confidence ? QString::number(*test.confidence) : u"-"_s))
                         .toStdString());
        const ReviewQueue queue =
            queueOf({}, {{u"/m/Heat.mkv"_s, u"Heat"_s, std::nullopt, test.status, test.confidence, test.source}});
        if (!test.label) {
            EXPECT_TRUE(queue.isEmpty());
            continue;
        }
        // Must stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(queue.items->size(), 1u);
        const ReviewItem& item = queue.items->front();
        EXPECT_EQ(item.section, ReviewSection::movies);
        EXPECT_EQ(item.reasons, std::set<ReviewReason>{ReviewReason::matchNeedsDecision});
        EXPECT_EQ(item.decisionDetail, test.label);
        EXPECT_TRUE(queue.filmsByPath.contains(u"/m/Heat.mkv"_s));
    }
}

TEST(ReviewQueueTest, OneSuspectEpisodePutsEveryUndecidedEpisodeOfItsShowInTheList) {
    std::vector<QueuedEpisodeValues> rows;
    // Fifty confident episodes that would not enter on their own. The number is padded to two
    // digits, so 1 gives S01E01.
    for (int number = 1; number <= 50; ++number)
        rows.push_back({u"/tv/Lost/Season 1/Lost.S01E%1.mkv"_s.arg(number, 2, 10, QChar(u'0')), u"Lost"_s, 1, number});
    rows.push_back({u"/tv/Lost/Season 1/Lost.S01E51.mkv"_s, u"Lost"_s, 1, 51, u"Suspect"_s, std::nullopt});
    // Of the 51 rows the first is marked as decided, which leaves 50 to list.
    const ReviewQueue queue = queueOf(rows, {}, {u"/tv/Lost/Season 1/Lost.S01E01.mkv"_s});

    ASSERT_EQ(queue.items->size(), 50u);
    EXPECT_EQ(itemAt(queue, u"/tv/Lost/Season 1/Lost.S01E01.mkv"_s), nullptr);
    for (const ReviewItem& item : *queue.items) {
        EXPECT_EQ(item.reasons, std::set<ReviewReason>{ReviewReason::matchNeedsDecision});
        // The label belongs to the show, so the confident episodes carry the same one as the
        // suspect file.
        EXPECT_EQ(item.decisionDetail, u"Not a show?"_s);
        EXPECT_EQ(item.listedUnder, u"Lost"_s);
    }
    // The show's list holds every episode, the decided one included.
    EXPECT_EQ(queue.episodesByShow.value(u"Lost"_s).size(), 51u);
    // The index by path follows the list instead: 51 episodes less the decided one.
    EXPECT_EQ(queue.episodesByPath.size(), 50);
}

// The lowest of 95 and 42 becomes the label. The 5 is passed over because the user confirmed that
// match, yet the episode itself is still listed with its show.
TEST(ReviewQueueTest, AShowIsLabelledByItsLowestUnconfirmedConfidence) {
    const ReviewQueue queue = queueOf({
        {u"/tv/Fargo/Fargo.S01E01.mkv"_s, u"Fargo"_s, 1, 1, u"Matched"_s, 95},
        {u"/tv/Fargo/Fargo.S01E02.mkv"_s, u"Fargo"_s, 1, 2, u"Matched"_s, 42},
        {u"/tv/Fargo/Fargo.S01E03.mkv"_s, u"Fargo"_s, 1, 3, u"Matched"_s, 5, u"user"_s},
    });
    ASSERT_EQ(queue.items->size(), 3u);
    for (const ReviewItem& item : *queue.items) EXPECT_EQ(item.decisionDetail, u"Needs verification · 42%"_s);
    // The detail goes in brackets behind the sentence; an empty one leaves no brackets.
    EXPECT_EQ(reviewReasonSentence(ReviewReason::matchNeedsDecision, queue.items->front().decisionDetail),
              u"The match needs a decision (Needs verification · 42%)"_s);
    EXPECT_EQ(reviewReasonSentence(ReviewReason::matchNeedsDecision, u""_s), u"The match needs a decision"_s);
}

TEST(ReviewQueueTest, EpisodeReasonsComeFromNumbersNamesAndTheFolder) {
    // All rows keep the default status Matched at 90, so no item here is listed for its match and
    // the other reasons show up by themselves.
    const ReviewQueue queue = queueOf({
        // A confident show where one file lacks its episode number.
        {u"/tv/Dark/Season 1/Dark.S01E01.mkv"_s, u"Dark"_s, 1, 1},
        {u"/tv/Dark/Season 1/Dark.S01E02.mkv"_s, u"Dark"_s, 1, 2},
        {u"/tv/Dark/Season 1/Dark.S01.extra.mkv"_s, u"Dark"_s, 1, std::nullopt},
        // A file without a show name beside named ones: listed under the group.
        {u"/tv/Dark/Season 1/episode3.mkv"_s, u"  "_s, 1, 3},
        // A folder where no file says anything: named after the folder.
        {u"/tv/Home Clips/clip1.mkv"_s, std::nullopt, std::nullopt, std::nullopt},
    });
    using R = ReviewReason;
    const struct {
        QString path;
        std::set<ReviewReason> reasons;
        QString listedUnder;
    } expected[] = {
        {u"/tv/Dark/Season 1/Dark.S01.extra.mkv"_s, {R::noEpisodeNumber}, u"Dark"_s},
        {u"/tv/Dark/Season 1/episode3.mkv"_s, {R::nameFromFolder}, u"Dark"_s},
        {u"/tv/Home Clips/clip1.mkv"_s, {R::groupNameGuessed, R::noEpisodeNumber, R::nameFromFolder}, u"Home Clips"_s},
    };
    // The two complete Dark episodes are missing from the list. The rest are sorted by listed
    // name, dark before home clips, and then by path.
    ASSERT_EQ(pathsOf(*queue.items), (QStringList{expected[0].path, expected[1].path, expected[2].path}));
    for (const auto& want : expected) {
        SCOPED_TRACE(want.path.toStdString());
        const ReviewItem* item = itemAt(queue, want.path);
        // Stops before the pointer is used, in case the path is not listed.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->reasons, want.reasons);
        EXPECT_EQ(item->listedUnder, want.listedUnder);
    }
    // A name of blanks only is treated as no name and arrives empty.
    EXPECT_EQ(itemAt(queue, u"/tv/Dark/Season 1/episode3.mkv"_s)->showNameFromFile, u""_s);
    // An item with several reasons takes the lowest rank among them: the folder name alone would
    // rank 3, but the clip gets 1. An item without reasons ranks 4, behind the others.
    EXPECT_EQ(reasonRank(*itemAt(queue, u"/tv/Home Clips/clip1.mkv"_s)), 1);
    EXPECT_EQ(reasonRank(ReviewItem{}), 4);
}

TEST(ReviewQueueTest, AFilmWithoutATitleIsListedUnderItsFileName) {
    const ReviewQueue queue = queueOf({}, {{u"/m/Heat.1995.mkv"_s, u" "_s},
                                           {u"/m/.hidden"_s, std::nullopt},
                                           {u"/m/x/Alien.mkv"_s, u"Alien"_s, u" 1979 "_s}});
    // Only the last extension is cut off, so the year stays in the name. For .hidden nothing would
    // be left before the dot, so the whole file name is used.
    EXPECT_EQ(itemAt(queue, u"/m/Heat.1995.mkv"_s)->listedUnder, u"Heat.1995"_s);
    EXPECT_EQ(itemAt(queue, u"/m/.hidden"_s)->listedUnder, u".hidden"_s);
    // The year is trimmed before it is put in brackets, so " 1979 " becomes (1979).
    EXPECT_EQ(reviewDisplayName(*itemAt(queue, u"/m/x/Alien.mkv"_s)), u"Alien (1979)"_s);
    // Queue order: listed name in lower case, then path.
    EXPECT_EQ(pathsOf(*queue.items), (QStringList{u"/m/.hidden"_s, u"/m/x/Alien.mkv"_s, u"/m/Heat.1995.mkv"_s}));
}

// Two digits is the least width, not a limit: season 123 stays S123. The weight is the number of
// episodes in the file, last minus first plus one, so 9 to 11 gives 3. A file without a full code
// still weighs 1.
TEST(ReviewQueueTest, EpisodeCodesPadToTwoDigitsAndNeedBothNumbers) {
    const struct {
        std::optional<qint64> season, episode, lastEpisode;
        std::optional<QString> code;
        int weight;
    } cases[] = {
        {1, 2, std::nullopt, u"S01E02"_s, 1},
        {123, 4, std::nullopt, u"S123E04"_s, 1},
        {1, std::nullopt, std::nullopt, std::nullopt, 1},
        {std::nullopt, 3, std::nullopt, std::nullopt, 1},
        {1, 1, 2, u"S01E01\u2013E02"_s, 2},
        {2, 9, 11, u"S02E09\u2013E11"_s, 3},
    };
    for (const auto& test : cases) {
        ReviewItem item;
        item.season = test.season;
        item.episode = test.episode;
        item.lastEpisode = test.lastEpisode;
        EXPECT_EQ(reviewEpisodeCode(item), test.code);
        EXPECT_EQ(reviewItemWeight(item), test.weight);
    }
}

// The defaults are the unfiltered screen: every tab, no reason, no search text, sorted by show and
// grouped.
ReviewFilterInput input(ReviewView view = ReviewView::all, std::optional<ReviewReason> reason = std::nullopt,
                        const QString& search = {}, ReviewSort sort = ReviewSort::show, bool grouped = true) {
    return {view, reason, search, sort, grouped};
}

// Heat the show (one numbered episode, one without an episode number, one of
// season 2), Heat the 1995 film, Lost with an episode that lacks a name.
ReviewQueue mixedQueue() {
    // Only two rows carry a date, and the film's is 60 seconds later than the episode's. That
    // makes the film the newest item when sorting by date added.
    const QDateTime early = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // Six rows give five items. Lost.S01E01 is a confident match and stays out, but it supplies
    // the name under which unnamed.mkv is listed.
    return queueOf(
        {
            {u"/tv/Heat/Heat.S01E02.mkv"_s, u"Heat"_s, 1, 2, u"Unmatched"_s, std::nullopt, std::nullopt, early},
            {u"/tv/Heat/Heat.S01.bonus.mkv"_s, u"Heat"_s, 1, std::nullopt, u"Unmatched"_s},
            {u"/tv/Heat/Heat.S02E01.mkv"_s, u"Heat"_s, 2, 1, u"Unmatched"_s},
            {u"/tv/Lost/Lost.S01E01.mkv"_s, u"Lost"_s, 1, 1},
            {u"/tv/Lost/unnamed.mkv"_s, std::nullopt, 1, 2},
        },
        {{u"/m/Heat.1995.mkv"_s, u"Heat"_s, u"1995"_s, u"Unmatched"_s, std::nullopt, std::nullopt, early.addSecs(60)}});
}

TEST(ReviewFilterTest, AMultiEpisodeFileIsListedOnceAndCountedForEachOfItsEpisodes) {
    // The row itself only says episode 1; the end of the range, 2, has to come from the file's
    // name.
    const ReviewQueue queue = queueOf({{u"/tv/Heat/Heat.S01E01E02.mkv"_s, u"Heat"_s, 1, 1, u"Unmatched"_s},
                                       {u"/tv/Heat/Heat.S01E03.mkv"_s, u"Heat"_s, 1, 3, u"Unmatched"_s}},
                                      {{u"/m/Heat.1995.mkv"_s, u"Heat"_s, u"1995"_s}});
    const ReviewItem* multi = itemAt(queue, u"/tv/Heat/Heat.S01E01E02.mkv"_s);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(reviewEpisodeCode(*multi), u"S01E01\u2013E02"_s);
    EXPECT_EQ(reviewEpisodeCode(*itemAt(queue, u"/tv/Heat/Heat.S01E03.mkv"_s)), u"S01E03"_s);

    const ReviewFilterResult result = filterReviewQueue(*queue.items, input());
    // Three entries for three files, whereas the counts below add up weights: 2 for the double
    // episode plus 1 for the other makes 3 on the TV tab, and the film brings the total to 4.
    EXPECT_EQ(result.shown.size(), 3u);
    EXPECT_EQ(result.counts.value(ReviewView::tv), 3);
    EXPECT_EQ(result.counts.value(ReviewView::movies), 1);
    EXPECT_EQ(result.counts.value(ReviewView::all), 4);
}

TEST(ReviewFilterTest, CountsFollowTheReasonFilterAndTheSearchButNotTheTab) {
    const ReviewQueue queue = mixedQueue();
    // The search ignores case and outer blanks and looks at more than names. "s01e02" finds Heat's
    // file and also Lost's unnamed.mkv, whose numbers give that code. "heat.1995" is found in the
    // film's file name and "/tv/heat/" in the paths of three episodes.
    const struct {
        ReviewFilterInput input;
        int all, tv, movies, shown;
    } cases[] = {
        {input(), 5, 4, 1, 5},
        {input(ReviewView::movies), 5, 4, 1, 1},
        {input(ReviewView::all, ReviewReason::noEpisodeNumber), 1, 1, 0, 1},
        {input(ReviewView::tv, std::nullopt, u"s01e02"_s), 2, 2, 0, 2},
        {input(ReviewView::all, std::nullopt, u"  LOST "_s), 1, 1, 0, 1},
        {input(ReviewView::all, std::nullopt, u"heat.1995"_s), 1, 0, 1, 1},
        {input(ReviewView::all, std::nullopt, u"/tv/heat/"_s), 3, 3, 0, 3},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.input.searchText.toStdString());
        const ReviewFilterResult result = filterReviewQueue(*queue.items, test.input);
        // The counts stay 5, 4 and 1 when the movies tab is chosen; only the shown list shrinks to
        // 1. A tab without an entry would read as 0 here.
        EXPECT_EQ(result.counts.value(ReviewView::all), test.all);
        EXPECT_EQ(result.counts.value(ReviewView::tv), test.tv);
        EXPECT_EQ(result.counts.value(ReviewView::movies), test.movies);
        EXPECT_EQ(static_cast<int>(result.shown.size()), test.shown);
    }
}

TEST(ReviewFilterTest, SortsAndGroupsKeepShowsAndFilmsApart) {
    const ReviewQueue queue = mixedQueue();
    // A group key is the section and the lower-case display name. The section keeps Heat the show
    // apart from Heat the film, whose key also holds its year.
    const struct {
        ReviewSort sort;
        QStringList shown;
        QStringList groups;
    } cases[] = {
        // The show's episodes by number, one without an episode number after
        // its season's numbered ones; the TV show before the film of that name.
        {ReviewSort::show,
         {u"/tv/Heat/Heat.S01E02.mkv"_s, u"/tv/Heat/Heat.S01.bonus.mkv"_s, u"/tv/Heat/Heat.S02E01.mkv"_s,
          u"/m/Heat.1995.mkv"_s, u"/tv/Lost/unnamed.mkv"_s},
         {u"tv|heat"_s, u"movies|heat (1995)"_s, u"tv|lost"_s}},
        {ReviewSort::name,
         {u"/m/Heat.1995.mkv"_s, u"/tv/Heat/Heat.S01.bonus.mkv"_s, u"/tv/Heat/Heat.S01E02.mkv"_s,
          u"/tv/Heat/Heat.S02E01.mkv"_s, u"/tv/Lost/unnamed.mkv"_s},
         {u"tv|heat"_s, u"movies|heat (1995)"_s, u"tv|lost"_s}},
        // Lost's item lacks only its name (rank 3), the rest need a decision.
        {ReviewSort::reason,
         {u"/tv/Heat/Heat.S01E02.mkv"_s, u"/tv/Heat/Heat.S01.bonus.mkv"_s, u"/tv/Heat/Heat.S02E01.mkv"_s,
          u"/m/Heat.1995.mkv"_s, u"/tv/Lost/unnamed.mkv"_s},
         {u"tv|heat"_s, u"movies|heat (1995)"_s, u"tv|lost"_s}},
        // Newest first; undated items, and groups without a dated item, last.
        {ReviewSort::added,
         {u"/m/Heat.1995.mkv"_s, u"/tv/Heat/Heat.S01E02.mkv"_s, u"/tv/Heat/Heat.S01.bonus.mkv"_s,
          u"/tv/Heat/Heat.S02E01.mkv"_s, u"/tv/Lost/unnamed.mkv"_s},
         {u"movies|heat (1995)"_s, u"tv|heat"_s, u"tv|lost"_s}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(reviewSortLabel(test.sort).toStdString());
        const ReviewFilterResult result =
            filterReviewQueue(*queue.items, input(ReviewView::all, std::nullopt, {}, test.sort));
        // The flat list and the groups are ordered separately. Sorted by name, the film's file
        // comes first in the list, yet its group stays behind the show's; sorted by date, the film
        // leads in both.
        EXPECT_EQ(pathsOf(result.shown), test.shown);
        // Groups are optional, so the test must stop here if there are none.
        ASSERT_TRUE(result.groups.has_value());
        QStringList keys;
        for (const ReviewGroup& group : *result.groups) keys << group.key;
        EXPECT_EQ(keys, test.groups);
    }
    // With grouping off there is no group list at all, which differs from an empty one.
    const ReviewFilterResult flat =
        filterReviewQueue(*queue.items, input(ReviewView::all, std::nullopt, {}, ReviewSort::show, false));
    EXPECT_FALSE(flat.groups.has_value());
}

TEST(ReviewFilterTest, TheCacheFiltersAgainOnlyForANewListOrNewChoices) {
    const ReviewQueue queue = mixedQueue();
    // The cache knows a list by its identity: a list changed in place under
    // the same identity is not looked at again, a new list is.
    auto items = std::make_shared<std::vector<ReviewItem>>(*queue.items);
    // Holds the last result between calls, so the order of the calls below matters: each
    // expectation depends on what the one before it left in the cache.
    ReviewFilterCache cache;
    EXPECT_EQ(cache.result(items, input()).shown.size(), 5u);
    // Removes Lost's item, the last in queue order, behind the cache's back. The next call passes
    // the same list and the same choices and still gets five.
    items->pop_back();
    EXPECT_EQ(cache.result(items, input()).shown.size(), 5u);
    // Another tab is a new choice, so the list is filtered again. The film was not the removed
    // item and is found.
    EXPECT_EQ(pathsOf(cache.result(items, input(ReviewView::movies)).shown), QStringList{u"/m/Heat.1995.mkv"_s});
    // A copy in a new shared pointer has a new identity, so the four items that are left are now
    // counted, although the choices are the ones used at the start.
    EXPECT_EQ(cache.result(std::make_shared<const std::vector<ReviewItem>>(*items), input()).shown.size(), 4u);
}

TEST(ReviewQueueTest, AnEmptyLibraryGivesAnEmptyQueueThatCarriesTheLoadingFlag) {
    // The last argument is the loading flag. It is passed through even with nothing to list, so an
    // empty queue that is still loading can be told from a finished one.
    const ReviewQueue loading = buildReviewQueue({}, {}, {}, true);
    EXPECT_TRUE(loading.isEmpty());
    EXPECT_TRUE(loading.loading);
    const ReviewQueue matched = queueOf({{u"/tv/Dark/Dark.S01E01.mkv"_s, u"Dark"_s}});
    EXPECT_TRUE(matched.isEmpty());
    // Shows without a listed episode are not kept in the map, so a confident library leaves it
    // empty.
    EXPECT_TRUE(matched.episodesByShow.isEmpty());
    EXPECT_FALSE(matched.loading);
}

TEST(ReviewQueueTest, AnEmptyListSaysWhenItsItemsWereNeverLookedUp) {
    // Nothing looked up: every row as the scan left it.
    const ReviewQueue unchecked = queueOf({{u"/tv/Dark/Dark.S01E01.mkv"_s, u"Dark"_s, 1, 1, u"Unknown"_s, {}},
                                           {u"/tv/Dark/Dark.S01E02.mkv"_s, u"Dark"_s, 1, 2, u"Unknown"_s, {}}},
                                          {{u"/m/Heat.mkv"_s, u"Heat"_s, std::nullopt, u"Unknown"_s}});
    // The status Unknown does not put a row on the list. Such rows are counted separately, so that
    // an empty list is not taken for a checked library.
    EXPECT_TRUE(unchecked.isEmpty());
    EXPECT_EQ(unchecked.neverCheckedEpisodes, 2);
    EXPECT_EQ(unchecked.neverCheckedFilms, 1);
    // The episodes are passed first, but the text names the film first, and each count picks its
    // own singular or plural.
    const ReviewAllClearText unsure = reviewAllClearCard(unchecked.neverCheckedEpisodes, unchecked.neverCheckedFilms);
    EXPECT_FALSE(unsure.sure);
    EXPECT_EQ(unsure.title, u"Nothing to review, but nothing was checked either."_s);
    EXPECT_TRUE(unsure.text.startsWith(u"VLX has not looked up 1 film and 2 episodes yet"_s))
        << unsure.text.toStdString();
    // The claim of being sure must not appear while anything is unchecked.
    EXPECT_FALSE(unsure.text.contains(u"sure about"_s));

    // Matched rows, and a film known by its TMDB id, were checked.
    std::vector<LibraryMovie> films{filmRow({u"/m/Heat.mkv"_s, u"Heat"_s, std::nullopt, u"Unknown"_s})};
    // The status is still Unknown; the id alone makes the film count as checked.
    films.front().tmdbId = 949;
    const ReviewQueue checked = buildReviewQueue(episodes({{u"/tv/Dark/Dark.S01E01.mkv"_s, u"Dark"_s}}), films, {}, false);
    EXPECT_EQ(checked.neverCheckedEpisodes + checked.neverCheckedFilms, 0);
    // Without arguments the card assumes that nothing was left unchecked.
    const ReviewAllClearText sure = reviewAllClearCard();
    EXPECT_TRUE(sure.sure);
    EXPECT_EQ(sure.title, u"Everything VLX added, it was sure about."_s);
}

}  // namespace
}  // namespace vlx
