/*
 * Collects what the library's tables hold about a file and merges it with what the file itself
 * tells. storedItemFacts reads episode, film and home media rows in that order, and its setters
 * fill only facts that are still unset, so an earlier table or a lower id wins.
 * readStoredItemFacts runs it for the path as given and then for the canonical one. A failed query
 * ends the lookup with its error rather than with partial facts.
 */
#include "app/naming/item_facts/stored_item_facts.h"

#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/naming/item_facts/file_item_facts.h"

#include <QFileInfo>

namespace vlx {
namespace {

void setText(ItemFacts& facts, ItemFact fact, const std::optional<QString>& text) {
    if (text && !facts.has(fact)) facts.set(fact, text->trimmed());
}

// A stored 0 is written as "0"; only a missing number leaves the fact open for a later row.
void setNumber(ItemFacts& facts, ItemFact fact, const std::optional<qint64>& number) {
    if (number && !facts.has(fact)) facts.set(fact, QString::number(*number));
}

// The probe facts an episode and a film row share.
template <class Row>
void setProbedFacts(ItemFacts& facts, const Row& row) {
    setNumber(facts, ItemFact::fileSize, row.fileSize);
    setText(facts, ItemFact::resolution, row.resolution);
    setText(facts, ItemFact::videoCodec, row.videoCodec);
}

template <class Table>
DbResult<std::vector<typename Table::Row>> rowsAt(DbSession& session, const QString& path) {
    // The order by id keeps the outcome the same from run to run when several rows share a path.
    return selectWhere<Table>(session, "WHERE \"file_path\" = ? ORDER BY \"id\"", {path});
}

}  // namespace

DbResult<ItemFacts> storedItemFacts(DbSession& session, const QString& path) {
    ItemFacts facts;
    auto episodes = rowsAt<LibraryEpisodes>(session, path);
    if (!episodes) return tl::make_unexpected(episodes.error());
    // A file that holds two episodes has two rows: if episode 3 has the lower id, the facts say 3,
    // and the second row only fills gaps.
    for (const LibraryEpisode& episode : *episodes) {
        setText(facts, ItemFact::show, episode.showName);
        setNumber(facts, ItemFact::season, episode.season);
        setNumber(facts, ItemFact::episode, episode.episode);
        setText(facts, ItemFact::title, episode.episodeTitle);
        setNumber(facts, ItemFact::tmdbId, episode.seriesTmdbId);
        setProbedFacts(facts, episode);
    }
    auto movies = rowsAt<LibraryMovies>(session, path);
    if (!movies) return tl::make_unexpected(movies.error());
    for (const LibraryMovie& movie : *movies) {
        // If an episode row already gave a title, the film's title is ignored, yet its year can
        // still be added.
        setText(facts, ItemFact::title, movie.title);
        setText(facts, ItemFact::year, movie.year);
        setNumber(facts, ItemFact::tmdbId, movie.tmdbId);
        setProbedFacts(facts, movie);
    }
    auto homeItems = rowsAt<LibraryMediaItems>(session, path);
    if (!homeItems) return tl::make_unexpected(homeItems.error());
    for (const LibraryMediaItem& item : *homeItems) {
        setNumber(facts, ItemFact::fileSize, item.fileSize);
        setText(facts, ItemFact::resolution, item.resolution);
        // An invalid date would be formatted as empty text, so it is left out.
        if (item.dateTaken && item.dateTaken->isValid())
            setText(facts, ItemFact::dateTaken, dateTakenText(item.dateTaken->toLocalTime()));
    }
    return facts;
}

Result<ItemFacts> readStoredItemFacts(LibraryDatabase& database, const QString& path) {
    // This is empty for a file that does not exist, and then only the path as given is looked up.
    // Resolving it before the database call keeps the disk access out of the session's time.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    auto read = database.run([&](DbSession& session) -> DbResult<ItemFacts> {
        auto facts = storedItemFacts(session, path);
        if (!facts || canonical.isEmpty() || canonical == path) return facts;
        auto linked = storedItemFacts(session, canonical);
        if (!linked) return tl::make_unexpected(linked.error());
        // Rows under the path as given keep their values; the canonical path's rows only add what
        // they lack.
        facts->fillFrom(*linked);
        return facts;
    });
    if (!read) return tl::make_unexpected(read.error().message);
    return *read;
}

ItemFacts combinedItemFacts(const ItemFacts& stored, const ItemFacts& own) {
    ItemFacts facts = stored;
    // The file's date must be set outright, because fillFrom leaves a fact that has a value alone.
    // Stored 2020 and own 2019 give 2019; without an own date the stored one stays.
    if (own.has(ItemFact::dateTaken)) facts.set(ItemFact::dateTaken, own.value(ItemFact::dateTaken));
    facts.fillFrom(own);
    return facts;
}

}  // namespace vlx
