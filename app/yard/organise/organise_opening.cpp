/*
 * Collects what has to be known before a plan can be made: the library folders that fit the
 * selection, the chosen names and each show's first genre, which are then merged into one item per
 * selected entry. Unreadable folders, no fitting folder and unreadable names each end the load
 * with their own problem value. Unreadable show genres are only logged, and the items are made
 * without them.
 */
#include "app/yard/organise/organise_opening.h"

#include "app/browse/movies/movie_facts.h"
#include "app/db/library_database.h"
#include "app/identify/metadata/series_metadata_cache.h"
#include "app/naming/chosen_names.h"

#include <QHash>
#include <QLoggingCategory>

namespace vlx {

namespace {

// The first genre of each show the selection's episodes belong to, by TheTVDB id.
QHash<qint64, QString> showGenres(LibraryDatabase& database, const QList<OrganiseSelectionItem>& selection) {
    QSet<qint64> wanted;
    for (const OrganiseSelectionItem& item : selection) {
        if (item.kind == OrganiseKind::Episode && item.seriesTvdbId) wanted.insert(*item.seriesTvdbId);
    }
    QHash<qint64, QString> genres;
    // Without an episode that has a TheTVDB id, the cached series are not read at all.
    if (wanted.isEmpty()) return genres;
    const auto series = selectCachedSeries(database);
    if (!series) {
        qWarning() << "Organise: show genres could not be read:" << series.error().message;
        return genres;
    }
    for (const CachedSeriesTableData& row : *series) {
        if (!wanted.contains(row.tvdbId)) continue;
        const QStringList list = parseGenres(row.genresJson);
        // A show with no genres gets no entry, so its items receive no genre rather than a blank
        // one.
        if (!list.isEmpty()) genres.insert(row.tvdbId, list.first());
    }
    return genres;
}

}  // namespace

Result<OrganiseOpening, OrganiseOpeningProblem> loadOrganiseOpening(
    LibraryDatabase& database, const QList<OrganiseSelectionItem>& selection) {
    const auto allRoots = database.run([](DbSession& session) {
        return session.select<LibraryRoots>(QByteArrayLiteral("SELECT * FROM library_roots ORDER BY id"));
    });
    if (!allRoots) {
        qWarning() << "Organise: library folders could not be read:" << allRoots.error().message;
        return tl::unexpected(OrganiseOpeningProblem::DatabaseFailed);
    }
    // The first entry sets the kind for the whole selection, which is why callers must pass a
    // single kind; an empty selection counts as episodes.
    const OrganiseKind kind = selection.isEmpty() ? OrganiseKind::Episode : selection.first().kind;
    QStringList paths;
    for (const OrganiseSelectionItem& item : selection) paths << item.path;
    OrganiseOpening opening;
    opening.roots = organiseRootsForKind(*allRoots, kind, paths);
    if (opening.roots.empty()) return tl::unexpected(OrganiseOpeningProblem::NoRootForKind);

    const std::optional<ChosenNames> chosen = readChosenNames(database, QStringLiteral("Organise"));
    if (!chosen) return tl::unexpected(OrganiseOpeningProblem::NamesUnreadable);
    const QHash<qint64, QString> genres = showGenres(database, selection);
    for (const OrganiseSelectionItem& item : selection) {
        std::optional<QString> genre;
        if (item.seriesTvdbId && genres.contains(*item.seriesTvdbId)) genre = genres.value(*item.seriesTvdbId);
        opening.items << makeOrganiseItem(item, genre, *chosen);
    }
    return opening;
}

}  // namespace vlx
