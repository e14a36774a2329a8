/*
 * Looks up the chosen name of a show or film in an index that holds only rows with a usable name.
 * Reads go one of three ways: through the session already at work, through the database's cache,
 * or directly when there is no cache. Each way ends in chosenNamesOf, which logs a failure and
 * returns none.
 */
#include "app/naming/chosen_names.h"

#include "app/db/library_database.h"
#include "app/naming/chosen_names_cache.h"

#include <QDebug>

namespace vlx {
namespace {

std::vector<TitleOverrideRow> withNames(const std::vector<TitleOverrideRow>& rows) {
    std::vector<TitleOverrideRow> named;
    for (const TitleOverrideRow& row : rows) {
        if (row.name.trimmed().isEmpty()) continue;
        named.push_back(row);
        // Trims the copy, not the caller's row: "  Dune " is kept as "Dune", while a name of
        // spaces only was left out above.
        named.back().name = row.name.trimmed();
    }
    return named;
}

}  // namespace

namespace {

// None means the read failed; a successful read without rows gives an object that knows no names.
std::optional<ChosenNames> chosenNamesOf(const DbResult<ChosenNames>& names, const QString& label) {
    if (!names) {
        qWarning().noquote() << label + QStringLiteral(": chosen names could not be read: ") + names.error().message;
        return std::nullopt;
    }
    return *names;
}

DbResult<ChosenNames> freshChosenNames(DbSession& session) {
    const DbResult<ChosenNameIndex> index = loadChosenNameIndex(session);
    if (!index) return tl::make_unexpected(index.error());
    return ChosenNames(*index);
}

}  // namespace

ChosenNames::ChosenNames(const std::vector<TitleOverrideRow>& rows) : index_(withNames(rows), {}) {}

ChosenNames::ChosenNames(const ChosenNameIndex& index) : index_(withNames(index.rows()), index.heldBack()) {}

std::optional<QString> ChosenNames::showName(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const {
    return index_.showName(tvdbId, tmdbId);
}

// Takes the TMDB id first, the reverse of showName. Both ids have the same type, so swapped
// arguments would still compile.
std::optional<QString> ChosenNames::filmName(std::optional<qint64> tmdbId, std::optional<qint64> tvdbId) const {
    return index_.filmName(tmdbId, tvdbId);
}

std::optional<ChosenNames> readChosenNames(DbSession& session, const QString& label) {
    return chosenNamesOf(freshChosenNames(session), label);
}

std::optional<ChosenNames> readChosenNames(LibraryDatabase& database, const QString& label) {
    // Inside work on the worker the session may hold writes of its own that no notice has told yet.
    if (DbSession* inside = DbSession::current()) return readChosenNames(*inside, label);
    const std::shared_ptr<ChosenNamesCache> cache = ChosenNamesCache::of(database);
    if (!cache) return chosenNamesOf(database.run(freshChosenNames), label);
    return chosenNamesOf(database.run([&cache](DbSession& session) { return cache->read(session); }), label);
}

}  // namespace vlx
