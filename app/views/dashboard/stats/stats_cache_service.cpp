#include "app/views/dashboard/stats/stats_cache_service.h"

#include "app/core/clock.h"
#include "app/core/file_io.h"
#include "app/core/untrusted_json.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vlx {

namespace {

const QString kCacheFileName = QStringLiteral("stats_cache.json");

}  // namespace

StatsCacheService::StatsCacheService(QString appDataFolder, const Clock& clock)
    : folder_(std::move(appDataFolder)), clock_(clock) {}

QString StatsCacheService::statsCacheFile() const {
    return folder_ + QLatin1Char('/') + kCacheFileName;
}

bool StatsCacheService::writeStatsCache(nlohmann::ordered_json document) const {
    document["_cachedAt"] = clock_.now().toMSecsSinceEpoch();
    const QByteArray text = QByteArray::fromStdString(document.dump());
    if (!QDir().mkpath(folder_)) {
        qWarning().noquote() << QStringLiteral("StatsCacheService.write error: ") +
                                    QStringLiteral("could not create %1").arg(folder_);
        return false;
    }
    // QSaveFile writes a uniquely named temporary file beside the target and
    // renames it over the target on commit.
    QSaveFile file(statsCacheFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        qWarning().noquote() << QStringLiteral("StatsCacheService.write error: ") + file.errorString();
        return false;
    }
    return true;
}

std::optional<nlohmann::ordered_json> StatsCacheService::readStatsCache() const {
    const auto read = readFileIfPresent(statsCacheFile());
    if (!read) {
        qWarning().noquote() << QStringLiteral("StatsCacheService.read error: ") + read.error();
        return std::nullopt;
    }
    if (!*read || (*read)->trimmed().isEmpty()) return std::nullopt;
    auto document = parseUntrustedJson<nlohmann::ordered_json>(**read);
    if (!document.is_object()) {
        qWarning().noquote() << "StatsCacheService.read error: the cached summary is not a JSON object";
        return std::nullopt;
    }
    return document;
}

void StatsCacheService::invalidateStatsCache() const {
    QFile file(statsCacheFile());
    if (file.exists() && !file.remove()) {
        qWarning().noquote() << QStringLiteral("StatsCacheService.invalidate error: ") + file.errorString();
    }
}

bool isStatsCacheFresh(const nlohmann::ordered_json& document, const Clock& clock) {
    const auto cachedAt = document.find("_cachedAt");
    if (cachedAt == document.end() || !cachedAt->is_number_integer()) return false;
    // Written as "later than 30 minutes ago", which cannot overflow for any
    // stored number (a time in the future stays fresh until 30 minutes after it).
    const qint64 freshAfter = clock.now().toMSecsSinceEpoch() -
                              std::chrono::duration_cast<std::chrono::milliseconds>(kStatsSummaryFreshFor).count();
    if (cachedAt->is_number_unsigned()) {
        return freshAfter < 0 || cachedAt->get<std::uint64_t>() > static_cast<std::uint64_t>(freshAfter);
    }
    return cachedAt->get<std::int64_t>() > freshAfter;
}

}  // namespace vlx
