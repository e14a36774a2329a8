/*
 * Keeps two tables: failed look-ups with the time each may be tried again, and titles chosen in
 * place of a service's. For look-ups, a stored attempt goes through identifyAttemptDue, whose
 * missesSoFar is what recordIdentifyMiss expects after another failure; that count picks the next
 * pause. For titles, rows leave as JSON through titleOverrideExportJson and come back through
 * titleOverrideFromExportJson, which checks them, and restoreTitleOverride, which inserts them.
 * The unique column pairs in the table definitions are what the ignoring inserts rely on.
 */
#include "app/db/tables/identify_attempts_title_overrides.h"

#include "app/db/tables/record_json.h"

#include <limits>

namespace vlx {

using namespace vlx::col;

namespace {

// In seconds, because the pause is added to the attempt time with addSecs.
constexpr qint64 kHour = 3600;

using O = TitleOverrideRow;
// The id is left out, so an exported override carries no row number and a restore gets a new one
// from the database.
constexpr ExportMember<O> kOverrideExportMembers[] = {
    {"kind", &O::kind},     {"tvdbId", &O::tvdbId},           {"tmdbId", &O::tmdbId},       {"name", &O::name},
    {"origin", &O::origin}, {"serviceName", &O::serviceName}, {"updatedAt", &O::updatedAt},
};

}  // namespace

const TableDef& IdentifyAttempts::definition() {
    static const TableDef table("identify_attempts", "IdentifyAttemptsCompanion",
                                {VLX_COLUMN_DEFS(VLX_IDENTIFY_ATTEMPTS_COLUMNS)}, InsertMode::OrIgnore,
                                {{QStringLiteral("kind"), QStringLiteral("item_key")}});
    return table;
}
VLX_GENERATED_RECORD_CODEC(IdentifyAttempts, IdentifyAttempt, VLX_IDENTIFY_ATTEMPTS_COLUMNS)

const TableDef& TitleOverrides::definition() {
    // An override may carry either identifier or both, so each is paired with the kind on its own.
    // Show 42 and movie 42 can coexist, while a second show with TVDB identifier 42 collides even
    // if its TMDB identifier differs.
    static const TableDef table(
        "title_overrides", "TitleOverridesCompanion", {VLX_COLUMN_DEFS(VLX_TITLE_OVERRIDES_COLUMNS)}, InsertMode::Plain,
        {{QStringLiteral("kind"), QStringLiteral("tvdb_id")}, {QStringLiteral("kind"), QStringLiteral("tmdb_id")}});
    return table;
}
VLX_GENERATED_RECORD_CODEC(TitleOverrides, TitleOverrideRow, VLX_TITLE_OVERRIDES_COLUMNS)

qint64 identifyRetryPauseSeconds(qint64 missesInARow) {
    // The count includes the miss being recorded, so the first miss arrives as 1; 0 or a negative
    // count also gets the shortest pause.
    if (missesInARow <= 1) return kHour;
    if (missesInARow == 2) return 4 * kHour;
    if (missesInARow == 3) return 24 * kHour;
    return 7 * 24 * kHour;
}

IdentifyDue identifyAttemptDue(const std::optional<IdentifyAttempt>& stored,
                               const std::optional<QString>& currentFileName, const QDateTime& now) {
    if (!stored) return {true, 0};
    // A different file makes the old misses irrelevant: after 3 misses under another name, the
    // item is due at once and its next miss is stored as number 1, with a pause of one hour. If
    // either name is unknown, the stored pause still applies.
    if (stored->fileName && currentFileName && *stored->fileName != *currentFileName) return {true, 0};
    // A row without a due time is due, and so is one whose time equals `now`.
    const bool due = !stored->nextDueAt || *stored->nextDueAt <= now;
    return {due, stored->attemptCount};
}

DbResult<void> recordIdentifyMiss(DbSession& session, const QString& kind, const QString& itemKey,
                                  const std::optional<QString>& fileName, const QDateTime& attemptedAt,
                                  qint64 missesSoFar) {
    // With missesSoFar = 1 this is miss 2, so an attempt at 10:00 is next due at 14:00.
    const qint64 misses = missesSoFar + 1;
    IdentifyAttemptsCompanion update;
    update.attemptedAt = attemptedAt;
    update.attemptCount = misses;
    update.nextDueAt = attemptedAt.addSecs(identifyRetryPauseSeconds(misses));
    update.fileName = fileName;
    // The update and the insert that may follow it run in one transaction, so both belong to a
    // single unit of work.
    return session.transaction([&]() -> DbResult<void> {
        auto changed = updateRows(session, IdentifyAttempts::definition(), IdentifyAttempts::cells(update),
                                  "kind = ? AND item_key = ?", {kind, itemKey});
        if (!changed) return tl::make_unexpected(changed.error());
        // A changed row means the item was already stored; only a count of 0 leads to the insert.
        if (*changed > 0) return {};
        // The update left kind and item key unset because its WHERE clause already fixes them; a
        // new row needs both.
        IdentifyAttemptsCompanion insert = update;
        insert.kind = kind;
        insert.itemKey = itemKey;
        auto inserted =
            insertRow(session, IdentifyAttempts::definition(), IdentifyAttempts::cells(insert), InsertMode::OrIgnore);
        if (!inserted) return tl::make_unexpected(inserted.error());
        return {};
    });
}

DbResult<std::vector<IdentifyAttempt>> identifyAttemptsOfKind(DbSession& session, const QString& kind) {
    return session.select<IdentifyAttempts>("SELECT * FROM identify_attempts WHERE kind = ?", {kind});
}

DbResult<int> deleteIdentifyAttemptsOfItem(DbSession& session, const QString& kind, const QString& itemKey) {
    return session.write("DELETE FROM identify_attempts WHERE kind = ? AND item_key = ?", {kind, itemKey},
                         {{QStringLiteral("identify_attempts"), TableChangeKind::Delete}});
}

DbResult<int> clearIdentifyAttempts(DbSession& session) {
    return session.write("DELETE FROM identify_attempts", {},
                         {{QStringLiteral("identify_attempts"), TableChangeKind::Delete}});
}

// The comparison is exact and case-sensitive, so "Typed" is not an accepted origin.
bool isTitleOverrideOrigin(const QString& origin) {
    return origin == QLatin1String("english") || origin == QLatin1String("original") ||
           origin == QLatin1String("alias") || origin == QLatin1String("typed");
}

DbResult<std::vector<TitleOverrideRow>> allTitleOverrides(DbSession& session) {
    return session.select<TitleOverrides>("SELECT * FROM title_overrides ORDER BY id");
}

nlohmann::ordered_json titleOverrideExportJson(const TitleOverrideRow& row) {
    return exportObject(row, kOverrideExportMembers);
}

Result<TitleOverridesCompanion> titleOverrideFromExportJson(const nlohmann::ordered_json& json,
                                                            const QDateTime& restoredAt) {
    ExportReader reader(json, QStringLiteral("title override"));
    TitleOverrideRow row;
    // A kind that can't be read becomes an empty text and is refused by the check below.
    row.kind = reader.lenientText("kind").value_or(QString());
    if (row.kind != QLatin1String("show") && row.kind != QLatin1String("movie")) {
        return tl::make_unexpected(QStringLiteral("The title override is neither for a show nor for a movie."));
    }
    // An identifier counts only as a whole number above 0.
    const auto identifier = [&](const char* key) -> std::optional<qint64> {
        const nlohmann::ordered_json* value = reader.member(key);
        if (!value || !value->is_number_integer()) return std::nullopt;
        // The JSON library keeps unsigned and signed integers apart, so each is read in its own
        // type. An unsigned value above the largest qint64 would turn negative in the cast and is
        // dropped first; -5 takes the signed path and fails the test above 0, and 42.0 is no
        // integer at all.
        if (value->is_number_unsigned()) {
            const auto number = value->get<quint64>();
            if (number > quint64{std::numeric_limits<qint64>::max()}) return std::nullopt;
            return number > 0 ? std::optional<qint64>(static_cast<qint64>(number)) : std::nullopt;
        }
        const auto number = value->get<qint64>();
        return number > 0 ? std::optional<qint64>(number) : std::nullopt;
    };
    row.tvdbId = identifier("tvdbId");
    row.tmdbId = identifier("tmdbId");
    if (!row.tvdbId && !row.tmdbId) {
        return tl::make_unexpected(QStringLiteral("The title override names neither a TVDB nor a TMDB identifier."));
    }
    row.name = reader.lenientText("name").value_or(QString());
    // Trimming serves only this test: a name of blanks is refused, but " Dark " is kept with its
    // spaces.
    if (row.name.trimmed().isEmpty()) return tl::make_unexpected(QStringLiteral("The title override has no name."));
    row.origin = reader.lenientText("origin").value_or(QString());
    if (!isTitleOverrideOrigin(row.origin)) row.origin = QStringLiteral("typed");
    row.serviceName = reader.cleaned("serviceName", 200);
    row.updatedAt = reader.lenientDate("updatedAt").value_or(restoredAt);
    // The row's id is still 0 here, so the companion leaves it absent, as it does an identifier
    // that is null.
    return TitleOverrides::asCompanion(row);
}

DbResult<InsertOutcome> restoreTitleOverride(DbSession& session, const TitleOverridesCompanion& companion) {
    return insertRow(session, TitleOverrides::definition(), TitleOverrides::cells(companion), InsertMode::OrIgnore);
}

}  // namespace vlx
