/*
 * Keeps running statistics of answers per host and derives a health verdict from them.
 * DiagnosticsService loads the stored JSON once, on first use, into a cached table guarded by a
 * mutex. Each recorded exchange goes through withExchange, may push out the quietest hosts, and is
 * written back as the whole table. The free functions work on plain values and need no lock.
 */
#include "app/safety/support/api_latency.h"

#include "app/core/settings_store.h"

#include <QDebug>

#include <algorithm>

namespace vlx::support {

namespace {

const QString kStoreKey = QStringLiteral("vlx_diagnostics_api_latency_v1");
// Six hours: 21600 seconds in microseconds.
constexpr qint64 kRecentMicroseconds = 21'600'000'000;

std::string stamp(const QDateTime& time) { return time.toString(Qt::ISODateWithMs).toStdString(); }

std::optional<QDateTime> stampMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    QDateTime time = QDateTime::fromString(QString::fromStdString(found->get<std::string>()), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    return time;
}

std::optional<qint64> wholeMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<qint64>();
}

// Answers such as 404 are neither failed nor successful: the host did respond, so they end a run
// of failures without counting as a success.
bool isFailed(int status) { return status < 0 || status >= 500; }
bool isSuccess(int status) { return status >= 200 && status <= 399; }

}  // namespace

// Absent optional fields and a zero failure count are left out; the reader turns a missing count
// back into 0.
Json apiLatencyRecordToJson(const ApiLatencyRecord& record) {
    Json object{{"count", record.count}, {"sum_ms", record.sumMs}, {"min_ms", record.minMs}, {"max_ms", record.maxMs}};
    if (record.lastStatus) object["last_status"] = *record.lastStatus;
    if (record.lastAt) object["last_at"] = stamp(*record.lastAt);
    if (record.consecFail != 0) object["consec_fail"] = record.consecFail;
    if (record.lastContactAt) object["last_contact_at"] = stamp(*record.lastContactAt);
    if (record.lastSuccessAt) object["last_success_at"] = stamp(*record.lastSuccessAt);
    return object;
}

std::optional<ApiLatencyRecord> apiLatencyRecordFromJson(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto count = wholeMember(object, "count");
    const auto sum = wholeMember(object, "sum_ms");
    const auto min = wholeMember(object, "min_ms");
    const auto max = wholeMember(object, "max_ms");
    // The four numbers are required together, while a bad optional field below only stays empty.
    if (!count || !sum || !min || !max) return std::nullopt;
    ApiLatencyRecord record;
    record.count = *count;
    record.sumMs = *sum;
    record.minMs = *min;
    record.maxMs = *max;
    if (const auto status = wholeMember(object, "last_status")) record.lastStatus = int(*status);
    record.lastAt = stampMember(object, "last_at");
    // The older key is used only if the newer one is absent. A newer key with an unreadable time
    // gives no time and does not fall back.
    record.lastContactAt = object.contains("last_contact_at") ? stampMember(object, "last_contact_at")
                                                               : stampMember(object, "last_ok_at");
    record.lastSuccessAt = stampMember(object, "last_success_at");
    const auto failures = wholeMember(object, "consec_fail");
    record.consecFail = failures && *failures >= 1 ? *failures : 0;
    return record;
}

Json apiLatencyJson(const ApiLatencyTable& table) {
    Json object = Json::object();
    for (const auto& [host, record] : table) object[host.toStdString()] = apiLatencyRecordToJson(record);
    return object;
}

QString serviceHealthName(ServiceHealth health) {
    switch (health) {
        case ServiceHealth::noRecentData:
            return QStringLiteral("noRecentData");
        case ServiceHealth::ok:
            return QStringLiteral("ok");
        case ServiceHealth::unreachable:
            return QStringLiteral("unreachable");
        case ServiceHealth::degraded:
            return QStringLiteral("degraded");
    }
    return {};
}

// The order of the tests matters: age comes first, so an old run of failures reads as no recent
// data. With three or more recent failures, a last status of -1 gives unreachable and 503 gives
// degraded.
ServiceHealth serviceHealthFor(const std::optional<ApiLatencyRecord>& record, const QDateTime& now) {
    if (!record || !record->lastAt) return ServiceHealth::noRecentData;
    // Exactly six hours still counts as recent. A time later than now gives a negative span and
    // counts as recent too.
    if (record->lastAt->msecsTo(now) * 1000 > kRecentMicroseconds) return ServiceHealth::noRecentData;
    if (record->consecFail < 3) return ServiceHealth::ok;
    if (!record->lastStatus || *record->lastStatus < 500) return ServiceHealth::unreachable;
    return ServiceHealth::degraded;
}

ApiLatencyRecord withExchange(const std::optional<ApiLatencyRecord>& old, qint64 latencyMs, int status,
                              const QDateTime& now) {
    const bool failed = isFailed(status);
    ApiLatencyRecord record = old.value_or(ApiLatencyRecord{});
    record.count += 1;
    record.sumMs += latencyMs;
    // The initial minimum of 0 would win every comparison, so the first exchange sets it directly.
    // With a minimum of 100 and a maximum of 200, a latency of 50 gives 50 and 200.
    record.minMs = old ? std::min(old->minMs, latencyMs) : latencyMs;
    record.maxMs = std::max(record.maxMs, latencyMs);
    record.consecFail = failed ? record.consecFail + 1 : 0;
    if (!failed) record.lastContactAt = now;
    if (isSuccess(status)) record.lastSuccessAt = now;
    record.lastStatus = status;
    record.lastAt = now;
    return record;
}

std::vector<std::pair<QString, ApiLatencyRecord>> hostsByLatestExchange(const ApiLatencyTable& table) {
    std::vector<std::pair<QString, ApiLatencyRecord>> hosts(table.begin(), table.end());
    // The table is ordered by host name and the sort is stable, so hosts with equal times, or with
    // none, stay in name order.
    std::stable_sort(hosts.begin(), hosts.end(), [](const auto& a, const auto& b) {
        if (a.second.lastAt.has_value() != b.second.lastAt.has_value()) return a.second.lastAt.has_value();
        return a.second.lastAt && *a.second.lastAt > *b.second.lastAt;
    });
    return hosts;
}

// Only a reference to the settings is kept, so they must outlive this object. The clock is passed
// in, which lets a caller supply fixed times.
DiagnosticsService::DiagnosticsService(SettingsStore& settings, std::function<QDateTime()> now)
    : settings_(settings), now_(std::move(now)) {}

// The caller must hold mutex_, and may use the returned reference only while holding it.
ApiLatencyTable& DiagnosticsService::tableLocked() {
    if (cache_) return *cache_;
    // The cache is filled before reading, so text that cannot be parsed leaves an empty table and
    // is not parsed again on the next call.
    cache_.emplace();
    const std::optional<QString> stored = settings_.getString(kStoreKey);
    if (!stored || stored->isEmpty()) return *cache_;
    const Json document = Json::parse(stored->toStdString(), nullptr, false);
    if (document.is_discarded()) {
        qWarning().noquote() << "DiagnosticsService: load failed, resetting: the stored statistics are not JSON";
        return *cache_;
    }
    if (!document.is_object()) return *cache_;
    for (const auto& [host, value] : document.items()) {
        // An entry that cannot be read is skipped without losing the other hosts.
        if (!value.is_object()) continue;
        if (auto record = apiLatencyRecordFromJson(value)) (*cache_)[QString::fromStdString(host)] = *record;
    }
    return *cache_;
}

void DiagnosticsService::recordApiLatency(qint64 latencyMs, const QString& host, int status) {
    // An exchange without a host or with a negative duration changes nothing.
    if (host.isEmpty() || latencyMs < 0) return;
    const QDateTime now = now_();
    const std::lock_guard lock(mutex_);
    ApiLatencyTable& table = tableLocked();
    const auto found = table.find(host);
    table[host] = withExchange(found == table.end() ? std::nullopt : std::optional(found->second), latencyMs, status, now);
    // Hosts without a time go first, then the one with the earliest time. Adding a 33rd host
    // removes one.
    while (int(table.size()) > kMaxHosts) {
        const auto oldest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
            if (a.second.lastAt.has_value() != b.second.lastAt.has_value()) return !a.second.lastAt.has_value();
            return a.second.lastAt && *a.second.lastAt < *b.second.lastAt;
        });
        table.erase(oldest);
    }
    // Written while the lock is held, so that a later table cannot be overwritten by an earlier
    // one.
    settings_.setString(kStoreKey, QString::fromStdString(apiLatencyJson(table).dump()));
}

// Returns a copy made under the lock, which the caller can read while other threads keep
// recording.
ApiLatencyTable DiagnosticsService::loadApiLatency() {
    const std::lock_guard lock(mutex_);
    return tableLocked();
}

}  // namespace vlx::support
