// How "Fetch missing" reads and what a press starts: the items and their
// ticks, the look-up text, the result notice, and the work handed to the
// services, each of which says whether it started or was running already.
#include "app/browse/fetch_missing/fetch_missing.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The values fill FetchMissingCounts by position. All six have the same type, so a swapped pair,
// or reordered members in the struct, would still compile and give wrong cases.
FetchMissingCounts countsOf(qint64 descriptions, qint64 films, qint64 shows, qint64 posters, qint64 unread,
                            qint64 misses) {
    return {descriptions, films, shows, posters, unread, misses};
}

// The second item merges three counts, 5 films + 4 shows + 3 posters = 12. The 9 earlier misses
// stay out of it and belong to the separate retry text.
TEST(FetchMissingItems, ReadWithTheirCountsAndOnlineNeeds) {
    const auto items = fetchMissingItems(countsOf(1234, 5, 4, 3, 0, 9));
    // An item with a count of 0 is still listed, as file details are here, so the indexes used
    // below keep their meaning.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(fetchMissingKey(items[0].kind), u"fetch-missing-descriptions"_s);
    EXPECT_EQ(fetchMissingKey(items[1].kind), u"fetch-missing-identify"_s);
    EXPECT_EQ(fetchMissingKey(items[2].kind), u"fetch-missing-fileData"_s);
    EXPECT_EQ(fetchMissingItemText(items[0], true), u"Film descriptions and running times: 1,234"_s);
    // Passing false for online adds the note about online mode here but not to file details below,
    // because reading local files does not need it.
    EXPECT_EQ(fetchMissingItemText(items[1], false),
              u"Films and shows to look up, and missing posters: 12 (needs online mode)"_s);
    EXPECT_EQ(fetchMissingItemText(items[2], false), u"File details (codec, bitrate, tracks): 0"_s);
    EXPECT_EQ(fetchMissingRetryText(1234), u"Also look up the 1,234 that were looked up before and matched nothing"_s);
}

struct TickCase {
    FetchMissingCounts counts;
    bool online;
    // Must follow the order in which fetchMissingItems returns its items, since the test compares
    // by position.
    std::vector<bool> ticked;  // descriptions, identify, file details
    bool nothingMissing;
};

class FetchMissingTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(FetchMissingTicks, StartWhereThereIsWorkTheAppMayDo) {
    std::vector<bool> ticked;
    for (const FetchMissingItem& item : fetchMissingItems(GetParam().counts))
        ticked.push_back(fetchMissingItemStartsTicked(item, GetParam().online));
    EXPECT_EQ(ticked, GetParam().ticked);
    EXPECT_EQ(nothingIsMissing(GetParam().counts), GetParam().nothingMissing);
}

// An item starts ticked when it has a count and may run in the current mode. Online, 3 posters
// alone tick the look-up item; offline, 2 descriptions and 12 films stay unticked and only the 4
// unread files are ticked. Earlier misses on their own tick nothing and still count as nothing
// missing.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchMissingTicks,
    ::testing::Values(TickCase{countsOf(0, 0, 0, 0, 0, 0), true, {false, false, false}, true},
                      TickCase{countsOf(0, 0, 0, 0, 0, 3), true, {false, false, false}, true},
                      TickCase{countsOf(2, 0, 0, 3, 4, 0), true, {true, true, true}, false},
                      TickCase{countsOf(2, 12, 0, 0, 4, 0), false, {false, false, true}, false},
                      TickCase{countsOf(0, 0, 0, 0, 1, 0), false, {false, false, true}, false}));

TEST(FetchMissingTexts, IntroSaysWhetherAnythingIsMissing) {
    // Three earlier misses do not count as missing, so the text is the same as for a complete
    // library.
    EXPECT_EQ(fetchMissingIntroText(countsOf(0, 0, 0, 0, 0, 3)),
              u"Nothing is missing: every matched film has a description, every file has been read, and nothing is "
              u"waiting to be matched."_s);
    EXPECT_EQ(fetchMissingIntroText(countsOf(0, 0, 0, 0, 1, 0)),
              u"What the library still lacks. Ticked items start now and show under Processing; the rest wait for "
              u"their schedule."_s);
}

TEST(FetchMissingTexts, LookUpTextCountsFilmsShowsAndRetriedMisses) {
    // Misses are added only when retry is true: 2 films + 1 show + 4 misses = 7. The poster text
    // is used when no film or show is to be looked up, so 3 posters with 4 misses and no retry
    // still read as posters. A total of 1 takes the singular.
    const std::tuple<FetchMissingCounts, bool, QString> cases[] = {
        {countsOf(0, 0, 0, 3, 0, 0), false, u"fetching missing posters"_s},
        {countsOf(0, 0, 0, 3, 0, 4), false, u"fetching missing posters"_s},
        {countsOf(0, 1, 0, 0, 0, 0), false, u"looking up 1 film and show"_s},
        {countsOf(0, 2, 1, 0, 0, 4), true, u"looking up 7 films and shows"_s},
        {countsOf(0, 0, 0, 0, 0, 3), true, u"looking up 3 films and shows"_s},
        {countsOf(0, 1000, 234, 0, 0, 0), false, u"looking up 1,234 films and shows"_s},
    };
    for (const auto& [counts, retry, text] : cases) EXPECT_EQ(fetchMissingLookUpText(counts, retry), text);
}

struct NoticeCase {
    // Holds three lists in order: what started, what was already running, and whole sentences for
    // what could not start.
    FetchMissingOutcome outcome;
    LibraryNoticeLevel level;
    const char16_t* title;
    const char16_t* body;
};

class FetchMissingNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(FetchMissingNotices, SayWhatStartedAndWhatWasRunning) {
    const auto notice = fetchMissingNotice(GetParam().outcome);
    // The checks below dereference the optional, so the test must end here if there is no notice.
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->level, GetParam().level);
    EXPECT_EQ(notice->title, QString::fromUtf16(GetParam().title));
    EXPECT_EQ(notice->body, QString::fromUtf16(GetParam().body));
}

// A reason for not starting makes the notice a warning, even if something else started. Otherwise
// started work makes it a success, and work that was only running makes it info. Started names are
// joined with commas, running ones with "and". The closing sentence about Processing is left out
// when nothing started or was running, as in the last case.
INSTANTIATE_TEST_SUITE_P(
    Table, FetchMissingNotices,
    ::testing::Values(
        NoticeCase{{{u"fetching missing posters"_s}, {}, {}},
                   LibraryNoticeLevel::success,
                   u"Started: fetching missing posters",
                   u"Progress is under Processing."},
        NoticeCase{{{u"2 descriptions"_s, u"4 file details"_s}, {u"Matching"_s}, {}},
                   LibraryNoticeLevel::success,
                   u"Started: 2 descriptions, 4 file details",
                   u"Matching was already running, so it was not started again. Progress is under Processing."},
        NoticeCase{{{}, {u"Matching"_s}, {}},
                   LibraryNoticeLevel::info,
                   u"Matching is already running",
                   u"Matching was already running, so it was not started again. Progress is under Processing."},
        NoticeCase{{{}, {u"Matching"_s, u"Fetching descriptions"_s}, {}},
                   LibraryNoticeLevel::info,
                   u"Matching and Fetching descriptions is already running",
                   u"Matching and Fetching descriptions was already running, so it was not started again. Progress "
                   u"is under Processing."},
        NoticeCase{{{u"4 file details"_s}, {}, {u"Matching needs online mode, so it was not started."_s}},
                   LibraryNoticeLevel::warning,
                   u"Started: 4 file details",
                   u"Matching needs online mode, so it was not started. Progress is under Processing."},
        NoticeCase{{{}, {}, {u"Reading file details is not part of this build, so it was not started."_s}},
                   LibraryNoticeLevel::warning,
                   u"Nothing was started",
                   u"Reading file details is not part of this build, so it was not started."}));

// An outcome with three empty lists gives no notice, rather than one saying that nothing was
// started.
TEST(FetchMissingNotices, NothingAskedForShowsNoNotice) {
    EXPECT_FALSE(fetchMissingNotice({}).has_value());
}

// The work a press starts, with services that answer as told.
TEST(FetchMissingStart, StartsTheTickedWorkAndReportsEachAnswer) {
    // Records the calls in order, so the checks cover which services were asked as well as what
    // was reported.
    QStringList asked;
    // The lambda captures this by reference, so assigning a new value later changes the next
    // answer without rebuilding work.
    WorkStart identifyAnswer = WorkStart::started;
    FetchMissingWork work;
    work.identifyLibrary = [&](bool retry) {
        asked << (retry ? u"identify with retry"_s : u"identify"_s);
        return identifyAnswer;
    };
    work.descriptionBackfill = [&] {
        asked << u"descriptions"_s;
        return WorkStart::alreadyRunning;
    };
    WorkStart fileDataAnswer = WorkStart::started;
    work.fileDataReading = [&] {
        asked << u"file data"_s;
        return fileDataAnswer;
    };
    const FetchMissingCounts counts = countsOf(2, 1, 1, 0, 1234, 4);

    // The flags stand for descriptions, look-ups, file details and retry. The services are asked
    // in another order, with look-ups first.
    FetchMissingOutcome outcome = startFetchMissing({true, true, true, true}, counts, work);
    EXPECT_EQ(asked, (QStringList{u"identify with retry"_s, u"descriptions"_s, u"file data"_s}));
    // 1 film + 1 show + 4 retried misses = 6. Descriptions are absent because that service
    // answered that it was already running.
    EXPECT_EQ(outcome.started, (QStringList{u"looking up 6 films and shows"_s, u"1,234 file details"_s}));
    EXPECT_EQ(outcome.alreadyRunning, QStringList{u"Fetching descriptions"_s});

    asked.clear();
    identifyAnswer = WorkStart::alreadyRunning;
    // Without the retry flag the service is asked for a plain look-up, although counts still holds
    // 4 earlier misses.
    outcome = startFetchMissing({false, true, false, false}, counts, work);
    EXPECT_EQ(asked, QStringList{u"identify"_s});
    EXPECT_EQ(outcome, (FetchMissingOutcome{{}, {u"Matching"_s}, {}}));

    // The retry tick alone starts the look-ups too.
    asked.clear();
    identifyAnswer = WorkStart::started;
    outcome = startFetchMissing({false, false, false, true}, countsOf(0, 0, 0, 0, 0, 3), work);
    EXPECT_EQ(asked, QStringList{u"identify with retry"_s});
    EXPECT_EQ(outcome.started, QStringList{u"looking up 3 films and shows"_s});

    fileDataAnswer = WorkStart::notInThisBuild;
    identifyAnswer = WorkStart::needsOnlineMode;
    // Both services are asked and both decline. Each answer becomes its own sentence in the third
    // list, and nothing is listed as started or running.
    outcome = startFetchMissing({false, true, true, false}, counts, work);
    EXPECT_EQ(outcome, (FetchMissingOutcome{{},
                                            {},
                                            {u"Matching needs online mode, so it was not started."_s,
                                             u"Reading file details is not part of this build, so it was not "
                                             u"started."_s}}));

    // When no look-up can run, the work that only looks things up is not
    // started (and not asked), and says why; reading file details still is.
    asked.clear();
    fileDataAnswer = WorkStart::started;
    identifyAnswer = WorkStart::started;
    // Left unset until now, which let the look-ups go ahead. The text it returns is appended to
    // the reason given for each kind of work held back.
    work.lookUpsUnavailable = [] { return std::optional<QString>(u"The service address is not set."_s); };
    outcome = startFetchMissing({true, true, true, true}, counts, work);
    // The look-up services would have answered "started", so their absence here proves that the
    // check comes before the call.
    EXPECT_EQ(asked, QStringList{u"file data"_s});
    EXPECT_EQ(outcome, (FetchMissingOutcome{
                           {u"1,234 file details"_s},
                           {},
                           {u"Matching needs online look-ups, which cannot run: The service address is not set."_s,
                            u"Fetching descriptions needs online look-ups, which cannot run: The service "
                            u"address is not set."_s}}));
}

}  // namespace
}  // namespace vlx
