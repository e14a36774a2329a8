// The Duplicates page offscreen over a real encrypted library and real files:
// a scan fills it with cards, the filters, sort and selection narrow the
// list, a failed scan keeps the list under an error bar, a card's delete
// reaches the controller, and names are never read as markup.
#include "app/trash/ui/duplicates/duplicates_page.h"

#include "app/trash/ui/duplicates/duplicate_pick_two_dialog.h"
#include "app/trash/ui/duplicates/duplicate_result_notice.h"

#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/trash/duplicates/duplicate_focus.h"
#include "app/trash/duplicates/duplicate_scan.h"
#include "app/trash/duplicates/duplicate_scan_cache.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "app/ui_kit/offered_action.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// An upper limit for the waits on background work; qWaitFor returns as soon as its condition
// holds.
constexpr int kWaitMs = 10000;

// Runs the page, its controller and the scan together on a temporary folder. SetUp stores four
// films and opens a page, a test starts a scan and waits for it, and the helpers then read the
// cards and labels that the page shows.
class DuplicatesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        audit = std::make_unique<AuditLog>(*database, SystemClock::instance());
        pool.setMaxThreadCount(2);
        // The library root is the folder that film() writes into, so the stored films lie under a
        // known root.
        ASSERT_TRUE(database->run([this](DbSession& session) {
            LibraryRootsCompanion root;
            root.path = QString(dir.path() + u"/Films"_s);
            root.type = StoredRootKind::fromText(u"Movies"_s);
            return insertCompanion<LibraryRoots>(session, root);
        }));
        // Two true copies of Heat, and two different files of Alien.
        heat = {film(1, u"Heat.mkv"_s, u"Heat"_s, "heat", u"h1"_s),
                film(2, u"old/Heat.mkv"_s, u"Heat"_s, "heat", u"h1"_s)};
        // The hashes differ, so the two Alien files match by title and year but not by content.
        // Their sizes are 11 and 22 bytes, which makes the second the larger one. The Heat files
        // share title, year and hash, so that group matches both ways.
        alien = {film(3, u"Alien.mkv"_s, u"Alien"_s, "alien-small", u"a1"_s),
                 film(4, u"Alien copy.mkv"_s, u"Alien"_s, "alien-much-bigger-copy", u"a2"_s)};

        makePage(true);
    }
    // The page over a controller with or without the app lock's check.
    void makePage(bool credentialCheck) {
        // The page was built over a reference to the controller, so it has to go first. On a
        // second call this also clears away the pair made by SetUp.
        page.reset();
        controller.reset();
        DuplicatesControllerServices services{*database, *settings, processing, cache, pool, {},
                                              {},        *audit,    storage,    {},    {}};
        // A text returned here is the scan's error, and std::nullopt means success. With failScan
        // set it returns before the real scan runs, so the database and the cache keep what the
        // last good scan left.
        services.scanPass = [this]() -> std::optional<QString> {
            if (failScan) return u"database is locked"_s;
            const auto scanned = runDuplicateScan(DuplicateScanParts{*database, *settings, cache, {}});
            if (!scanned) return scanned.error().message;
            return std::nullopt;
        };
        // Without this the function stays empty, which is how the controller learns that there is
        // no check to ask.
        if (credentialCheck)
            services.credentialAccepted = [](const QString& credential) { return credential == u"1234"_s; };
        controller = std::make_unique<DuplicatesController>(std::move(services));
        page = std::make_unique<DuplicatesPage>(
            *controller, [] { return 0; }, [] { return QDateTime::currentDateTime(); });
        page->resize(1100, 900);
        // The page must be on show, because isVisible() is false for any widget whose window is
        // hidden, and the helpers rely on it.
        page->show();
    }
    // The order matters: page before controller, then the pool is drained, and the database is
    // closed last, when no pool task can still be using it.
    void TearDown() override {
        page.reset();
        controller.reset();
        pool.waitForDone();
        (void)closeLibraryDatabase(database);
    }

    // Writes the file and stores its library row. The hash is the text passed in, not one worked
    // out from the content, so a test decides which files count as identical. The size is the real
    // one, and the year is the same for every film, which leaves the title to decide a match by
    // name.
    QString film(qint64 id, const QString& relativePath, const QString& title, const QByteArray& content,
                 const QString& hash) {
        const QString path = test::writeFile(dir.path() + u"/Films"_s, relativePath, content);
        const auto added = database->run([&](DbSession& session) {
            return session.execute(
                "INSERT INTO library_movies (id, file_path, file_name, extension, title, year, file_size, file_hash) "
                "VALUES (?, ?, ?, 'mkv', ?, '1995', ?, ?)",
                {id, path, path.section(u'/', -1), title, qint64(content.size()), hash});
        });
        // An ASSERT macro cannot be used in a function that returns a value, so a failed insert is
        // reported and the path still returned.
        EXPECT_TRUE(added.has_value());
        return path;
    }

    // Waits until the scan has ended, whether it worked or not. If the wait runs out, the
    // assertion leaves this helper only, and the test goes on.
    void scanAndWait() {
        const QFuture<void> done = controller->scan();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, kWaitMs));
    }

    // Gives nullptr when the page has no such child, so callers check the result before they rely
    // on it.
    template <class T>
    T* find(const QString& name) const {
        return page->findChild<T*>(name);
    }

    // Pending events run first, so that a rebuild or layout still in the queue counts. The answer
    // is also false for a widget that is missing or sits in a hidden parent.
    bool shown(const QString& name) const {
        QCoreApplication::processEvents();
        auto* widget = find<QWidget>(name);
        return widget && widget->isVisible();
    }

    // The group keys of the cards shown, top to bottom, once the layout has
    // placed the cards a rebuild made.
    QStringList cardKeys() const {
        QCoreApplication::processEvents();
        QStringList keys;
        QList<QWidget*> cards;
        // Hidden cards may still be children of the page, so they are left out.
        for (auto* card : page->findChildren<DuplicateGroupCard*>())
            if (card->isVisible()) cards.append(card);
        // findChildren follows the widget tree, not the screen, so the cards are put in order by
        // height. Their y values can be compared as long as the cards share one parent.
        std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        for (auto* card : cards) keys.append(static_cast<DuplicateGroupCard*>(card)->row().group.key);
        return keys;
    }

    // A missing label reads as empty text, so a comparison with the expected words fails instead
    // of crashing.
    QString text(const QString& name) const {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }

    void choose(const QString& box, int index) {
        auto* combo = find<QComboBox>(box);
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(index);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand to act out the choice.
        Q_EMIT combo->activated(index);
    }

    // Declared first and so destroyed last, after the objects that keep files in it.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AuditLog> audit;
    ProcessingCenter processing{{}};
    KnownProblemStorageHealth storage;
    // Lives outside the controller, so a controller made later by makePage works with the same
    // cache.
    DuplicateScanCache cache;
    QThreadPool pool;
    // Atomic because the scan pass may read it on a pool thread while the test sets it.
    std::atomic<bool> failScan = false;
    // Paths in the order stored: heat[0] is Heat.mkv and heat[1] is old/Heat.mkv.
    QStringList heat;
    // alien[0] is the 11-byte file and alien[1] the 22-byte one.
    QStringList alien;
    std::unique_ptr<DuplicatesController> controller;
    std::unique_ptr<DuplicatesPage> page;
};

TEST_F(DuplicatesPageTest, StartPanelBeforeAScanThenOneCardPerGroupWithTheirCounts) {
    // The saved scan is looked for first; there is none yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(u"dup-start-text"_s); }, kWaitMs));
    auto* start = find<QPushButton>(u"dup-start-scan"_s);
    ASSERT_TRUE(start);
    start->click();
    // Waiting for scanning to be false is not enough, since it may still be false right after the
    // click. The groups are there only once a scan has delivered them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->state().scanning && controller->state().groups; }, kWaitMs));

    const QString heatKey = u"hash:h1"_s;
    // Two groups are expected, so the key that is not Heat's must be Alien's. This avoids spelling
    // out how a key for a match by name is built.
    const QString alienKey = controller->state().groups->at(0).key == heatKey ? controller->state().groups->at(1).key
                                                                              : controller->state().groups->at(0).key;
    // Alien's copies differ in size, so its group wastes more and comes first.
    EXPECT_EQ(cardKeys(), (QStringList{alienKey, heatKey}));
    // Heat matches by name and by content and counts under "both" alone, and Alien counts under
    // naming. The content tile stays at 0, because no group matches by content only, and the total
    // is 1 + 1 + 0 = 2.
    EXPECT_EQ(text(u"dup-tile-both-count"_s), u"1"_s);
    EXPECT_EQ(text(u"dup-tile-naming-count"_s), u"1"_s);
    EXPECT_EQ(text(u"dup-tile-content-count"_s), u"0"_s);
    EXPECT_EQ(text(u"dup-tile-total-count"_s), u"2"_s);
    // The tile for this kind is not made at all when there is nothing to count, unlike the content
    // tile, which shows its 0.
    EXPECT_FALSE(find<QWidget>(u"dup-tile-match"_s));
    EXPECT_TRUE(shown(u"dup-reclaimable"_s));
    // The "Showing ..." line belongs to a narrowed list, and nothing is filtered yet.
    EXPECT_FALSE(shown(u"dup-showing"_s));
    EXPECT_EQ(text(u"dup-last-scan"_s), u"Last scan: just now"_s);
}

TEST_F(DuplicatesPageTest, RefillingTheOverviewLeavesNoOldTileBehind) {
    scanAndWait();
    auto* search = find<QLineEdit>(u"dup-search"_s);
    ASSERT_TRUE(search);
    // Two changes in a row, with no events handled in between, refill the overview twice before
    // any delayed clean-up can run.
    search->setText(u"heat"_s);
    search->clear();
    QCoreApplication::processEvents();
    for (const QString& tile : {u"dup-tile-content"_s, u"dup-tile-naming"_s, u"dup-tile-both"_s, u"dup-tile-total"_s}) {
        int visible = 0;
        // Counts the visible tiles of that name, since a replaced one may still be waiting to be
        // deleted.
        for (auto* frame : page->findChildren<QWidget*>(tile)) visible += frame->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1) << tile.toStdString();
    }
    // A tile that has lost its parent would be a window of its own, where searching the page
    // cannot find it, so the application's top-level windows are checked as well.
    QStringList strayWindows;
    for (auto* window : QApplication::topLevelWidgets())
        if (window != page.get() && window->isVisible()) strayWindows.append(window->objectName());
    EXPECT_EQ(strayWindows, QStringList{});
}

TEST_F(DuplicatesPageTest, AScanThatFindsNothingSaysSoOnOneWholeLine) {
    // The rows go but the files stay on disk, and the scan still finds nothing, because it works
    // from the library's rows.
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
    scanAndWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(u"dup-none-found"_s); }, kWaitMs));
    auto* none = find<QLabel>(u"dup-none-found"_s);
    EXPECT_EQ(none->text(), u"No duplicates found!"_s);
    // The label must be at least as wide as its text on one line; a narrower one would wrap or cut
    // it.
    EXPECT_GE(none->contentsRect().width(), none->fontMetrics().horizontalAdvance(none->text()));
    EXPECT_GE(none->contentsRect().height(), none->fontMetrics().height());
}

TEST_F(DuplicatesPageTest, TypeFilterSearchAndSortNarrowAndOrderTheCards) {
    scanAndWait();
    const QString heatKey = u"hash:h1"_s;
    ASSERT_EQ(cardKeys().size(), 2);
    // With the default sort the group that wastes more space comes first, and that is Alien.
    const QString alienKey = cardKeys().front();

    choose(u"dup-type-filter"_s, 3);  // "Both"
    EXPECT_EQ(cardKeys(), QStringList{heatKey});
    EXPECT_EQ(text(u"dup-showing"_s), u"Showing 1 of 2 groups"_s);
    choose(u"dup-type-filter"_s, 0);

    auto* search = find<QLineEdit>(u"dup-search"_s);
    ASSERT_TRUE(search);
    // The search ignores case and looks at file names: "COPY" finds "Alien copy.mkv". One matching
    // copy is enough to keep its whole group in the list.
    search->setText(u"COPY"_s);
    EXPECT_EQ(cardKeys(), QStringList{alienKey});
    search->clear();
    EXPECT_EQ(cardKeys().size(), 2);

    choose(u"dup-sort"_s, 1);  // "Title": Alien before Heat
    EXPECT_EQ(cardKeys(), (QStringList{alienKey, heatKey}));
    // The search must go on working while another sort is chosen.
    search->setText(u"heat"_s);
    EXPECT_EQ(cardKeys(), QStringList{heatKey});
}

TEST_F(DuplicatesPageTest, SelectionCountsShownGroupsAndARescanClearsIt) {
    scanAndWait();
    auto* tick = find<QCheckBox>(u"dup-select-hash:h1"_s);
    ASSERT_TRUE(tick);
    tick->click();
    EXPECT_EQ(text(u"dup-selection-text"_s), u"1 group selected"_s);
    EXPECT_EQ(page->selectedKeys(), QSet<QString>{u"hash:h1"_s});

    choose(u"dup-type-filter"_s, 2);  // "Naming" hides the selected group
    // Heat is still selected but hidden, and the text counts shown groups only, so it says that
    // none are selected.
    EXPECT_EQ(text(u"dup-selection-text"_s), u"No groups selected — actions apply to all shown"_s);
    auto* all = find<QCheckBox>(u"dup-select-all"_s);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->text(), u"Select all 1 groups shown"_s);
    all->click();
    EXPECT_EQ(all->text(), u"Clear selection"_s);
    // "Select all" ticked the one group shown, Alien, and left the hidden Heat selected, which
    // makes two keys.
    EXPECT_EQ(page->selectedKeys().size(), 2);

    find<QPushButton>(u"dup-rescan"_s)->click();
    // The selection is dropped at the click, without waiting for the new results, and must still
    // be empty when the scan has ended.
    EXPECT_TRUE(page->selectedKeys().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->state().scanning; }, kWaitMs));
    EXPECT_TRUE(page->selectedKeys().isEmpty());
}

TEST_F(DuplicatesPageTest, AFailedScanKeepsTheListUnderTheErrorBar) {
    scanAndWait();
    // The first scan has filled the list, so there is something to keep when the second one fails.
    failScan = true;
    scanAndWait();
    ASSERT_TRUE(shown(u"dup-error-bar"_s));
    auto* bar = find<QWidget>(u"dup-error-bar"_s);
    bool saysListKept = false;
    for (auto* label : bar->findChildren<QLabel*>())
        saysListKept |= label->text() == u"The list below is from the scan before. Press Rescan to try again."_s;
    EXPECT_TRUE(saysListKept);
    // Both groups from the first scan are still there.
    EXPECT_EQ(cardKeys().size(), 2);
}

TEST_F(DuplicatesPageTest, FocusShowsOnlyTheGroupsOfItsFilesUntilShowAll) {
    scanAndWait();
    DuplicateFocus requests;
    // One copy is named, yet the focus brings up the whole group that holds it.
    openDuplicatesFor(requests, u"Heat.mkv"_s, {heat[1]}, {});
    page->followFocusRequests(requests);
    EXPECT_EQ(cardKeys(), QStringList{u"hash:h1"_s});
    // Taken once: coming back to the page later does not focus again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests.request(); }, kWaitMs));
    ASSERT_TRUE(shown(u"dup-focus-bar"_s));
    // A focused list of at most five groups opens its cards.
    auto* card = page->findChild<DuplicateGroupCard*>(u"dup-card-hash:h1"_s);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isExpanded());

    // A request arriving while the page is shown replaces the focus.
    openDuplicatesFor(requests, u"Nothing.mkv"_s, {dir.path() + u"/elsewhere.mkv"_s}, {});
    EXPECT_TRUE(cardKeys().isEmpty());
    find<QPushButton>(u"dup-show-all"_s)->click();
    EXPECT_EQ(cardKeys().size(), 2);
    EXPECT_FALSE(shown(u"dup-focus-bar"_s));
}

TEST_F(DuplicatesPageTest, NamesHoldingMarkupAreShownAsWritten) {
    scanAndWait();
    const QString name = u"<b>Bold</b> <img src=x>.mkv"_s;
    DuplicateFocus requests;
    // The name in the request is display text; the path decides which group is shown, so a made-up
    // name can be used here.
    openDuplicatesFor(requests, name, {heat[1]}, {});
    page->followFocusRequests(requests);
    ASSERT_TRUE(shown(u"dup-focus-bar"_s));
    // Puts the same name into two more places that show it: a copy that was kept and a delete that
    // was not fully recorded.
    DuplicateDeleteResult result;
    result.trashed = 1;
    result.keptCopies.push_back({name, u"it is in use"_s});
    result.notFullyRecorded.push_back({name, u"the audit log is full"_s});
    showDuplicateDeleteResult(page.get(), result);
    QCoreApplication::processEvents();

    QStringList named;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->text().contains(u"<b>"_s)) continue;
        named << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    // Each expected text comes from a different place, so a place that failed to show the name is
    // noticed, and the loop above cannot have passed on an empty list.
    EXPECT_TRUE(named.contains(u"Showing the duplicates of "_s + name)) << named.join(u" | "_s).toStdString();
    EXPECT_TRUE(named.contains(u"Kept "_s + name + u":"_s)) << named.join(u" | "_s).toStdString();
    EXPECT_TRUE(named.contains(u"Not fully recorded: "_s + name)) << named.join(u" | "_s).toStdString();
}

TEST_F(DuplicatesPageTest, CompareOpensTwoCopiesAtOnceTheLargerFirst) {
    scanAndWait();
    QStringList compared;
    DuplicatesPageActions actions;
    actions.card.compare = [&compared](const DuplicateGroupMember& a, const DuplicateGroupMember& b) {
        compared = {a.path, b.path};
    };
    page->setActions(std::move(actions));
    // Called for its event handling, not its result, so that changes following setActions are done
    // before a card pointer is taken.
    cardKeys();
    DuplicateGroupCard* card = nullptr;
    for (auto* each : page->findChildren<DuplicateGroupCard*>())
        if (each->row().group.members.front().title == u"Alien"_s) card = each;
    ASSERT_TRUE(card);
    // The card is opened before its compare button is looked up and clicked.
    card->setExpanded(true);
    auto* compare = card->findChild<QPushButton*>(u"dup-compare-"_s + card->row().group.key);
    ASSERT_TRUE(compare);
    compare->click();
    // The members are passed larger first, 22 bytes before 11, though the smaller file was stored
    // first. With just two copies the click leads straight to the action.
    EXPECT_EQ(compared, (QStringList{alien[1], alien[0]}));
}

TEST_F(DuplicatesPageTest, ACardsDeleteHandsItsCopyToTheControllerAndTheFileGoes) {
    scanAndWait();
    DuplicatesPageActions actions;
    actions.card.deleteCopy = [this](const DuplicateGroupMember& copy, const DuplicateGroupRow& row) {
        // The group has two copies, so the one to keep is whichever is not being deleted.
        const DuplicateGroupMember& keep =
            row.group.members.front().path == copy.path ? row.group.members.back() : row.group.members.front();
        // The PIN is the one that the check set up in makePage accepts.
        controller->requestDelete({{copy, row.group, keep, {}}}, u"1234"_s);
    };
    page->setActions(std::move(actions));
    auto* card = page->findChild<DuplicateGroupCard*>(u"dup-card-hash:h1"_s);
    ASSERT_TRUE(card);
    card->setExpanded(true);
    auto* remove = page->findChild<QToolButton*>(u"dup-delete-"_s + heat[1]);
    ASSERT_TRUE(remove);
    remove->click();
    // deleting can still be false before the job has begun, so the wait also asks for the file to
    // be gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->state().deleting && !QFile::exists(heat[1]); }, kWaitMs));
    // The kept copy and the other group's files must survive.
    EXPECT_TRUE(QFile::exists(heat[0]));
    EXPECT_TRUE(QFile::exists(alien[0]));
    EXPECT_TRUE(QFile::exists(alien[1]));
}

// Without the app lock's check no delete can run: "Apply recommendations"
// and each copy's delete are shown disabled with the reason, and a request
// is refused as one that could not be checked, never as a wrong PIN.
TEST_F(DuplicatesPageTest, WithoutTheCredentialCheckDeletesAreOfferedDisabledWithTheReason) {
    // Replaces the page and controller that SetUp made with a pair that has no check.
    makePage(false);
    scanAndWait();
    DuplicatesPageActions actions;
    // A delete action is given, so the disabled buttons below cannot be put down to a missing one.
    actions.card.deleteCopy = [](const DuplicateGroupMember&, const DuplicateGroupRow&) {};
    page->setActions(std::move(actions));
    page->findChild<QCheckBox*>(u"dup-select-all"_s)->click();
    auto* apply = find<QPushButton>(u"dup-apply"_s);
    ASSERT_TRUE(apply);
    EXPECT_FALSE(apply->isEnabled());
    // The reason is added after the button's usual tooltip, so the end of the text is compared.
    EXPECT_TRUE(apply->toolTip().endsWith(u" — Not part of this build yet"_s)) << apply->toolTip().toStdString();
    auto* card = page->findChild<DuplicateGroupCard*>(u"dup-card-hash:h1"_s);
    ASSERT_TRUE(card);
    card->setExpanded(true);
    auto* remove = page->findChild<QToolButton*>(u"dup-delete-"_s + heat[1]);
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(OfferedAction::shownUnavailable(*remove));

    // The path is enough here, since the request is turned down before any file is touched.
    DuplicateDeleteJob job;
    job.copy.path = heat[1];
    // This PIN would pass where a check exists, so the refusal does not depend on what was typed.
    const QFuture<DuplicateDeleteResult> refused = controller->requestDelete({job}, u"1234"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.isFinished(); }, kWaitMs));
    EXPECT_FALSE(refused.result().wrongCredential);
    EXPECT_TRUE(refused.result().credentialCheckFailed);
    EXPECT_TRUE(QFile::exists(heat[1]));
}

TEST(DuplicatePickTwoDialog, StartsWithTheTwoLargestAndComparesOnlyTwo) {
    auto copy = [](const QString& path, std::optional<qint64> size) {
        DuplicateGroupMember member;
        member.path = path;
        member.fileName = path.section(u'/', -1);
        member.size = size;
        return member;
    };
    // The copies are given out of order, 2 GB, unknown, 4 GB, so the dialog has to pick the
    // largest by size. A copy of unknown size ranks below both.
    DuplicatePickTwoDialog dialog({copy(u"/m/two.mkv"_s, 2'000'000'000), copy(u"/m/none.mkv"_s, std::nullopt),
                                   copy(u"/m/four.mkv"_s, 4'000'000'000)});
    auto box = [&](const QString& path) { return dialog.findChild<QCheckBox*>(u"dup-pick-"_s + path); };
    auto* compare = dialog.findChild<QPushButton*>(u"dup-pick-compare"_s);
    ASSERT_TRUE(box(u"/m/four.mkv"_s) && box(u"/m/two.mkv"_s) && box(u"/m/none.mkv"_s) && compare);
    EXPECT_TRUE(box(u"/m/four.mkv"_s)->isChecked());
    EXPECT_TRUE(box(u"/m/two.mkv"_s)->isChecked());
    EXPECT_TRUE(compare->isEnabled());

    box(u"/m/none.mkv"_s)->click();  // unticks the 4 GB copy, ticked earliest
    EXPECT_FALSE(box(u"/m/four.mkv"_s)->isChecked());
    // Asserted, because the next lines index into the list.
    ASSERT_EQ(dialog.pickedCopies().size(), 2U);
    EXPECT_EQ(dialog.pickedCopies()[0].path, u"/m/two.mkv"_s);
    EXPECT_EQ(dialog.pickedCopies()[1].path, u"/m/none.mkv"_s);

    // Unticking leaves one copy ticked. That is no pair, so the button is disabled and
    // pickedCopies() gives nothing instead of the single copy.
    box(u"/m/two.mkv"_s)->click();
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_TRUE(dialog.pickedCopies().empty());
}

}  // namespace
}  // namespace vlx
