#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// A series item of a media server: the TheTVDB id (above 0) of the series and
// the path of one of its files as the server sees it.
struct ServerShowRef {
    qint64 tvdbId = 0;
    QString path;
    QString showName;  // the server's name of the show, empty when it gave none
};

// A film item of a media server; at least one id is present and not 0.
struct ServerMovieRef {
    QString path;
    QString title;
    std::optional<qint64> tmdbId;
    std::optional<qint64> tvdbId;
};

// A local episode row as the matching sees it.
struct EpisodePathRef {
    QString path;
    qint64 id = 0;
};

// The last two segments of a path in lower case, so that the same file on
// another drive or share gives the same key: "/media/TV/Show/Season 1/Ep.mkv"
// gives "season 1/ep.mkv", "Ep.mkv" gives "/ep.mkv", no segment the empty text.
QString pathTailKey(const QString& path);

// The series id of each path tail among the server's series items; a tail
// that two series share maps to nothing, so neither is used for it.
QHash<QString, std::optional<qint64>> seriesIdByPathTail(const std::vector<ServerShowRef>& shows);

// The series id of each local episode: by its exact path, else by its path
// tail, else by the series of the first episode of its folder (compared in
// lower case) that got one directly. Episodes with none are left out.
QHash<qint64, qint64> seriesIdsForEpisodes(const std::vector<EpisodePathRef>& episodes,
                                           const QHash<QString, qint64>& byPath,
                                           const QHash<QString, std::optional<qint64>>& byTail);

// A name reduced to lower-case letters and digits between single blanks, with
// "&" read as "and".
QString serverNameKey(const QString& text);
// Whether two names agree: keys equal, or one containing the other; never
// when either key is empty.
bool serverNamesAgree(const QString& a, const QString& b);

}  // namespace vlx
