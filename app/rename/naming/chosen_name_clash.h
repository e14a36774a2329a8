#pragma once

// Whether a chosen name would make two items of the library share one folder,
// and which stored chosen name belongs to an item.

#include "app/db/db_error.h"
#include "app/db/tables/identify_attempts_title_overrides.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// The item whose chosen name is set, cleared or put back.
struct ChosenNameRequest {
    QString kind;  // "show" or "movie"
    QString serviceName;
    std::optional<qint64> tvdbId;  // ids of 0 or less count as none
    std::optional<qint64> tmdbId;
    std::optional<QString> path;  // the show folder or the film's file
    std::optional<QString> year;  // films only, trimmed
};

// The stored chosen name of an item, held back or not: by its TheTVDB id
// first, then by its TMDB id unless that row names another TheTVDB id.
std::optional<TitleOverrideRow> lookupChosenName(const std::vector<TitleOverrideRow>& rows, const QString& kind,
                                                 std::optional<qint64> tvdbId, std::optional<qint64> tmdbId);

// The name of another show (or of another film of the same year) in the
// library that already goes by `name` once letter case, a leading article and
// punctuation are set aside, or the chosen name of one; none when the name is
// free. Reads the library and every chosen name within the caller's session.
DbResult<std::optional<QString>> checkNameClash(DbSession& session, const ChosenNameRequest& request,
                                                const QString& name);

// The sentence that refuses `name` for an item of `kind` because of `clashName`.
QString nameClashMessage(const QString& kind, const QString& name, const QString& clashName);

}  // namespace vlx
