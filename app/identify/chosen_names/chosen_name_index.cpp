/*
 * Sorts the chosen names into four id tables, one per kind and id service, and answers every name
 * question from them. The loader reads the rows, then the library, and asks for a clash row by
 * row; the constructor takes both results and no method alters them later. showName and filmName
 * go through resolve, which filters what lookup finds, so a held-back row is hidden there but
 * still reachable through lookup, rows and heldBack.
 */
#include "app/identify/chosen_names/chosen_name_index.h"

#include "app/catalog/names/title_normalization.h"
#include "app/db/db_session.h"
#include "app/identify/chosen_names/chosen_name_journal.h"
#include "app/identify/chosen_names/name_clash.h"

#include <QDebug>

namespace vlx {
namespace {

// The pointer aims into the map's own storage, so callers copy the row out before the map can
// change.
const TitleOverrideRow* rowIn(const QHash<qint64, TitleOverrideRow>& map, qint64 id) {
    const auto found = map.constFind(id);
    return found == map.constEnd() ? nullptr : &*found;
}

}  // namespace

ChosenNameIndex::ChosenNameIndex(const std::vector<TitleOverrideRow>& rows, QHash<qint64, QString> heldBack)
    : heldBack_(std::move(heldBack)) {
    for (const TitleOverrideRow& row : rows) {
        const bool show = row.kind == u"show";
        if (!show && row.kind != u"movie") continue;
        rows_.push_back(row);
        // insert replaces an earlier row under the same id: of two films with TMDB id 9 the later
        // one answers, while rows_ keeps both.
        if (positiveId(row.tvdbId)) (show ? showsByTvdb_ : filmsByTvdb_).insert(*row.tvdbId, row);
        if (positiveId(row.tmdbId)) (show ? showsByTmdb_ : filmsByTmdb_).insert(*row.tmdbId, row);
    }
}

std::optional<TitleOverrideRow> ChosenNameIndex::lookup(const QString& kind, std::optional<qint64> tvdbId,
                                                        std::optional<qint64> tmdbId) const {
    const bool show = kind == u"show";
    if (!show && kind != u"movie") return std::nullopt;
    if (positiveId(tvdbId)) {
        if (const TitleOverrideRow* row = rowIn(show ? showsByTvdb_ : filmsByTvdb_, *tvdbId)) return *row;
    }
    // Reached also when the TheTVDB id is present but has no row, so the TMDB id gets a second
    // try.
    if (!positiveId(tmdbId)) return std::nullopt;
    const TitleOverrideRow* row = rowIn(show ? showsByTmdb_ : filmsByTmdb_, *tmdbId);
    if (!row) return std::nullopt;
    // A choice made for another TheTVDB item that shares this TMDB id does not apply.
    if (positiveId(tvdbId) && positiveId(row->tvdbId) && *row->tvdbId != *tvdbId) return std::nullopt;
    return *row;
}

std::optional<TitleOverrideRow> ChosenNameIndex::resolve(const QString& kind, std::optional<qint64> tvdbId,
                                                         std::optional<qint64> tmdbId) const {
    auto row = lookup(kind, tvdbId, tmdbId);
    // A held-back row found by its TheTVDB id ends the search; the TMDB table is not tried for a
    // replacement.
    if (row && heldBack_.contains(row->id)) return std::nullopt;
    return row;
}

std::optional<QString> ChosenNameIndex::showName(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const {
    if (auto row = resolve(QStringLiteral("show"), tvdbId, tmdbId)) return row->name;
    return std::nullopt;
}

std::optional<QString> ChosenNameIndex::filmName(std::optional<qint64> tmdbId, std::optional<qint64> tvdbId) const {
    // The ids change places here: this method takes TMDB first, resolve takes TheTVDB first, and
    // both have the same type, so a mix-up would still compile.
    if (auto row = resolve(QStringLiteral("movie"), tvdbId, tmdbId)) return row->name;
    return std::nullopt;
}

DbResult<ChosenNameIndex> loadChosenNameIndex(DbSession& session) {
    auto rows = session.select<TitleOverrides>("SELECT * FROM title_overrides");
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return ChosenNameIndex();
    auto library = loadLibraryNameIndex(session);
    if (!library) return tl::make_unexpected(library.error());
    QHash<qint64, QString> heldBack;
    for (const TitleOverrideRow& row : *rows) {
        const auto clash = findNameClash(*library, row.kind, titleComparisonKey(row.name), *rows, row.tmdbId,
                                         row.tvdbId, std::nullopt);
        if (clash) heldBack.insert(row.id, *clash);
    }
    return ChosenNameIndex(*rows, std::move(heldBack));
}

ChosenNameIndex loadChosenNameIndexOrEmpty(DbSession& session, const QString& label) {
    auto index = loadChosenNameIndex(session);
    if (index) return std::move(*index);
    qWarning().noquote() << label + QStringLiteral(": chosen names could not be read, using the service's names: ") +
                                index.error().message;
    return ChosenNameIndex();
}

}  // namespace vlx
