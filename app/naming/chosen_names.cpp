#include "app/naming/chosen_names.h"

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

std::optional<ChosenNames> chosenNamesOf(const DbResult<ChosenNameIndex>& index, const QString& label) {
    if (!index) {
        qWarning().noquote() << label + QStringLiteral(": chosen names could not be read: ") + index.error().message;
        return std::nullopt;
    }
    return ChosenNames(*index);
}

}  // namespace

ChosenNames::ChosenNames(const std::vector<TitleOverrideRow>& rows) : index_(withNames(rows), {}) {}

ChosenNames::ChosenNames(const ChosenNameIndex& index) : index_(withNames(index.rows()), index.heldBack()) {}

std::optional<QString> ChosenNames::showName(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const {
    return index_.showName(tvdbId, tmdbId);
}

std::optional<QString> ChosenNames::filmName(std::optional<qint64> tmdbId, std::optional<qint64> tvdbId) const {
    return index_.filmName(tmdbId, tvdbId);
}

std::optional<ChosenNames> readChosenNames(DbSession& session, const QString& label) {
    return chosenNamesOf(loadChosenNameIndex(session), label);
}

std::optional<ChosenNames> readChosenNames(LibraryDatabase& database, const QString& label) {
    return chosenNamesOf(database.run([](DbSession& session) { return loadChosenNameIndex(session); }), label);
}

}  // namespace vlx
