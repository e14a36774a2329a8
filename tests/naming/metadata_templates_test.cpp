/*
 * Exercises metadata text templates in two halves: keeping a set of five in the settings store,
 * and rendering a single one against a map of values. The storage tests share a fixture whose
 * settings file lives in a temporary directory, and they save, load and restore through it, once
 * by way of a second store opened on the flushed file. The rendering tests touch no store: each
 * table row pairs a template and its values with the exact text expected.
 */
#include "app/naming/settings/metadata_templates.h"
#include "app/core/settings_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::MetadataTemplate;
using vlx::MetadataTemplates;

class MetadataTemplatesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so dir has to be declared first. Destruction runs the other way round, and
    // the store is gone before its directory is removed.
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(MetadataTemplatesTest, AbsentKeysGiveTheBuiltInTemplates) {
    // The initialisers go by position. The fourth, the movie description, is the one with a
    // fallback text.
    const MetadataTemplates expected{QStringLiteral("S{season:02d}E{episode:02d} \u2014 {episode_title}"),
                                     QStringLiteral("{description}"), QStringLiteral("{movie_title}"),
                                     QStringLiteral("{description|\"No description available.\"}"),
                                     QStringLiteral("{description}")};
    EXPECT_EQ(vlx::loadMetadataTemplates(settings), expected);
}

TEST_F(MetadataTemplatesTest, SavedTemplatesAreCleanedButNeverTrimmed) {
    MetadataTemplates edited = vlx::defaultMetadataTemplates();
    edited.episodeTitle = QString();
    // The zero-width space and the right-to-left override go, while the two leading spaces and the
    // line break stay.
    edited.episodeDescription = QStringLiteral("  {description}\u200B\u202E\n");
    // The direction isolate, the byte order mark and the bell character are dropped, but the
    // closing tab is kept.
    edited.movieTitle = QStringLiteral("\u2066{movie_title}\uFEFF\u0007 ({year})\t");
    edited.showDescription = QString(5000, QLatin1Char('x'));
    ASSERT_TRUE(vlx::saveMetadataTemplates(settings, edited));

    // Puts the values on disk, so that the second store reads the file and not what the first one
    // holds in memory.
    ASSERT_TRUE(settings.flush());
    vlx::SettingsStore reopened(settings.filePath());
    const MetadataTemplates read = vlx::loadMetadataTemplates(reopened);
    EXPECT_EQ(read.episodeTitle, QString());  // empty stays empty, not the default
    EXPECT_EQ(read.episodeDescription, QStringLiteral("  {description}\n"));
    EXPECT_EQ(read.movieTitle, QStringLiteral("{movie_title} ({year})\t"));
    EXPECT_EQ(read.movieDescription, edited.movieDescription);
    EXPECT_EQ(read.showDescription, QString(4096, QLatin1Char('x')));
}

TEST_F(MetadataTemplatesTest, TheLimitCountsCodePoints) {
    MetadataTemplates edited = vlx::defaultMetadataTemplates();
    // That makes 4097 code points but 4099 UTF-16 units, as each symbol takes two. A limit of 4096
    // code points keeps the first symbol whole; counting units would cut it in half.
    edited.movieTitle = QString(4095, QLatin1Char('a')) + QStringLiteral("\U0001F3AC\U0001F3AC");
    ASSERT_TRUE(vlx::saveMetadataTemplates(settings, edited));
    EXPECT_EQ(vlx::loadMetadataTemplates(settings).movieTitle,
              QString(4095, QLatin1Char('a')) + QStringLiteral("\U0001F3AC"));
}

TEST_F(MetadataTemplatesTest, RestoringTheDefaultsReplacesEveryCustomisation) {
    // The movie title is empty on purpose: an empty template is a customisation too, and restoring
    // has to replace it.
    MetadataTemplates edited{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("d"),
                             QStringLiteral("e")};
    ASSERT_TRUE(vlx::saveMetadataTemplates(settings, edited));
    ASSERT_EQ(vlx::loadMetadataTemplates(settings), edited);
    ASSERT_TRUE(vlx::restoreDefaultMetadataTemplates(settings));
    EXPECT_EQ(vlx::loadMetadataTemplates(settings), vlx::defaultMetadataTemplates());
    // The key is still there after the restore, so the defaults are held as stored values and not
    // as absent keys.
    EXPECT_TRUE(settings.contains(QStringLiteral("metadata_template_movie_title")));
}

struct RenderCase {
    const char* name;
    QString templateText;
    QHash<QString, QString> values;
    QString expected;
};

class MetadataTemplateRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(MetadataTemplateRender, GivesTheText) {
    EXPECT_EQ(MetadataTemplate(GetParam().templateText).render(GetParam().values), GetParam().expected);
}

// The numbers are held as text, so {season:02d} has to read "1" as a number to give "01".
const QHash<QString, QString> kEpisode{{QStringLiteral("season"), QStringLiteral("1")},
                                       {QStringLiteral("episode"), QStringLiteral("12")},
                                       {QStringLiteral("episode_title"), QStringLiteral("Pilot")}};

// A text put in for a placeholder is not searched again, so a title of "{season} {{x}}" comes out
// unchanged. In "{{season}}" the inner pair is the placeholder and the outer braces stay, giving
// "{1}". The huge width yields 31 zeros and a 1, so padding stops at 32 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, MetadataTemplateRender,
    ::testing::Values(
        RenderCase{"PaddedNumbers", vlx::defaultMetadataTemplates().episodeTitle, kEpisode,
                   QStringLiteral("S01E12 \u2014 Pilot")},
        RenderCase{"WiderValueIsNotCut", QStringLiteral("{episode:01d}"), kEpisode, QStringLiteral("12")},
        RenderCase{"TextIsNotPadded", QStringLiteral("{episode_title:04d}"), kEpisode, QStringLiteral("Pilot")},
        RenderCase{"MissingValueIsEmpty", QStringLiteral("[{rating}]"), {}, QStringLiteral("[]")},
        RenderCase{"FallbackForMissing",
                   vlx::defaultMetadataTemplates().movieDescription,
                   {},
                   QStringLiteral("No description available.")},
        RenderCase{"FallbackForEmpty",
                   QStringLiteral("{year:04d|\"unknown\"}"),
                   {{QStringLiteral("year"), {}}},
                   QStringLiteral("unknown")},
        RenderCase{"ValueBeatsFallback",
                   QStringLiteral("{description|\"none\"}"),
                   {{QStringLiteral("description"), QStringLiteral("A story.")}},
                   QStringLiteral("A story.")},
        RenderCase{"ValuesAreLiteral",
                   QStringLiteral("{episode_title} {season}"),
                   {{QStringLiteral("episode_title"), QStringLiteral("{season} {{x}}")},
                    {QStringLiteral("season"), QStringLiteral("2")}},
                   QStringLiteral("{season} {{x}} 2")},
        RenderCase{"BracesThatAreNoPlaceholderStay", QStringLiteral("{} {a b} {x:2} {y|none} {z|\"open} {{season}}"),
                   kEpisode, QStringLiteral("{} {a b} {x:2} {y|none} {z|\"open} {1}")},
        RenderCase{"HugeWidthIsBounded", QStringLiteral("{season:999999999d}"), kEpisode,
                   QString(31, QLatin1Char('0')) + QStringLiteral("1")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
