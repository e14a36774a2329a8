#include "app/db/tables/watch_events.h"

#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"

namespace vlx {

using namespace vlx::col;

namespace {

using W = WatchEvent;
constexpr ExportMember<W> kWatchEventExportMembers[] = {
    {"mediaType", &W::mediaType},
    {"showName", &W::showName},
    {"title", &W::title},
    {"season", &W::season},
    {"episode", &W::episode},
    {"genre", &W::genre},
    {"watchedAt", &W::watchedAt},
    {"playDurationSeconds", &W::playDurationSeconds},
    {"totalDurationSeconds", &W::totalDurationSeconds},
    {"completed", &W::completed},
    {"serverSource", &W::serverSource},
    {"externalId", &W::externalId},
};

}  // namespace

const TableDef& WatchEvents::definition() {
    static const TableDef table("watch_events", "WatchEventsCompanion", {VLX_COLUMN_DEFS(VLX_WATCH_EVENTS_COLUMNS)},
                                InsertMode::OrReplace, {{QStringLiteral("external_id")}},
                                {
                                    {20, "idx_watch_events_watched_at", "watched_at"},
                                    {21, "idx_watch_events_show_name", "show_name"},
                                    {22, "idx_watch_events_media_type", "media_type"},
                                    {45, "idx_watch_events_type_time", "media_type, watched_at DESC"},
                                    {46, "idx_watch_events_completed", "completed"},
                                });
    return table;
}
VLX_TABLE_AS_COMPANION(WatchEvents, VLX_WATCH_EVENTS_COLUMNS)
VLX_TABLE_CODEC(WatchEvents, VLX_WATCH_EVENTS_COLUMNS)

DbResult<SaveOutcome> saveWatchEvent(DbSession& session, WatchEvent& event) {
    return saveRow(session, WatchEvents::definition(), WatchEvents::cells(WatchEvents::asCompanion(event)), event.id);
}

DbResult<SaveOutcome> saveWatchEvent(LibraryDatabase& database, WatchEvent& event) {
    return saveOnWorker(database, event,
                        [](DbSession& session, WatchEvent& copy) { return saveWatchEvent(session, copy); });
}

DbResult<std::vector<WatchEvent>> allWatchEvents(DbSession& session) {
    return session.select<WatchEvents>("SELECT * FROM watch_events");
}

DbResult<int> clearWatchEvents(DbSession& session) {
    return session.write("DELETE FROM watch_events", {}, {{QStringLiteral("watch_events"), TableChangeKind::Delete}});
}

nlohmann::ordered_json watchEventExportJson(const WatchEvent& event) {
    return exportObject(event, kWatchEventExportMembers);
}

Result<WatchEvent> watchEventFromExportJson(const nlohmann::ordered_json& json,
                                                           const QDateTime& restoredAt) {
    ExportReader reader(json, QStringLiteral("watch event"), UnreadableDateTime::LeftAsIs);
    WatchEvent event;
    event.watchedAt = restoredAt;
    readExportObject(reader, event, kWatchEventExportMembers);
    return restoredRecord(reader, std::move(event));
}

DbResult<qint64> watchSecondsSince(DbSession& session, const QDateTime& since) {
    auto total = session.queryValue(
        "SELECT COALESCE(SUM(play_duration_seconds), 0) AS total FROM watch_events WHERE watched_at >= ?",
        {toSqlValue(since)});
    if (!total) return tl::make_unexpected(total.error());
    if (!*total || !std::holds_alternative<qint64>(**total)) {
        return dbFailure(DbError::Kind::Failed, QStringLiteral("The summed watch time is not a whole number."));
    }
    return std::get<qint64>(**total);
}

DbResult<std::vector<WatchTypeCount>> watchCountsByType(DbSession& session, const QDateTime& since) {
    std::vector<WatchTypeCount> counts;
    auto done =
        session.query("SELECT media_type, COUNT(*) AS cnt FROM watch_events WHERE watched_at >= ? GROUP BY media_type",
                      {toSqlValue(since)}, [&](const ResultRow& row) {
                          counts.push_back({row.isNull(0) ? std::nullopt : std::optional(row.text(0)), row.integer(1)});
                          return true;
                      });
    if (!done) return tl::make_unexpected(done.error());
    return counts;
}

DbResult<std::vector<WatchSourceActivity>> watchSourcesSince(DbSession& session, const QDateTime& since) {
    std::vector<WatchSourceActivity> sources;
    auto done = session.query(
        "SELECT server_source AS src, COUNT(*) AS cnt, MAX(watched_at) AS last_at FROM "
        "watch_events WHERE watched_at >= ? GROUP BY server_source",
        {toSqlValue(since)}, [&](const ResultRow& row) {
            const QString source = row.isNull(0) ? QString() : row.text(0);
            if (!source.isEmpty()) {
                sources.push_back({source, row.integer(1), dateTimeFromStored(row.integer(2))});
            }
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return sources;
}

}  // namespace vlx
