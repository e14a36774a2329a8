/*
 * Saves a finished library analysis as one JSON object and reads it back under strict checks. The
 * writer stores the version, the scan time, the summary and the estimates; the reader tests them
 * in that spirit, version first, before it converts a single estimate. Problems end in a log line
 * and an empty result, so callers need no error path.
 */
#include "app/media/transcode/transcode_analysis_cache.h"

#include "app/core/file_io.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

void logCacheReadError(const QString& error) {
    qInfo().noquote() << QStringLiteral("TranscodeAnalysisCacheService.read error: ") + error;
}

}  // namespace

void writeTranscodeAnalysisCache(const QString& path, const std::vector<TranscodeEstimate>& estimates,
                                 const QDateTime& scannedAt, const std::optional<TranscodeAnalysisSummary>& summary,
                                 const std::optional<QString>& targetCodec) {
    Json document = Json::object();
    document["v"] = kTranscodeAnalysisCacheVersion;
    document["lastScanAtMs"] = scannedAt.toMSecsSinceEpoch();
    // The key is left out when no codec was chosen; the reader turns a missing key back into none.
    if (targetCodec) document["targetCodec"] = targetCodec->toStdString();
    document["summary"] = transcodeSummaryJson(summary.value_or(summarizeTranscodeEstimates(estimates)));
    Json list = Json::array();
    for (const TranscodeEstimate& estimate : estimates) list.push_back(transcodeEstimateJson(estimate));
    document["estimates"] = std::move(list);
    const Result<void> written = writeFileAtomically(path, QByteArray::fromStdString(document.dump()));
    if (!written) qInfo().noquote() << QStringLiteral("TranscodeAnalysisCacheService.write error: ") + written.error();
}

std::optional<TranscodeAnalysisCache> readTranscodeAnalysisCache(const QString& path) {
    const auto stored = readFileIfPresent(path);
    if (!stored) {
        logCacheReadError(stored.error());
        return std::nullopt;
    }
    // A missing or empty file is the normal first run, so unlike a read error it is not logged.
    if (!*stored || (*stored)->isEmpty()) return std::nullopt;
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check catches.
    const Json document = Json::parse((*stored)->toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        logCacheReadError(QStringLiteral("not a JSON object"));
        return std::nullopt;
    }
    // A file without "v" counts as version 1, so it fails against the current 5 and is dropped
    // like any old one.
    const Json version = document.value("v", Json(1));
    if (!version.is_number_integer() || version.get<qint64>() != kTranscodeAnalysisCacheVersion) {
        qInfo().noquote()
            << QStringLiteral("TranscodeAnalysisCacheService: stale cache version — discarding (estimation model changed)");
        return std::nullopt;
    }
    const Json scanned = document.value("lastScanAtMs", Json());
    if (!scanned.is_number_integer()) {
        logCacheReadError(QStringLiteral("lastScanAtMs is missing"));
        return std::nullopt;
    }
    TranscodeAnalysisCache cache;
    cache.lastScanAt = QDateTime::fromMSecsSinceEpoch(scanned.get<qint64>());
    // A missing list reads as an empty one; only a value of another type spoils the file.
    const Json list = document.value("estimates", Json::array());
    if (!list.is_array()) {
        logCacheReadError(QStringLiteral("estimates is not a list"));
        return std::nullopt;
    }
    for (const Json& entry : list) {
        std::optional<TranscodeEstimate> estimate = transcodeEstimateFromJson(entry);
        if (!estimate) {
            logCacheReadError(QStringLiteral("an estimate does not read"));
            return std::nullopt;
        }
        cache.estimates.push_back(std::move(*estimate));
    }
    // An absent summary does not spoil the file: the field stays unset and is not worked out here.
    if (const Json summary = document.value("summary", Json()); summary.is_object()) {
        cache.summary = transcodeSummaryFromJson(summary);
    }
    if (const Json codec = document.value("targetCodec", Json()); codec.is_string()) {
        cache.targetCodec = QString::fromStdString(codec.get<std::string>());
    }
    return cache;
}

}  // namespace vlx
