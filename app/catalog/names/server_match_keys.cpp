/*
 * Ties local episodes to the series ids a media server reports, and compares show names loosely.
 * seriesIdByPathTail indexes the server's items under pathTailKey, and seriesIdsForEpisodes looks
 * local paths up with the same key, so a change to the key reaches both sides at once. Paths are
 * compared with forward slashes and in lower case, except in the exact lookup, which takes the
 * path as written.
 */
#include "app/catalog/names/server_match_keys.h"

#include <QRegularExpression>

namespace vlx {
namespace {

QString withForwardSlashes(QString path) {
    return path.replace(u'\\', u'/');
}

// The folder of a path, lower-cased: everything before its last "/" (none
// when that "/" is the first character or missing).
QString folderKey(const QString& path) {
    const QString forward = withForwardSlashes(path);
    const qsizetype slash = forward.lastIndexOf(u'/');
    return slash > 0 ? forward.left(slash).toLower() : QString();
}

}  // namespace

QString pathTailKey(const QString& path) {
    const QStringList parts = withForwardSlashes(path).split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    const QString last = parts.last().toLower();
    return (parts.size() >= 2 ? parts.at(parts.size() - 2).toLower() : QString()) + u'/' + last;
}

QHash<QString, std::optional<qint64>> seriesIdByPathTail(const std::vector<ServerShowRef>& shows) {
    QHash<QString, std::optional<qint64>> byTail;
    for (const ServerShowRef& show : shows) {
        const QString key = pathTailKey(show.path);
        if (key.isEmpty()) continue;
        // The first id of a tail is stored, a different one empties the entry, and an emptied
        // entry stays so even if the first id turns up again; the same id twice is no conflict.
        const auto found = byTail.find(key);
        if (found == byTail.end())
            byTail.insert(key, show.tvdbId);
        else if (*found && **found != show.tvdbId)
            *found = std::nullopt;
    }
    return byTail;
}

QHash<qint64, qint64> seriesIdsForEpisodes(const std::vector<EpisodePathRef>& episodes,
                                           const QHash<QString, qint64>& byPath,
                                           const QHash<QString, std::optional<qint64>>& byTail) {
    QHash<qint64, qint64> direct;
    for (const EpisodePathRef& episode : episodes) {
        if (const auto exact = byPath.constFind(episode.path); exact != byPath.cend()) {
            direct.insert(episode.id, *exact);
        } else if (const auto tail = byTail.constFind(pathTailKey(episode.path)); tail != byTail.cend() && *tail) {
            direct.insert(episode.id, **tail);
        }
    }
    // Built from direct finds alone and in a pass of its own, so an episode can take the id of one
    // further down the list, and ids taken from a folder are not passed on.
    QHash<QString, qint64> byFolder;
    for (const EpisodePathRef& episode : episodes) {
        const auto found = direct.constFind(episode.id);
        if (found == direct.cend()) continue;
        const QString folder = folderKey(episode.path);
        if (!byFolder.contains(folder)) byFolder.insert(folder, *found);
    }
    QHash<qint64, qint64> result;
    for (const EpisodePathRef& episode : episodes) {
        if (const auto found = direct.constFind(episode.id); found != direct.cend())
            result.insert(episode.id, *found);
        else if (const auto folder = byFolder.constFind(folderKey(episode.path)); folder != byFolder.cend())
            result.insert(episode.id, *folder);
    }
    return result;
}

QString serverNameKey(const QString& text) {
    static const QRegularExpression notLetterOrDigit(QStringLiteral("[^a-z0-9]+"));
    QString key = text.toLower();
    // Has to come before the next replacement, which would turn "&" into a blank: "Law & Order:
    // SVU" gives "law and order svu".
    key.replace(u'&', QStringLiteral(" and "));
    key.replace(notLetterOrDigit, QStringLiteral(" "));
    return key.trimmed();
}

bool serverNamesAgree(const QString& a, const QString& b) {
    const QString left = serverNameKey(a);
    const QString right = serverNameKey(b);
    // An empty text is contained in any other, so without this test a name with no a-z or 0-9
    // would agree with every name.
    if (left.isEmpty() || right.isEmpty()) return false;
    return left == right || left.contains(right) || right.contains(left);
}

}  // namespace vlx
