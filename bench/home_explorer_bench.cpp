// The Library Explorer's aggregation over 100,000 episode and film rows, and
// the Home media list over 20,000 photos: the first paint of the list (the
// visible items sorted, grouped by month and shown in a list view that is
// drawn once) and one filter change (a search keystroke: filtered, grouped
// and handed to the view again).
#include "app/home_media/explorer/explorer_aggregation.h"
#include "app/home_media/home_media_browsing.h"
#include "app/home_media/ui/home_media_model.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QPixmap>

namespace vlx::home_explorer_bench {
namespace {

constexpr int kExplorerRows = 100000;
constexpr int kPhotos = 20000;

// The rows are held as two vectors because aggregateExplorerRows takes episodes and films as
// separate arguments.
struct ExplorerLibrary {
    std::vector<DashboardEpisode> episodes;
    std::vector<DashboardFilm> films;
};

// The function-local static is filled on the first call and shared by every later run, so all
// arguments measure the same rows. Everything derives from the index, with no random source.
const ExplorerLibrary& explorerLibrary() {
    static const ExplorerLibrary library = [] {
        static const char* resolutions[] = {"2160p", "1080p", "720p", "480p", "1080i"};
        static const char* codecs[] = {"h264", "hevc", "av1", "mpeg2", "vp9"};
        ExplorerLibrary made;
        // Four in five indexes become episodes, so this reserves exactly the 80,000 needed; the
        // other 20,000 rows go to films.
        made.episodes.reserve(kExplorerRows * 4 / 5);
        for (int i = 0; i < kExplorerRows; ++i) {
            DashboardFileFacts facts;
            facts.fileName = QStringLiteral("File.%1.mkv").arg(i);
            facts.extension = i % 7 ? QStringLiteral(".mkv") : QStringLiteral(".mp4");
            // Resolution and codec share the index i % 5, which also picks films below. Films are
            // therefore all 2160p h264, and episodes take the other four pairs.
            facts.resolution = QString::fromLatin1(resolutions[i % 5]);
            facts.videoCodec = QString::fromLatin1(codecs[i % 5]);
            facts.fileSize = 500000000LL + (i % 1000) * 1000000LL;
            // Every tenth row has no bitrate. Multiples of ten are also multiples of five, so only
            // films lack one: row 10 has none, row 15 gets 2015.
            facts.bitrateKbps = i % 10 ? std::optional<qint64>(2000 + i % 8000) : std::nullopt;
            facts.addedAt = QDateTime(QDate(2015 + i % 10, 1 + i % 12, 1), QTime(12, 0));
            if (i % 5) {
                DashboardEpisode episode;
                static_cast<DashboardFileFacts&>(episode) = facts;
                episode.showName = QStringLiteral("Show %1").arg(i % 400);
                made.episodes.push_back(std::move(episode));
            } else {
                DashboardFilm film;
                static_cast<DashboardFileFacts&>(film) = facts;
                film.title = QStringLiteral("Film %1").arg(i);
                made.films.push_back(std::move(film));
            }
        }
        return made;
    }();
    return library;
}

void BM_ExplorerAggregation(benchmark::State& state) {
    // Fetched before the loop, so building the rows stays out of the measured time.
    const ExplorerLibrary& library = explorerLibrary();
    ExplorerSettings settings;
    settings.groupBy = state.range(0) == 0 ? QStringLiteral("resolution") : QStringLiteral("showName");
    settings.metric = state.range(0) == 0 ? QStringLiteral("count") : QStringLiteral("avgBitrate");
    // Argument 2 differs from argument 1 only by this search, so comparing the two shows what the
    // filter changes.
    if (state.range(0) == 2) settings.searchQuery = QStringLiteral("show 1");
    for (auto _ : state) benchmark::DoNotOptimize(aggregateExplorerRows(settings, library.episodes, library.films));
    state.SetLabel(state.range(0) == 0   ? "resolution, count"
                   : state.range(0) == 1 ? "show, avg bitrate (400 groups folded)"
                                         : "show, avg bitrate, name filter");
}
BENCHMARK(BM_ExplorerAggregation)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

const std::vector<LibraryMediaItem>& photos() {
    static const std::vector<LibraryMediaItem> rows = [] {
        std::vector<LibraryMediaItem> made;
        made.reserve(kPhotos);
        for (int i = 0; i < kPhotos; ++i) {
            LibraryMediaItem item;
            item.id = i + 1;
            // Padded to five digits, enough for the highest index, 19999: index 42 gives
            // IMG_00042.jpg in folder 42.
            item.fileName = QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
            item.filePath = QStringLiteral("/home/u/Pictures/%1/").arg(i % 200) + item.fileName;
            item.extension = QStringLiteral(".jpg");
            item.mediaType = QStringLiteral("Image");
            item.fileSize = 2000000 + i;
            // Days stop at 28, so the date is valid in February too. Year and month repeat
            // together every 60 rows, giving 60 distinct months, and the rows are not in date
            // order, so the sort has work to do.
            item.dateTaken = QDateTime(QDate(2010 + i % 15, 1 + i % 12, 1 + i % 28), QTime(10, 0));
            made.push_back(std::move(item));
        }
        return made;
    }();
    return rows;
}

// The page's path from rows to a drawn list: filter and sort, group, model, view.
struct PhotoList {
    // The view owns neither its model nor its delegate, so all three live here. Members are
    // destroyed in reverse order, so the model outlives the view.
    HomeMediaModel model;
    QListView view;
    HomeMediaDelegate delegate;

    PhotoList() {
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(1000, 700);
    }
    void show(const QString& search) {
        HomeMediaChoices choices{QStringLiteral("Image"), search, HomeMediaSort::date, false};
        std::vector<LibraryMediaItem> visible = visibleHomeMediaItems(photos(), choices);
        // Grouping reads the visible items, so it has to come before the next line moves them into
        // the model.
        std::vector<HomeMediaGroupSection> groups = groupHomeMediaItems(visible, HomeMediaGrouping::month);
        model.show(std::move(visible), std::move(groups), {}, false, QStringLiteral("Image"));
    }
};

void BM_HomeMediaFirstPaint(benchmark::State& state) {
    // A QListView needs a widget application, so this check comes before any PhotoList is made.
    // SkipWithError does not leave the function, hence the return.
    if (bench::widgetApplication() == nullptr) {
        state.SkipWithError("no widget application");
        return;
    }
    for (auto _ : state) {
        // A new list per iteration, so making and destroying the model, view and delegate count
        // towards the time.
        PhotoList list;
        list.show({});
        // The view is never shown on screen; grab renders it into a pixmap, which forces the
        // layout and paint to happen inside the measurement.
        benchmark::DoNotOptimize(list.view.grab());
    }
}
BENCHMARK(BM_HomeMediaFirstPaint)->Unit(benchmark::kMillisecond);

void BM_HomeMediaFilterChange(benchmark::State& state) {
    if (bench::widgetApplication() == nullptr) {
        state.SkipWithError("no widget application");
        return;
    }
    // One list serves all iterations and gets its first rows before the loop, so each iteration
    // replaces the contents of an existing view.
    PhotoList list;
    list.show({});
    const QStringList keystrokes = {QStringLiteral("i"), QStringLiteral("im"), QStringLiteral("img_1"),
                                    QStringLiteral("img_12"), QStringLiteral("")};
    int next = 0;
    for (auto _ : state) {
        // The index wraps round, so the sixth iteration starts again at the first search.
        list.show(keystrokes[next++ % keystrokes.size()]);
        benchmark::DoNotOptimize(list.view.grab());
    }
}
BENCHMARK(BM_HomeMediaFilterChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vlx::home_explorer_bench
