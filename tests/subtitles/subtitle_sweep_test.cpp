/*
 * Runs the subtitle sweep against a library database, video and sidecar files on disk and a
 * settings file, then reads back what it left in each. A test writes files and rows with addVideos
 * or addVideo, calls runSubtitleSweep with a budget or std::nullopt, and compares the counts with
 * the rows marked() returns. The sweep takes the episodes before the films and keeps its place
 * between budgeted runs in two settings keys, which phase() and afterId() read. The expected ids
 * rely on a fresh table, where the first row inserted gets id 1.
 */
#include "app/subtitles/files/subtitle_sweep.h"

#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

class SubtitleSweepTest : public LibraryDatabaseFixture {
protected:
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
    }

    // Video rows (and their files) in `table`; each video's folder gets `sidecars`.
    void addVideos(const char* table, const QStringList& relatives, const QStringList& sidecars = {}) {
        QStringList paths;
        for (const QString& relative : relatives) {
            paths << writeFile(library(), relative);
            // Sidecars are written next to each video, so videos that share a folder also see each
            // other's sidecars; the sweep has to tell them apart by name.
            for (const QString& name : sidecars) writeFile(QFileInfo(paths.back()).absolutePath(), name, "1\n");
        }
        // One transaction around the loop spares a commit per row, which matters for the 1200
        // episodes of the budget test. Ids follow the order of `relatives`.
        const auto added = database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                for (const QString& path : paths) {
                    // A table name cannot be a bound parameter, so it is joined into the statement
                    // while the values are bound. The subtitle columns are not named and keep
                    // their defaults.
                    auto one = session.execute(
                        QByteArray("INSERT INTO ") + table + " (file_path, file_name, extension) VALUES (?, ?, 'mkv')",
                        {path, QFileInfo(path).fileName()});
                    if (!one) return one;
                }
                return {};
            });
        });
        ASSERT_TRUE(added.has_value()) << added.error().message.toStdString();
    }
    void addVideo(const char* table, const QString& relative, const QStringList& sidecars = {}) {
        addVideos(table, {relative}, sidecars);
    }
    QString library() const { return dir.filePath(QStringLiteral("library")); }

    // "<file name> <language or -> <subtitle file name>" of the rows that have a subtitle.
    QStringList marked(const char* table) {
        QStringList rows;
        const auto read = database->run([&](DbSession& session) {
            return session.query(QByteArray("SELECT file_name, has_subtitle, subtitle_language, subtitle_path FROM ") +
                                     table + " WHERE subtitle_path IS NOT NULL ORDER BY id",
                                 {}, [&](const ResultRow& row) {
                                     // The arg() overload with several strings replaces all
                                     // markers in one pass, so a "%1" inside a file name would not
                                     // be expanded again. The mid() cuts the library folder and
                                     // its slash, leaving for example "Show/Show.S01E03.srt".
                                     rows << QStringLiteral("%1 %2 %3 %4")
                                                 .arg(row.text(0),
                                                      row.integer(1) ? QStringLiteral("yes") : QStringLiteral("no"),
                                                      row.isNull(2) ? QStringLiteral("-") : row.text(2),
                                                      row.text(3).mid(library().size() + 1));
                                     return true;
                                 });
        });
        EXPECT_TRUE(read.has_value());
        return rows;
    }
    QString phase() const {
        // "none" here and -1 in afterId() stand for a missing key, so they differ from a stored
        // "episodes" and 0.
        return settings->getString(QStringLiteral("vlx_subtitle_sweep_phase")).value_or(QStringLiteral("none"));
    }
    qint64 afterId() const { return settings->getInt(QStringLiteral("vlx_subtitle_sweep_after_id")).value_or(-1); }

    std::unique_ptr<SettingsStore> settings;
};

TEST_F(SubtitleSweepTest, AFullSweepMarksTheChosenSidecarOfEveryRowAndLeavesProgressAlone) {
    // Two sidecars carry this episode's name, and the row is expected to get the English one.
    addVideo("library_episodes", QStringLiteral("Show/Show.S01E01.mkv"),
             {QStringLiteral("Show.S01E01.en.srt"), QStringLiteral("Show.S01E01.2.fr.srt")});
    addVideo("library_episodes", QStringLiteral("Show/Show.S01E02.mkv"));
    addVideo("library_episodes", QStringLiteral("Show/Show.S01E03.mkv"), {QStringLiteral("Show.S01E03.srt")});
    // This sidecar also begins with "Heat", but it belongs to the longer name Heat.Extended.mkv,
    // added next. Heat.mkv must stay without a subtitle.
    addVideo("library_movies", QStringLiteral("Films/Heat.mkv"), {QStringLiteral("Heat.Extended.en.srt")});
    addVideo("library_movies", QStringLiteral("Films/Heat.Extended.mkv"));
    addVideo("library_movies", QStringLiteral("Films/Gone/Away.mkv"), {QStringLiteral("Away.de.srt")});
    // The row stays while its video and sidecar are gone: it is counted as scanned but not marked.
    QDir(library() + QStringLiteral("/Films/Gone")).removeRecursively();

    const auto swept = runSubtitleSweep(*database, *settings, std::nullopt);
    ASSERT_TRUE(swept.has_value()) << swept.error().message.toStdString();
    // Three episodes and three films are scanned; S01E01, S01E03 and Heat.Extended get a subtitle.
    EXPECT_EQ(swept->scanned, 6);
    EXPECT_EQ(swept->marked, 3);
    EXPECT_EQ(marked("library_episodes"), (QStringList{QStringLiteral("Show.S01E01.mkv yes en Show/Show.S01E01.en.srt"),
                                                       QStringLiteral("Show.S01E03.mkv yes - Show/Show.S01E03.srt")}));
    EXPECT_EQ(marked("library_movies"),
              QStringList{QStringLiteral("Heat.Extended.mkv yes en Films/Heat.Extended.en.srt")});
    EXPECT_FALSE(settings->contains(QStringLiteral("vlx_subtitle_sweep_phase")));
    EXPECT_FALSE(settings->contains(QStringLiteral("vlx_subtitle_sweep_after_id")));

    // Rows that have a subtitle now are not looked at again.
    const auto again = runSubtitleSweep(*database, *settings, std::nullopt);
    ASSERT_TRUE(again.has_value());
    // Left over are S01E02, Heat and the vanished Away, which still have no subtitle.
    EXPECT_EQ(again->scanned, 3);
    EXPECT_EQ(again->marked, 0);
}

TEST_F(SubtitleSweepTest, BudgetedRunsGoOnWhereTheLastStoppedAndTurnBackAfterTheFilms) {
    QStringList episodes;
    for (int i = 1; i <= 1200; ++i) episodes << QStringLiteral("Show/Show.E%1.mkv").arg(i, 4, 10, QLatin1Char('0'));
    addVideos("library_episodes", episodes);
    // This row gets id 1201, beyond the first budget of 1000, so only the second run can mark it.
    addVideo("library_episodes", QStringLiteral("Show/Show.E9999.mkv"), {QStringLiteral("Show.E9999.nl.srt")});
    for (int i = 1; i <= 10; ++i) addVideo("library_movies", QStringLiteral("Films/F%1/Film.mkv").arg(i));

    const auto first = runSubtitleSweep(*database, *settings, 1000);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->scanned, 1000);
    EXPECT_EQ(phase(), QStringLiteral("episodes"));
    EXPECT_EQ(afterId(), 1000);

    const auto second = runSubtitleSweep(*database, *settings, 1000);
    ASSERT_TRUE(second.has_value());
    // Of 1201 episodes 201 remain, and the 10 films follow in the same run. The total of 211 is
    // below the budget, so the run reaches the end of the films and sets the progress back to the
    // episodes, id 0.
    EXPECT_EQ(second->scanned, 201 + 10);
    EXPECT_EQ(second->marked, 1);
    EXPECT_EQ(phase(), QStringLiteral("episodes"));
    EXPECT_EQ(afterId(), 0);
    EXPECT_EQ(marked("library_episodes"), QStringList{QStringLiteral("Show.E9999.mkv yes nl Show/Show.E9999.nl.srt")});
}

TEST_F(SubtitleSweepTest, ABudgetEndingOnATablesLastRowLeavesTheEmptyPageToTheNextRun) {
    for (int i = 1; i <= 4; ++i) addVideo("library_episodes", QStringLiteral("Show/E%1.mkv").arg(i));
    addVideo("library_movies", QStringLiteral("Films/Film.mkv"), {QStringLiteral("Film.en.srt")});

    // The budget is used up exactly on episode 4. The run does not look whether more episodes
    // follow, so the phase stays at "episodes" with id 4.
    const auto first = runSubtitleSweep(*database, *settings, 4);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->scanned, 4);
    EXPECT_EQ(phase(), QStringLiteral("episodes"));
    EXPECT_EQ(afterId(), 4);

    const auto second = runSubtitleSweep(*database, *settings, 4);
    ASSERT_TRUE(second.has_value());
    // Nothing lies after id 4, so the run moves on to the films and scans the one row there. The
    // empty page costs nothing of the budget.
    EXPECT_EQ(second->scanned, 1);
    EXPECT_EQ(second->marked, 1);
    EXPECT_EQ(phase(), QStringLiteral("episodes"));
    EXPECT_EQ(afterId(), 0);
}

TEST_F(SubtitleSweepTest, ADatabaseFailureEndsTheRunAndKeepsTheProgressAsItWas) {
    // The progress points at the films, so the dropped table is the one the run needs. Both values
    // must survive the failure, or the next run would start at the wrong place.
    settings->setString(QStringLiteral("vlx_subtitle_sweep_phase"), QStringLiteral("movies"));
    settings->setInt(QStringLiteral("vlx_subtitle_sweep_after_id"), 7);
    exec("DROP TABLE library_movies");
    const auto swept = runSubtitleSweep(*database, *settings, 1000);
    EXPECT_FALSE(swept.has_value());
    EXPECT_EQ(phase(), QStringLiteral("movies"));
    EXPECT_EQ(afterId(), 7);
}

TEST_F(SubtitleSweepTest, TheHousekeepingJobSweepsABudgetAndThrowsWhatTheDatabaseRefused) {
    addVideo("library_movies", QStringLiteral("Films/Film.mkv"), {QStringLiteral("Film.en.srt")});
    const MaintenanceJob::Body job =
        subtitleSweepJobBody([this]() -> LibraryDatabase& { return *database; }, *settings);
    EXPECT_EQ(job({}), std::nullopt) << "the run reports no count";
    EXPECT_EQ(marked("library_movies"), QStringList{QStringLiteral("Film.mkv yes en Films/Film.en.srt")});
    // The films were the last table: the next run starts over with the episodes.
    EXPECT_EQ(phase(), QStringLiteral("episodes"));
    EXPECT_EQ(afterId(), 0);

    // The progress now stands at the episodes, so the next run meets the dropped table. The job
    // body turns the sweep's error result into an exception.
    exec("DROP TABLE library_episodes");
    EXPECT_THROW(job({}), std::runtime_error);
}

}  // namespace
}  // namespace vlx::test
