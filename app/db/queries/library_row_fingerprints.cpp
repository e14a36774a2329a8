/*
 * Turns library rows into short texts that can be compared later. Each requested path is looked up
 * in the film or episode table according to its kind, the row found is flattened field by field
 * through the `part` overloads, and the result is stored under the path. The first failed lookup
 * ends the whole call.
 */
#include "app/db/queries/library_row_fingerprints.h"

#include "app/db/queries/library_finders.h"

#include <QStringList>

namespace vlx {

namespace {

QString part(qint64 value) {
    return QString::number(value);
}
QString part(const QString& value) {
    return value;
}
// Unwraps the value and hands it to the matching overload, so a missing text ("null") differs from
// an empty one.
template <class T>
QString part(const std::optional<T>& value) {
    return value ? part(*value) : QStringLiteral("null");
}

// A film with id 5, title Heat and year 1995 starts "5|Heat|1995|". Changes to columns not listed
// here leave the fingerprint equal.
QString fingerprint(const LibraryMovie& movie) {
    return QStringList{part(movie.id),          part(movie.title),          part(movie.year),
                       part(movie.tmdbId),      part(movie.tvdbId),         part(movie.matchStatus),
                       part(movie.matchSource), part(movie.matchConfidence)}
        .join(QLatin1Char('|'));
}

QString fingerprint(const LibraryEpisode& episode) {
    return QStringList{part(episode.id),          part(episode.showName),     part(episode.season),
                       part(episode.episode),     part(episode.seriesTvdbId), part(episode.seriesTmdbId),
                       part(episode.matchStatus), part(episode.matchSource),  part(episode.matchConfidence)}
        .join(QLatin1Char('|'));
}

template <class Row>
std::optional<QString> fingerprintOf(const std::optional<Row>& row) {
    return row ? std::optional<QString>(fingerprint(*row)) : std::nullopt;
}

}  // namespace

DbResult<QHash<QString, std::optional<QString>>> libraryRowFingerprints(DbSession& session,
                                                                        const std::vector<FingerprintedRow>& rows) {
    QHash<QString, std::optional<QString>> fingerprints;
    for (const FingerprintedRow& row : rows) {
        if (row.kind == FingerprintedRow::Kind::Movie) {
            auto movie = libraryMovieByPath(session, row.filePath);
            if (!movie) return tl::make_unexpected(movie.error());
            // A path without a row still gets an entry, so a row deleted or added between two maps
            // shows up as a difference. A path listed twice keeps the value of its last entry.
            fingerprints.insert(row.filePath, fingerprintOf(*movie));
        } else {
            auto episode = libraryEpisodeByPath(session, row.filePath);
            if (!episode) return tl::make_unexpected(episode.error());
            fingerprints.insert(row.filePath, fingerprintOf(*episode));
        }
    }
    return fingerprints;
}

}  // namespace vlx
