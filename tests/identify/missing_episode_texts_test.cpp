/*
 * Checks the wording of the missing-episodes screen: episode codes, season titles, count lines,
 * series names, copied text, failure reasons and the headline shown when nothing is listed. Most
 * tests hand plain values to free functions and compare whole strings, so a changed word or space
 * fails here. The last test reads series names through a real database session, because the name
 * map used by the other functions comes from the cached series.
 */
#include "app/identify/metadata/missing_episode_texts.h"

#include "tests/identify/metadata_missing_fixture.h"

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// Builds a summary for "Harbour Lights" without a series id. The error kind and detail are set
// just for the lookupFailed rows; the other statuses leave them out.
SeriesCheckSummary check(SeriesCompareStatus status, int files = 2, std::optional<NetworkErrorKind> kind = {},
                         std::optional<QString> detail = {}) {
    return {QStringLiteral("Harbour Lights"), std::nullopt, status, files, 0, kind, std::move(detail)};
}

TEST(MissingEpisodeTexts, CodesSeasonsAndCountLines) {
    struct Case {
        QString got;
        QString expected;
    };
    // Numbers are padded to at least two digits and never cut: 5 becomes "05" and 123 stays "123".
    // Season 0 has a name of its own, and the upcoming part is dropped when its count is zero.
    const Case cases[] = {
        {episodeCode(1, 5), QStringLiteral("S01E05")},
        {episodeCode(2, 123), QStringLiteral("S02E123")},
        {seasonTitle(0), QStringLiteral("Specials")},
        {seasonTitle(7), QStringLiteral("Season 07")},
        {seasonTitle(123), QStringLiteral("Season 123")},
        {missingCountLine(2, 0), QStringLiteral("2 missing")},
        {missingCountLine(2, 1), QStringLiteral("2 missing  •  1 upcoming")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(MissingEpisodeTexts, SeriesNamesComeFromTheMapOnlyForAKnownTvdbId) {
    // The names keep their stray blanks here, so trimming has to happen at look-up. Id 42 gives
    // "The Expanse", and id 7 trims to nothing and so counts as having no name.
    const SeriesNamesByTvdbId names{{81189, QStringLiteral("Harbour Lights (2004)")},
                                    {7, QStringLiteral("   ")},
                                    {42, QStringLiteral("  The Expanse \n")}};
    struct Case {
        QString key;
        QString expected;
    };
    // The key must be exactly "tvdb:" in lower case followed by digits. QString::toInt alone would
    // accept "+81189" and " 81189", and since 81189 is in the map, those rows would then show its
    // name instead of the fallback.
    const Case keys[] = {
        {QStringLiteral("tvdb:81189"), QStringLiteral("Harbour Lights (2004)")},
        {QStringLiteral("tvdb:7"), QStringLiteral("fallback")},      // only blanks on file
        {QStringLiteral("tvdb:12x"), QStringLiteral("fallback")},    // not a whole number
        {QStringLiteral("tvdb:404"), QStringLiteral("fallback")},    // not in the map
        {QStringLiteral("tmdb:81189"), QStringLiteral("fallback")},  // another kind of key
        {QStringLiteral("tvdb:"), QStringLiteral("fallback")},
        {QStringLiteral("tvdb:42"), QStringLiteral("The Expanse")},   // trimmed
        {QStringLiteral("tvdb:+81189"), QStringLiteral("fallback")},  // digits only
        {QStringLiteral("tvdb:-42"), QStringLiteral("fallback")},
        {QStringLiteral("tvdb: 81189"), QStringLiteral("fallback")},
        {QStringLiteral("TVDB:81189"), QStringLiteral("fallback")},
        {QStringLiteral("81189"), QStringLiteral("fallback")},
    };
    for (const Case& c : keys)
        EXPECT_EQ(displayNameForSeriesKey(c.key, QStringLiteral("fallback"), names), c.expected) << c.key.toStdString();

    // The same map asked by id. The given name stays when the id is zero or absent, or when there
    // is no map at all.
    EXPECT_EQ(seriesDisplayName(QStringLiteral("HL"), 81189, names), QStringLiteral("Harbour Lights (2004)"));
    EXPECT_EQ(seriesDisplayName(QStringLiteral("HL"), 0, names), QStringLiteral("HL"));
    EXPECT_EQ(seriesDisplayName(QStringLiteral("HL"), std::nullopt, names), QStringLiteral("HL"));
    EXPECT_EQ(seriesDisplayName(QStringLiteral("HL"), 81189, std::nullopt), QStringLiteral("HL"));
}

TEST(MissingEpisodeTexts, CopiedEpisodeEndsInItsTitleOnlyWhenItHasOne) {
    const SeriesNamesByTvdbId names{{81189, QStringLiteral("Harbour Lights")}};
    // The episode's own series name is "Unknown", yet the copied text says "Harbour Lights": the
    // map wins when it knows the id.
    MissingEpisode episode{81189, QStringLiteral("Unknown"), 1, 5, std::nullopt, std::nullopt, false};
    EXPECT_EQ(episodeCopyText(episode, names), QStringLiteral("Harbour Lights S01E05"));
    // A title that is present but empty counts as no title; otherwise the copied text would end in
    // a dangling dash.
    episode.episodeName = QString();
    EXPECT_EQ(episodeCopyText(episode, names), QStringLiteral("Harbour Lights S01E05"));
    episode.episodeName = QStringLiteral("Fog Bell");
    EXPECT_EQ(episodeCopyText(episode, names), QStringLiteral("Harbour Lights S01E05 — Fog Bell"));
}

TEST(MissingEpisodeTexts, FailureRowsSayWhyAndCountFilesInTheRightNumber) {
    // Just a count of exactly 1 takes the singular, so 0 reads "0 local episodes". No name map is
    // passed, so the title uses the name in the summary.
    EXPECT_EQ(failureRowTitle(check(SeriesCompareStatus::noSeriesMatch, 1), std::nullopt),
              QStringLiteral("Harbour Lights  ·  1 local episode"));
    EXPECT_EQ(failureRowTitle(check(SeriesCompareStatus::noSeriesMatch, 0), std::nullopt),
              QStringLiteral("Harbour Lights  ·  0 local episodes"));
    EXPECT_EQ(failureRowTitle(check(SeriesCompareStatus::noSeriesMatch, 2), std::nullopt),
              QStringLiteral("Harbour Lights  ·  2 local episodes"));

    // The offline flag is handed in separately because the summary does not hold it.
    struct Case {
        SeriesCheckSummary check;
        bool offline;
        QString reason;
        bool copyable;
    };
    // For episodeListNotCached the text depends on the offline flag: go online once, or scan
    // again. A failed look-up without an error kind reads like a connection problem. Just the
    // unexpected kind shows details, with "none" when there are none, and can be copied, since its
    // text asks the user to put it into a support request.
    const Case cases[] = {
        {check(SeriesCompareStatus::noSeriesMatch), false,
         QStringLiteral("No series match found — no TVDB id on file and no local or online match for this show name. "
                        "Check the show name, or open the show in TV Shows and use Fix match."),
         false},
        {check(SeriesCompareStatus::episodeListNotCached), true,
         QStringLiteral("Episode list not cached — connect once while online to fetch it."), false},
        {check(SeriesCompareStatus::episodeListNotCached), false,
         QStringLiteral("No episode list is available for this series yet — try Scan again, or refresh the show from "
                        "TVDB."),
         false},
        {check(SeriesCompareStatus::lookupFailed), false,
         QStringLiteral("Series lookup failed — check your connection and scan again."), false},
        {check(SeriesCompareStatus::lookupFailed, 2, NetworkErrorKind::connection), false,
         QStringLiteral("Series lookup failed — check your connection and scan again."), false},
        {check(SeriesCompareStatus::lookupFailed, 2, NetworkErrorKind::insecure), false,
         QStringLiteral("Series lookup failed: a secure connection to the metadata service could not be confirmed. "
                        "Contact support."),
         false},
        {check(SeriesCompareStatus::lookupFailed, 2, NetworkErrorKind::serverError), false,
         QStringLiteral("Series lookup failed: the metadata service is having trouble right now. Scan again later."),
         false},
        {check(SeriesCompareStatus::lookupFailed, 2, NetworkErrorKind::unexpected, QStringLiteral("bad reply")), false,
         QStringLiteral("Series lookup failed. Scan again; if it keeps happening, copy this into a support request. "
                        "Details: bad reply"),
         true},
        {check(SeriesCompareStatus::lookupFailed, 2, NetworkErrorKind::unexpected), false,
         QStringLiteral("Series lookup failed. Scan again; if it keeps happening, copy this into a support request. "
                        "Details: none"),
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureReason(c.check, c.offline), c.reason);
        EXPECT_EQ(failureReasonIsCopyable(c.check), c.copyable) << c.reason.toStdString();
    }
}

TEST(MissingEpisodeTexts, HeadlineCountsComparedSeriesIncludingThoseWithOnlyHiddenEpisodes) {
    // An empty report has compared nothing, so the headline must not claim that all episodes are
    // there.
    MissingEpisodeReport nothing;
    EXPECT_EQ(nothingListedHeadline(nothing).text, QStringLiteral("No series could be compared yet."));
    EXPECT_FALSE(nothingListedHeadline(nothing).compared);

    MissingEpisodeReport report;
    for (const char* name : {"A", "B", "C"})
        report.summaries.push_back({QString::fromLatin1(name), 1, SeriesCompareStatus::allPresent, 1, 0, {}, {}});
    // D has no match and so was never compared. The headline stays at 3 series, and D appears
    // among the unchecked ones instead.
    report.summaries.push_back({QStringLiteral("D"), std::nullopt, SeriesCompareStatus::noSeriesMatch, 1, 0, {}, {}});
    EXPECT_EQ(nothingListedHeadline(report).text, QStringLiteral("Checked 3 series — all episodes accounted for."));
    ASSERT_EQ(uncheckedSeries(report).size(), 1u);
    EXPECT_EQ(uncheckedSeries(report).front().name, QStringLiteral("D"));

    // E has no summary row, just an entry in missingBySeries, and still counts as compared: 3 + 1
    // = 4. Counting the allPresent summaries alone would leave it out.
    report.missingBySeries[QStringLiteral("E")] = {{5, QStringLiteral("E"), 1, 1, {}, {}, true}};
    EXPECT_EQ(nothingListedHeadline(report).text, QStringLiteral("Checked 4 series — all episodes accounted for."));
    EXPECT_TRUE(nothingListedHeadline(report).compared);
}

// Takes over the database and cacheSeries from its base class under a suite name of its own.
class SeriesNamesTest : public MissingEpisodesTest {};

TEST_F(SeriesNamesTest, ReadsTheTrimmedNonEmptyNamesOfTheCachedSeries) {
    cacheSeries(81189, QStringLiteral("  Harbour Lights  "), now());
    // A name of blanks is left out of the map altogether, not stored as an empty text.
    cacheSeries(81190, QStringLiteral(" "), now());
    // The map is read inside a database session, and the run itself can fail, so the result is
    // checked before it is opened.
    auto names = database->run([](DbSession& session) { return readSeriesNamesByTvdbId(session); });
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (SeriesNamesByTvdbId{{81189, QStringLiteral("Harbour Lights")}}));
}

}  // namespace
}  // namespace vlx::test
