#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The host of TheTVDB's web site: pasted links must point there, and series
// pages are linked there.
inline constexpr auto kTvdbSiteHost = "thetvdb.com";

// What a typed identifier or a pasted link names: an identifier or a slug,
// and the kind ("movie" or "series"), which a bare number does not give.
struct MatchIdText {
    std::optional<qint64> id;
    std::optional<QString> slug;
    std::optional<QString> kind;
    bool operator==(const MatchIdText&) const = default;
};

std::optional<MatchIdText> parseMatchIdText(const QString& text);
// "movie" for movie and movies, "series" for series (any letter case).
std::optional<QString> matchKindOf(const QString& pathWord);

// The address of a series page: "/series/<slug>" when the slug is usable,
// else "/dereferrer/series/<id>".
QString seriesPageAddress(qint64 seriesId, const std::optional<QString>& slug);

// The fields of a `cached_series` row that the list below reads.
struct CachedSeriesSummary {
    qint64 tvdbId = 0;
    std::optional<qint64> tmdbId;
    QString name;
    std::optional<QString> firstAired;
    std::optional<QString> slug;
    std::optional<QDateTime> remoteIdsCheckedAt;
};

struct SeriesWithoutTmdbEntry {
    qint64 seriesId = 0;
    QString name;
    std::optional<int> year;
    QString pageAddress;
};

struct SeriesWithoutTmdbList {
    std::vector<SeriesWithoutTmdbEntry> entries;  // by lower-cased name, then id
    int withTmdbId = 0;
    int notCheckedYet = 0;
};

// The library's series that TheTVDB knows but that have no TMDB identifier.
SeriesWithoutTmdbList buildSeriesWithoutTmdbList(const QSet<qint64>& librarySeriesIds,
                                                 const std::vector<CachedSeriesSummary>& cachedSeries);

}  // namespace vlx
