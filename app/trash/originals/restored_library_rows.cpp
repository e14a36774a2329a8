/*
 * Brings a library row up to date after another file has taken its path. The size is read from
 * disk before any database work, then both tables are updated through one shared statement inside
 * a single transaction. The caller gets no result, so a database error ends as a warning in the
 * log.
 */
#include "app/trash/originals/restored_library_rows.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/db/library_database.h"
#include "app/platform/file_ops/file_system_calls.h"

#include <QDebug>
#include <QFile>

#include <sys/stat.h>

namespace vlx {

namespace {

// The same columns in both tables; the file size is left alone when it
// could not be read (a NULL parameter keeps the stored one).
QByteArray refreshStatement(const char* table) {
    // A bound parameter cannot stand for a table name, so the name is joined into the text and
    // must come from the fixed list below. The two placeholders take the size first and the path
    // second.
    return QByteArray("UPDATE ") + table +
           " SET file_size = COALESCE(?, file_size), file_hash = NULL, tracks_json = NULL, frame_rate = NULL, "
           "integrity_hash = NULL, integrity_detail = NULL, integrity_checked_at = NULL, "
           "file_data_checked_at = NULL, video_codec = NULL, audio_codec = NULL, audio_channels = NULL, "
           "hdr_format = NULL, bitrate_kbps = NULL, quality_score = NULL, removal_due_at = NULL, "
           "integrity_status = 'Unknown', quality_verdict = 'unknown', is_missing = 0 WHERE file_path = ?";
}

}  // namespace

void refreshRestoredLibraryRows(LibraryDatabase& database, const QString& path) {
    const QString key = canonicalLibraryPath(path);
    struct stat info {};
    SqlValue size;
    // A link, a folder or a failed lstat leaves the size NULL, and the row keeps its stored size.
    if (fileSystemCalls().lstat(QFile::encodeName(key), info) == 0 && S_ISREG(info.st_mode))
        size = static_cast<qint64>(info.st_size);
    auto refreshed = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const char* table : {"library_episodes", "library_movies"}) {
                auto written = session.write(refreshStatement(table), {size, key},
                                             {{QString::fromLatin1(table), TableChangeKind::Update}});
                if (!written) return tl::make_unexpected(written.error());
            }
            return {};
        });
    });
    if (!refreshed)
        qWarning().noquote() << QStringLiteral("PreservedOriginals: library row not refreshed for %1: %2")
                                    .arg(path, refreshed.error().message);
}

}  // namespace vlx
