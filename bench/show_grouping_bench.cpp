// How the TV Shows page's grouping keeps up with a large library: 20,000
// episodes under 1,500 shows, laid out the ways libraries are (show folders
// with season folders, shows straight in their folder, a few loose download
// folders holding several shows), with and without show names and TheTVDB
// ids. Three figures: the floor (every path filed under a key once), the
// resolver alone, and the whole grouping of a new episode list (raw names,
// the resolver, codec and HDR values, the shows' episode lists) with the
// display names over it.
#include "app/browse/tvshows/show_grouping.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace vlx::show_grouping_bench {
namespace {

constexpr int kShows = 1500;
constexpr int kEpisodes = 20000;

EpisodeList library() {
    static const char* codecs[] = {"h264", "hevc", "av1", ""};
    static const char* hdr[] = {"None", "HDR10", "Dolby Vision", ""};
    auto list = std::make_shared<std::vector<LibraryEpisode>>();
    list->reserve(kEpisodes);
    for (int i = 0; i < kEpisodes; ++i) {
        const int show = (i * 7919) % kShows;
        const int season = i % 5;
        LibraryEpisode e;
        e.id = i + 1;
        const QString name = QStringLiteral("Show Number %1").arg(show);
        QString folder = QStringLiteral("/media/tv/%1").arg(name);
        if (show % 10 == 3)
            folder = QStringLiteral("/media/downloads/batch %1").arg(show % 40);
        else if (show % 3 != 0)
            folder += QStringLiteral("/Season %1").arg(season);
        e.fileName = QStringLiteral("%1.S%2E%3.mkv").arg(name).arg(season).arg(i);
        e.filePath = folder + u'/' + e.fileName;
        // Every seventh file carries no name, every eleventh another spelling.
        if (i % 7 != 0) e.showName = i % 11 == 0 ? name.toLower().replace(u' ', u'.') : name;
        if (show % 2 == 0 && i % 5 != 0) e.seriesTvdbId = 70000 + show;
        e.season = season;
        e.episode = i;
        e.videoCodec = QString::fromLatin1(codecs[i % 4]);
        e.hdrFormat = QString::fromLatin1(hdr[i % 4]);
        list->push_back(std::move(e));
    }
    return list;
}

// The floor any grouping pays: one pass that files every path under a key.
void BM_ShowGroupingFloor(benchmark::State& run) {
    const EpisodeList episodes = library();
    for (auto _ : run) {
        QHash<QString, QString> keyOfPath;
        keyOfPath.reserve(static_cast<qsizetype>(episodes->size()));
        for (const LibraryEpisode& e : *episodes) keyOfPath.insert(e.filePath, e.fileName);
        benchmark::DoNotOptimize(keyOfPath.size());
    }
}
BENCHMARK(BM_ShowGroupingFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ShowGroupsResolver(benchmark::State& run) {
    const EpisodeList episodes = library();
    std::vector<ShowGroupInput> inputs;
    for (const LibraryEpisode& e : *episodes) inputs.push_back({e.filePath, rawShowNameOf(e), e.seriesTvdbId});
    for (auto _ : run) {
        const ShowGroups groups = resolveShowGroups(inputs);
        benchmark::DoNotOptimize(groups.nameOfKey.size());
    }
}
BENCHMARK(BM_ShowGroupsResolver)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ShowGroupingOfANewList(benchmark::State& run) {
    QHash<qint64, QString> seriesNames;
    for (int show = 0; show < kShows; show += 2)
        seriesNames.insert(70000 + show, QStringLiteral("Series %1").arg(show));
    std::size_t shows = 0;
    for (auto _ : run) {
        run.PauseTiming();
        const EpisodeList episodes = library();
        run.ResumeTiming();
        const ShowGrouping grouping = groupEpisodesByShow(episodes);
        const QHash<QString, QString> names = showDisplayNames(grouping, seriesNames);
        benchmark::DoNotOptimize(names.size());
        shows = grouping.showKeys.size();
    }
    run.counters["shows"] = static_cast<double>(shows);
}
BENCHMARK(BM_ShowGroupingOfANewList)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

}  // namespace vlx::show_grouping_bench
