/*
 * Reads and deletes table rows, and turns the stored details text of a row into a typed record.
 * Each table operation has one form for an open session, usable inside a larger job, and one for
 * the database that wraps the first in run(). readMatchJournalEntry() touches no table: it checks
 * the text step by step and gives nothing as soon as a required part is missing.
 */
#include "app/track_record/track_record_store.h"

#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/track_record/entry_details.h"

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

using UnorderedJson = nlohmann::json;

std::optional<UnorderedJson> decodedObject(const std::optional<QString>& details) {
    if (!details || details->isEmpty()) return std::nullopt;
    // With exceptions switched off, malformed text gives a discarded value instead of a throw, and
    // the next check turns that into nothing.
    UnorderedJson json = UnorderedJson::parse(details->toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

std::optional<qint64> positiveId(const UnorderedJson& object, const char* key) {
    const auto id = integerMember(object, key);
    // 0 and negative numbers count as no id.
    if (!id || *id < 1) return std::nullopt;
    return id;
}

std::optional<TitleOverrideState> overrideState(const UnorderedJson& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object()) return std::nullopt;
    const auto name = textMember(*found, "name");
    const auto origin = textMember(*found, "origin");
    // The name must hold text, while the origin must be present but may be empty.
    if (!name || name->isEmpty() || !origin) return std::nullopt;
    return TitleOverrideState{*name, *origin};
}

}  // namespace

DbResult<std::vector<TrackRecordEntry>> loadTrackRecordEntries(DbSession& session) {
    return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries");
}

DbResult<std::vector<TrackRecordEntry>> loadTrackRecordEntries(LibraryDatabase& database) {
    return database.run([](DbSession& session) { return loadTrackRecordEntries(session); });
}

DbResult<int> deleteTrackRecordEntries(DbSession& session, const std::vector<qint64>& ids) {
    if (ids.empty()) return 0;
    return session.transaction([&]() { return deleteRowsByIds(session, TrackRecordEntries::definition(), ids); });
}

DbResult<int> deleteTrackRecordEntries(LibraryDatabase& database, const std::vector<qint64>& ids) {
    // run() returns the finished result, so `ids` outlives the lambda that refers to it.
    return database.run([&ids](DbSession& session) { return deleteTrackRecordEntries(session, ids); });
}

DbResult<int> deleteTrackRecordEntriesBefore(DbSession& session, const QDateTime& cutoff) {
    return session.write("DELETE FROM track_record_entries WHERE changed_at < ?", {toSqlValue(cutoff)},
                         {{QStringLiteral("track_record_entries"), TableChangeKind::Delete}});
}

DbResult<int> deleteTrackRecordEntriesBefore(LibraryDatabase& database, const QDateTime& cutoff) {
    return database.run([&cutoff](DbSession& session) { return deleteTrackRecordEntriesBefore(session, cutoff); });
}

std::optional<MatchJournalEntry> readMatchJournalEntry(const std::optional<QString>& details) {
    const auto json = decodedObject(details);
    if (!json) return std::nullopt;
    const auto version = integerMember(*json, "schemaVersion");
    // Version 1 passes and 2 does not; a record without a version number is refused too.
    if (!version || *version >= 2) return std::nullopt;
    MatchJournalEntry entry;
    entry.kind = textMember(*json, "kind").value_or(QString());
    if (entry.kind != u"show" && entry.kind != u"movie") return std::nullopt;
    entry.tvdbId = positiveId(*json, "tvdbId");
    entry.tmdbId = positiveId(*json, "tmdbId");
    // One id is enough: a tvdbId of 0 beside a tmdbId of 55 passes, with only tmdbId set.
    if (!entry.tvdbId && !entry.tmdbId) return std::nullopt;
    entry.serviceName = textMember(*json, "serviceName").value_or(QString());
    // A missing or unusable side stays empty and does not reject the record.
    entry.before = overrideState(*json, "before");
    entry.after = overrideState(*json, "after");
    // Any other reason, or none, reads as "user".
    entry.reason =
        textMember(*json, "reason") == QStringLiteral("rematch") ? QStringLiteral("rematch") : QStringLiteral("user");
    return entry;
}

}  // namespace vlx
