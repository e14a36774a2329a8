/*
 * Decides between TV and film for one name in up to two searches, run one after the other and then
 * scored against each other. A search that is skipped takes part as an empty list. Any standard
 * exception on the way ends in the one catch, so a failed film search also discards a good series
 * result, and the caller gets its own kind back.
 */
#include "app/identify/metadata_kind_verifier.h"

#include "app/catalog/names/name_keys.h"
#include "app/identify/metadata/vlx_proxy.h"

#include <QDebug>

#include <exception>

namespace vlx {
namespace {

// A decisive score: a title match this good or better, and better than the other kind's.
constexpr int kDecisiveScore = 80;

}  // namespace

MetadataKindVerifier::MetadataKindVerifier(VlxProxy& proxy) : proxy_(proxy) {}

MediaKindAnswer MetadataKindVerifier::verifyKind(const QString& showName, MediaKind currentKind, bool skipFilmSearch,
                                                 bool skipSeriesSearch) {
    try {
        std::vector<SearchHitRecord> series;
        if (!skipSeriesSearch) {
            auto found = proxy_.seriesSearchHits(showName);
            if (!found) throw std::runtime_error(found.error().text.toStdString());
            series = std::move(*found);
        }
        std::vector<SearchHitRecord> films;
        if (!skipFilmSearch) {
            auto found = proxy_.filmSearchHits(showName);
            if (!found) throw std::runtime_error(found.error().text.toStdString());
            films = std::move(*found);
        }
        const int seriesScore = bestCandidateScore(showName, series);
        const int filmScore = bestCandidateScore(showName, films);
        // Both comparisons are needed: 85 against 85 is a tie and keeps the current kind, while 85
        // against 84 settles it. Only the TV answer carries a title.
        if (seriesScore >= kDecisiveScore && seriesScore > filmScore) {
            return {MediaKind::TV, bestCandidateTitle(showName, series)};
        }
        if (filmScore >= kDecisiveScore && filmScore > seriesScore) return {MediaKind::Movie, std::nullopt};
        return {currentKind, std::nullopt};
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("_verifyTypeViaApi: ") + QString::fromUtf8(error.what());
        return {currentKind, std::nullopt};
    }
}

}  // namespace vlx
