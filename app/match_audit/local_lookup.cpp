/*
 * Loads the library's episodes and films into two hashes keyed by file path, then identifies
 * server items from memory without further queries. `buildLocalLookup` fills both hashes or
 * returns an error, so a lookup is not handed out half read.
 */
#include "app/match_audit/local_lookup.h"

#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"

namespace vlx::match_audit {

std::optional<FileIdentification> LocalLookup::identify(const servers::ServerMediaItem& item) const {
    const QString path = item.filePath.value_or(QString());
    if (path.isEmpty()) return std::nullopt;
    // The stored value may itself be empty, for a row without a name. It is still returned, so the
    // films are not asked.
    if (const auto episode = episodes_.constFind(path); episode != episodes_.cend()) return *episode;
    if (const auto film = films_.constFind(path); film != films_.cend()) return *film;
    return std::nullopt;
}

Result<LocalLookup> buildLocalLookup(LibraryDatabase& database) {
    auto episodes = database.run([](DbSession& session) { return allLibraryEpisodes(session); });
    if (!episodes) return tl::make_unexpected(episodes.error().message);
    auto films = database.run([](DbSession& session) { return allLibraryMovies(session); });
    if (!films) return tl::make_unexpected(films.error().message);
    LocalLookup lookup;
    for (const LibraryEpisode& row : *episodes) {
        const QString name = row.showName.value_or(QString()).trimmed();
        std::optional<FileIdentification> identification;
        // A name of spaces only is empty after trimming. The row is inserted all the same, because
        // its path must go on hiding a film row.
        if (!name.isEmpty())
            identification =
                FileIdentification{name, {}, row.seriesTvdbId, row.seriesTmdbId, 100, FileIdentification::Kind::tv};
        lookup.episodes_.insert(row.filePath, identification);
    }
    for (const LibraryMovie& row : *films) {
        const QString name = row.title.value_or(QString()).trimmed();
        std::optional<FileIdentification> identification;
        // Films carry their own ids here, where episodes carry those of their series.
        if (!name.isEmpty())
            identification = FileIdentification{name, {}, row.tvdbId, row.tmdbId, 100, FileIdentification::Kind::movie};
        lookup.films_.insert(row.filePath, identification);
    }
    return lookup;
}

}  // namespace vlx::match_audit
