// How the statistics dashboard opens over a large library: 70,000 episodes
// of 700 shows and 30,000 films in a real encrypted library file, with a
// year of daily size records. The view is made and shown offscreen the way
// the home shell makes it (it opens on the Overview page), with the
// statistics cache file absent (computed from the database) or present
// (read from the file). Figures, in milliseconds from just before the view
// is made:
//   first_paint  the first paint of the view with the summary's figures (not
//                the loading ring);
//   settled      the first paint after the figures and both row lists are in;
//   largest_gap  the longest the UI thread went without a turn of its event
//                loop until settled (making the view counts as one turn);
// then, on the settled view, in milliseconds from the call to its paint:
//   switch       a click on another page's tab (the page of the first arg);
//   redraw       one more drawing of the page over the same figures and
//                lists, as a change that alters nothing on screen asks for.
#include "app/core/background_work_gate.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/library/scan/track_inventory.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "app/views/dashboard/stats/stats_summary_refresher.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/ui/dashboard/stats_dashboard_view.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace vlx::dashboard_bench {
namespace {

constexpr int kShows = 700;
constexpr int kEpisodesPerShow = 100;
constexpr int kFilms = 30000;
constexpr int kSnapshotDays = 365;
// A run that has not settled by then is reported as an error, not waited for.
constexpr int kRunLimitMs = 120000;

const char* const kVideoCodecs[] = {"hevc", "h264", "h264", "av1", "mpeg4", "vp9"};
const char* const kResolutions[] = {"1080p", "1080p", "720p", "4K", "480p", "1080p", "4K"};
const char* const kAudioCodecs[] = {"aac", "ac3", "eac3", "dts", "truehd", "aac", "opus"};
const int kChannels[] = {2, 6, 2, 8, 6, 2};
const char* const kHdrFormats[] = {"HDR10", "Dolby Vision", "HDR10+", "HLG"};
const char* const kIntegrity[] = {"OK", "OK", "OK", "Unknown", "OK", "HashMismatch", "OK", "StructuralError"};
const char* const kVerdicts[] = {"good", "good", "overCompressed", "largerThanNeeded", "unknown"};
const char* const kMatches[] = {"Matched", "Matched", "Matched", "Unknown", "Unmatched", "Mismatch"};
const char* const kLanguages[] = {"eng", "fre", "ger", "spa", "jpn"};

template <class Row>
void fillMedia(Row& row, int i, const QDateTime& now) {
    row.extension = i % 9 == 0 ? QStringLiteral("mp4") : QStringLiteral("mkv");
    row.resolution = i % 41 == 0
                         ? std::nullopt
                         : std::optional<QString>(QString::fromLatin1(kResolutions[i % std::size(kResolutions)]));
    row.videoCodec = i % 53 == 0
                         ? std::nullopt
                         : std::optional<QString>(QString::fromLatin1(kVideoCodecs[i % std::size(kVideoCodecs)]));
    row.audioCodec = QString::fromLatin1(kAudioCodecs[(i / 3) % std::size(kAudioCodecs)]);
    row.audioChannels = kChannels[(i / 5) % std::size(kChannels)];
    row.isHdr = i % 7 == 0;
    if (row.isHdr) row.hdrFormat = QString::fromLatin1(kHdrFormats[(i / 7) % std::size(kHdrFormats)]);
    row.bitrateKbps = 1500 + (i * 37) % 25000;
    row.frameRate = i % 4 == 0 ? 25.0 : 23.976;
    row.hasSubtitle = i % 5 < 3;
    if (row.hasSubtitle) row.subtitleLanguage = QString::fromLatin1(kLanguages[i % std::size(kLanguages)]);
    row.matchStatus = QString::fromLatin1(kMatches[(i / 11) % std::size(kMatches)]);
    row.matchConfidence = (i * 13) % 101;
    row.integrityStatus = QString::fromLatin1(kIntegrity[(i / 2) % std::size(kIntegrity)]);
    if (row.integrityStatus != QLatin1String("Unknown")) row.integrityCheckedAt = now.addDays(-(i % 90));
    row.qualityVerdict = QString::fromLatin1(kVerdicts[(i / 4) % std::size(kVerdicts)]);
    row.qualityScore = (i % 100) / 10.0;
    // Added over the last six years; most files also know their own dates.
    const QDateTime added = now.addSecs(-static_cast<qint64>((i * 7919LL) % (6 * 365 * 86400LL)));
    row.addedAt = added;
    if (i % 6 != 0) {
        row.fileCreatedAt = added.addDays(-(i % 400));
        row.fileModifiedAt = added.addDays(-(i % 30));
    }
    row.fileDataCheckedAt = added;
    row.isMissing = i % 97 == 0;
    if (row.isMissing && i % 2 == 0) row.removalDueAt = now.addDays(1 + i % 14);
    TrackInventory tracks;
    tracks.push_back({1, QStringLiteral("audio"), *row.audioCodec, QStringLiteral("eng"), std::nullopt,
                      *row.audioChannels, true, false, 640000});
    if (i % 3 == 0)
        tracks.push_back({2, QStringLiteral("audio"), QStringLiteral("aac"), QStringLiteral("jpn"),
                          QStringLiteral("Commentary"), 2, false, false, 128000});
    if (row.hasSubtitle)
        tracks.push_back({3, QStringLiteral("subtitle"), QStringLiteral("subrip"), *row.subtitleLanguage, std::nullopt,
                          std::nullopt, false, i % 10 == 0, std::nullopt});
    row.tracksJson = encodeTrackInventory(tracks);
}

std::vector<ColumnCells> episodeRows(const QDateTime& now) {
    std::vector<ColumnCells> rows;
    rows.reserve(static_cast<size_t>(kShows) * kEpisodesPerShow);
    for (int show = 0; show < kShows; ++show) {
        const QString name = QStringLiteral("Show Number %1").arg(show + 1);
        for (int n = 0; n < kEpisodesPerShow; ++n) {
            const int i = show * kEpisodesPerShow + n;
            const int season = 1 + n / 20;
            const int episode = 1 + n % 20;
            LibraryEpisode row;
            row.showName = name;
            row.season = season;
            row.episode = episode;
            row.episodeTitle = QStringLiteral("Chapter %1").arg(episode);
            row.fileName = QStringLiteral("%1 - S%2E%3.mkv")
                               .arg(name)
                               .arg(season, 2, 10, QLatin1Char('0'))
                               .arg(episode, 2, 10, QLatin1Char('0'));
            row.filePath = QStringLiteral("/media/tv/%1/Season %2/").arg(name).arg(season) + row.fileName;
            row.seriesTmdbId = show % 10 == 9 ? std::nullopt : std::optional<qint64>(1000 + show);
            row.fileSize = 250'000'000LL + (i * 104729LL) % 3'500'000'000LL;
            fillMedia(row, i, now);
            rows.push_back(LibraryEpisodes::cells(LibraryEpisodes::asCompanion(row)));
        }
    }
    return rows;
}

std::vector<ColumnCells> filmRows(const QDateTime& now) {
    std::vector<ColumnCells> rows;
    rows.reserve(kFilms);
    for (int i = 0; i < kFilms; ++i) {
        LibraryMovie row;
        row.title = QStringLiteral("The Film Number %1").arg(i + 1);
        row.year = QString::number(1950 + i % 76);
        row.fileName = *row.title + QStringLiteral(" (") + *row.year + QStringLiteral(").mkv");
        row.filePath = QStringLiteral("/media/films/%1/").arg(i % 500) + row.fileName;
        row.tmdbId = i % 8 == 0 ? std::nullopt : std::optional<qint64>(500000 + i);
        row.runtimeMinutes = 80 + i % 100;
        row.genresJson = i % 2 ? QStringLiteral("[\"Drama\"]") : QStringLiteral("[\"Action\", \"Thriller\"]");
        // One film in fifty is a remux over 10 GiB.
        row.fileSize = i % 50 == 0 ? 12'000'000'000LL + (i * 7LL) % 40'000'000'000LL
                                   : 700'000'000LL + (i * 1299709LL) % 9'000'000'000LL;
        fillMedia(row, i + 3, now);
        rows.push_back(LibraryMovies::cells(LibraryMovies::asCompanion(row)));
    }
    return rows;
}

std::vector<ColumnCells> snapshotRows(const QDateTime& now) {
    std::vector<ColumnCells> rows;
    for (int day = kSnapshotDays; day >= 1; --day) {
        StatsSnapshot row;
        row.date = now.addDays(-day);
        const int grown = kSnapshotDays - day;
        row.tvFileCount = 40000 + grown * 80;
        row.movieFileCount = 20000 + grown * 27;
        row.tvTotalSizeBytes = row.tvFileCount * 1'900'000'000LL;
        row.movieTotalSizeBytes = row.movieFileCount * 5'200'000'000LL;
        rows.push_back(StatsSnapshots::cells(StatsSnapshots::asCompanion(row)));
    }
    return rows;
}

// The library file, filled once per process.
struct BenchLibrary {
    QTemporaryDir dir;
    QString appData;
    std::shared_ptr<LibraryDatabase> database;
    QString error;
};

BenchLibrary& benchLibrary() {
    static BenchLibrary* library = [] {
        auto* made = new BenchLibrary;
        made->appData = made->dir.filePath(QStringLiteral("appdata"));
        made->database = bench::openBenchDatabase(made->appData, 'd');
        const QDateTime now = QDateTime::currentDateTime();
        const auto episodes = episodeRows(now);
        const auto films = filmRows(now);
        const auto snapshots = snapshotRows(now);
        const auto saved = made->database->run([&](DbSession& session) {
            return session.transaction([&]() -> DbResult<void> {
                if (auto done = saveRowsBatch(session, LibraryEpisodes::definition(), episodes, InsertMode::OrIgnore);
                    !done)
                    return done;
                if (auto done = saveRowsBatch(session, LibraryMovies::definition(), films, InsertMode::OrIgnore); !done)
                    return done;
                return saveRowsBatch(session, StatsSnapshots::definition(), snapshots, InsertMode::Plain);
            });
        });
        if (!saved) made->error = saved.error().message;
        return made;
    }();
    return *library;
}

// The dashboard needs a widget application; the offscreen platform lets it
// run without a display.
QApplication* widgetApplication() {
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vlx_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Watches the UI thread from the moment the view is made: every turn of the
// event loop (a 0 ms timer) and every paint of the view or a widget in it.
class OpeningWatch : public QObject {
public:
    OpeningWatch() {
        clock_.start();
        turn_.setInterval(0);
        QObject::connect(&turn_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (!settled_) largestGap_ = std::max(largestGap_, now - lastTurn_);
            lastTurn_ = now;
        });
        turn_.start();
        qApp->installEventFilter(this);
    }
    ~OpeningWatch() override { qApp->removeEventFilter(this); }

    // From now on a paint after a drawing with the summary's figures counts.
    void follow(StatsDashboardView* view, StatsSummaryState* summary) {
        view_ = view;
        summary_ = summary;
        QObject::connect(view, &StatsDashboardView::redrawn, this, [this] { noteDrawing(); });
        noteDrawing();
    }
    double firstPaintMs() const { return static_cast<double>(firstPaint_) / 1e6; }
    double settledMs() const { return static_cast<double>(settledAt_) / 1e6; }
    double largestGapMs() const { return static_cast<double>(largestGap_) / 1e6; }
    bool settled() const { return settled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !figuresDrawn_ || settled_) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || (widget != view_ && !view_->isAncestorOf(widget))) return false;
        const qint64 now = clock_.nsecsElapsed();
        if (firstPaint_ < 0) firstPaint_ = now;
        if (rowsDrawn_) {
            settledAt_ = now;
            largestGap_ = std::max(largestGap_, now - lastTurn_);
            settled_ = true;
        }
        return false;
    }

private:
    // Whether the view's last drawing shows the summary's figures, and the
    // row lists too (each drawing ends with `redrawn`).
    void noteDrawing() {
        figuresDrawn_ = summary_->value().has_value();
        rowsDrawn_ = figuresDrawn_ && !view_->episodeRows()->empty() && !view_->filmRows()->empty();
    }

    QElapsedTimer clock_;
    QTimer turn_;
    qint64 lastTurn_ = 0;
    qint64 largestGap_ = 0;
    qint64 firstPaint_ = -1;
    qint64 settledAt_ = -1;
    bool settled_ = false;
    bool figuresDrawn_ = false;
    bool rowsDrawn_ = false;
    StatsDashboardView* view_ = nullptr;
    StatsSummaryState* summary_ = nullptr;
};

// Runs the event loop until `done` or `limitMs` passed; whether `done`.
bool spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

enum class Cache { Cold, Warm };

// Asks `view` for a drawing through `ask`, then runs the event loop until
// that drawing is done and painted; the milliseconds it took, or none when
// it did not draw within the time limit.
std::optional<double> timedDrawing(StatsDashboardView& view, const std::function<void()>& ask) {
    bool redrawn = false;
    const auto connection = QObject::connect(&view, &StatsDashboardView::redrawn, &view, [&] { redrawn = true; });
    QElapsedTimer took;
    took.start();
    ask();
    const bool drawn = spinUntil([&] { return redrawn; }, kRunLimitMs);
    QObject::disconnect(connection);
    if (!drawn) return std::nullopt;
    // The new drawing's layout and paint.
    QCoreApplication::processEvents();
    return static_cast<double>(took.nsecsElapsed()) / 1e6;
}

// args: the built-in page to switch to once the Overview has settled (0
// stays on the Overview), then 0 for a cold statistics cache, 1 for a warm one.
void BM_DashboardOpen(benchmark::State& run) {
    if (widgetApplication() == nullptr) {
        run.SkipWithError("another benchmark made a non-widget application; run with --benchmark_filter=Dashboard");
        return;
    }
    BenchLibrary& library = benchLibrary();
    if (!library.error.isEmpty()) {
        run.SkipWithError(library.error.toStdString().c_str());
        return;
    }
    const std::vector<DashboardPage> pages = builtInPages();
    const DashboardPage& page = pages.at(static_cast<size_t>(run.range(0)));
    const Cache cache = run.range(1) == 0 ? Cache::Cold : Cache::Warm;
    const QString label = (run.range(0) == 0 ? page.name : QStringLiteral("Overview, then ") + page.name) +
                          (cache == Cache::Cold ? QStringLiteral(", cold cache") : QStringLiteral(", warm cache"));
    run.SetLabel(label.toStdString());
    const QString cacheFile = QDir(library.appData).filePath(QStringLiteral("stats_cache.json"));
    BackgroundWorkGate gate;
    double firstPaint = 0, settled = 0, largestGap = 0, redraw = 0, worstGap = 0, pageSwitch = 0;
    for (auto _ : run) {
        run.PauseTiming();
        QTemporaryDir settingsDir;
        SettingsStore settings(settingsDir.filePath(QStringLiteral("settings.json")));
        StatsSummaryRefresher refresher([&library] { return library.database; }, SystemClock::instance(),
                                        library.appData);
        if (cache == Cache::Cold) {
            QFile::remove(cacheFile);
        } else if (!QFile::exists(cacheFile)) {
            QFuture<StatsComputation> computed = refresher.refresh();
            computed.waitForFinished();
        }
        StatsSummaryState summary(refresher);
        StatsSnapshotsState snapshots([&library] { return library.database; });
        DashboardServices services;
        services.database = library.database;
        services.settings = &settings;
        services.clock = &SystemClock::instance();
        services.gate = &gate;
        services.appDataFolder = library.appData;
        services.summary = &summary;
        services.snapshots = &snapshots;
        run.ResumeTiming();

        OpeningWatch watch;
        auto view = std::make_unique<StatsDashboardView>(std::move(services));
        watch.follow(view.get(), &summary);
        view->resize(1280, 900);
        view->show();
        if (!spinUntil([&] { return watch.settled(); }, kRunLimitMs)) {
            run.SkipWithError("the dashboard did not settle within the time limit");
            break;
        }
        run.PauseTiming();
        if (page.id != view->activePageId()) {
            const auto switched = timedDrawing(*view, [&] { view->selectDashboardPage(page.id); });
            if (!switched) {
                run.SkipWithError("the dashboard did not switch pages within the time limit");
                break;
            }
            pageSwitch += *switched;
        }
        const auto again = timedDrawing(*view, [&] { view->showPages(view->pages(), view->activePageId()); });
        if (!again) {
            run.SkipWithError("the dashboard did not draw again within the time limit");
            break;
        }
        redraw += *again;
        firstPaint += watch.firstPaintMs();
        settled += watch.settledMs();
        largestGap += watch.largestGapMs();
        worstGap = std::max(worstGap, watch.largestGapMs());
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        run.ResumeTiming();
    }
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(run.iterations(), 1));
    run.counters["first_paint_ms"] = firstPaint / runs;
    run.counters["settled_ms"] = settled / runs;
    run.counters["largest_gap_ms"] = largestGap / runs;
    run.counters["worst_gap_ms"] = worstGap;
    run.counters["redraw_ms"] = redraw / runs;
    if (run.range(0) != 0) run.counters["switch_ms"] = pageSwitch / runs;
}
BENCHMARK(BM_DashboardOpen)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 1})
    ->ArgNames({"page", "warm"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

}  // namespace vlx::dashboard_bench
