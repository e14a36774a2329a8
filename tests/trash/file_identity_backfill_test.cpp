// Identities of library files filled from real files, hard links among them.
#include "app/trash/duplicates/file_identity_backfill.h"
#include "app/core/settings_store.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Keeps the library files and the database in one temporary folder, which also puts hard links on
// the same file system as their targets. The add functions write rows without an identity, and
// identityOf reads back what the backfill stored.
class FileIdentityBackfillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        // Creates "lib" along with "offline"; makeFile and hardLink do not create folders
        // themselves.
        QDir().mkpath(dir.filePath(u"lib/offline"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Closed here because the temporary folder holding the database is deleted once the fixture is
    // destroyed.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // The default content is the same for every file, so a copy matches the original in bytes and
    // still has to get an identity of its own. The data is on disk when the function returns, as
    // QFile closes itself when it is destroyed.
    QString makeFile(const QString& name, const QByteArray& content = "video") {
        const QString path = dir.filePath(u"lib/"_s + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // Adds a second name for an existing file. link() returns 0 on success and fails when the new
    // name is already taken.
    QString hardLink(const QString& target, const QString& name) {
        const QString path = dir.filePath(u"lib/"_s + name);
        EXPECT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        return path;
    }
    qint64 addEpisode(const QString& path, int episode = 1) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u".mkv"_s;
        row.showName = u"Show"_s;
        row.season = 1;
        row.episode = episode;
        // Episodes and films share this one hash, so they later fall into a single duplicate
        // group.
        row.fileHash = u"same"_s;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        // Saving fills in the id of the row, so it is read afterwards.
        return row.id;
    }
    qint64 addFilm(const QString& path) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u".mkv"_s;
        row.title = u"Heat"_s;
        row.fileHash = u"same"_s;
        EXPECT_TRUE(saveLibraryMovie(*database, row).has_value());
        return row.id;
    }
    // (identity, link count) of a row, empty identity for none.
    template <LibraryFileTable Table>
    std::pair<QString, qint64> identityOf(qint64 id) {
        // The outer value tells whether the query ran and the inner one whether the row exists. An
        // EXPECT does not stop the function, so both are checked again before they are read.
        auto row = database->run([id](DbSession& s) { return libraryFileById<Table>(s, id); });
        EXPECT_TRUE(row.has_value() && row->has_value());
        if (!row || !*row) return {};
        // A missing link count becomes -1, which no real file can have.
        return {(*row)->fileIdentity.value_or(QString()), (*row)->linkCount.value_or(-1)};
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(FileIdentityBackfillTest, HardLinksGetOneIdentityAndUnreadableOrUnreachableFilesWait) {
    const QString original = makeFile(u"Show.S01E01.mkv"_s);
    const QString link = hardLink(original, u"Show.S01E01.linked.mkv"_s);
    const QString copy = makeFile(u"Show.S01E01.copy.mkv"_s);
    const QString offline = makeFile(u"offline/Heat.mkv"_s);
    const qint64 originalId = addEpisode(original);
    const qint64 copyId = addEpisode(copy);
    // This file is not created, so the row stands for one that has vanished from the disk.
    const qint64 goneId = addEpisode(dir.filePath(u"lib/gone.mkv"_s), 2);
    const qint64 linkId = addFilm(link);
    const qint64 offlineId = addFilm(offline);

    // The slash at the end limits the prefix test to paths inside this folder.
    const QString offlineFolder = dir.filePath(u"lib/offline/"_s);
    bool offlineReachable = false;
    int scansStarted = 0;
    int statsRefreshed = 0;
    // The job gets a way to reach the database, a test whether a path can be reached now, and two
    // callbacks to run after new identities were noted. The reachability test reads
    // offlineReachable by reference, so the flag can be flipped between runs.
    const MaintenanceJob::Body job = fileIdentityBackfillJobBody(
        [this]() -> LibraryDatabase& { return *database; },
        [&](const QString& path) { return offlineReachable || !path.startsWith(offlineFolder); },
        {[&] { ++scansStarted; }, [&] { ++statsRefreshed; }});

    EXPECT_EQ(job(std::stop_token()), std::nullopt) << "the run reports no count";
    EXPECT_EQ(scansStarted, 1);
    EXPECT_EQ(statsRefreshed, 1);
    const auto [originalIdentity, originalLinks] = identityOf<LibraryEpisodes>(originalId);
    EXPECT_FALSE(originalIdentity.isEmpty());
    // The file has two names, the episode's and the film's, and both rows have to show the same
    // identity and the count 2.
    EXPECT_EQ(originalLinks, 2);
    EXPECT_EQ(identityOf<LibraryMovies>(linkId), std::pair(originalIdentity, qint64{2}));
    EXPECT_NE(identityOf<LibraryEpisodes>(copyId).first, originalIdentity);
    EXPECT_EQ(identityOf<LibraryEpisodes>(copyId).second, 1);
    EXPECT_EQ(identityOf<LibraryEpisodes>(goneId).first, QString());
    EXPECT_EQ(identityOf<LibraryMovies>(offlineId).first, QString());

    // The vanished and the offline file are still without an identity, but this run can fill
    // neither, so the callbacks stay silent.
    job(std::stop_token());
    EXPECT_EQ(scansStarted, 1) << "nothing new was noted";
    EXPECT_EQ(statsRefreshed, 1);

    // The offline row was left empty and not given up, so the next run picks it up.
    offlineReachable = true;
    job(std::stop_token());
    EXPECT_FALSE(identityOf<LibraryMovies>(offlineId).first.isEmpty());

    // The linked episode and film are one file, listed under the first path in
    // text order at that path's place.
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    auto groups = findDuplicateGroups(*database, settings);
    ASSERT_TRUE(groups.has_value());
    ASSERT_EQ(groups->size(), 1u);
    const DuplicateGroup& group = groups->front();
    EXPECT_EQ(group.key, u"hash:same"_s);
    std::vector<QStringList> members;
    for (const DuplicateGroupMember& m : group.members) members.push_back(QStringList{m.path} + m.otherPaths);
    // Episodes come first in path order, then films. "linked.mkv" sorts before "mkv", so the
    // shared file is listed under the film's path and takes its place after gone.mkv. The vanished
    // file has no identity and stands alone.
    EXPECT_EQ(members,
              (std::vector<QStringList>{{copy}, {dir.filePath(u"lib/gone.mkv"_s)}, {link, original}, {offline}}));
}

TEST_F(FileIdentityBackfillTest, RunsFillBatchesOfFiveHundredUpToTheirLimit) {
    std::vector<qint64> ids;
    for (int i = 0; i < 600; ++i) ids.push_back(addEpisode(makeFile(u"e%1.mkv"_s.arg(i)), i + 1));
    const qint64 filmId = addFilm(makeFile(u"Heat.mkv"_s));

    // A limit of 0 ends the run before its first batch.
    EXPECT_EQ(backfillMovieIdentities(*database, 0, {}), 0);
    EXPECT_EQ(identityOf<LibraryMovies>(filmId).first, QString());

    // The limit is looked at before each batch, so a batch is never cut short.
    EXPECT_EQ(backfillEpisodeIdentities(*database, 1, {}), 500);
    EXPECT_FALSE(identityOf<LibraryEpisodes>(ids[499]).first.isEmpty());
    EXPECT_EQ(identityOf<LibraryEpisodes>(ids[500]).first, QString());

    // The 100 episodes left over from 600 plus the one film make 101.
    EXPECT_EQ(backfillFileIdentities(*database, {}), 101);
    EXPECT_FALSE(identityOf<LibraryEpisodes>(ids[599]).first.isEmpty());
    EXPECT_FALSE(identityOf<LibraryMovies>(filmId).first.isEmpty());
}

TEST(ComputeFileIdentities, SlicesKeepThePathOrder) {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 1001; ++i) {
        paths.append(dir.filePath(u"f%1"_s.arg(i)));
        // Files exist for even numbers only, so the gaps reveal any result that lands at the wrong
        // position.
        if (i % 2 == 0) {
            QFile file(paths.back());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    const auto identities = computeFileIdentities(paths);
    ASSERT_EQ(identities.size(), paths.size());
    QSet<QString> distinct;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // A missing file gives an empty entry and is not skipped, which keeps each result at the
        // index of its path.
        EXPECT_EQ(identities[i].has_value(), i % 2 == 0) << i;
        if (identities[i]) distinct.insert(identities[i]->identity);
    }
    // From 0 to 1000 there are 501 even numbers, and separate files have separate identities even
    // though they are all empty.
    EXPECT_EQ(distinct.size(), 501);
}

}  // namespace
}  // namespace vlx
