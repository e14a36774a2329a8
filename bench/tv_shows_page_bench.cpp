// How the TV Shows page keeps up with a large library: 20,000 episodes under
// 1,500 shows, with show names, season folders, codecs and a share of matched
// episodes. Four figures for a new episode list: the grouping and display
// names the page computes off the UI thread, then the part on the UI thread
// (the state's shows, filters and counts, the show model's reset and the
// facts of a screenful of cards); one search keystroke (the filter test, the
// sort and the model); and opening a show's page (what the show page shows).
#include "app/browse/tvshows/show_grouping.h"
#include "app/browse/tvshows/tv_show_roles.h"
#include "app/browse/tvshows/tv_shows_page_state.h"
#include "app/browse/ui/tvshows/show_page_binding.h"
#include "app/browse/ui/tvshows/tv_shows_list_model.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace vlx::tv_shows_page_bench {
namespace {

constexpr int kShows = 1500;
constexpr int kEpisodes = 20000;
// The cards a large window shows at once.
constexpr int kScreenful = 40;

EpisodeList library() {
    static const char* codecs[] = {"h264", "hevc", "av1"};
    static const char* statuses[] = {"Matched", "Unknown", "Unmatched", "Matched"};
    auto list = std::make_shared<std::vector<LibraryEpisode>>();
    list->reserve(kEpisodes);
    for (int i = 0; i < kEpisodes; ++i) {
        const int show = (i * 7919) % kShows;
        const int season = 1 + i % 4;
        LibraryEpisode episode;
        episode.id = i + 1;
        const QString name = QStringLiteral("Show Number %1").arg(show);
        episode.showName = name;
        episode.fileName = QStringLiteral("%1.S%2E%3.mkv").arg(name).arg(season).arg(i);
        episode.filePath = QStringLiteral("/media/tv/%1/Season %2/").arg(name).arg(season) + episode.fileName;
        episode.season = season;
        episode.episode = i;
        episode.videoCodec = QString::fromLatin1(codecs[i % 3]);
        episode.resolution = i % 2 ? QStringLiteral("1080p") : QStringLiteral("720p");
        episode.matchStatus = QString::fromLatin1(statuses[i % 4]);
        if (show % 2 == 0) episode.seriesTvdbId = 70000 + show;
        episode.hasSubtitle = i % 3 == 0;
        list->push_back(std::move(episode));
    }
    return list;
}

struct Grouped {
    ShowGrouping grouping;
    QHash<QString, QString> names;
};

// What the page's background thread does with a delivery.
Grouped group(const EpisodeList& episodes) {
    Grouped grouped{groupEpisodesByShow(episodes), {}};
    grouped.names = showDisplayNames(grouped.grouping, {});
    return grouped;
}

struct Page {
    TvShowsPageState state;
    TvShowsListModel shows{state, {}};

    void hand(Grouped grouped) { state.setGrouping(std::move(grouped.grouping), std::move(grouped.names)); }
    void deliver(const EpisodeList& episodes) { hand(group(episodes)); }
    // What painting the first cards reads.
    void readScreenful() {
        for (int row = 0; row < std::min(kScreenful, shows.rowCount()); ++row) {
            const QModelIndex card = shows.index(row);
            benchmark::DoNotOptimize(card.data(tv_show_roles::CardFacts));
            benchmark::DoNotOptimize(card.data(tv_show_roles::FolderName));
        }
    }
};

void BM_TvShowsGrouping(benchmark::State& run) {
    const EpisodeList episodes = library();
    for (auto _ : run) benchmark::DoNotOptimize(group(episodes).grouping.showKeys.size());
}
BENCHMARK(BM_TvShowsGrouping)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TvShowsRebuild(benchmark::State& run) {
    bench::application();
    Page page;
    page.deliver(library());
    for (auto _ : run) {
        run.PauseTiming();
        Grouped grouped = group(library());
        run.ResumeTiming();
        page.hand(std::move(grouped));
        page.readScreenful();
    }
    run.counters["shows"] = page.shows.rowCount();
}
BENCHMARK(BM_TvShowsRebuild)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TvShowsKeystroke(benchmark::State& run) {
    bench::application();
    Page page;
    page.deliver(library());
    const QString typed[] = {QStringLiteral("s"), QStringLiteral("sh"), QStringLiteral("show n"),
                             QStringLiteral("number 1"), QStringLiteral("number 14"), QString()};
    size_t next = 0;
    for (auto _ : run) {
        page.state.setSearchText(typed[next++ % std::size(typed)]);
        page.readScreenful();
    }
}
BENCHMARK(BM_TvShowsKeystroke)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_TvShowsOpenShow(benchmark::State& run) {
    bench::application();
    Page page;
    page.deliver(library());
    int next = 0;
    for (auto _ : run) {
        page.state.openShow(page.shows.keyAt(next++ % page.shows.rowCount()));
        const ShowPageContent content = showPageContent(page.state);
        benchmark::DoNotOptimize(content.rows.size());
        page.state.leaveShowPage(false);
    }
}
BENCHMARK(BM_TvShowsOpenShow)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

}  // namespace vlx::tv_shows_page_bench
