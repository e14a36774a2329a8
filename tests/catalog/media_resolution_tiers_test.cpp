// Resolution tiers and codec families as transcode planning reads them, and
// the planner's inputs: which paths it leaves alone (with the preserved
// originals of a real encrypted library) and the stored codec distribution.
#include "app/catalog/media/resolution_tiers.h"
#include "app/catalog/media/transcode_planner_inputs.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/catalog/qt_printing.h"

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <algorithm>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Each row gives a stored text and the tier planning should read from it. By the edge rows a
// height of 1800 or more is 2160p, 1300 to 1799 falls under 1440p, 650 to 899 under 720p, and less
// than 650 is sd. So 1920x800 is judged by 800 and lands in 720p, not 1080p. Absent text, empty
// text and "HD" all give 1080p: the fallback is not the lowest tier.
TEST(ResolutionTiers, TierOfReadsSizesLabelsAndWords) {
    const struct {
        std::optional<QString> text;
        const char* tier;
    } cases[] = {
        {QStringLiteral("1920x1080"), "1080p"},
        {QStringLiteral(u"3840 × 2160"), "2160p"},
        {QStringLiteral("1280X720"), "720p"},
        {QStringLiteral("2560x1440"), "1440p"},
        {QStringLiteral("720x576"), "sd"},
        // The height is the second number, whatever the width.
        {QStringLiteral("1920x800"), "720p"},
        {QStringLiteral("4K"), "2160p"},
        {QStringLiteral("UHD Blu-ray"), "2160p"},
        {QStringLiteral("480p"), "sd"},
        {QStringLiteral("576i"), "sd"},
        {QStringLiteral("1080p"), "1080p"},
        {QStringLiteral("Movie.2160p.WEB"), "2160p"},
        // Tier edges.
        {QStringLiteral("1799p"), "1440p"},
        {QStringLiteral("1800p"), "2160p"},
        {QStringLiteral("1300p"), "1440p"},
        {QStringLiteral("899p"), "720p"},
        {QStringLiteral("650p"), "720p"},
        {QStringLiteral("649p"), "sd"},
        // A size wins over a label and a word in the same text.
        {QStringLiteral("4K 1280x720"), "720p"},
        {QString(), "1080p"},
        {std::nullopt, "1080p"},
        {QStringLiteral("HD"), "1080p"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolutionTierOf(c.text), QLatin1StringView(c.tier))
            << c.text.value_or(QStringLiteral("<none>")).toStdString();
    }
}

// Unlike resolutionTierOf, this reads no sizes and finds no label inside longer text. "1920x1080",
// "UHD" and the empty label are 1080p, 2160p and 1080p there but sd here, so the two functions
// cannot replace each other. Letter case is ignored, as "2160P" and "720P" show.
TEST(ResolutionTiers, NormalizeComparesTheWholeLabelOnly) {
    const struct {
        const char* label;
        const char* tier;
    } cases[] = {
        {"4K", "2160p"}, {"2160P", "2160p"},  {"1440p", "1440p"},  {"1080p", "1080p"}, {"720P", "720p"},
        {"480p", "sd"},  {"1920x1080", "sd"}, {"1080p HDR", "sd"}, {"UHD", "sd"},      {"", "sd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalizeResolutionLabel(QString::fromUtf8(c.label)), QLatin1StringView(c.tier)) << c.label;
    }
}

// Argument order matters. A source may use another name of its codec, so "av01" matches target
// "av1" and "AVC" matches "h264_qsv", but the swapped pair "av1" to "av01" is expected not to
// match.
TEST(CodecFamilies, SourceIsInTheTargetsFamilyOrNamesTheSameCodec) {
    const struct {
        const char* source;
        const char* target;
        bool same;
    } cases[] = {
        {"h264", "h264_nvenc", true},  {"AVC", "h264_qsv", true},     {"h264", "libx264", false},
        {"hevc", "hevc_nvenc", true},  {"HEV1", "libx265", false},    {"h265", "hevc_vaapi", true},
        {"hevc", "hev1", false},       {"av1", "libsvtav1", true},    {"av01", "av1", true},
        {"av1", "av01", false},        {"vp9", "vp9", true},          {"VP9", "vp9", true},
        {"h264", "hevc_nvenc", false}, {"hevc", "h264_nvenc", false}, {"mpeg4", "libsvtav1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameCodecFamily(QString::fromUtf8(c.source), QString::fromUtf8(c.target)), c.same)
            << c.source << " -> " << c.target;
    }
}

// Works on a database because the predicate under test combines fixed folder names with the
// preserved files registered in the library.
class OriginalOrTrashTestFixture : public test::LibraryDatabaseFixture {
protected:
    // Registers one file under the same preserved and original path, so a case using that path
    // holds for either column.
    void preserve(const QString& path) {
        PreservedOriginal original;
        original.preservedPath = path;
        original.originalPath = path;
        original.sourceFeature = QStringLiteral("rename");
        original.createdAt = QDateTime::currentDateTimeUtc();
        const auto saved = registerPreservedOriginal(*database, original);
        // ASSERT_TRUE leaves only this helper, not the test that called it; the failure is still
        // recorded.
        ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
    }
    // Blocks until the predicate is loaded. It returns a value, so it has to use EXPECT_TRUE: the
    // ASSERT macros end in a plain return and compile only in void functions. After a failed load
    // the test goes on with a default predicate.
    OriginalOrTrashTest load() {
        auto future = loadOriginalOrTrashTest(*database);
        future.waitForFinished();
        const auto test = future.result();
        EXPECT_TRUE(test.has_value());
        return test.value_or(OriginalOrTrashTest());
    }
};

// Folder names match as whole path components, with either slash: "_originals" as a folder is
// skipped, while "_originals.mkv" and "my_originals" are not.
TEST_F(OriginalOrTrashTestFixture, SkipsOriginalAndTrashFoldersAndPreservedFiles) {
    preserve(QStringLiteral("/media/kept/Show.S01E01.mkv"));
    // The preserved row is stored first, so that it exists when the predicate is loaded.
    const OriginalOrTrashTest skipped = load();
    const struct {
        const char* path;
        bool skipped;
    } cases[] = {
        {"/media/tv/_originals/a.mkv", true},
        {"/media/.vlx-trash/2026/a.mkv", true},
        {"/media/tv/.vlx_trash/a.mkv", true},
        {"D:\\tv\\_originals\\a.mkv", true},
        // The folders are ours: skipped in any letter case.
        {"/media/tv/_ORIGINALS/a.mkv", true},
        {"/media/.VLX-Trash/a.mkv", true},
        {"/media/tv/_originals.mkv", false},
        {"/media/tv/my_originals/a.mkv", false},
        {"/media/kept/Show.S01E01.mkv", true},
        // Another spelling of the preserved file's path is the same file.
        {"/media/kept/../kept/./Show.S01E01.mkv", true},
        // Linux names differ by letter case.
        {"/media/kept/show.s01e01.mkv", false},
        {"/media/kept/Show.S01E02.mkv", false},
    };
    for (const auto& c : cases) EXPECT_EQ(skipped(QString::fromUtf8(c.path)), c.skipped) << c.path;
}

}  // namespace
}  // namespace vlx
