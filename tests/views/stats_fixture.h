/*
 * Gives the stats tests a library database they can fill one row at a time, together with a clock
 * that starts at a fixed moment. A test describes only the columns it cares about in a SeedFile;
 * the defaults supply a matched, intact, good-quality file for the rest. The episode and movie
 * helpers share one insert routine and one row counter, while watch events go to their own table.
 * A failed insert is recorded as a fatal failure, but it ends only the helper, so the calling test
 * runs on.
 */
#pragma once

#include "app/db/library_database.h"
#include "app/db/sql_value.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx::test {

// One library row of the compact seed tables below; NULL where a field is empty.
struct SeedFile {
    std::optional<QString> resolution = std::nullopt;
    qint64 size = 0;
    std::optional<QString> videoCodec = std::nullopt;
    std::optional<QString> audioCodec = std::nullopt;
    std::optional<qint64> audioChannels = std::nullopt;
    bool hdr = false;
    std::optional<QString> hdrFormat = std::nullopt;
    QString matchStatus = QStringLiteral("Matched");
    QString integrity = QStringLiteral("OK");
    QString verdict = QStringLiteral("good");
    std::optional<double> score = std::nullopt;
    bool subtitle = false;
};

// A real encrypted library with a hand-moved clock, seeded row by row.
class StatsDatabaseFixture : public LibraryDatabaseFixture {
protected:
    QString appData() const { return dir.filePath(QStringLiteral("appdata")); }

    void addFile(const char* table, const SeedFile& file) {
        // The counter is raised before use and shared by both tables, so paths never repeat within
        // a test: a movie added third becomes /media/library_movies/3.mkv.
        const QString path = QStringLiteral("/media/%1/%2.mkv").arg(QString::fromLatin1(table)).arg(++rows_);
        const auto done = database->run([&](DbSession& session) {
            // A table name cannot be bound as a parameter, so it is joined into the text. The
            // values follow the column list in order; extension is the literal 'mkv', which leaves
            // 14 bound values for 15 columns. The file name is the part of the path after the last
            // slash.
            return session.execute(
                QByteArray("INSERT INTO ") + table +
                    " (file_path, file_name, extension, resolution, file_size, video_codec, audio_codec, "
                    "audio_channels, is_hdr, hdr_format, match_status, integrity_status, quality_verdict, "
                    "quality_score, has_subtitle) VALUES (?, ?, 'mkv', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {path, path.section(QLatin1Char('/'), -1), toSqlValue(file.resolution), toSqlValue(file.size),
                 toSqlValue(file.videoCodec), toSqlValue(file.audioCodec), toSqlValue(file.audioChannels),
                 toSqlValue(file.hdr), toSqlValue(file.hdrFormat), file.matchStatus, file.integrity, file.verdict,
                 toSqlValue(file.score), toSqlValue(file.subtitle)});
        });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
    void addEpisode(const SeedFile& file) { addFile("library_episodes", file); }
    void addMovie(const SeedFile& file) { addFile("library_movies", file); }

    void addWatch(const QString& mediaType, const QDateTime& watchedAt, qint64 seconds) {
        const auto done = database->run([&](DbSession& session) {
            return session.execute(
                "INSERT INTO watch_events (media_type, watched_at, play_duration_seconds) VALUES (?, ?, ?)",
                {mediaType, toSqlValue(watchedAt), toSqlValue(seconds)});
        });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 400))};

private:
    int rows_ = 0;
};

}  // namespace vlx::test
