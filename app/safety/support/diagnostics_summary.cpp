#include "app/safety/support/diagnostics_summary.h"

#include "app/db/db_session.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/transcode_queue_items.h"

#include <QStringList>

#include <cmath>

namespace vlx::support {

namespace {

QString orLoading(const std::optional<QString>& value) { return value.value_or(QStringLiteral("(loading)")); }

QString orLoading(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QStringLiteral("(loading)");
}

// A count that could not be read shows as not known.
std::optional<qint64> known(const DbResult<qint64>& count) {
    return count ? std::optional<qint64>(*count) : std::nullopt;
}

}  // namespace

void readDatabaseCounts(DbSession& session, InstallationFacts& facts) {
    facts.pendingItems = known(countRows(session, MediaItems::definition()));
    // Both library counts come from one read, so they are set together; when it fails, both fields
    // keep what they held before the call.
    if (const auto library = libraryRowCounts(session)) {
        facts.libraryEpisodes = library->episodes;
        facts.libraryMovies = library->movies;
    }
    facts.trackRecordEntries = known(countRows(session, TrackRecordEntries::definition()));
    // The reverted count is shown only as an addition to the total, so without a total it is not
    // read.
    if (facts.trackRecordEntries) {
        facts.revertedEntries =
            known(countBySql(session, "SELECT COUNT(*) AS n FROM track_record_entries WHERE reverted_at IS NOT NULL"));
    }
    // A failed read leaves the earlier value here, while the counts that go through known() are
    // reset to none.
    if (const auto rows = transcodeQueueItemCount(session)) facts.transcodeQueueRows = *rows;
    facts.auditLogRows = known(countRows(session, AuditLogEntries::definition()));
}

QString diagnosticsSizeText(std::optional<qint64> bytes) {
    if (!bytes) return QStringLiteral("(loading)");
    const double value = double(*bytes);
    // The unit is chosen from the exact byte count and rounding comes afterwards. So 1048575 bytes
    // is still below the MB limit and shows as "1024.0 KB", while one byte more shows as "1.0 MB".
    // Gigabytes get two decimals, and whatever is left after the three tests is megabytes.
    if (*bytes < 1024) return QString::number(*bytes) + u" B";
    if (*bytes < 1048576) return QString::number(value / 1024.0, 'f', 1) + u" KB";
    if (*bytes >= 1073741824) return QString::number(value / 1073741824.0, 'f', 2) + u" GB";
    return QString::number(value / 1048576.0, 'f', 1) + u" MB";
}

qint64 averageLatencyMs(const ApiLatencyRecord& record) {
    // Without this check the division would be 0 / 0, which has no whole number to round to. With
    // a sum of 7 over 2 calls, 3.5 becomes 4.
    if (record.count == 0) return 0;
    return qint64(std::llround(double(record.sumMs) / double(record.count)));
}

ServiceHealth onlineServicesHealth(const std::optional<ApiLatencyTable>& latency, const QString& apiHost,
                                   const QDateTime& now) {
    // Missing statistics and a host that is not in them are judged alike, as no record at all. The
    // host must equal the table's key exactly.
    if (!latency) return serviceHealthFor(std::nullopt, now);
    const auto found = latency->find(apiHost);
    return serviceHealthFor(found == latency->end() ? std::nullopt : std::optional(found->second), now);
}

// Absent facts do not shorten the main block: a missing version and build give "?+0", and most
// other gaps read "(loading)", whether the fact is still to come or could not be read. The time is
// a parameter, so the health verdict is judged against the caller's clock.
QString diagnosticsSummaryText(const InstallationFacts& facts, const QString& apiHost, const QDateTime& now) {
    QStringList lines;
    lines << u"Application: " + facts.appName.value_or(QStringLiteral("Velmora"));
    lines << u"Version: " + facts.version.value_or(QStringLiteral("?")) + u"+" +
                 facts.buildNumber.value_or(QStringLiteral("0"));
    lines << QStringLiteral("Platform: Linux");
    lines << u"OS version: " + orLoading(facts.osVersion);
    lines << u"DB schema version: " +
                 (facts.dbSchemaVersion ? QString::number(*facts.dbSchemaVersion) : QStringLiteral("(loading)"));
    lines << u"DB path: " + orLoading(facts.dbPath);
    lines << u"DB file size: " + diagnosticsSizeText(facts.dbFileSize);
    lines << u"GPU encoders verified: " + orLoading(facts.gpuEncoders);
    // The empty string becomes a blank line when the lines are joined.
    lines << QString() << QStringLiteral("Counts:");
    lines << u"  Switching Yard items pending: " + orLoading(facts.pendingItems);
    lines << u"  Library episodes: " + orLoading(facts.libraryEpisodes);
    lines << u"  Library movies: " + orLoading(facts.libraryMovies);
    QString trackRecord = u"  Track Record entries: " + orLoading(facts.trackRecordEntries);
    // Zero reverted entries still show as "(0 reverted)"; the addition is dropped only when the
    // number is not known.
    if (facts.revertedEntries) trackRecord += u" (" + QString::number(*facts.revertedEntries) + u" reverted)";
    lines << trackRecord;
    lines << u"  Transcode queue rows: " + orLoading(facts.transcodeQueueRows);
    lines << u"  Audit log rows: " + orLoading(facts.auditLogRows);
    lines << u"  Online services health: " + serviceHealthName(onlineServicesHealth(facts.apiLatency, apiHost, now));
    // With no statistics or an empty table the whole section goes, heading included.
    if (facts.apiLatency && !facts.apiLatency->empty()) {
        lines << QString() << QStringLiteral("API latency (per host, since last factory reset):");
        for (const auto& [host, record] : hostsByLatestExchange(*facts.apiLatency)) {
            QString line = QStringLiteral("  %1: %2 calls, avg %3ms, min %4ms, max %5ms")
                               .arg(host)
                               .arg(record.count)
                               .arg(averageLatencyMs(record))
                               .arg(record.minMs)
                               .arg(record.maxMs);
            // A host can have calls but no status, for instance when no answer ever came; the line
            // then ends after the maximum.
            if (record.lastStatus) line += u", last status " + QString::number(*record.lastStatus);
            lines << line;
        }
    }
    return lines.join(u'\n');
}

QString onlineServicesSentence(ServiceHealth health) {
    switch (health) {
        case ServiceHealth::noRecentData:
            return QStringLiteral("No recent online activity to judge. Run the connectivity self-test above for a "
                                  "live check.");
        case ServiceHealth::ok:
            return QStringLiteral("Recent requests are going through normally.");
        case ServiceHealth::unreachable:
            return QStringLiteral("Recent requests couldn't get through. Check your internet connection — if your "
                                  "connection is fine, see the Service status link below.");
        case ServiceHealth::degraded:
            return QStringLiteral("Online services may be having trouble right now. See the Service status link "
                                  "below for updates.");
    }
    // Reached only by a value that none of the cases names; the sentence is then empty.
    return {};
}

// A single call of 184 ms without a status gives "1 call · avg 184ms · min 184ms · max 184ms"; the
// plural is used for every other count, zero included.
QString latencyStatisticsText(const ApiLatencyRecord& record) {
    QString text = QString::number(record.count) + (record.count == 1 ? u" call" : u" calls");
    text += QStringLiteral(" · avg %1ms · min %2ms · max %3ms").arg(averageLatencyMs(record)).arg(record.minMs).arg(record.maxMs);
    if (record.lastStatus) text += u" · last " + QString::number(*record.lastStatus);
    return text;
}

}  // namespace vlx::support
