/*
 * Keeps the library's episode and movie rows in step with converted files. A replacing conversion
 * repoints the existing row at the new file, a conversion kept as a version gets a row of its own
 * beside the original's, and a track change refreshes the audio and track facts of a row. Each
 * path looks for an episode first and for a movie only when no episode has the file. A file in
 * neither table is no error: the result is then an empty ConvertedRow, or nothing is saved.
 */
#include "app/media/transcode/originals/converted_rows.h"

#include "app/catalog/scan/media_probe.h"
#include "app/core/file_name_split.h"
#include "app/core/path_helpers.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

// Rows are written and looked up through the same cleaning, so "/b/../a/x.mkv" and "/a/x.mkv" meet
// in one row. Dropping it on one side would make lookups miss.
QString convertedRowPath(const QString& path) {
    return QDir::cleanPath(path);
}

QString extensionWithoutDot(const QString& path) {
    return pathExtensionOf(path);
}

// The file facts a library row takes from the converted file; what was read
// from the old file is cleared so the background readers read it afresh.
template <typename Row>
void pointRowAt(Row& row, const QString& converted, std::optional<qint64> outputSize) {
    // Must run before filePath is overwritten, because it needs the row's old path next to the new
    // one.
    if (row.displayPath) row.displayPath = followFolderMove(*row.displayPath, converted, row.filePath);
    row.filePath = convertedRowPath(converted);
    row.fileName = QFileInfo(converted).fileName();
    row.extension = extensionWithoutDot(converted);
    // Without a known output size the row keeps the size of the old file.
    if (outputSize) row.fileSize = outputSize;
    row.tracksJson.reset();
    row.integrityHash.reset();
    row.integrityCheckedAt.reset();
    row.integrityStatus = QStringLiteral("Unknown");
}

// A version's row: its own file, nothing read from it yet.
template <typename Row>
void startVersionRow(Row& row, const TranscodeJob& job) {
    // Only facts of the file itself are set here. What identifies the title is copied from the
    // original's row by the caller.
    row.filePath = convertedRowPath(job.outputPath);
    row.fileName = QFileInfo(job.outputPath).fileName();
    row.extension = extensionWithoutDot(job.outputPath);
    row.fileSize = job.outputSizeBytes;
    row.hasSubtitle = false;
    row.integrityStatus = QStringLiteral("Unknown");
    row.isHdr = false;
    row.qualityVerdict = QStringLiteral("unknown");
    row.addedAt = QDateTime::currentDateTime();
    row.isMissing = false;
}

// The version row as stored: the new row, or the one that already had its
// path (the insert leaves that one as it is).
template <typename Row>
DbResult<ConvertedRow> storedVersion(DbSession& session, Row& version, DbResult<SaveOutcome> (*save)(DbSession&, Row&),
                                     DbResult<std::optional<Row>> (*byPath)(DbSession&, const QString&)) {
    auto saved = save(session, version);
    if (!saved) return tl::make_unexpected(saved.error());
    // An ignored insert means the path already had a row, so `version` does not show what is
    // stored. The existing row is read back and returned, or an empty result if it cannot be
    // found.
    if (saved->kind != SaveOutcome::Kind::Ignored) return ConvertedRow(version);
    auto stored = byPath(session, version.filePath);
    if (!stored) return tl::make_unexpected(stored.error());
    return *stored ? ConvertedRow(std::move(**stored)) : ConvertedRow();
}

void logRowFailure(const QString& text) {
    qWarning().noquote() << QStringLiteral("TranscodeQueueService: ") + text;
}

}  // namespace

// Works in the caller's session and opens no transaction of its own, so the caller decides what
// else is committed with the row. The row found under the input path is changed and saved, not
// replaced, so its title and match data stay as they were.
DbResult<ConvertedRow> moveRowsToConvertedFileIn(DbSession& session, const QString& inputPath, const QString& converted,
                                                 std::optional<qint64> outputSize) {
    auto episode = libraryEpisodeByPath(session, inputPath);
    if (!episode) return tl::make_unexpected(episode.error());
    if (*episode) {
        pointRowAt(**episode, converted, outputSize);
        if (auto saved = saveLibraryEpisode(session, **episode); !saved) return tl::make_unexpected(saved.error());
        return ConvertedRow(std::move(**episode));
    }
    auto movie = libraryMovieByPath(session, inputPath);
    if (!movie) return tl::make_unexpected(movie.error());
    if (!*movie) return ConvertedRow();
    pointRowAt(**movie, converted, outputSize);
    if (auto saved = saveLibraryMovie(session, **movie); !saved) return tl::make_unexpected(saved.error());
    return ConvertedRow(std::move(**movie));
}

DbResult<ConvertedRow> addVersionRows(LibraryDatabase& database, const TranscodeJob& job) {
    return database.run([&](DbSession& session) -> DbResult<ConvertedRow> {
        // Reading the original's row, inserting the version and reading back an existing row share
        // one transaction, so they work on one state of the library.
        return session.transaction([&]() -> DbResult<ConvertedRow> {
            auto episode = libraryEpisodeByPath(session, job.inputPath);
            if (!episode) return tl::make_unexpected(episode.error());
            if (*episode) {
                const LibraryEpisode& original = **episode;
                LibraryEpisode version;
                startVersionRow(version, job);
                // Title, ids and match state are the same for both files and are copied. File
                // facts such as tracks and integrity are not, since they would describe the
                // original. A new title field on the row has to be added here, and in the movie
                // branch if movies have it too.
                version.seriesTmdbId = original.seriesTmdbId;
                version.seriesTvdbId = original.seriesTvdbId;
                version.showName = original.showName;
                version.season = original.season;
                version.episode = original.episode;
                version.episodeTitle = original.episodeTitle;
                version.matchStatus = original.matchStatus;
                version.serverSource = original.serverSource;
                return storedVersion<LibraryEpisode>(session, version, &saveLibraryEpisode, &libraryEpisodeByPath);
            }
            auto movie = libraryMovieByPath(session, job.inputPath);
            if (!movie) return tl::make_unexpected(movie.error());
            if (!*movie) return ConvertedRow();
            const LibraryMovie& original = **movie;
            LibraryMovie version;
            startVersionRow(version, job);
            // The movie counterpart of the episode copy, with the artwork addresses as well, so
            // the version shows the same poster and backdrop.
            version.tmdbId = original.tmdbId;
            version.tvdbId = original.tvdbId;
            version.title = original.title;
            version.year = original.year;
            version.posterUrl = original.posterUrl;
            version.backdropUrl = original.backdropUrl;
            version.matchStatus = original.matchStatus;
            version.serverSource = original.serverSource;
            return storedVersion<LibraryMovie>(session, version, &saveLibraryMovie, &libraryMovieByPath);
        });
    });
}

void refreshTracksAfterSurgery(LibraryDatabase& database, const MediaQualityReport& report, const QString& path) {
    auto saved = database.run([&](DbSession& session) -> DbResult<void> {
        auto episode = libraryEpisodeByPath(session, convertedRowPath(path));
        if (!episode) return tl::make_unexpected(episode.error());
        // Only the track list, audio codec and channel count are replaced by the report's values,
        // and an empty codec name is stored as none. The other fields, the file size among them,
        // are saved back as read.
        if (*episode) {
            (*episode)->tracksJson = report.tracksJson;
            (*episode)->audioCodec = report.audioCodec.isEmpty() ? std::nullopt : std::optional(report.audioCodec);
            (*episode)->audioChannels = report.audioChannels;
            if (auto done = saveLibraryEpisode(session, **episode); !done) return tl::make_unexpected(done.error());
            return {};
        }
        auto movie = libraryMovieByPath(session, convertedRowPath(path));
        if (!movie) return tl::make_unexpected(movie.error());
        // A file the library does not list has nothing to refresh, which counts as success and is
        // not logged.
        if (!*movie) return {};
        (*movie)->tracksJson = report.tracksJson;
        (*movie)->audioCodec = report.audioCodec.isEmpty() ? std::nullopt : std::optional(report.audioCodec);
        (*movie)->audioChannels = report.audioChannels;
        if (auto done = saveLibraryMovie(session, **movie); !done) return tl::make_unexpected(done.error());
        return {};
    });
    // The failure ends here as a log line. The caller gets no result, so it cannot tell that the
    // row still holds the old track facts.
    if (!saved) logRowFailure(QStringLiteral("track refresh failed for %1: %2").arg(path, saved.error().message));
}

}  // namespace vlx
