/*
 * Chooses between the cached statistics document and a new computation, judging the cache by the
 * time written inside it.
 */
#include "app/db/streams/stats_summary_cache.h"

#include "app/core/clock.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

namespace {

bool isFresh(const nlohmann::ordered_json& document, const Clock& clock) {
    const auto cachedAt = document.find("_cachedAt");
    // A missing or non-numeric time counts as stale, so the document is still shown while a
    // rebuild runs.
    if (cachedAt == document.end() || !cachedAt->is_number()) return false;
    const auto age = std::chrono::milliseconds(clock.now().toMSecsSinceEpoch() - cachedAt->get<qint64>());
    // An age of 29 minutes 59 seconds is fresh; exactly 30 minutes is stale.
    return age < kStatsSummaryFreshFor;
}

}  // namespace

QString loadStatsSummary(const StatsSummarySource& source, const Clock& clock,
                         const std::function<void()>& invalidate) {
    const std::optional<QString> cached = source.cachedDocument();
    if (!cached) return source.computeNow();
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(cached->toStdString());
    } catch (const nlohmann::json::exception& error) {
        qWarning().noquote() << "StatsSummary cache parse error, rebuilding:" << QString::fromUtf8(error.what());
        return source.computeNow();
    }
    if (!document.is_object()) {
        qWarning().noquote() << "StatsSummary cache parse error, rebuilding: the cached summary is not an object";
        return source.computeNow();
    }
    if (!isFresh(document, clock)) source.rebuildInBackground(invalidate);
    // The text is returned as it was cached; the parsed form served only to check it.
    return *cached;
}

}  // namespace vlx
