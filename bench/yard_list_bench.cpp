// How the Switching Yard's list keeps up with 5,000 items read from a real
// encrypted database: filling the list model from the stored rows, a click on
// a sort header, one search keystroke, and painting one screenful of rows
// offscreen (1280 x 720, rows 72 high).
#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/ui/list/yard_row_delegate.h"
#include "app/yard/yard_list_frame.h"
#include "bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>

#include <memory>

namespace vlx::yard_list_bench {
namespace {

constexpr int kItems = 5000;

// Painting needs a widget application; the other benchmarks reuse it.
QApplication* widgetApplication() {
    // Qt allows one application object per process, so one made earlier is reused; the cast gives
    // null if that one has no widget support.
    if (QCoreApplication::instance()) return qobject_cast<QApplication*>(QCoreApplication::instance());
    // Must be set before the constructor below, which loads the platform plugin; with it no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they have to live as long as it does,
    // hence the statics.
    static int argc = 1;
    static char name[] = "vlx_bench";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}
// Runs during static initialisation, so the application exists before main starts a benchmark.
QApplication* const application = widgetApplication();

// The first call writes the items, reads them back and keeps them; later calls return the same
// vector, which callers copy.
const std::vector<MediaItem>& storedItems() {
    static const std::vector<MediaItem> items = [] {
        static QTemporaryDir dir;
        auto database = bench::openBenchDatabase(dir.path(), 'y');
        static const YardStatus statuses[] = {YardStatus::Ready,    YardStatus::Review,   YardStatus::Pending,
                                              YardStatus::Error,    YardStatus::NoAction, YardStatus::Conflict,
                                              YardStatus::Duplicate};
        auto written = database->run([](DbSession& session) {
            return session.transaction([&]() -> DbResult<int> {
                for (int i = 0; i < kItems; ++i) {
                    MediaItem item;
                    // Item 1234 becomes s12e34 in batch34 with status index 2, Pending. Numbers
                    // aren't padded, so item 5 is s0e5; i / 100 with i % 100 keeps each name
                    // unique.
                    item.fileName = QStringLiteral("some.show.s%1e%2.1080p.web.mkv").arg(i / 100).arg(i % 100);
                    item.originalPath = QStringLiteral("/downloads/batch%1/").arg(i % 40) + item.fileName;
                    item.extension = QStringLiteral(".mkv");
                    item.type = YardItemType::Tv;
                    item.status = statuses[i % 7];
                    // One item in five has no new name. As 5 and 7 share no factor, these items
                    // are spread over all seven statuses.
                    if (i % 5 != 2) item.newName = QStringLiteral("Some Show - S%1E%2.mkv").arg(i / 100).arg(i % 100);
                    auto saved = saveMediaItem(session, item);
                    if (!saved) return tl::make_unexpected(saved.error());
                }
                return kItems;
            });
        });
        if (!written) qFatal("The benchmark's items could not be written");
        auto rows = database->run([](DbSession& session) { return selectWhere<MediaItems>(session); });
        if (!rows) qFatal("The benchmark's items could not be read");
        (void)closeLibraryDatabase(database);
        return *rows;
    }();
    return items;
}

// Nothing else turns the event loop during a benchmark, so posted work is run here and counts
// towards the caller's measured time.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_YardListFill(benchmark::State& run) {
    SwitchingYardState state;
    YardListModel model(state);
    for (auto _ : run) {
        run.PauseTiming();
        // Emptied with the clock stopped, so each timed fill starts from an empty list.
        state.setAllItems({});
        settle();
        // The copy, and on first use the building of the database, stay out of the timing; only
        // the move is measured.
        std::vector<MediaItem> items = storedItems();
        run.ResumeTiming();
        state.setAllItems(std::move(items));
        settle();
        benchmark::DoNotOptimize(model.rowCount());
    }
    run.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_YardListFill)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_YardListSortFlip(benchmark::State& run) {
    SwitchingYardState state;
    YardListModel model(state);
    state.setAllItems(storedItems());
    settle();
    for (auto _ : run) {
        // The current filter goes back in, so each click starts from the sort the previous one
        // left.
        state.setListFilter(sortedByHeader(state.listFilter(), QStringLiteral("newname")));
        settle();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_YardListSortFlip)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_YardListSearchKeystroke(benchmark::State& run) {
    SwitchingYardState state;
    YardListModel model(state);
    state.setAllItems(storedItems());
    settle();
    int keystroke = 0;
    for (auto _ : run) {
        YardListFilter filter = state.listFilter();
        // The text alternates so that each pass changes the filter: pass 0 searches "s1", pass 1
        // "s1e". The tenth pass ends on "s1e", which is what the rows counter reports.
        filter.search = (keystroke++ % 2) ? QStringLiteral("s1e") : QStringLiteral("s1");
        state.setListFilter(filter);
        settle();
        benchmark::DoNotOptimize(model.rowCount());
    }
    run.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_YardListSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_YardListPaintScreenful(benchmark::State& run) {
    SwitchingYardState state;
    QListView view;
    // The view owns the model and delegate as their parent. It is declared after the state, so it
    // and the model go first, while the state the model refers to still exists.
    auto* model = new YardListModel(state, &view);
    auto* delegate = new YardRowDelegate(&view);
    view.setModel(model);
    view.setItemDelegate(delegate);
    view.setUniformItemSizes(true);
    view.resize(1280, 720);
    state.setAllItems(storedItems());
    settle();
    // 720 / 72 gives 10 rows a screen, so page 3 starts at row 30; the modulo wraps back to the
    // top past the last row.
    int page = 0;
    for (auto _ : run) {
        // Each frame another screenful, as when the user pages down.
        view.scrollTo(model->index((page++ * 10) % model->rowCount()), QAbstractItemView::PositionAtTop);
        // grab() renders the view into a pixmap although it is never shown.
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_YardListPaintScreenful)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

}  // namespace vlx::yard_list_bench
