#pragma once

#include "app/core/json.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace vlx {
class SettingsStore;
}

namespace vlx::support {

// What the program saw of one host's answers.
struct ApiLatencyRecord {
    qint64 count = 0;
    qint64 sumMs = 0;
    qint64 minMs = 0;
    qint64 maxMs = 0;
    std::optional<int> lastStatus;  // -1: the latest exchange got no response
    std::optional<QDateTime> lastAt;
    qint64 consecFail = 0;
    std::optional<QDateTime> lastContactAt;  // the latest exchange that did not fail
    std::optional<QDateTime> lastSuccessAt;  // the latest one answered 200 to 399
};

using ApiLatencyTable = std::map<QString, ApiLatencyRecord>;

Json apiLatencyRecordToJson(const ApiLatencyRecord& record);
// None when a count or time field is missing or not a whole number.
std::optional<ApiLatencyRecord> apiLatencyRecordFromJson(const Json& object);
// The table as the diagnostics file and the settings hold it.
Json apiLatencyJson(const ApiLatencyTable& table);

// The verdict on a host, names as the user sees them.
enum class ServiceHealth { noRecentData, ok, unreachable, degraded };
QString serviceHealthName(ServiceHealth health);
ServiceHealth serviceHealthFor(const std::optional<ApiLatencyRecord>& record, const QDateTime& now);

// The record after one more exchange of `latencyMs` that ended at `now` with
// `status` (-1: no response).
ApiLatencyRecord withExchange(const std::optional<ApiLatencyRecord>& old, qint64 latencyMs, int status,
                              const QDateTime& now);

// Hosts ordered by their latest exchange, most recent first, those without one
// last.
std::vector<std::pair<QString, ApiLatencyRecord>> hostsByLatestExchange(const ApiLatencyTable& table);

// The process's per-host latency statistics, kept in the settings under
// "vlx_diagnostics_api_latency_v1" (at most 32 hosts, the longest quiet ones
// go first). Safe from any thread: exchanges that end together are applied one
// after the other; the settings store writes behind, so recording never waits
// on the disk.
class DiagnosticsService {
public:
    static constexpr int kMaxHosts = 32;

    explicit DiagnosticsService(SettingsStore& settings, std::function<QDateTime()> now = &QDateTime::currentDateTime);

    void recordApiLatency(qint64 latencyMs, const QString& host, int status);
    ApiLatencyTable loadApiLatency();

private:
    ApiLatencyTable& tableLocked();

    SettingsStore& settings_;
    std::function<QDateTime()> now_;
    std::mutex mutex_;
    std::optional<ApiLatencyTable> cache_;
};

}  // namespace vlx::support
