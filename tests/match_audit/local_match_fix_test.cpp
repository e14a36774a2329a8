/*
 * Checks how a stored issue is fixed from the local library, on a database in a temporary folder.
 * findLocalFixTarget turns the issue's local path into a film or episode row, localFixRequest
 * turns that row into what the dialog opens with, and clearMissingIdIssues closes issues once the
 * row has an id. Each test saves its own rows and issues first, then looks them up by the ids or
 * paths it saved.
 */
#include "app/match_audit/local_match_fix.h"

#include "app/browse/fix_match/fix_dialog_model.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::match_audit {
namespace {

// The library rows and stored issues of a local fix, in a real encrypted library.
class LocalMatchFixTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(appData.isValid()); }

    // The server path gets /srv in front, as in /srv/media/Heat.mkv for /media/Heat.mkv, so a
    // lookup by local path cannot succeed by matching filePath. The save fills in issue.id, and
    // the status, not set here, reads back as open.
    qint64 storeIssue(const QString& localPath, const QString& type) {
        ServerMatchIssue issue;
        issue.filePath = QStringLiteral("/srv") + localPath;
        issue.serverType = QStringLiteral("plex");
        issue.serverName = QStringLiteral("Den");
        issue.localFilePath = localPath;
        issue.issueType = type;
        EXPECT_TRUE(saveServerMatchIssue(*database, issue));
        return issue.id;
    }
    // The save fills in movie.id, so the returned row can be compared with a lookup, or changed
    // and saved again. The check is an EXPECT because gtest's ASSERT macros need a function that
    // returns void.
    LibraryMovie saveFilm(const QString& path, std::optional<qint64> tmdbId) {
        LibraryMovie movie;
        movie.filePath = path;
        movie.fileName = path.section(u'/', -1);
        movie.extension = QStringLiteral(".mkv");
        movie.tmdbId = tmdbId;
        EXPECT_TRUE(saveLibraryMovie(*database, movie));
        return movie;
    }
    LibraryEpisode saveEpisode(const QString& path, std::optional<qint64> seriesTvdbId) {
        LibraryEpisode episode;
        episode.filePath = path;
        episode.fileName = path.section(u'/', -1);
        episode.extension = QStringLiteral(".mkv");
        episode.seriesTvdbId = seriesTvdbId;
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        return episode;
    }
    QString statusOf(qint64 id) {
        auto row = database->run([id](DbSession& s) { return serverMatchIssueById(s, id); });
        EXPECT_TRUE(row && *row);
        // A failed read and a missing row both get here, since EXPECT does not leave the function.
        // The empty string matches no status the tests expect.
        return row && *row ? (**row).status : QString();
    }

    QTemporaryDir appData;
    // Declared after appData because its initialiser uses the folder's path. It opens before SetUp
    // runs, and this pointer is released before the folder is removed.
    std::shared_ptr<LibraryDatabase> database = vlx::test::openTestDatabase(appData.path());
};

TEST_F(LocalMatchFixTest, EachCallerChoosesWhichRowWinsAtTheSamePath) {
    const LibraryMovie film = saveFilm(QStringLiteral("/media/both.mkv"), std::nullopt);
    const LibraryEpisode episode = saveEpisode(QStringLiteral("/media/ep.mkv"), std::nullopt);
    // The same path as the film: both tables now have a row for it, so the order the caller gives
    // decides.
    const LibraryEpisode shared = saveEpisode(QStringLiteral("/media/both.mkv"), std::nullopt);
    const LibraryMovie lone = saveFilm(QStringLiteral("/media/film.mkv"), std::nullopt);
    using Kind = LocalFixTarget::Kind;
    struct Case {
        const char* name;
        std::optional<QString> local;
        LocalRowOrder order;
        Kind kind;
        qint64 id;
    };
    // The order is a preference, not a filter: with filmFirst, /media/ep.mkv has no film and the
    // episode is still found. An id of 0 stands for no row, and an empty local path must count the
    // same as an absent one.
    for (const Case& c : std::vector<Case>{
             {"both, film first", QStringLiteral("/media/both.mkv"), LocalRowOrder::filmFirst, Kind::movie, film.id},
             {"both, episode first", QStringLiteral("/media/both.mkv"), LocalRowOrder::episodeFirst, Kind::episode,
              shared.id},
             {"episode only, film first", QStringLiteral("/media/ep.mkv"), LocalRowOrder::filmFirst, Kind::episode,
              episode.id},
             {"film only, episode first", QStringLiteral("/media/film.mkv"), LocalRowOrder::episodeFirst, Kind::movie,
              lone.id},
             {"no row", QStringLiteral("/media/gone.mkv"), LocalRowOrder::episodeFirst, Kind::noRow, 0},
             {"no local file", QString(), LocalRowOrder::filmFirst, Kind::noLocalFile, 0},
             {"absent local file", std::nullopt, LocalRowOrder::episodeFirst, Kind::noLocalFile, 0}}) {
        ServerMatchIssue issue;
        issue.localFilePath = c.local;
        const Result<LocalFixTarget> target = findLocalFixTarget(*database, issue, c.order);
        // A missing row or local file is a kind of target, not a failure, so the Result holds a
        // value in these cases too.
        ASSERT_TRUE(target) << c.name;
        EXPECT_EQ(target->kind, c.kind) << c.name;
        const std::optional<qint64> id = target->movie     ? std::optional(target->movie->id)
                                         : target->episode ? std::optional(target->episode->id)
                                                           : std::nullopt;
        EXPECT_EQ(id.value_or(0), c.id) << c.name;
    }
}

TEST_F(LocalMatchFixTest, IdentifySearchesForTheServersTitleOnTheRowItFound) {
    LibraryMovie film = saveFilm(QStringLiteral("/media/heet.mkv"), std::nullopt);
    film.title = QStringLiteral("heet");
    // saveFilm sets no title, so the row is saved a second time with one, to be the search text
    // when the server has none.
    ASSERT_TRUE(saveLibraryMovie(*database, film));
    saveEpisode(QStringLiteral("/media/lst.s01e01.mkv"), std::nullopt);
    struct Case {
        const char* name;
        QString local;
        std::optional<QString> serverTitle;
        std::optional<FixMatchKind> kind;  // none: no dialog
        QString search;
    };
    for (const Case& c : std::vector<Case>{
             {"film", QStringLiteral("/media/heet.mkv"), QStringLiteral("Heat"), FixMatchKind::movie, QStringLiteral("Heat")},
             {"episode", QStringLiteral("/media/lst.s01e01.mkv"), QStringLiteral("Lost"), FixMatchKind::episode,
              QStringLiteral("Lost")},
             {"no server title", QStringLiteral("/media/heet.mkv"), std::nullopt, FixMatchKind::movie, QStringLiteral("heet")},
             {"no row", QStringLiteral("/media/gone.mkv"), QStringLiteral("Gone"), std::nullopt, QString()}}) {
        ServerMatchIssue issue;
        issue.localFilePath = c.local;
        issue.serverTitle = c.serverTitle;
        const Result<LocalFixTarget> target = findLocalFixTarget(*database, issue, LocalRowOrder::filmFirst);
        ASSERT_TRUE(target) << c.name;
        const std::optional<FixMatchRequest> request = localFixRequest(*target, issue);
        ASSERT_EQ(request.has_value(), c.kind.has_value()) << c.name;
        // Without a row there is no request to read. Past this line c.kind has a value too, since
        // the assertion above found the two alike.
        if (!request) continue;
        EXPECT_EQ(request->kind, *c.kind) << c.name;
        // The server's title goes before the row's: Heat is searched for although the row says
        // heet, which serves when the server gave no title.
        EXPECT_EQ(initialSearchText(fixMatchInputsOf(*request)), c.search) << c.name;
    }
}

TEST_F(LocalMatchFixTest, OnlyTheFilesMissingIdIssuesClearAndOnlyOnceItsRowHasAnId) {
    const QString film = QStringLiteral("/media/Heat.mkv");
    const QString episode = QStringLiteral("/media/Lost.S01E01.mkv");
    // The one issue the film's fix may clear. filmWrong differs from it in kind, the other two in
    // their file.
    const qint64 filmMissing = storeIssue(film, QStringLiteral("missing_local_id"));
    const qint64 filmWrong = storeIssue(film, QStringLiteral("id_mismatch"));
    const qint64 otherMissing = storeIssue(QStringLiteral("/media/Other.mkv"), QStringLiteral("missing_local_id"));
    const qint64 episodeMissing = storeIssue(episode, QStringLiteral("missing_local_id"));

    // A fix that left the film without an id clears nothing.
    LibraryMovie movie = saveFilm(film, std::nullopt);
    LibraryEpisode episodeRow = saveEpisode(episode, std::nullopt);
    // value_or(-1) keeps a failed call apart from one that cleared nothing.
    EXPECT_EQ(clearMissingIdIssues(*database, film).value_or(-1), 0);
    EXPECT_EQ(clearMissingIdIssues(*database, episode).value_or(-1), 0);
    EXPECT_EQ(statusOf(filmMissing), QStringLiteral("open"));

    movie.tmdbId = 949;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    EXPECT_EQ(clearMissingIdIssues(*database, film).value_or(-1), 1);
    // The issue's row stays in the table and its status changes. The episode's issue remains open
    // because its own row still has no id.
    EXPECT_EQ(statusOf(filmMissing), QStringLiteral("cleared"));
    EXPECT_EQ(statusOf(filmWrong), QStringLiteral("open"));
    EXPECT_EQ(statusOf(otherMissing), QStringLiteral("open"));
    EXPECT_EQ(statusOf(episodeMissing), QStringLiteral("open"));

    // For an episode the id of its series is enough to clear the issue.
    episodeRow.seriesTvdbId = 4607;
    ASSERT_TRUE(saveLibraryEpisode(*database, episodeRow));
    EXPECT_EQ(clearMissingIdIssues(*database, episode).value_or(-1), 1);
    EXPECT_EQ(statusOf(episodeMissing), QStringLiteral("cleared"));
}

}  // namespace
}  // namespace vlx::match_audit
