/*
 * Checks which rows stand behind one entry of a breakdown, given the entry's field name and its
 * text. A table of cases shapes a default episode, asks matchesBreakdownFilter about it and
 * compares the answer, and a shorter test repeats the main rules for films. Fields differ in what
 * Unknown means: for some it covers an empty value, for the match status it is a text like any
 * other.
 */
#include "app/views/dashboard/breakdown_filter.h"

#include <gtest/gtest.h>

#include <functional>

namespace vlx {
namespace {

// One row of the table: shape changes a default episode in place, field and value name the entry,
// and what is printed when the case fails.
struct FilterCase {
    const char* what;
    std::function<void(DashboardEpisode&)> shape;
    const char* field;
    const char* value;
    bool passes;
};

TEST(BreakdownFilter, RowsBehindABreakdownEntry) {
    // Leaves the row as constructed, so these cases also depend on the defaults of
    // DashboardEpisode.
    const auto none = [](DashboardEpisode&) {};
    // Empty resolution, codec, channels, HDR format and verdict all fall under Unknown. The
    // default verdict does not, so it is not empty. Match status is the other way round: the
    // default passes as Unknown and an empty one fails. Text is compared exactly, so 1080P is not
    // 1080p, and a field outside the breakdowns matches nothing, even if the value occurs
    // elsewhere in the row.
    const std::vector<FilterCase> cases = {
        {"null resolution is Unknown", none, "resolution", "Unknown", true},
        {"empty resolution is Unknown", [](DashboardEpisode& r) { r.resolution = QString(); }, "resolution", "Unknown",
         true},
        {"set resolution is not Unknown", [](DashboardEpisode& r) { r.resolution = QStringLiteral("1080p"); },
         "resolution", "Unknown", false},
        {"resolution equal", [](DashboardEpisode& r) { r.resolution = QStringLiteral("1080p"); }, "resolution", "1080p",
         true},
        {"resolution is case-sensitive", [](DashboardEpisode& r) { r.resolution = QStringLiteral("1080P"); },
         "resolution", "1080p", false},
        {"video codec", [](DashboardEpisode& r) { r.videoCodec = QStringLiteral("hevc"); }, "videoCodec", "hevc", true},
        {"audio codec unknown", none, "audioCodec", "Unknown", true},
        {"channels as a whole number", [](DashboardEpisode& r) { r.audioChannels = 6; }, "audioChannels", "6", true},
        {"channels differ", [](DashboardEpisode& r) { r.audioChannels = 2; }, "audioChannels", "6", false},
        {"no channels is Unknown", none, "audioChannels", "Unknown", true},
        {"hdr format empty is Unknown", [](DashboardEpisode& r) { r.hdrFormat = QString(); }, "hdrFormat", "Unknown",
         true},
        {"hdr format equal", [](DashboardEpisode& r) { r.hdrFormat = QStringLiteral("HDR10"); }, "hdrFormat", "HDR10",
         true},
        {"empty verdict is Unknown", [](DashboardEpisode& r) { r.qualityVerdict = QString(); }, "qualityVerdict",
         "Unknown", true},
        {"verdict unknown is not Unknown", none, "qualityVerdict", "Unknown", false},
        {"verdict equal", [](DashboardEpisode& r) { r.qualityVerdict = QStringLiteral("good"); }, "qualityVerdict",
         "good", true},
        {"match status text Unknown", none, "matchStatus", "Unknown", true},
        {"match status other", [](DashboardEpisode& r) { r.matchStatus = QStringLiteral("Matched"); }, "matchStatus",
         "Unknown", false},
        {"empty match status is not Unknown", [](DashboardEpisode& r) { r.matchStatus = QString(); }, "matchStatus",
         "Unknown", false},
        {"integrity equal", [](DashboardEpisode& r) { r.integrityStatus = QStringLiteral("HashMismatch"); },
         "integrityStatus", "HashMismatch", true},
        {"other field never", [](DashboardEpisode& r) { r.resolution = QStringLiteral("1080p"); }, "showName", "1080p",
         false},
    };
    for (const FilterCase& c : cases) {
        // A new row for each case, so that no change made by an earlier shape carries over.
        DashboardEpisode row;
        c.shape(row);
        EXPECT_EQ(matchesBreakdownFilter(row, QString::fromUtf8(c.field), QString::fromUtf8(c.value)), c.passes)
            << c.what;
    }
}

TEST(BreakdownFilter, FilmsFollowTheSameRules) {
    DashboardFilm film;
    film.audioChannels = 8;
    film.videoCodec = QString();
    // The number is compared by its text, 8 with "8".
    EXPECT_TRUE(matchesBreakdownFilter(film, QStringLiteral("audioChannels"), QStringLiteral("8")));
    EXPECT_TRUE(matchesBreakdownFilter(film, QStringLiteral("videoCodec"), QStringLiteral("Unknown")));
    EXPECT_FALSE(matchesBreakdownFilter(film, QStringLiteral("videoCodec"), QStringLiteral("hevc")));
    // The title is not a breakdown field, so even Unknown does not match.
    EXPECT_FALSE(matchesBreakdownFilter(film, QStringLiteral("title"), QStringLiteral("Unknown")));
}

}  // namespace
}  // namespace vlx
