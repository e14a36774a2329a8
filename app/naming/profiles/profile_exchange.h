#pragma once

#include "app/db/db_session.h"
#include "app/db/tables/rename_profiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// What an import of a profile document did.
struct ProfileImportResult {
    int imported = 0;
    int rejected = 0;
    // The lines of the problems that rejected a profile (or the refusal of
    // the whole document), and those of the problems the user should know.
    QStringList errors;
    QStringList warnings;
    // Why nothing at all could be imported.
    std::optional<QString> refusal;
    // The new rows, with their ids, in document order.
    std::vector<RenameProfile> stored;
};

// Reads a profile document and stores each profile whose rules hold no
// error as a new row (never over a stored one), with auto-apply off. A name
// that a stored profile already has, in any letter case, gets " (imported)".
// One transaction: a failure of the database stores nothing.
DbResult<ProfileImportResult> importRenameProfiles(DbSession& session, const QString& text, const QDateTime& now);

// The document of the one profile with `id`; none when no row has it.
DbResult<std::optional<QString>> exportRenameProfileJson(DbSession& session, qint64 id, const QDateTime& now);
// The document of every profile that is not built-in, in table order; none
// when there is no such profile.
DbResult<std::optional<QString>> exportUserProfilesJson(DbSession& session, const QDateTime& now);

// Saves `profile` (an update when it has an id, else a new row) with its
// update time `now` and its creation time `now` when it has none; yields its
// id. Fails when the row it updates is gone.
DbResult<qint64> storeRenameProfile(DbSession& session, RenameProfile profile, const QDateTime& now);

// An unsaved user copy of `profile`, named "<name> (copy)".
RenameProfile renameProfileCopy(const RenameProfile& profile);

}  // namespace vlx
