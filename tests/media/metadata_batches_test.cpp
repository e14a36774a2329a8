// The "Apply metadata" batches: titles and descriptions from the templates,
// rows that cannot be written counted apart, the embed batch's Processing
// Center job, and the texts the menu shows.
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/media/metadata_writer/metadata_batches.h"
#include "app/media/metadata_writer/metadata_writer_jobs.h"
#include "app/media/metadata_writer/metadata_writer_service.h"
#include "app/media/metadata_writer/nfo_documents.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// Builds an unsaved episode row. A std::nullopt or blank argument stands for a part the library
// has not matched yet, and the tests use that to make rows a batch must skip. Fields not set here
// keep their defaults, so a test that stores the row fills in the file name and extension itself.
LibraryEpisode episodeRow(const QString& path, std::optional<QString> show, std::optional<qint64> season,
                          std::optional<qint64> episode, std::optional<QString> title) {
    LibraryEpisode row;
    row.filePath = path;
    row.showName = std::move(show);
    row.season = season;
    row.episode = episode;
    row.episodeTitle = std::move(title);
    return row;
}

// The id is the same for each film row, which is why "603" turns up in the expected film NFO below
// without being passed in.
LibraryMovie filmRow(const QString& path, std::optional<QString> title, std::optional<QString> year) {
    LibraryMovie row;
    row.filePath = path;
    row.title = std::move(title);
    row.year = std::move(year);
    row.tmdbId = 603;
    return row;
}

// A width in a token pads with zeros and never cuts: {season:02d} turns 1 into "01" and leaves 12
// as "12", and {season:3d} turns 7 into "007" even without a leading zero in the width. A
// well-formed token with no value vanishes, so "[{foo}]" becomes "[]". "{Foo}" has a capital
// letter, is not taken as a token and stays in the text as it is.
TEST(MetadataTemplateExpansion, TheDefaultsAndTheTokenRulesGiveTheseTexts) {
    const MetadataTemplates defaults = defaultMetadataTemplates();
    const QHash<QString, QString> pilot{{QStringLiteral("season"), QStringLiteral("1")},
                                        {QStringLiteral("episode"), QStringLiteral("2")},
                                        {QStringLiteral("episode_title"), QStringLiteral("Pilot")}};
    // A title of blanks only counts as no title: the text then ends at the dash after "S01E02".
    const QHash<QString, QString> untitled{{QStringLiteral("season"), QStringLiteral("1")},
                                           {QStringLiteral("episode"), QStringLiteral("2")},
                                           {QStringLiteral("episode_title"), QStringLiteral("  ")}};
    struct Case {
        QString text;
        QHash<QString, QString> values;
        QString expanded;
    };
    const std::vector<Case> cases{
        {defaults.episodeTitle, pilot, QStringLiteral("S01E02 \u2014 Pilot")},
        {defaults.episodeTitle, untitled, QStringLiteral("S01E02 \u2014")},
        {defaults.movieDescription, {}, QStringLiteral("No description available.")},
        {QStringLiteral("{season:02d}"), {{QStringLiteral("season"), QStringLiteral("12")}}, QStringLiteral("12")},
        {QStringLiteral("{season:3d}"), {{QStringLiteral("season"), QStringLiteral("7")}}, QStringLiteral("007")},
        {QStringLiteral("[{foo}]"), {}, QStringLiteral("[]")},
        {QStringLiteral("{Foo}"), {}, QStringLiteral("{Foo}")},
    };
    for (const Case& c : cases) {
        // Both sides are compared without outer blanks, so what expansion leaves after the dash of
        // an untitled episode is not fixed by this test.
        EXPECT_EQ(expandMetadataTemplate(c.text, c.values).trimmed(), c.expanded) << c.text.toStdString();
    }
}

TEST(MetadataMenuTexts, QuestionsAndResultsCountWhatTheyAreAbout) {
    EXPECT_EQ(nothingToEmbedText(3), QStringLiteral("None of the 3 selected files are .mkv / .mp4 / .m4v."));
    // The arguments are the selected files and the unsupported ones among them; the question names
    // the difference, 3 - 1 = 2, as the files to rewrite.
    EXPECT_EQ(embedQuestionText(3, 1),
              QStringLiteral("This will rewrite 2 file(s) in place using ffmpeg.\n1 file(s) with unsupported "
                             "containers will be skipped.\nA temporary copy is made during processing, but the "
                             "original is replaced with the tagged version."));
    // The aggregates are filled by position: embedded, failed, skipped, cancelled. The result text
    // leaves out a part whose count is zero, so {2, 0, 0} mentions successes alone.
    const std::vector<std::pair<EmbedBatchCounts, QString>> embeds{
        {{2, 0, 0, false}, QStringLiteral("Embed complete \u2014 2 succeeded")},
        {{2, 1, 3, false}, QStringLiteral("Embed complete \u2014 2 succeeded \u2022 1 failed \u2022 3 skipped")},
    };
    for (const auto& [counts, text] : embeds) EXPECT_EQ(embedResultText(counts), text);
    EXPECT_EQ(embedBatchDetail({2, 1, 3, false}), QStringLiteral("2 embedded, 1 failed, 3 skipped"));
    // These counts run written, skipped, failed, so skipped and failed stand the other way round
    // than in the embed counts. {4, 1, 2} means one row skipped and two that could not be written.
    EXPECT_EQ(nfoResultText({4, 0, 0}), QStringLiteral("4 written."));
    EXPECT_EQ(nfoResultText({4, 1, 2}),
              QStringLiteral("4 written, 1 skipped because they are not matched to a show and episode or a film yet, "
                             "2 could not be written."));
}

class MetadataBatchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that was never made.
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        QDir().mkpath(dir.filePath(QStringLiteral("media")));
    }
    // The default bytes are not a playable video. That is enough for the NFO batch, and it gives
    // the embed batch a file that ffmpeg refuses.
    QString media(const QString& name, const QByteArray& bytes = "video") {
        return test::writeFile(dir.filePath(QStringLiteral("media")), name, bytes);
    }

    // Declared before the database so that it is destroyed after it: the folder goes only once the
    // fixture has let go of the database kept inside.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

// Five rows go in. The pilot and the film are written; the other three each lack one thing a match
// needs and are counted as skipped, not failed.
TEST_F(MetadataBatchesTest, TheNfoBatchWritesMatchedRowsFromTheTemplatesAndSkipsTheRest) {
    const QString pilot = media(QStringLiteral("Show S01E02.mkv"));
    const QString film = media(QStringLiteral("Film.mp4"));
    // Loose.mkv has a season and an episode but only blanks for a show, and NoEpisode.mkv has a
    // show but no episode number. Either gap is enough to skip the row.
    const std::vector<LibraryEpisode> episodes{
        episodeRow(pilot, QStringLiteral(" Show "), 1, 2, QStringLiteral("Pilot")),
        episodeRow(media(QStringLiteral("Loose.mkv")), QStringLiteral("  "), 1, 3, std::nullopt),
        episodeRow(media(QStringLiteral("NoEpisode.mkv")), QStringLiteral("Show"), 1, std::nullopt, std::nullopt)};
    const std::vector<LibraryMovie> films{filmRow(film, QStringLiteral("Film"), QStringLiteral("1999")),
                                          filmRow(media(QStringLiteral("Blank.mp4")), QStringLiteral(" "), {})};
    MetadataTemplates templates = defaultMetadataTemplates();
    // This template puts the show name in the middle of a text, which makes its outer blanks
    // visible in the result.
    templates.episodeDescription = QStringLiteral("{show_name} season {season}");

    const NfoBatchCounts counts = writeNfoBatch(*database, episodes, films, templates);
    EXPECT_EQ(counts.written, 2);
    EXPECT_EQ(counts.skipped, 3);
    EXPECT_EQ(counts.failed, 0);
    // The show title is written trimmed, but the template receives the name as stored: " Show "
    // expands to " Show  season 1", and trimming the whole text leaves the two blanks inside.
    const EpisodeNfo expectedEpisode{2, QStringLiteral("S01E02 \u2014 Pilot"), 1, QStringLiteral("Show"), std::nullopt,
                                     QStringLiteral("Show  season 1")};
    EXPECT_EQ(QString::fromUtf8(test::readFile(nfoPathFor(pilot))), episodeNfoDocument(expectedEpisode));
    // The film row brings no description of its own, so the plot is the default template's
    // sentence.
    const MovieNfo expectedFilm{QStringLiteral("Film"), QStringLiteral("603"), std::nullopt, QStringLiteral("1999"),
                                QStringLiteral("No description available.")};
    EXPECT_EQ(QString::fromUtf8(test::readFile(nfoPathFor(film))), movieNfoDocument(expectedFilm));
    // The counts alone would not show a stray file, so the folder is checked too: the three
    // skipped rows must have left no NFO.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("media"))).entryList({QStringLiteral("*.nfo")}, QDir::Files).size(), 2);
}

// One row for each outcome: a real clip is embedded, Old.avi is skipped for its container, and
// Broken.mkv has a supported extension but no video in it, so it fails. The first run goes to its
// end, the second is stopped before it starts.
TEST_F(MetadataBatchesTest, TheEmbedBatchCountsEachRowAndEndsItsProcessingCenterJobWithTheCounts) {
    // Only the path is built here; ffmpeg creates the file itself in the folder that SetUp made.
    const QString clip = dir.filePath(QStringLiteral("media/Show S01E02.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=duration=1:size=160x120:rate=10"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), clip});
    // This is false on a timeout and also when ffmpeg could not be started, so a missing tool
    // stops the test here and not in a later count.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    const std::vector<LibraryEpisode> episodes{
        episodeRow(clip, QStringLiteral("Show"), 1, 2, QStringLiteral("Pilot")),
        episodeRow(media(QStringLiteral("Old.avi")), QStringLiteral("Show"), 1, 3, std::nullopt),
        episodeRow(media(QStringLiteral("Broken.mkv")), QStringLiteral("Show"), 1, 4, std::nullopt)};
    ProcessingCenter center{QString()};
    MetadataWriterService writer(*database, FfmpegLocator(std::nullopt));

    const EmbedBatchCounts counts =
        embedMetadataBatch(writer, &center, episodes, {}, defaultMetadataTemplates());
    EXPECT_EQ(counts.embedded, 1);
    EXPECT_EQ(counts.failed, 1);
    EXPECT_EQ(counts.skipped, 1);
    const std::optional<ProcessingJob> job = center.findProcessingJob(kEmbedJobId);
    ASSERT_TRUE(job);
    // A failed row does not make the job a failed one. It still ends as Done, and its step text
    // carries the counts.
    EXPECT_EQ(job->state, ProcessingState::Done);
    EXPECT_EQ(job->step, QStringLiteral("1 embedded, 1 failed, 1 skipped"));
    // The progress does not reach the total at the end: it stays at 2 of 3 although each of the
    // three rows has been counted.
    EXPECT_EQ(job->done, 2);
    EXPECT_EQ(job->total, std::optional<qint64>(3));

    std::stop_source stopped;
    // The stop is requested before the call, so the batch must see it before its first row: no row
    // is counted and the clip is not tagged a second time.
    stopped.request_stop();
    const EmbedBatchCounts none =
        embedMetadataBatch(writer, &center, episodes, {}, defaultMetadataTemplates(), stopped.get_token());
    EXPECT_TRUE(none.cancelled);
    EXPECT_EQ(none.embedded + none.failed + none.skipped, 0);
    // Both runs use the same job id, so the lookup that gave Done above now gives the state of the
    // stopped run.
    EXPECT_EQ(center.findProcessingJob(kEmbedJobId)->state, ProcessingState::Cancelled);
}

// Here the texts come from the item and the arguments, not from the templates.
TEST_F(MetadataBatchesTest, ARenamedFilesNfoCarriesTheItemsEpisodeRangePlotAndIds) {
    const QString episodes = media(QStringLiteral("Show S01E01-E02.mkv"));
    MediaItem item;
    item.type = YardItemType::Tv;
    item.season = 1;
    item.episode = 1;
    // The end of the range reaches the NFO as its last episode, so the document holds a block for
    // episode 1 and one for episode 2, and "Pilot & Second" is split between them.
    item.episodeEnd = 2;
    item.episodeTitle = QStringLiteral("Pilot & Second");
    item.overview = QStringLiteral("Plot");
    ASSERT_TRUE(writeRenamedEpisodeNfo(*database, episodes, item, QStringLiteral("Show")));
    const EpisodeNfo expected{1, QStringLiteral("Pilot & Second"), 1, QStringLiteral("Show"), 2, QStringLiteral("Plot")};
    EXPECT_EQ(QString::fromUtf8(test::readFile(nfoPathFor(episodes))), episodeNfoDocument(expected));

    const QString film = media(QStringLiteral("Film (1999).mkv"));
    MediaItem movie;
    movie.type = YardItemType::Movie;
    movie.tmdbId = 603;
    movie.tvdbId = 81189;
    // The item has neither title nor year, so both can only come from the arguments. It has no
    // overview either, and the expected plot is absent: the default sentence of the batch is not
    // used here.
    ASSERT_TRUE(writeRenamedMovieNfo(*database, film, movie, QStringLiteral("Film"), QStringLiteral("1999")));
    const MovieNfo expectedFilm{QStringLiteral("Film"), QStringLiteral("603"), QStringLiteral("81189"),
                                QStringLiteral("1999"), std::nullopt};
    EXPECT_EQ(QString::fromUtf8(test::readFile(nfoPathFor(film))), movieNfoDocument(expectedFilm));
}

// The row and the item carry different episode titles, so the tag read back shows which of the two
// was used.
TEST_F(MetadataBatchesTest, ARenamedFileIsTaggedFromItsLibraryRowAndTheTemplates) {
    const QString clip = dir.filePath(QStringLiteral("media/Show S02E05.mkv"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=duration=1:size=160x120:rate=10"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), clip});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    LibraryEpisode row = episodeRow(clip, QStringLiteral("Show"), 2, 5, QStringLiteral("From The Row"));
    row.fileName = QFileInfo(clip).fileName();
    row.extension = QStringLiteral(".mkv");
    // The row must be stored before the embed, which is handed only the database, the path and the
    // item and has to find the row by itself.
    ASSERT_TRUE(saveLibraryEpisode(*database, row));
    SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
    MediaItem item;
    item.type = YardItemType::Tv;
    item.episodeTitle = QStringLiteral("From The Item");

    // The call's outcome is not looked at here; the tag in the file is the evidence.
    embedRenamedFile(*database, settings, clip, item);
    QProcess probe;
    // These options make ffprobe print the bare value, without section lines or the key, so the
    // output can be compared once its line end is trimmed.
    probe.start(QStringLiteral("/usr/bin/ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format_tags=title"), QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), clip});
    ASSERT_TRUE(probe.waitForFinished(30000));
    // Season 2 and episode 5 were set on the row alone. The test writes no templates to the
    // settings, so the title takes the default form.
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("S02E05 \u2014 From The Row"));
}

}  // namespace
