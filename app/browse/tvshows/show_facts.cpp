/*
 * Reduces the episode rows of one show to facts for display: the series it is matched to, reasons
 * to doubt that match, attention flags, season labels and duplicate counts. `matchedShowOf` has to
 * run before `showMatchWarnings`, which takes its result and reads the series id and the show
 * folder from it. Both look only at rows whose status is exactly "Matched". Nothing is kept
 * between calls; the vote counter lives inside a single call.
 */
#include "app/browse/tvshows/show_facts.h"

#include "app/catalog/names/folder_clues.h"
#include "app/catalog/names/name_keys.h"
#include "app/catalog/names/path_text.h"
#include "app/identify/chosen_names/name_choices.h"

#include <algorithm>

namespace vlx {

namespace {

// Counts values in the order they were first met, so that ties go to the first.
class FirstMetCounter {
public:
    void add(qint64 value) {
        const auto found = indexOf_.constFind(value);
        if (found != indexOf_.constEnd()) {
            ++counts_[*found].second;
            return;
        }
        // The size is read before the append, so it is the index the new pair is about to get.
        // Values 7, 9, 7 leave `counts_` as (7, 2), (9, 1).
        indexOf_.insert(value, counts_.size());
        counts_.emplace_back(value, 1);
    }
    std::optional<qint64> mostCommon() const {
        std::optional<qint64> best;
        int bestCount = 0;
        for (const auto& [value, count] : counts_) {
            // Strictly greater keeps the earlier value on a tie: 9, 7, 7, 9 gives (9, 2), (7, 2)
            // and the answer 9. With `>=` it would be 7.
            if (count > bestCount) {
                best = value;
                bestCount = count;
            }
        }
        return best;
    }

private:
    QHash<qint64, size_t> indexOf_;
    std::vector<std::pair<qint64, int>> counts_;
};

bool isMatched(const LibraryEpisode& episode) {
    return episode.matchStatus == u"Matched";
}

}  // namespace

std::optional<qint64> mostCommonId(const std::vector<std::optional<qint64>>& values) {
    FirstMetCounter counter;
    for (const std::optional<qint64>& value : values) {
        if (value && *value != 0) counter.add(*value);
    }
    return counter.mostCommon();
}

std::optional<MatchedShow> matchedShowOf(const std::vector<const LibraryEpisode*>& episodes, const QString& showKey) {
    FirstMetCounter series;
    for (const LibraryEpisode* episode : episodes) {
        if (isMatched(*episode) && episode->seriesTvdbId.value_or(0) >= 1) series.add(*episode->seriesTvdbId);
    }
    const std::optional<qint64> tvdbId = series.mostCommon();
    if (!tvdbId) return std::nullopt;

    // A second pass is needed because the winning series is known only now. TMDB ids on rows of a
    // losing series get no vote, however many there are.
    FirstMetCounter tmdb;
    const LibraryEpisode* first = nullptr;
    for (const LibraryEpisode* episode : episodes) {
        if (!isMatched(*episode) || episode->seriesTvdbId != tvdbId) continue;
        if (!first) first = episode;
        if (episode->seriesTmdbId.value_or(0) > 0) tmdb.add(*episode->seriesTmdbId);
    }
    MatchedShow show;
    show.name = showKey;
    show.seriesTvdbId = *tvdbId;
    show.seriesTmdbId = tmdb.mostCommon();
    // `first` is set here: `tvdbId` came from a row that passes the same two tests in the second
    // loop.
    show.showFolder = showRootFolder(first->filePath);
    return show;
}

QStringList showMatchWarnings(const std::vector<const LibraryEpisode*>& episodes, const MatchedShow& show,
                              const std::optional<QString>& firstAired) {
    bool confirmed = false;
    std::optional<int> lowest;
    for (const LibraryEpisode* episode : episodes) {
        // A row without a series id compares unequal to the plain number, so it is skipped too.
        if (!isMatched(*episode) || episode->seriesTvdbId != show.seriesTvdbId) continue;
        confirmed = confirmed || episode->matchSource == u"user";
        // Rows without a confidence do not count as 0; when no row has one, `lowest` stays none.
        if (episode->matchConfidence) {
            const int confidence = static_cast<int>(*episode->matchConfidence);
            lowest = lowest ? std::min(*lowest, confidence) : confidence;
        }
    }
    // Skipping empty sections makes a trailing slash harmless: "/tv/Alpha (2019)/" gives "Alpha
    // (2019)". Only this last folder is searched for a year, not its parents.
    const QString lastSegment = show.showFolder.section(u'/', -1, -1, QString::SectionSkipEmpty);
    return matchWarningsOf(yearInText(lastSegment), confirmed, lowest, yearInText(firstAired));
}

AttentionFlags sumAttentionFlags(const std::vector<AttentionFlags>& flags) {
    AttentionFlags sum;
    for (const AttentionFlags& one : flags) sum += one;
    return sum;
}

AttentionFlags attentionFlagsOfEpisode(const LibraryEpisode& episode, const QSet<QString>& audioFlaggedPaths,
                                       const QSet<QString>& compressCandidatePaths) {
    return attentionFlagsFor(audioFlaggedPaths.contains(episode.filePath),
                             compressCandidatePaths.contains(episode.filePath), episode.hasSubtitle,
                             episode.integrityStatus);
}

QString seasonLabel(int season) {
    return season == 0 ? QStringLiteral("Specials") : QStringLiteral("Season %1").arg(season);
}

QStringList seasonFilterOptions(const QSet<int>& seasons) {
    QStringList options{QStringLiteral("All")};
    // Season 0 counts towards the two: {0, 1} gives "All", "Season 1", "Specials", while {1} gives
    // "All" alone.
    if (seasons.size() < 2) return options;
    std::vector<int> numbered;
    for (const int season : seasons) {
        if (season != 0) numbered.push_back(season);
    }
    std::sort(numbered.begin(), numbered.end());
    for (const int season : numbered) options << seasonLabel(season);
    if (seasons.contains(0)) options << seasonLabel(0);
    return options;
}

int countDuplicatedPaths(const QHash<QString, int>& duplicateSet, const QStringList& paths) {
    if (duplicateSet.isEmpty()) return 0;
    return static_cast<int>(
        std::count_if(paths.begin(), paths.end(), [&](const QString& path) { return duplicateSet.contains(path); }));
}

}  // namespace vlx
