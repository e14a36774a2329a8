/*
 * Turns one delivery of the episode list into shows and answers questions about them.
 * `groupEpisodesByShow` hands path, raw name and series id of each row to `resolveShowGroups`,
 * then files each row under the name of its group key. The later functions read the finished
 * `ShowGrouping`, whose row pointers stay valid as long as its `episodes` holds the list. Lookups
 * go from path to group key to shown name, and two different keys may end in the same name.
 */
#include "app/browse/tvshows/show_grouping.h"

#include "app/browse/tvshows/episode_span.h"
#include "app/catalog/names/show_folders.h"
#include "app/identify/metadata/missing_episode_report.h"
#include "app/identify/metadata/missing_episode_texts.h"

#include <algorithm>

namespace vlx {

namespace {

// The group key of an episode: its path's key, else its raw show name.
QString groupKeyOf(const ShowGroups& groups, const LibraryEpisode& episode) {
    // Reading the raw name is the fallback only, so a path the resolver knows costs one hash
    // lookup.
    const auto found = groups.keyOfPath.constFind(episode.filePath);
    return found != groups.keyOfPath.constEnd() ? *found : rawShowNameOf(episode);
}

QString groupNameOf(const ShowGroups& groups, const QString& key) {
    // A key without an entry stands for itself, which is how a raw show name passed as a key comes
    // out unchanged.
    return groups.nameOfKey.value(key, key);
}

void addDistinct(QStringList& values, QSet<QString>& seen, const QString& value) {
    if (seen.contains(value)) return;
    seen.insert(value);
    values << value;
}

}  // namespace

QString rawShowNameOf(const LibraryEpisode& episode) {
    const QString name = episode.showName.value_or(QString()).trimmed();
    if (!name.isEmpty()) return name;
    // The folder is tried only after a missing or blank show name; an empty folder name falls
    // through to "Ungrouped".
    if (std::optional<QString> folder = showFolderNameOf(episode.filePath); folder && !folder->isEmpty())
        return *folder;
    return QStringLiteral("Ungrouped");
}

QString showKeyOf(const ShowGroups& groups, const LibraryEpisode& episode) {
    return groupNameOf(groups, groupKeyOf(groups, episode));
}

ShowGrouping groupEpisodesByShow(EpisodeList episodes) {
    ShowGrouping grouping;
    grouping.episodes = std::move(episodes);
    // Set before the null check, so a grouping without a list still offers "HDR" and "SDR".
    grouping.hdrValues = {QStringLiteral("HDR"), QStringLiteral("SDR")};
    if (!grouping.episodes) return grouping;
    const std::vector<LibraryEpisode>& list = *grouping.episodes;

    std::vector<ShowGroupInput> inputs;
    inputs.reserve(list.size());
    for (const LibraryEpisode& episode : list)
        inputs.push_back({episode.filePath, rawShowNameOf(episode), episode.seriesTvdbId});
    grouping.groups = resolveShowGroups(inputs);

    QSet<QString> codecs;
    // Seeded with the two fixed values, so a row whose format is literally "HDR" does not add it a
    // second time.
    QSet<QString> hdrFormats(grouping.hdrValues.begin(), grouping.hdrValues.end());
    for (size_t i = 0; i < list.size(); ++i) {
        const LibraryEpisode& episode = list[i];
        if (const QString codec = episode.videoCodec.value_or(QString()); !codec.isEmpty())
            addDistinct(grouping.codecValues, codecs, codec);
        if (const QString hdr = episode.hdrFormat.value_or(QString()); !hdr.isEmpty() && hdr != u"None")
            addDistinct(grouping.hdrValues, hdrFormats, hdr);
        const auto key = grouping.groups.keyOfPath.constFind(episode.filePath);
        // Gives the same name as `showKeyOf`, but takes the raw name already worked out in
        // `inputs`, which has one entry per row in the same order.
        const QString show =
            groupNameOf(grouping.groups, key != grouping.groups.keyOfPath.constEnd() ? *key : inputs[i].rawShowName);
        auto members = grouping.showEpisodes.find(show);
        // Shows are keyed by name, not by group key: two keys with one name share an entry, and
        // `showKeys` gets that name once.
        if (members == grouping.showEpisodes.end()) {
            grouping.showKeys.push_back(show);
            members = grouping.showEpisodes.insert(show, {});
        }
        members->push_back(&episode);
    }
    countEpisodesHeld(grouping);
    return grouping;
}

void countEpisodesHeld(ShowGrouping& grouping) {
    // Both results are reset first, so a repeated call replaces the counts instead of adding to
    // them.
    grouping.episodeTotal = 0;
    grouping.multiEpisodeFiles.clear();
    if (!grouping.episodes) return;
    for (const LibraryEpisode& episode : *grouping.episodes) {
        const int held = episodeSpanOf(episode).count();
        // Files holding one episode are left out because `episodesHeldBy` answers 1 for an absent
        // file. Files holding 1, 2 and 1 give a total of 4 and one entry.
        if (held > 1) grouping.multiEpisodeFiles.insert(&episode, held);
        grouping.episodeTotal += held;
    }
}

QHash<QString, QString> showDisplayNames(const ShowGrouping& grouping, const QHash<qint64, QString>& seriesNames) {
    QHash<QString, QString> names;
    if (seriesNames.isEmpty() || !grouping.episodes) return names;
    QSet<QString> settledKeys;
    for (const LibraryEpisode& episode : *grouping.episodes) {
        const QString key = groupKeyOf(grouping.groups, episode);
        // Each group key is looked up once, at its first row, however many episodes share it.
        if (settledKeys.contains(key)) continue;
        settledKeys.insert(key);
        const QString show = groupNameOf(grouping.groups, key);
        // When several keys share a show name, the first that yields a different display name
        // wins. A key that yields the same name stores nothing, so a later key still gets its
        // turn.
        if (names.contains(show)) continue;
        const QString name = displayNameForSeriesKey(key, show, seriesNames);
        if (name != show) names.insert(show, name);
    }
    return names;
}

QHash<QString, int> countDuplicatesPerShow(const ShowGrouping& grouping, const QHash<QString, int>& duplicateSet) {
    QHash<QString, int> counts;
    if (duplicateSet.isEmpty()) return counts;
    for (auto show = grouping.showEpisodes.constBegin(); show != grouping.showEpisodes.constEnd(); ++show) {
        int count = 0;
        for (const LibraryEpisode* episode : show.value()) count += duplicateSet.contains(episode->filePath) ? 1 : 0;
        if (count > 0) counts.insert(show.key(), count);
    }
    return counts;
}

QHash<qint64, int> missingCountsFrom(const MissingEpisodeReport& report) {
    QHash<qint64, int> counts;
    for (const SeriesCheckSummary& summary : report.summaries) {
        const qint64 id = summary.seriesTvdbId.value_or(0);
        // Summaries without an id are dropped, since 0 stands for none here. If an id occurs
        // twice, the later count above 0 replaces the earlier one.
        if (id != 0 && summary.missingCount > 0) counts.insert(id, summary.missingCount);
    }
    return counts;
}

QString duplicatesText(int count) {
    if (count == 1) return QStringLiteral("Duplicates: 1 episode has another copy — open in Duplicates");
    return QStringLiteral("Duplicates: %1 episodes have another copy — open in Duplicates").arg(count);
}

}  // namespace vlx
