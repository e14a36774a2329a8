#include "app/library/identify/metadata_kind_verifier.h"

#include "app/library/identify/name_keys.h"
#include "app/library/metadata/vlx_proxy.h"

#include <QDebug>

#include <exception>

namespace vlx {
namespace {

// A decisive score: a title match this good or better, and better than the other kind's.
constexpr int kDecisiveScore = 80;

Json asArray(const std::vector<Json>& results) {
    Json list = Json::array();
    for (const Json& result : results) list.push_back(result);
    return list;
}

}  // namespace

MetadataKindVerifier::MetadataKindVerifier(VlxProxy& proxy) : proxy_(proxy) {}

MediaKindAnswer MetadataKindVerifier::verifyKind(const QString& showName, MediaKind currentKind, bool skipFilmSearch,
                                                 bool skipSeriesSearch) {
    try {
        Json series = Json::array();
        if (!skipSeriesSearch) {
            auto found = proxy_.searchSeries(showName);
            if (!found) throw std::runtime_error(found.error().text.toStdString());
            series = asArray(*found);
        }
        Json films = Json::array();
        if (!skipFilmSearch) {
            auto found = proxy_.searchMovies(showName);
            if (!found) throw std::runtime_error(found.error().text.toStdString());
            films = asArray(*found);
        }
        const int seriesScore = bestCandidateScore(showName, series);
        const int filmScore = bestCandidateScore(showName, films);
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
