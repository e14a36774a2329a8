/*
 * Turns one show's episodes, the page choices, the folded seasons and the selected paths into a
 * view holding rows, drop-downs, counts and tick state. buildShowPageView drives the work: it
 * sorts the episodes, derives seasons and counts from the whole show, filters them into the
 * visible list, then groups that list into rows. Nothing is kept between calls, and the rows hold
 * the caller's episode pointers, so those episodes must outlive the view. The texts of the filter
 * options double as their values, so the code that offers an option and the code that compares it
 * must build the same string.
 */
#include "app/browse/tvshows/show_page_view.h"

#include "app/browse/tvshows/episode_span.h"
#include "app/browse/tvshows/episode_text.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/catalog/names/folder_clues.h"
#include "app/core/formatters.h"

#include <QLocale>

#include <algorithm>

namespace vlx {

namespace {

// The two inputs cover different ranges: `visible` is the filtered list, while `selectedPaths` may
// hold paths outside it. With three visible episodes all selected the result is `all`, even if
// more are selected elsewhere; with none of them selected but one hidden path selected it is
// `some`. An empty visible list never gives `all`, which std::all_of alone would report.
TickState selectAllState(const std::vector<const LibraryEpisode*>& visible, const QSet<QString>& selectedPaths) {
    if (!visible.empty() && std::all_of(visible.begin(), visible.end(), [&](const LibraryEpisode* episode) {
            return selectedPaths.contains(episode->filePath);
        })) {
        return TickState::all;
    }
    return selectedPaths.isEmpty() ? TickState::none : TickState::some;
}

}  // namespace

int seasonOf(const LibraryEpisode& episode) {
    return static_cast<int>(episode.season.value_or(0));
}

// Takes the vector by value, so the caller's order is untouched. The sort is stable: two files of
// the same season and episode number stay in the order they came in.
std::vector<const LibraryEpisode*> sortShowEpisodes(std::vector<const LibraryEpisode*> episodes) {
    std::stable_sort(episodes.begin(), episodes.end(), [](const LibraryEpisode* left, const LibraryEpisode* right) {
        const int leftSeason = seasonOf(*left);
        const int rightSeason = seasonOf(*right);
        if (leftSeason != rightSeason) return leftSeason < rightSeason;
        return left->episode.value_or(0) < right->episode.value_or(0);
    });
    return episodes;
}

// The set removes repeats but has no defined order, hence the sort afterwards.
QList<int> seasonsOf(const std::vector<const LibraryEpisode*>& episodes) {
    QSet<int> distinct;
    for (const LibraryEpisode* episode : episodes) distinct.insert(seasonOf(*episode));
    QList<int> seasons(distinct.begin(), distinct.end());
    std::sort(seasons.begin(), seasons.end());
    return seasons;
}

// A single season gets no header in groupEpisodesBySeason, so folding it would have no control to
// undo it; seasons {1, 2} with the setting on start as {1, 2} folded, {1} starts as none.
QSet<int> initialFoldedSeasons(const QList<int>& seasons, bool seasonsStartCollapsed) {
    if (!seasonsStartCollapsed || seasons.size() < 2) return {};
    return QSet<int>(seasons.begin(), seasons.end());
}

// Expects the episodes already sorted by season, since a header is added whenever the season
// changes from the row before; unsorted input would repeat headers.
std::vector<ShowPageRow> groupEpisodesBySeason(const std::vector<const LibraryEpisode*>& visible,
                                               const QSet<int>& folded) {
    std::vector<ShowPageRow> rows;
    // Counts the seasons of the visible episodes, not of the show. When a filter leaves one
    // season, its episodes are listed even if that season is folded.
    if (seasonsOf(visible).size() < 2) {
        rows.reserve(visible.size());
        for (const LibraryEpisode* episode : visible) rows.push_back({std::nullopt, episode});
        return rows;
    }
    // Specials come after every numbered season.
    std::vector<const LibraryEpisode*> ordered;
    ordered.reserve(visible.size());
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const LibraryEpisode* episode) { return seasonOf(*episode) != 0; });
    std::copy_if(visible.begin(), visible.end(), std::back_inserter(ordered),
                 [](const LibraryEpisode* episode) { return seasonOf(*episode) == 0; });
    QHash<int, int> countOfSeason;
    // Adds the span's count rather than 1 for each row, so a header can state more episodes than
    // it has rows beneath it.
    for (const LibraryEpisode* episode : ordered) countOfSeason[seasonOf(*episode)] += episodeSpanOf(*episode).count();

    // Starts empty so that the first episode gets a header whatever its season number is.
    std::optional<int> previous;
    for (const LibraryEpisode* episode : ordered) {
        const int season = seasonOf(*episode);
        // The header is added before the fold test, so a folded season still shows its header and
        // full count.
        if (previous != season) rows.push_back({SeasonHeader{season, countOfSeason.value(season)}, nullptr});
        previous = season;
        if (!folded.contains(season)) rows.push_back({std::nullopt, episode});
    }
    return rows;
}

ShowPageView buildShowPageView(const QString& showKey, const std::vector<const LibraryEpisode*>& showEpisodes,
                               const QSet<int>& folded, const ShowPageChoices& choices,
                               const DuplicatesIndex& duplicates, const QSet<QString>& selectedPaths) {
    ShowPageView view;
    view.showKey = showKey;
    view.episodes = sortShowEpisodes(showEpisodes);
    view.seasons = seasonsOf(view.episodes);
    view.folded = folded;
    view.seasonControls = view.seasons.size() >= 2;
    // Stays enabled while at least one season is open; with seasons 1 and 2 and only 1 folded,
    // both Collapse all and Expand all are enabled.
    view.collapseAllEnabled = std::any_of(view.seasons.begin(), view.seasons.end(),
                                          [&folded](int season) { return !folded.contains(season); });
    view.expandAllEnabled = !folded.isEmpty();

    const QStringList seasonOptions = seasonFilterOptions(QSet<int>(view.seasons.begin(), view.seasons.end()));
    // A season chosen on another show does not narrow this one.
    if (seasonOptions.contains(choices.seasonFilter)) view.seasonFilter = choices.seasonFilter;

    QStringList paths;
    paths.reserve(static_cast<qsizetype>(view.episodes.size()));
    // Both counts cover the whole show, before any filter, so the numbers in the options don't
    // change as the user filters.
    for (const LibraryEpisode* episode : view.episodes) {
        paths << episode->filePath;
        if (episodeAwaitsMatchDecision(*episode)) ++view.decisionCount;
    }
    view.duplicatedCount = countDuplicatedPaths(duplicates, paths);
    // Without duplicated episodes the drop-down is not offered, so a choice still switched on
    // would empty the list with no control to switch it off.
    const bool duplicatesOnly = choices.duplicatesOnly && view.duplicatedCount > 0;

    for (const LibraryEpisode* episode : view.episodes) {
        // The filters combine: an episode must pass all three to be visible. The season is
        // compared by its label, the form the filter value has.
        if (view.seasonFilter != kAllChoice && seasonLabel(seasonOf(*episode)) != view.seasonFilter) continue;
        if (duplicatesOnly && !duplicates.contains(episode->filePath)) continue;
        if (choices.needsDecisionOnly && !episodeAwaitsMatchDecision(*episode)) continue;
        view.visible.push_back(episode);
    }
    view.rows = groupEpisodesBySeason(view.visible, folded);
    view.selectAll = selectAllState(view.visible, selectedPaths);

    if (view.seasonControls) view.filters.push_back({kSeasonFilterLabel, view.seasonFilter, seasonOptions, kAllChoice});
    // Offered even at a count of 0, so this filter can be switched off when it leaves the list
    // empty. The current value repeats the option text with its count, which is what makes it
    // match an entry in the list.
    view.filters.push_back({kStatusFilterLabel,
                            choices.needsDecisionOnly ? needsDecisionFilterOption(view.decisionCount) : kAllChoice,
                            {kAllChoice, needsDecisionFilterOption(view.decisionCount)},
                            kAllChoice});
    if (view.duplicatedCount > 0) {
        view.filters.push_back({kDuplicateStatusFilterLabel,
                                duplicatesOnly ? duplicatesFilterOption(view.duplicatedCount) : kAllChoice,
                                {kAllChoice, duplicatesFilterOption(view.duplicatedCount)},
                                kAllChoice});
    }
    const QLocale english(QLocale::English);
    // Both numbers come from episodeCountOf, not from the vector sizes, and are formatted in
    // English whatever the system locale is.
    view.countsText = QStringLiteral("Showing %1 of %2 episodes")
                          .arg(english.toString(episodeCountOf(view.visible)),
                               english.toString(episodeCountOf(view.episodes)));
    return view;
}

QString needsDecisionFilterOption(int count) {
    return QStringLiteral("Needs a match decision (%1)").arg(count);
}

QString duplicatesFilterOption(qsizetype count) {
    return QStringLiteral("Duplicates only (%1)").arg(count);
}

// The option texts carry a count that changes, so the two on/off filters only test for "not the
// off value" instead of comparing the text. An unknown label changes nothing.
void chooseShowPageFilter(ShowPageChoices& choices, const QString& label, const QString& option) {
    if (label == kSeasonFilterLabel) {
        choices.seasonFilter = option;
    } else if (label == kStatusFilterLabel) {
        choices.needsDecisionOnly = option != kAllChoice;
    } else if (label == kDuplicateStatusFilterLabel) {
        choices.duplicatesOnly = option != kAllChoice;
    }
}

QString seasonEpisodeCountText(int count) {
    return count == 1 ? QStringLiteral("1 episode") : QStringLiteral("%1 episodes").arg(count);
}

QString showHeaderCountsText(const std::vector<const LibraryEpisode*>& episodes, int seasonCount) {
    const auto counted = [](qsizetype count, const char* noun) {
        return QStringLiteral("%1 %2%3")
            .arg(count)
            .arg(QLatin1String(noun))
            .arg(count == 1 ? QString() : QStringLiteral("s"));
    };
    QString text = counted(episodeCountOf(episodes), "episode") + QStringLiteral(" · ") +
                   counted(seasonCount, "season");
    qint64 bytes = 0;
    // A file without a known size adds 0, so the total covers only the sizes that are known.
    for (const LibraryEpisode* episode : episodes) bytes += episode->fileSize.value_or(0);
    if (bytes >= 1) text += QStringLiteral(" · ") + formatByteCount(bytes);
    return text;
}

// Without episodes every field stays empty. With folders A, B and C the text is "A  (+2 more)",
// while the copied text and the tooltip list all three.
ShowFolderLine showFolderLine(const std::vector<const LibraryEpisode*>& episodes) {
    ShowFolderLine line;
    QSet<QString> seen;
    for (const LibraryEpisode* episode : episodes) {
        const QString folder = showRootFolder(episode->filePath);
        if (!seen.contains(folder)) {
            seen.insert(folder);
            line.folders << folder;
        }
    }
    // Sorting comes before the first folder is picked, so the one shown doesn't depend on the
    // order of the episodes.
    line.folders.sort();
    if (line.folders.isEmpty()) return line;
    line.text = line.folders.size() == 1
                    ? line.folders.first()
                    : QStringLiteral("%1  (+%2 more)").arg(line.folders.first()).arg(line.folders.size() - 1);
    line.copyText = line.folders.join(QLatin1Char('\n'));
    line.tooltip = line.copyText + QStringLiteral("\n\nClick to copy");
    line.noticeLabel = line.folders.size() == 1 ? QStringLiteral("folder") : QStringLiteral("folders");
    return line;
}

QString keepSelectionQuestion(int selectedCount) {
    const bool one = selectedCount == 1;
    return QStringLiteral(
               "%1%2 still selected in this show. Keeping the selection means a bulk action elsewhere "
               "still applies to %3.")
        .arg(selectedCount)
        .arg(one ? QStringLiteral(" episode is") : QStringLiteral(" episodes are"))
        .arg(one ? QStringLiteral("it") : QStringLiteral("them"));
}

}  // namespace vlx
