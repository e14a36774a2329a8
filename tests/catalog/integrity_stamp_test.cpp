// What a check leaves on its library row, on a real encrypted library.
#include "app/catalog/integrity/integrity_stamp.h"
#include "app/db/db_session.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/library_database_fixture.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Follows a check result on its way to the database: it is first turned into a stamp, or into
// nothing if the check could not judge the file, and the stamp is then written to one row of one
// table. The rows under test share the id 7 in both tables, so a write to the wrong table shows
// up. Two fingerprints of equal length but different letters tell a kept value from a replaced
// one.
const QString kStoredHash(64, QLatin1Char('a'));
const QString kNewHash(64, QLatin1Char('b'));

// The check time is fixed and in UTC, so stamps can be compared exactly on any machine. Without a
// hindrance argument the result counts as judged.
IntegrityResult resultOf(IntegrityStatus status, std::optional<QString> hash, std::optional<QString> detail,
                         CheckHindrance hindrance = CheckHindrance::none) {
    IntegrityResult result;
    result.path = QStringLiteral("/tv/Show/1.mkv");
    result.status = status;
    result.hash = std::move(hash);
    result.detail = std::move(detail);
    result.checkedAt = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    result.hindrance = hindrance;
    return result;
}

TEST(IntegrityStampTest, OnlyAJudgedCheckLeavesAStamp) {
    // Each result carries a fingerprint and a detail, and still gives no stamp: the hindrance
    // decides, not how much was found out before it.
    for (const CheckHindrance hindrance : {CheckHindrance::blockedType, CheckHindrance::cannotRead,
                                           CheckHindrance::probeTimedOut, CheckHindrance::probeNotRun}) {
        EXPECT_EQ(integrityStampFor(resultOf(IntegrityStatus::unknown, kNewHash, QStringLiteral("x"), hindrance)),
                  std::nullopt);
    }
    const IntegrityResult damaged =
        resultOf(IntegrityStatus::structuralError, kNewHash, QStringLiteral("File ended prematurely"));
    // A judged result passes its four values on unchanged, and the status becomes the text that
    // the column stores.
    EXPECT_EQ(integrityStampFor(damaged),
              (IntegrityStamp{kNewHash, QStringLiteral("StructuralError"), QStringLiteral("File ended prematurely"),
                              damaged.checkedAt}));
}

class IntegrityStampWriteTest : public test::LibraryDatabaseFixture {
protected:
    void SetUp() override {
        // The base class has to go first, since the inserts below need its database.
        LibraryDatabaseFixture::SetUp();
        // Both inserts store the same fingerprint and the status OK, so any later difference comes
        // from the stamp. show_name and title are there to prove that other columns are left
        // alone.
        exec(
            "INSERT INTO library_episodes (id, file_path, file_name, extension, integrity_hash, integrity_status, "
            "integrity_detail, show_name) VALUES (7, '/tv/Show/1.mkv', '1.mkv', 'mkv', "
            "'" +
            kStoredHash.toLatin1() + "', 'OK', NULL, 'Show')");
        exec(
            "INSERT INTO library_movies (id, file_path, file_name, extension, integrity_hash, integrity_status, title) "
            "VALUES (7, '/m/Heat.mkv', 'Heat.mkv', 'mkv', '" +
            kStoredHash.toLatin1() + "', 'OK', 'Heat')");
    }

    // The result has two layers: the outer one says whether the query worked, the inner one
    // whether row 7 was found. If either is empty, the failure is recorded and a blank row comes
    // back, so the caller's comparisons fail without reading an empty optional.
    template <class Table>
    typename Table::Row rowSeven() {
        const auto row = database->run([](DbSession& session) { return selectById<Table>(session, 7); });
        EXPECT_TRUE(row && *row);
        return row && *row ? **row : typename Table::Row{};
    }

    void write(LibraryTable table, const IntegrityStamp& stamp) {
        const auto written =
            database->run([&](DbSession& session) { return writeIntegrityStamp(session, table, 7, stamp); });
        // ASSERT_TRUE leaves only this helper, not the test that called it, so the test's own
        // checks still run after a failed write.
        ASSERT_TRUE(written.has_value()) << written.error().message.toStdString();
        EXPECT_EQ(*written, 1);
    }
};

TEST_F(IntegrityStampWriteTest, AStampChangesTheFourColumnsOfItsOwnTableOnly) {
    const IntegrityResult damaged =
        resultOf(IntegrityStatus::structuralError, kNewHash, QStringLiteral("File ended prematurely"));
    // The optional can be read directly because damaged has no hindrance and so does yield a
    // stamp.
    write(LibraryTable::Episodes, *integrityStampFor(damaged));

    const LibraryEpisode episode = rowSeven<LibraryEpisodes>();
    EXPECT_EQ(episode.integrityHash, kNewHash);
    EXPECT_EQ(episode.integrityStatus, QStringLiteral("StructuralError"));
    EXPECT_EQ(episode.integrityDetail, QStringLiteral("File ended prematurely"));
    EXPECT_EQ(episode.integrityCheckedAt, damaged.checkedAt);
    EXPECT_EQ(episode.showName, QStringLiteral("Show"));
    // The film has the same id as the episode just written, and keeps its OK only if the table is
    // respected.
    EXPECT_EQ(rowSeven<LibraryMovies>().integrityStatus, QStringLiteral("OK"));
}

TEST_F(IntegrityStampWriteTest, AFileGoneKeepsTheFingerprintItHadAndClearsNoOtherFact) {
    // A file that is gone cannot be hashed, so its stamp has no fingerprint. The stored one must
    // stay, so that the file can be compared with it if it comes back.
    write(LibraryTable::Films, *integrityStampFor(resultOf(IntegrityStatus::fileNotFound, std::nullopt,
                                                           QStringLiteral("File no longer exists at this path"))));
    const LibraryMovie film = rowSeven<LibraryMovies>();
    EXPECT_EQ(film.integrityHash, kStoredHash);
    EXPECT_EQ(film.integrityStatus, QStringLiteral("FileNotFound"));
    EXPECT_EQ(film.title, QStringLiteral("Heat"));

    // A missing detail is treated the other way round from a missing fingerprint: it clears the
    // column. Otherwise the sentence about the lost file would stay beside an OK status.
    write(LibraryTable::Films, *integrityStampFor(resultOf(IntegrityStatus::ok, kNewHash, std::nullopt)));
    EXPECT_EQ(rowSeven<LibraryMovies>().integrityDetail, std::nullopt);
    EXPECT_EQ(rowSeven<LibraryMovies>().integrityHash, kNewHash);
}

}  // namespace
}  // namespace vlx
