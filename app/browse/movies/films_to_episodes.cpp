/*
 * Builds episode rows from film rows, finds the films under a folder, and reverses a recorded move
 * of films to TV. For the reversal, putFilmsBack has readFilmToTvRecord check the whole record
 * before anything is written, then goes film by film: dropMadeEpisode removes the episode row, and
 * the saved film row is inserted again. Database errors end the work at once and are returned, so
 * earlier writes are undone only if the caller's transaction is rolled back.
 */
#include "app/browse/movies/films_to_episodes.h"

#include "app/browse/movies/film_to_tv_texts.h"
#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/show_folders.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/root_rows.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/db/db_session.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/queries/library_file_queries.h"
#include "app/db/queries/library_finders.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QHash>

#include <type_traits>
#include <variant>

namespace vlx {

namespace {

// The newest "film_to_tv" record this program reads.
constexpr int kFilmToTvRecordVersion = 1;

// One recorded film, read back.
struct RecordedFilm {
    // The complete film row as recorded; it is what gets inserted again, while path and fileName
    // are copies taken from it for lookups and messages.
    Json row;
    QString path;
    QString fileName;
    qint64 episodeId = 0;
    // When false, the undo leaves the episode table alone for this film and only restores the film
    // row.
    bool episodeMade = false;
};

// Reads all or nothing: one malformed item rejects the whole record, so an undo never starts on a
// list it understands only in part.
std::optional<std::vector<RecordedFilm>> readFilmToTvRecord(const QString& details) {
    // With exceptions turned off, broken JSON gives a discarded value, which the is_object test
    // then turns away.
    const Json json = Json::parse(details.toStdString(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto version = json.find("schemaVersion");
    const auto films = json.find("films");
    // A record with a higher version is refused, since its layout may differ. The end tests must
    // come before the iterators are read.
    if (version == json.end() || !version->is_number_integer() || version->get<int>() > kFilmToTvRecordVersion ||
        films == json.end() || !films->is_array()) {
        return std::nullopt;
    }
    std::vector<RecordedFilm> recorded;
    for (const Json& item : *films) {
        // The contains test has to come first: on a const Json, operator[] does not add a missing
        // key and must not be used with one.
        if (!item.is_object() || !item.contains("film") || !item["film"].is_object()) return std::nullopt;
        const Json& row = item["film"];
        const auto path = row.find("file_path");
        const auto name = row.find("file_name");
        const auto episode = item.find("episodeId");
        const auto made = item.find("episodeMade");
        if (path == row.end() || !path->is_string() || name == row.end() || !name->is_string() ||
            episode == item.end() || !episode->is_number_integer() || made == item.end() || !made->is_boolean()) {
            return std::nullopt;
        }
        recorded.push_back({row, QString::fromStdString(path->get<std::string>()),
                            QString::fromStdString(name->get<std::string>()), episode->get<qint64>(),
                            made->get<bool>()});
    }
    return recorded;
}

// Takes away the episode row the move made for `film`; false when it is no
// longer the one the move made (gone, or renamed or moved since).
DbResult<bool> dropMadeEpisode(DbSession& session, const RecordedFilm& film) {
    // Both conditions are needed. The id alone would also delete a row that has since been given
    // another path, and the path alone could delete a different row now standing for that file.
    auto deleted =
        session.write("DELETE FROM library_episodes WHERE id = ? AND file_path = ?", {film.episodeId, film.path},
                      {{QStringLiteral("library_episodes"), TableChangeKind::Delete}});
    if (!deleted) return tl::make_unexpected(deleted.error());
    return *deleted > 0;
}

}  // namespace

// Copies the facts of the file first, then fills the episode's own fields from its name. A field
// that is not set here keeps the default of LibraryEpisode; nothing is written to the database.
LibraryEpisode episodeFromFilm(const LibraryMovie& film) {
    LibraryEpisode episode;
    episode.filePath = film.filePath;
    episode.displayPath = film.displayPath;
    episode.fileName = film.fileName;
    episode.extension = film.extension;
    episode.resolution = film.resolution;
    episode.fileSize = film.fileSize;
    episode.fileHash = film.fileHash;
    episode.fileIdentity = film.fileIdentity;
    episode.linkCount = film.linkCount;
    episode.tracksJson = film.tracksJson;
    episode.frameRate = film.frameRate;
    episode.hasSubtitle = film.hasSubtitle;
    episode.subtitleLanguage = film.subtitleLanguage;
    episode.subtitlePath = film.subtitlePath;
    episode.integrityHash = film.integrityHash;
    episode.integrityStatus = film.integrityStatus;
    episode.integrityDetail = film.integrityDetail;
    episode.integrityCheckedAt = film.integrityCheckedAt;
    episode.fileDataCheckedAt = film.fileDataCheckedAt;
    episode.videoCodec = film.videoCodec;
    episode.audioCodec = film.audioCodec;
    episode.audioChannels = film.audioChannels;
    episode.isHdr = film.isHdr;
    episode.hdrFormat = film.hdrFormat;
    episode.bitrateKbps = film.bitrateKbps;
    episode.qualityVerdict = film.qualityVerdict;
    episode.qualityScore = film.qualityScore;
    episode.addedAt = film.addedAt;
    episode.fileCreatedAt = film.fileCreatedAt;
    episode.fileModifiedAt = film.fileModifiedAt;
    episode.serverSource = film.serverSource;
    episode.isMissing = film.isMissing;
    episode.removalDueAt = film.removalDueAt;

    const ParsedContext parsed = parseAs(MediaKind::TV, film.fileName, film.filePath);
    QString show = parsed.showName.trimmed();
    // The folder is consulted only when the name gives no show or just blanks. If that is blank
    // too, showName stays unset and the row is marked unidentified below.
    if (show.isEmpty()) show = tidyFolderTitle(lastPathSegment(showFolderOfPath(film.filePath))).trimmed();
    if (!show.isEmpty()) episode.showName = show;
    episode.season = parsed.tv.season;
    episode.episode = parsed.tv.episode;
    if (const QString title = parsed.candidateTitle.trimmed(); !title.isEmpty()) {
        episode.episodeTitle = title;
    }
    episode.matchSource = QStringLiteral("user");
    // One missing piece of the three is enough. The note names a single reason, and a missing show
    // goes before a missing number; with all three present, the status and notes keep their
    // defaults.
    if (show.isEmpty() || !episode.season || !episode.episode) {
        // As the scan marks an episode it cannot place, so that it waits for a decision.
        episode.matchStatus = QStringLiteral("Unidentified");
        episode.matchNotes = show.isEmpty() ? QStringLiteral("Could not parse show name from filename")
                                            : QStringLiteral("Missing season/episode number");
    }
    return episode;
}

DbResult<std::vector<LibraryMovie>> filmsInFolder(DbSession& session, const QString& folder) {
    // A blank folder gives an empty list, not an error, and no query is run.
    if (folder.trimmed().isEmpty()) return std::vector<LibraryMovie>{};
    const PathStyle style = pathStyleOf(folder);
    const QString prefix = folderPrefix(folder, style);
    const SqlCondition inside = underFolder("file_path", prefix, style);
    auto rows = selectWhere<LibraryMovies>(session, "WHERE " + inside.sql + " ORDER BY file_path", inside.params);
    if (!rows) return tl::make_unexpected(rows.error());
    // The condition decides in SQL; the same prefix test here keeps a row out
    // that SQL let through by a rule of its own (a LIKE ignoring letter case).
    const Qt::CaseSensitivity sensitivity = style == PathStyle::Posix ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<LibraryMovie> films;
    for (LibraryMovie& film : *rows) {
        // The size test keeps out a path equal to the prefix itself, as something must follow the
        // folder. With the prefix "/tv/Show/", "/tv/Show/a.mkv" passes and "/tv/Show 2/a.mkv" does
        // not.
        if (film.filePath.startsWith(prefix, sensitivity) && film.filePath.size() > prefix.size()) {
            films.push_back(std::move(film));
        }
    }
    return films;
}

DbResult<std::optional<FilmsPutBack>> putFilmsBack(DbSession& session, const QString& details) {
    const std::optional<std::vector<RecordedFilm>> recorded = readFilmToTvRecord(details);
    // An empty optional means the record could not be read, which the caller can tell from a
    // database error and from a result that restored 0 films.
    if (!recorded) return std::optional<FilmsPutBack>();
    FilmsPutBack result;
    for (const RecordedFilm& film : *recorded) {
        if (film.episodeMade) {
            auto dropped = dropMadeEpisode(session, film);
            if (!dropped) return tl::make_unexpected(dropped.error());
            // Skipping here, before the film row is inserted, keeps a file that stays an episode
            // from also being listed as a film.
            if (!*dropped) {
                result.messages << filmStaysEpisode(film.fileName);
                continue;
            }
        }
        auto present = libraryMovieByPath(session, film.path);
        if (!present) return tl::make_unexpected(present.error());
        // A row already at this path is not overwritten with the recorded one, yet it still counts
        // as restored below.
        if (!*present) {
            auto inserted = insertKeptRow(session, libraryTableOf(LibraryRowKind::movie), film.row);
            if (!inserted) return tl::make_unexpected(inserted.error());
        }
        ++result.restored;
    }
    return std::optional<FilmsPutBack>(std::move(result));
}

}  // namespace vlx
