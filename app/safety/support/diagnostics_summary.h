#pragma once

#include "app/safety/support/api_latency.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {
class DbSession;
}

namespace vlx::support {

// What the About page knows of this installation; each fact is none until it
// was read, and stays none when reading it failed.
struct InstallationFacts {
    std::optional<QString> appName;
    std::optional<QString> version;
    std::optional<QString> buildNumber;
    std::optional<int> dbSchemaVersion;
    std::optional<QString> dbPath;
    std::optional<qint64> dbFileSize;
    std::optional<qint64> pendingItems;
    std::optional<qint64> libraryEpisodes;
    std::optional<qint64> libraryMovies;
    std::optional<qint64> trackRecordEntries;
    std::optional<qint64> revertedEntries;
    std::optional<qint64> transcodeQueueRows;
    std::optional<qint64> auditLogRows;
    std::optional<QString> osVersion;
    std::optional<QString> gpuEncoders;
    std::optional<ApiLatencyTable> apiLatency;
};

// The row counts of the facts, each read on its own so that one failing
// table leaves only its own count empty. Runs on the database's thread.
void readDatabaseCounts(DbSession& session, InstallationFacts& facts);

// "1.5 KB", "1024.0 KB", "1.00 GB"; "(loading)" for none.
QString diagnosticsSizeText(std::optional<qint64> bytes);

// sumMs / count rounded half away from zero; 0 without calls.
qint64 averageLatencyMs(const ApiLatencyRecord& record);

// The health of the hosted service's host in the statistics.
ServiceHealth onlineServicesHealth(const std::optional<ApiLatencyTable>& latency, const QString& apiHost,
                                   const QDateTime& now);

// The plain-text summary that "Copy to clipboard" hands to support: build,
// database, counts, the online services' health and the latency per host.
QString diagnosticsSummaryText(const InstallationFacts& facts, const QString& apiHost, const QDateTime& now);

// The About page's sentence for the online services' health.
QString onlineServicesSentence(ServiceHealth health);

// "12 calls · avg 184ms · min 95ms · max 612ms · last 200".
QString latencyStatisticsText(const ApiLatencyRecord& record);

}  // namespace vlx::support
