#include "app/rename/naming/chosen_names.h"

#include "app/db/library_database.h"

#include <QDebug>

namespace vlx {
namespace {

std::vector<TitleOverrideRow> withNames(const std::vector<TitleOverrideRow>& rows) {
    std::vector<TitleOverrideRow> named;
    for (const TitleOverrideRow& row : rows) {
        if (row.name.trimmed().isEmpty()) continue;
        named.push_back(row);
        named.back().name = row.name.trimmed();
    }
    return named;
}

}  // namespace

namespace {

std::optional<ChosenNames> chosenNamesOf(const DbResult<std::vector<TitleOverrideRow>>& rows, const QString& label) {
    if (!rows) {
        qWarning().noquote() << label + QStringLiteral(": chosen names could not be read: ") + rows.error().message;
        return std::nullopt;
    }
    return ChosenNames(*rows);
}

}  // namespace

ChosenNames::ChosenNames(const std::vector<TitleOverrideRow>& rows) : films_(withNames(rows)) {
    for (const TitleOverrideRow& row : withNames(rows)) {
        if (row.kind != u"show") continue;
        if (row.tvdbId.value_or(0) > 0) showsByTvdb_.insert(*row.tvdbId, row);
        if (row.tmdbId.value_or(0) > 0) showsByTmdb_.insert(*row.tmdbId, row);
    }
}

std::optional<QString> ChosenNames::showName(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const {
    const qint64 showTvdb = tvdbId.value_or(0);
    if (showTvdb > 0) {
        if (const auto found = showsByTvdb_.constFind(showTvdb); found != showsByTvdb_.constEnd()) return found->name;
    }
    if (tmdbId.value_or(0) > 0) {
        if (const auto found = showsByTmdb_.constFind(*tmdbId); found != showsByTmdb_.constEnd()) {
            const qint64 entryTvdb = found->tvdbId.value_or(0);
            if (entryTvdb <= 0 || showTvdb <= 0 || entryTvdb == showTvdb) return found->name;
        }
    }
    return std::nullopt;
}

std::optional<QString> ChosenNames::filmName(std::optional<qint64> tmdbId, std::optional<qint64> tvdbId) const {
    return movieTitleOverride(films_, tmdbId, tvdbId);
}

std::optional<ChosenNames> readChosenNames(DbSession& session, const QString& label) {
    return chosenNamesOf(allTitleOverrides(session), label);
}

std::optional<ChosenNames> readChosenNames(LibraryDatabase& database, const QString& label) {
    return chosenNamesOf(database.run([](DbSession& session) { return allTitleOverrides(session); }), label);
}

}  // namespace vlx
