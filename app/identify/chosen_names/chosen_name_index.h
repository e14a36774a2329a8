#pragma once

// Every chosen name of the library, indexed by the ids of the show or film it
// belongs to, with the names that are held back because they would make two
// items share one folder.

#include "app/db/db_error.h"
#include "app/db/tables/identify_attempts_title_overrides.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// Built once per change of the tables it is drawn from and shared read-only.
// The empty index stands for having no chosen names.
class ChosenNameIndex {
public:
    ChosenNameIndex() = default;
    // Rows of a kind other than "show" or "movie" are left out; `heldBack`
    // maps a row id to the name of the other library item it clashes with.
    ChosenNameIndex(const std::vector<TitleOverrideRow>& rows, QHash<qint64, QString> heldBack);

    const std::vector<TitleOverrideRow>& rows() const { return rows_; }
    const QHash<qint64, QString>& heldBack() const { return heldBack_; }
    bool isEmpty() const { return rows_.empty(); }

    // The stored row of the item, held back or not: by the TheTVDB id first,
    // then by the TMDB id unless that row names another TheTVDB id than the
    // item's. Ids of 0 or less count as absent; "show" and "movie" never mix.
    std::optional<TitleOverrideRow> lookup(const QString& kind, std::optional<qint64> tvdbId,
                                           std::optional<qint64> tmdbId) const;
    // As lookup, but none for a held-back row: the name every screen and
    // rename uses.
    std::optional<TitleOverrideRow> resolve(const QString& kind, std::optional<qint64> tvdbId,
                                            std::optional<qint64> tmdbId) const;
    std::optional<QString> showName(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const;
    std::optional<QString> filmName(std::optional<qint64> tmdbId, std::optional<qint64> tvdbId) const;

private:
    std::vector<TitleOverrideRow> rows_;
    QHash<qint64, TitleOverrideRow> showsByTvdb_;
    QHash<qint64, TitleOverrideRow> showsByTmdb_;
    QHash<qint64, TitleOverrideRow> filmsByTvdb_;
    QHash<qint64, TitleOverrideRow> filmsByTmdb_;
    QHash<qint64, QString> heldBack_;
};

// Reads the chosen names and the library afresh and holds back every name
// that clashes with another item's; the library is read only when a chosen
// name exists.
DbResult<ChosenNameIndex> loadChosenNameIndex(DbSession& session);
// As loadChosenNameIndex; a failure is logged as "<label>: chosen names could
// not be read, using the service's names: <error>" and gives the empty index.
ChosenNameIndex loadChosenNameIndexOrEmpty(DbSession& session, const QString& label);

}  // namespace vlx
