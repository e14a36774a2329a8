// How the Movies page keeps up with a large library: 20,000 films with
// genres, codecs, match states and a tenth of them duplicates. The figures:
// a rebuild after the film list changed, as the page runs it (the entries,
// options and counts shaped on a background thread, then the state's visible
// list and the films model, proxy and list rows swapped in on the UI thread),
// and its two halves alone; one search keystroke (the filter test and the
// views' models); and the memory that 1,000 loaded posters hold.
#include "app/browse/movies/movie_roles.h"
#include "app/browse/movies/movies_page_rebuild.h"
#include "app/browse/movies/movies_page_state.h"
#include "app/browse/ui/movies/movies_list_model.h"
#include "app/browse/ui/movies/movies_proxy_model.h"
#include "app/browse/ui/movies/movies_rows_model.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace vlx::movies_page_bench {
namespace {

constexpr int kFilms = 20000;

std::shared_ptr<const std::vector<LibraryMovie>> library(int films) {
    static const char* genres[] = {"[\"Drama\"]", "[\"Comedy\", \"Drama\"]", "[\"Action\"]", "[]",
                                   "[\"Science Fiction\", \"Thriller\"]"};
    static const char* codecs[] = {"h264", "hevc", "av1"};
    static const char* statuses[] = {"Matched", "Unknown", "Unmatched", "Mismatch"};
    auto list = std::make_shared<std::vector<LibraryMovie>>();
    list->reserve(static_cast<size_t>(films));
    for (int i = 0; i < films; ++i) {
        LibraryMovie movie;
        movie.id = i + 1;
        movie.title = QStringLiteral("The Film Number %1 Returns").arg((i * 7919) % films);
        movie.fileName = *movie.title + QStringLiteral(".mkv");
        movie.filePath = QStringLiteral("/media/films/%1/").arg(i % 500) + movie.fileName;
        movie.genresJson = QString::fromLatin1(genres[i % 5]);
        movie.videoCodec = QString::fromLatin1(codecs[i % 3]);
        movie.resolution = i % 2 ? QStringLiteral("1080p") : QStringLiteral("4K");
        movie.matchStatus = QString::fromLatin1(statuses[i % 4]);
        movie.tmdbId = i % 3 ? std::optional<qint64>(i) : std::nullopt;
        movie.matchConfidence = i % 100;
        movie.posterUrl = QStringLiteral("https://art.example/%1.jpg").arg(i);
        list->push_back(movie);
    }
    return list;
}

// The page's state with the films model, the card proxy and the list rows over it.
struct Page {
    MoviesPageState state;
    MoviesListModel films;
    MoviesProxyModel cards;
    MoviesRowsModel rows;

    explicit Page(MoviePosterLoader posters = {})
        : films(state, std::move(posters)), cards(state, films), rows(state, films, MoviesRowsModel::listRows(state)) {}
};

DuplicatesIndex everyTenthFilm(const std::vector<LibraryMovie>& films) {
    DuplicatesIndex duplicates;
    for (size_t i = 0; i < films.size(); i += 10) duplicates.insert(films[i].filePath, 2);
    return duplicates;
}

// The floor of the shaping: every entry holds a copy of its film's row.
void BM_MoviesListCopy(benchmark::State& run) {
    const auto films = library(kFilms);
    for (auto _ : run) {
        std::vector<LibraryMovie> copy = *films;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_MoviesListCopy)->Unit(benchmark::kMillisecond)->Iterations(10);

// The page's background half: the entries, options and counts in title order.
void BM_MoviesShape(benchmark::State& run) {
    const auto films = library(kFilms);
    for (auto _ : run) {
        MovieEntries shaped = shapeMovieEntries(*films, {});
        benchmark::DoNotOptimize(shaped.entries.data());
    }
}
BENCHMARK(BM_MoviesShape)->Unit(benchmark::kMillisecond)->Iterations(10);

// The UI thread's half: the shaped films swapped in, the filter test, and the
// films model, card proxy and list rows reset over them.
void BM_MoviesSwap(benchmark::State& run) {
    bench::application();
    Page page;
    const auto films = library(kFilms);
    page.films.setDuplicates(everyTenthFilm(*films));
    for (auto _ : run) {
        run.PauseTiming();
        MovieEntries shaped = shapeMovieEntries(*films, {});
        run.ResumeTiming();
        page.state.setEntries(std::move(shaped));
        benchmark::DoNotOptimize(page.cards.rowCount());
    }
    run.counters["visible"] = static_cast<double>(page.state.visible().size());
}
BENCHMARK(BM_MoviesSwap)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole rebuild as the page runs it: a new film list handed to the
// rebuild until its films are in the models, while a 1 ms timer on the UI
// thread's event loop measures how long the loop was kept from its work.
void BM_MoviesRebuild(benchmark::State& run) {
    bench::application();
    Page page;
    QThreadPool background;
    MoviesPageRebuild rebuild(page.state, [&background](std::function<void(std::stop_token)> work) {
        background.start([work = std::move(work)] { work({}); });
    });
    const auto films = library(kFilms);
    page.films.setDuplicates(everyTenthFilm(*films));
    qint64 largestGapMs = 0;
    for (auto _ : run) {
        run.PauseTiming();
        std::vector<LibraryMovie> list = *films;
        QEventLoop loop;
        QObject::connect(&page.state, &MoviesPageState::entriesChanged, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { largestGapMs = std::max(largestGapMs, sinceTick.restart()); });
        run.ResumeTiming();
        sinceTick.start();
        ticker.start();
        rebuild.setMovies(std::move(list));
        loop.exec();
        largestGapMs = std::max(largestGapMs, sinceTick.elapsed());
        benchmark::DoNotOptimize(page.cards.rowCount());
    }
    run.counters["visible"] = static_cast<double>(page.state.visible().size());
    run.counters["largest_ui_gap_ms"] = static_cast<double>(largestGapMs);
}
BENCHMARK(BM_MoviesRebuild)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_MoviesKeystroke(benchmark::State& run) {
    bench::application();
    Page page;
    page.state.setEntries(shapeMovieEntries(*library(kFilms), {}));
    const QString typed[] = {QStringLiteral("n"), QStringLiteral("nu"), QStringLiteral("num"),
                             QStringLiteral("numb"), QStringLiteral("number 1"), QString()};
    size_t next = 0;
    for (auto _ : run) {
        page.state.setSearchText(typed[next++ % std::size(typed)]);
        benchmark::DoNotOptimize(page.cards.rowCount());
    }
}
BENCHMARK(BM_MoviesKeystroke)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_MoviesThousandPosters(benchmark::State& run) {
    QCoreApplication& app = bench::application();
    for (auto _ : run) {
        const double before = bench::peakMemoryMiB();
        // A poster as the page keeps it: decoded, at most 220 × 330.
        Page page([](const QString&) {
            QImage poster(220, 330, QImage::Format_RGB32);
            poster.fill(Qt::darkGray);
            return QtFuture::makeReadyFuture(poster);
        });
        page.state.setEntries(shapeMovieEntries(*library(kFilms), {}));
        for (int row = 0; row < 1000; ++row) (void)page.cards.index(row, 0).data(movie_roles::Poster);
        while (page.films.postersLoading() > 0) app.processEvents();
        run.counters["posters"] = page.films.postersHeld();
        run.counters["peak_rss_MiB"] = bench::peakMemoryMiB();
        run.counters["growth_MiB"] = bench::peakMemoryMiB() - before;
    }
}
BENCHMARK(BM_MoviesThousandPosters)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace vlx::movies_page_bench
