#pragma once

#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/identify/chosen_names/chosen_name_index.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The names the user chose for shows and films in place of the service's (the title
// overrides), read once and then looked up by the identifiers of an item.
class ChosenNames {
public:
    ChosenNames() = default;
    explicit ChosenNames(const std::vector<TitleOverrideRow>& rows);
    // The names of the index that are in effect: one held back because it
    // clashes with another item's name is not used.
    explicit ChosenNames(const ChosenNameIndex& index);

    bool isEmpty() const { return index_.isEmpty(); }
    // A show's chosen name: by its TheTVDB id first, then by its TMDB id as long as that
    // entry does not name another TheTVDB id than the show's (ids below 1 count as none).
    std::optional<QString> showName(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId) const;
    // A film's chosen name, by the same rule (movieTitleOverride).
    std::optional<QString> filmName(std::optional<qint64> tmdbId, std::optional<qint64> tvdbId) const;

private:
    ChosenNameIndex index_;
};

// Every chosen name in effect, or nothing after logging `label` + ": chosen names could not be read: "
// and the error. Names that are blank after trimming are left out. The session form reads
// afresh within the caller's work; the LibraryDatabase form is the cached read every consumer
// uses (`ChosenNamesCache`), and blocks until the database worker answers: callers on the UI
// thread run it on a worker.
std::optional<ChosenNames> readChosenNames(DbSession& session, const QString& label);
std::optional<ChosenNames> readChosenNames(LibraryDatabase& database, const QString& label);

}  // namespace vlx
