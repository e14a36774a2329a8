// How fast the tiles of a folder of photos get their pictures: the first
// pass, which decodes each photo at a reduced size and writes its cached
// thumbnail, and the second, which draws from the cache, each in photos per
// second beside the floor of decoding the same photos at the same size
// without writing anything; and the largest gap of the UI thread's event
// loop while a grid of picture thumbnails fills (the tiles decode on a
// thread pool; the UI thread only takes the finished pictures).
#include "app/core/process_runner.h"
#include "app/media/photos/picture_caches.h"
#include "app/ui_kit/picture_thumbnail.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <memory>

namespace vlx::photo_bench {
namespace {

constexpr int kPhotos = 400;

// Noisy 1600 × 1200 photos of about 500 KB, each above the size from which
// a thumbnail is kept.
struct PhotoFolder {
    QTemporaryDir dir;
    QStringList photos;
    PhotoFolder() {
        const QString pattern = dir.filePath(QStringLiteral("IMG_%04d.jpg"));
        ProcessRequest request(
            QStringLiteral("/usr/bin/ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=size=1600x1200:rate=25,noise=alls=20:allf=t"), QStringLiteral("-frames:v"),
             QString::number(kPhotos), QStringLiteral("-q:v"), QStringLiteral("2"), pattern},
            std::chrono::minutes(5));
        (void)ProcessRunner().run(request);
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            photos << dir.filePath(name);
    }
};

PhotoFolder& folder() {
    static PhotoFolder generated;
    return generated;
}

// Six decodes at a time, as the tiles run them.
QThreadPool& tilePool() {
    static QThreadPool pool;
    pool.setMaxThreadCount(6);
    return pool;
}

void runOverFolder(benchmark::State& state, const std::function<bool(const QString&)>& work) {
    const QStringList& photos = folder().photos;
    if (photos.size() != kPhotos) {
        state.SkipWithError("the photos could not be generated");
        return;
    }
    std::atomic<int> failures = 0;
    for (auto _ : state) {
        QtConcurrent::blockingMap(&tilePool(), photos, [&](const QString& path) {
            if (!work(path)) ++failures;
        });
    }
    if (failures > 0) state.SkipWithError("some photos gave no picture");
    state.counters["photos_per_s"] =
        benchmark::Counter(double(photos.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PhotoDecodeFloor(benchmark::State& state) {
    runOverFolder(state, [](const QString& path) {
        QImageReader reader(path);
        reader.setScaledSize(thumbnailDecodeSize(reader.size()));
        return !reader.read().isNull();
    });
}
BENCHMARK(BM_PhotoDecodeFloor)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhotoThumbnailsFirstPass(benchmark::State& state) {
    QTemporaryDir cache;
    PictureCaches caches(cache.path());
    const auto make = [&](const QString& path) {
        const std::optional<QString> source = caches.tileSource(path);
        return source && *source != path;
    };
    runOverFolder(state, make);
}
BENCHMARK(BM_PhotoThumbnailsFirstPass)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_PhotoThumbnailsFromCache(benchmark::State& state) {
    QTemporaryDir cache;
    PictureCaches caches(cache.path());
    for (const QString& path : folder().photos) (void)caches.tileSource(path);
    runOverFolder(state, [&](const QString& path) {
        const std::optional<QString> source = caches.tileSource(path);
        if (!source) return false;
        QImageReader reader(*source);
        reader.setScaledSize(capShorterSide(reader.size(), 240));
        return !reader.read().isNull();
    });
}
BENCHMARK(BM_PhotoThumbnailsFromCache)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A grid of 400 picture thumbnails filling on a fresh cache: the largest gap
// between two turns of the UI thread's event loop (a 5 ms timer ticks while
// the pictures arrive) and the time until every tile shows its picture.
void BM_PhotoGridLargestUiGap(benchmark::State& state) {
    QApplication* app = bench::widgetApplication();
    if (app == nullptr || folder().photos.size() != kPhotos) {
        state.SkipWithError("needs a widget application and the generated photos");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir cache;
        PictureCaches caches(cache.path());
        thumbnailPictureHook().fill([&caches](const QString& path, int pixels, std::stop_token shown) {
            return caches.tilePicture(
                path, [pixels](const QString& source) { return decodeSquareThumbnail(source, pixels); }, shown);
        });
        QWidget grid;
        auto* layout = new QGridLayout(&grid);
        int shown = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kPhotos; ++i) {
            auto* tile = new PictureThumbnail(folder().photos[i], QIcon(), 120, &tilePool(), &grid);
            QObject::connect(tile, &PictureThumbnail::decoded, &grid, [&shown](bool ok) { shown += ok ? 1 : 0; });
            layout->addWidget(tile, i / 20, i % 20);
        }
        grid.show();
        qint64 last = clock.elapsed();
        qint64 largestGap = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &grid, [&] {
            const qint64 now = clock.elapsed();
            largestGap = std::max(largestGap, now - last);
            last = now;
        });
        tick.start(5);
        while (shown < kPhotos && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        tick.stop();
        state.counters["largest_ui_gap_ms"] = double(largestGap);
        state.counters["filled_ms"] = double(clock.elapsed());
        tilePool().waitForDone(60000);
        thumbnailPictureHook().clear();
        if (shown < kPhotos) state.SkipWithError("not every tile showed its picture within 2 minutes");
    }
}
BENCHMARK(BM_PhotoGridLargestUiGap)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace vlx::photo_bench
