/*
 * Walks the items of one server and hands each judged one to the caller's callback. Items without
 * a path are only counted, items whose title already agrees with their file name may pass without
 * a look-up, and the rest are judged against an identification. A cache that lives for one pass
 * keeps items with the same key from being looked up twice.
 */
#include "app/match_audit/server_audit_pass.h"

#include <QDebug>
#include <QHash>

#include <exception>

namespace vlx::match_audit {

using servers::ServerMediaItem;

namespace {

std::optional<FileIdentification> cachedIdentification(QHash<QString, std::optional<FileIdentification>>& cache,
                                                       const ServerMediaItem& item,
                                                       const IdentificationLookup& lookup) {
    const auto key = lookupKey(item);
    // An item without a key is never looked up; it is judged with nothing known.
    if (!key) return std::nullopt;
    // A stored empty answer is a hit too, so the test is on the entry and not on its content.
    if (const auto found = cache.constFind(*key); found != cache.cend()) return *found;
    std::optional<FileIdentification> identification;
    auto answer = lookup(item);
    if (answer) {
        identification = *answer;
    } else {
        qWarning().noquote() << u"ServerMatchChecker: lookup failed for " + item.filePath.value_or(QString()) + u": " +
                                    answer.error();
    }
    // Failed look-ups are stored as well: ten items sharing a key cost one call and one warning,
    // not ten.
    cache.insert(*key, identification);
    return identification;
}

}  // namespace

AuditPassCounts auditServer(const std::vector<ServerMediaItem>& items, const IdentificationLookup& lookup,
                            const AuditResultCallback& onResult, const AuditPassOptions& options) {
    const std::vector<ServerMediaItem> audited = options.sample ? sampleSeasons(items) : items;
    const int total = static_cast<int>(audited.size());
    const auto report = [&](int done) {
        if (options.progress) options.progress(done, total);
    };
    QHash<QString, std::optional<FileIdentification>> cache;
    AuditPassCounts counts;
    try {
        for (const ServerMediaItem& item : audited) {
            // Checked before the item is counted, so `handled` leaves out items the stop kept from
            // being reached.
            if (options.stop.stop_requested()) break;
            ++counts.handled;
            if (item.filePath.value_or(QString()).isEmpty()) {
                ++counts.withoutPath;
                report(counts.handled);
                continue;
            }
            const bool carriesId = item.tvdbId || item.tmdbId;
            // The cheap way out needs both an id and an agreeing title; a title that agrees
            // without any id still goes to the look-up.
            if (!options.deepVerify && carriesId && serverTitleAgreesWithFileName(item)) {
                onResult(item, std::nullopt);
                report(counts.handled);
                continue;
            }
            const auto identification = cachedIdentification(cache, item, lookup);
            onResult(item, judgeServerMatch(item, identification));
            report(counts.handled);
        }
    } catch (const std::exception& error) {
        // An exception from the look-up or a callback ends the pass, and the counts so far are
        // returned with the item in hand included.
        qWarning().noquote() << u"ServerMatchChecker.auditServer: error: " + QString::fromUtf8(error.what());
    }
    return counts;
}

}  // namespace vlx::match_audit
