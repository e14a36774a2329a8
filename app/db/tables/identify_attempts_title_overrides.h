#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Shows and films whose look-up found nothing, so that later runs retry them
// after a growing pause; one row per kind and item.
// clang-format off
#define VLX_IDENTIFY_ATTEMPTS_COLUMNS(COL) \
    COL(id,           "id",            Integer,  NotNull,  AutoId,        0,  NoExtra) \
    COL(kind,         "kind",          Text,     NotNull,  NoDefault,     {}, NoExtra) \
    COL(itemKey,      "item_key",      Text,     NotNull,  NoDefault,     {}, NoExtra) \
    COL(attemptedAt,  "attempted_at",  DateTime, NotNull,  NoDefault,     {}, NoExtra) \
    COL(attemptCount, "attempt_count", Integer,  NotNull,  DefaultInt(1), 1,  NoExtra) \
    COL(nextDueAt,    "next_due_at",   DateTime, Nullable, NoDefault,     {}, NoExtra) \
    COL(fileName,     "file_name",     Text,     Nullable, NoDefault,     {}, NoExtra)

// The names the user chose for shows and films in place of the service's.
#define VLX_TITLE_OVERRIDES_COLUMNS(COL) \
    COL(id,          "id",           Integer,  NotNull,  AutoId,    0,  NoExtra) \
    COL(kind,        "kind",         Text,     NotNull,  NoDefault, {}, NoExtra) \
    COL(tvdbId,      "tvdb_id",      Integer,  Nullable, NoDefault, {}, NoExtra) \
    COL(tmdbId,      "tmdb_id",      Integer,  Nullable, NoDefault, {}, NoExtra) \
    COL(name,        "name",         Text,     NotNull,  NoDefault, {}, NoExtra) \
    COL(origin,      "origin",       Text,     NotNull,  NoDefault, {}, NoExtra) \
    COL(serviceName, "service_name", Text,     Nullable, NoDefault, {}, NoExtra) \
    COL(updatedAt,   "updated_at",   DateTime, NotNull,  NoDefault, {}, NoExtra)
// clang-format on

struct IdentifyAttempt {
    VLX_ROW_FIELDS(VLX_IDENTIFY_ATTEMPTS_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(IdentifyAttempt)
};
struct IdentifyAttemptsCompanion {
    VLX_COMPANION_FIELDS(VLX_IDENTIFY_ATTEMPTS_COLUMNS)
};
VLX_TABLE_CLASS(IdentifyAttempts, IdentifyAttempt, IdentifyAttemptsCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(IdentifyAttempt)

struct TitleOverrideRow {
    VLX_ROW_FIELDS(VLX_TITLE_OVERRIDES_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(TitleOverrideRow)
};
struct TitleOverridesCompanion {
    VLX_COMPANION_FIELDS(VLX_TITLE_OVERRIDES_COLUMNS)
};
VLX_TABLE_CLASS(TitleOverrides, TitleOverrideRow, TitleOverridesCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(TitleOverrideRow)

// The pause after the n-th miss in a row: 1 hour, 4 hours, 1 day, then 7 days.
qint64 identifyRetryPauseSeconds(qint64 missesInARow);

// Whether an item is looked up again, and the misses that count so far.
struct IdentifyDue {
    bool due = true;
    qint64 missesSoFar = 0;
};
// An item is due without a stored attempt, when the attempt's pause has run
// out (its due time is not after `now`), or when the file that stood for it
// at the last miss is not its file any more (both names known and different);
// in that last case the count starts again from 0.
IdentifyDue identifyAttemptDue(const std::optional<IdentifyAttempt>& stored,
                               const std::optional<QString>& currentFileName, const QDateTime& now);

// Records a miss of `kind` ("show" or "movie") and `itemKey` at `attemptedAt`,
// the (missesSoFar + 1)-th in a row: updates the stored row of the item, or,
// when there is none, inserts one (insert or ignore).
DbResult<void> recordIdentifyMiss(DbSession& session, const QString& kind, const QString& itemKey,
                                  const std::optional<QString>& fileName, const QDateTime& attemptedAt,
                                  qint64 missesSoFar);
DbResult<std::vector<IdentifyAttempt>> identifyAttemptsOfKind(DbSession& session, const QString& kind);
// A manual match forgets the misses of the item it matched.
DbResult<int> deleteIdentifyAttemptsOfItem(DbSession& session, const QString& kind, const QString& itemKey);
DbResult<int> clearIdentifyAttempts(DbSession& session);

// The origins of an override's name; a restore takes any other as "typed".
bool isTitleOverrideOrigin(const QString& origin);

DbResult<std::vector<TitleOverrideRow>> allTitleOverrides(DbSession& session);
// The object of "titleOverrides" in the library export (no id).
nlohmann::ordered_json titleOverrideExportJson(const TitleOverrideRow& row);
// The insert of a restore from such an object. An object is usable when its
// kind is "show" or "movie", its name is not empty and it names a TVDB or a
// TMDB identifier (a whole number above 0; any other value counts as none);
// otherwise it fails with a sentence. An origin of another kind is "typed",
// the service name is cleaned and cut to 200 characters, and a time that is
// missing or does not read as one is `restoredAt`.
Result<TitleOverridesCompanion> titleOverrideFromExportJson(const nlohmann::ordered_json& json,
                                                            const QDateTime& restoredAt);
// Inserts a restored override unless the kind and an identifier are stored
// already (insert or ignore): the first of two such objects stays.
DbResult<InsertOutcome> restoreTitleOverride(DbSession& session, const TitleOverridesCompanion& companion);

}  // namespace vlx
