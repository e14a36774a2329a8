// A small library's backup, read back by the system's gzip, is the document
// kept in fixtures/small_library_export.json byte for byte: every list, entry
// and member in its order, with texts, numbers and local times as they are
// written. A list of many batches of rows comes out in the rows' order, each
// entry the text of its export object.
#include "app/backups/library/library_export_writer.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "tests/backups/generated_library.h"
#include "tests/catalog/test_database.h"
#include "tests/support/central_european_time.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

const QDateTime kKeptDocumentAt(QDate(2026, 3, 14), QTime(9, 5));

TEST(LibraryExportText, ASmallLibrarysBackupHoldsItsKeptDocument) {
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    if (gzip.isEmpty()) GTEST_SKIP() << "no gzip on this system";
    test::CentralEuropeanTime zone;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto database = test::openTestDatabase(dir.filePath(QStringLiteral("library")));
    auto filled = database->run([](DbSession& session) -> DbResult<void> {
        if (auto done = test::fillGeneratedLibrary(session, 9); !done) return done;
        return session.execute(
            "INSERT INTO library_episodes (file_path, file_name, extension, show_name, episode_title, file_size, "
            "frame_rate, quality_score, added_at, removal_due_at) VALUES (?, ?, '.mkv', ?, ?, ?, 29.97, 1e-7, "
            "1711846800, 1729990800)",
            {QStringLiteral("/media/TV/Caf\u00E9 \u65E5\u672C/\U0001F3AC.mkv"), QStringLiteral("\U0001F3AC.mkv"),
             QStringLiteral("Quote \" back \\ tab\t line\n bell\a"), QStringLiteral("\u00A0\u2028"),
             qint64{9007199254740993}});
    });
    ASSERT_TRUE(filled) << filled.error().message.toStdString();

    auto payload = buildLibraryBackupPayload(*database, kKeptDocumentAt, std::nullopt);
    ASSERT_TRUE(payload) << payload.error().toStdString();
    (void)closeLibraryDatabase(database);
    const QString packed = dir.filePath(QStringLiteral("library_export.json"));
    QFile out(packed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(payload->bytes) == payload->bytes.size());
    out.close();

    QProcess gunzip;
    gunzip.start(gzip, {QStringLiteral("-dc"), packed});
    ASSERT_TRUE(gunzip.waitForFinished(30000));
    EXPECT_EQ(gunzip.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gunzip.exitCode(), 0) << gunzip.readAllStandardError().toStdString();
    QFile kept(QStringLiteral(VLX_BACKUPS_FIXTURES "/small_library_export.json"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(gunzip.readAllStandardOutput().toStdString(), kept.readAll().toStdString());
}

TEST(LibraryExportText, AListOfManyBatchesKeepsTheRowsOrder) {
    test::CentralEuropeanTime zone;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto database = test::openTestDatabase(dir.filePath(QStringLiteral("library")));
    std::string expected;
    std::string text;
    auto written = database->run([&](DbSession& session) -> DbResult<void> {
        if (auto done = test::fillGeneratedLibrary(session, 3000); !done) return done;
        auto episodes = session.select<LibraryEpisodes>("SELECT * FROM library_episodes");
        if (!episodes) return tl::make_unexpected(episodes.error());
        for (const LibraryEpisode& episode : *episodes) {
            expected += expected.empty() ? "\"libraryEpisodes\":[" : ",";
            appendLibraryEpisodeExportText(expected, episode);
        }
        expected += "],\"libraryMovies\":";
        return buildLibraryExport(session, kKeptDocumentAt, [&](std::string_view part) { text += part; });
    });
    ASSERT_TRUE(written) << written.error().message.toStdString();
    (void)closeLibraryDatabase(database);
    EXPECT_NE(text.find(expected), std::string::npos);
}

}  // namespace
}  // namespace vlx
