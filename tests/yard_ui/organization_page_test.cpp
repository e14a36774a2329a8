// The Organization page over a real library database, the real naming-check
// cache and ignore list: its tabs, the Naming list, the folder map and the
// guide to organising.
#include "app/yard/ui/organization/organization_page.h"
#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/catalog/ui/lazy_row_list.h"
#include "app/core/clock.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/naming/compliance/naming_compliance_service.h"
#include "app/ui_kit/elided_label.h"
#include "app/yard/folder_map/organization_tabs.h"
#include "app/yard/ui/folder_map/folder_map_view.h"
#include "app/yard/ui/organization/organization_tab_views.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"
#include "tests/track_record/library_file_rows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <list>
#include <thread>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Builds the page from one set of services and then checks what a person would see: button texts,
// rows, badges and the shown view. Tests put roots, file rows, cached check results and ignored
// paths in place first, then open the page, because it reads the cache after its first frame.
// Clicks travel through the callbacks in services(), which either reach the real stores or append
// to lists the tests compare. The fixture owns the tab choice and the check result, so both
// outlive a page. Reads finish later, so the tests wait for a visible result before they compare.
class OrganizationPageTest : public RenameUiTest {
protected:
    // The base runs first because the temporary folder, the settings and the database come from
    // it. The naming service gets a function for the database but the plain address of the state,
    // so the state has to live as long as the service.
    void SetUp() override {
        RenameUiTest::SetUp();
        appData = dir.filePath(u"appdata"_s);
        (void)database();
        compliance = std::make_unique<NamingComplianceService>(
            NamingComplianceParts{[this] { return database(); }, settings.get(), &state, appData});
        ignores = std::make_unique<FileNameIgnoreStore>(appData, clock);
        top = dir.filePath(u"lib"_s);
    }
    // The window goes first, so no page is left to start more work. Clearing the workers then asks
    // each thread to stop and joins it, which has to happen before the base takes down the
    // database those threads may still be reading.
    void TearDown() override {
        window.reset();
        workers.clear();  // joins
        RenameUiTest::TearDown();
    }

    // The values are matched to the fields by position, so a new or moved field needs the same
    // change here. The database and the state are the fixture's own; the lambdas hold the
    // fixture's address and must not be called after it is gone.
    OrganizationServices services() {
        return {
            *database(),
            state,
            [this](std::function<void(std::stop_token)> work) {
                // The wrapper takes a stop token, so std::jthread passes its own one in and the
                // destructor's stop request reaches the work. Each piece of work gets its own
                // thread, kept in the list until TearDown.
                workers.emplace_back([work = std::move(work)](std::stop_token stop) { work(stop); });
            },
            [this] {
                // A copy of the future is kept, so a test can tell both how often the page asked
                // and whether the read has ended.
                cacheReads.push_back(compliance->loadCachedComplianceIfEmpty());
                return cacheReads.back();
            },
            [this] { return ignores->load(); },
            [this](const QStringList& paths) { ignores->add(paths); },
            [this](const QStringList& paths) { ignores->remove(paths); },
            [this](QWidget*, const QString& folder, std::function<void()> afterwards) {
                // Stands in for the organising flow: it notes the folder and reports the end at
                // once, within the same call.
                organised << folder;
                afterwards();
            },
            [] {
                // A plain label takes the place of the real view. Tests recognise the tab by this
                // object name, since the type says nothing about it.
                auto* view = new QLabel(u"unreadable files"_s);
                view->setObjectName(u"file-integrity-view"_s);
                return view;
            },
            [this](const QString& page) {
                // The page name is noted before the answer is given, so a refused page still shows
                // up in the list. One name is answered with false, which lets the guide's test
                // cover both answers.
                opened << page;
                return page != u"Home media"_s;
            },
            [this](QWidget*, const QStringList& paths) { sentToYard << paths; },
        };
    }
    // Every page gets the same tab choice object. A test can therefore set the tab before opening,
    // or open a second page and find the tab left by the first.
    OrganizationPage* openPage() {
        auto* page = new OrganizationPage(services(), tabs);
        show(page);
        return page;
    }

    // The path is built under the fixture's library folder, so "tv" matches files added as
    // "tv/...". A failed assertion here ends only this helper; the test goes on with the failure
    // recorded.
    void addRoot(const QString& relative) {
        LibraryRoot root;
        root.path = top + u'/' + relative;
        root.type = StoredRootKind::fromText(u"Media"_s);
        ASSERT_TRUE(saveLibraryRoot(*database(), root).has_value());
    }
    // Both a file on disk and its database row are made. The "bad header" text goes into each row
    // whatever its status, but the tests see it shown only for the damaged file. EXPECT is used
    // since ASSERT cannot be used in a function that returns a value.
    QString addFile(const QString& relative, const QString& status = u"OK"_s) {
        const QString path = writeFile(top, relative, "video");
        EXPECT_TRUE(addLibraryFileRow(*database(), path, true, status, u"bad header"_s));
        return path;
    }
    // The current name is the part after the last slash: "/tv/Show/show 1x01.mkv" gives "show
    // 1x01.mkv". The path need not exist on disk.
    static NamingDeviation deviation(const QString& path, const QString& expected) {
        return {path, path.section(u'/', -1), expected, false, u"episode"_s, 1};
    }
    // The result of a check an earlier run left in the cache.
    void cacheResult(const std::vector<NamingDeviation>& deviations) {
        // The total is fixed at 10, so three deviations give 7 compliant files. Passing more than
        // 10 would make the compliant count negative.
        ComplianceResult result;
        result.totalFiles = 10;
        result.deviatingFiles = static_cast<int>(deviations.size());
        result.compliantFiles = result.totalFiles - result.deviatingFiles;
        result.deviations = deviations;
        // Written through a separate cache object over the same folder the naming service uses, so
        // the page has to get the result from disk. Call this before openPage().
        ComplianceCacheService(appData).write(result);
    }

    // Polls the window for up to five seconds. On a timeout it records a failure naming the object
    // and returns null, so a caller that needs the widget should assert on the result.
    QWidget* waitFor(const QString& objectName) {
        QWidget* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (found = window->findChild<QWidget*>(objectName)) != nullptr; }, 5000))
            << objectName.toStdString();
        return found;
    }
    // The line of a built row of the Naming list.
    static QString rowText(LazyRowList* list, int row) {
        // The list may not have built the row yet, and an empty string stands for that. The label
        // can be the row itself or a child of it, so both are tried. The full text is read because
        // the visible one may be shortened to fit the width.
        QWidget* built = list->builtRow(row);
        if (built == nullptr) return {};
        auto* label = qobject_cast<ElidedLabel*>(built);
        if (label == nullptr) label = built->findChild<ElidedLabel*>();
        return label == nullptr ? QString() : label->fullText();
    }
    // The ignore list as a later start of the program reads it.
    QSet<QString> storedIgnores() const { return FileNameIgnoreStore(appData, clock).load(); }
    // Works only while the folder map is in the window, as the label is used without a null check.
    QString summary() const { return window->findChild<QLabel*>(u"folder-map-summary"_s)->text(); }

    ManualClock clock;
    QString appData;
    QString top;
    // The naming service writes here and the page reads from here. It is declared before the
    // service, so it is destroyed after it.
    ComplianceState state;
    std::unique_ptr<NamingComplianceService> compliance;
    std::unique_ptr<FileNameIgnoreStore> ignores;
    OrganizationTabChoice tabs;
    QStringList organised;
    QStringList opened;
    // One inner list for each press of the send button, which lets a test tell one hand-over of
    // two files from two hand-overs of one.
    QList<QStringList> sentToYard;
    std::list<std::jthread> workers;
    // Each read of the cached check the page asked for.
    std::vector<QFuture<void>> cacheReads;
};

TEST_F(OrganizationPageTest, OpensOnTheFolderMapAndComesBackOnTheTabLastChosen) {
    OrganizationPage* page = openPage();
    EXPECT_NE(qobject_cast<FolderMapView*>(page->currentView()), nullptr);
    EXPECT_TRUE(page->tabButton(kFolderMapTab)->isChecked());

    page->tabButton(kFileIntegrityTab)->click();
    EXPECT_EQ(page->currentView()->objectName(), u"file-integrity-view"_s);
    EXPECT_TRUE(page->tabButton(kFileIntegrityTab)->isChecked());
    EXPECT_FALSE(page->tabButton(kFolderMapTab)->isChecked());

    // The second page is built from nothing, so the tab it opens on can only come from the
    // fixture's tab choice.
    freshWindow();
    page = openPage();
    EXPECT_EQ(page->currentView()->objectName(), u"file-integrity-view"_s);

    // The choice changes while the page is open, and the page follows without a click. A number
    // outside the known tabs falls back to the folder map.
    tabs.choose(7);  // no such tab
    EXPECT_NE(qobject_cast<FolderMapView*>(page->currentView()), nullptr);
    EXPECT_TRUE(page->tabButton(kFolderMapTab)->isChecked());
}

TEST_F(OrganizationPageTest, WithoutACheckOrACacheNamingSaysThereAreNoIssues) {
    tabs.choose(kNamingTab);
    OrganizationPage* page = openPage();
    // This view is also there before the cache has been read, so finding it proves little yet. The
    // checks are repeated after the read has ended and the deferred work has run.
    ASSERT_NE(waitFor(u"naming-no-issues"_s), nullptr);
    // The page has asked for the cache once after its first frame, and found none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cacheReads.size() == 1 && cacheReads.front().isFinished(); }, 5000));
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(state.value(), nullptr);
    EXPECT_TRUE(window->findChild<QWidget*>(u"naming-no-issues"_s)->isVisible());
    EXPECT_EQ(page->namingCount(), 0);
    EXPECT_EQ(page->tabButton(kNamingTab)->text(), u"Naming  0"_s);
}

TEST_F(OrganizationPageTest, TheCachedCheckFillsNamingWithoutTheIgnoredFiles) {
    cacheResult({deviation(u"/tv/Show/show 1x01.mkv"_s, u"Show - S01E01.mkv"_s),
                 deviation(u"/tv/Show/skip me.mkv"_s, u"Show - S01E02.mkv"_s),
                 deviation(u"/tv/Show/show 1x03.mkv"_s, u"Show - S01E03.mkv"_s)});
    ignores->add({u"/tv/Show/skip me.mkv"_s});
    tabs.choose(kNamingTab);
    OrganizationPage* page = openPage();

    // Three deviations less the ignored one leave 2. The count also shows that the cached result
    // has arrived, which is why the checks below wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->namingCount() == 2; }, 5000));
    EXPECT_NE(state.value(), nullptr);
    EXPECT_EQ(page->tabButton(kNamingTab)->text(), u"Naming  2"_s);
    auto* list = qobject_cast<LazyRowList*>(waitFor(u"naming-issue-list"_s));
    ASSERT_NE(list, nullptr);
    // Row 0 is the hint line, so the two files are rows 1 and 2 and a list with both has row 2
    // built.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->builtRow(2) != nullptr; }, 5000));
    const auto text = [&](int row) { return rowText(list, row); };
    EXPECT_EQ(text(0), u"To rename these, send them to the Switching Yard from the Dashboard's next steps."_s);
    EXPECT_EQ(text(1), u"show 1x01.mkv  →  Show - S01E01.mkv"_s);
    EXPECT_EQ(text(2), u"show 1x03.mkv  →  Show - S01E03.mkv"_s);
    // No fourth row: the ignored file is left out altogether and leaves no gap between the other
    // two.
    EXPECT_EQ(list->builtRow(3), nullptr);

    // A naming change throws the result away: the list empties.
    compliance->invalidate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->namingCount() == 0; }, 5000));
    EXPECT_TRUE(window->findChild<QWidget*>(u"naming-no-issues"_s)->isVisible());
}

TEST_F(OrganizationPageTest, IgnoringANameHidesItAndShowIgnoredFilesOffersToStopIgnoringIt) {
    const QString skipped = u"/tv/Show/show 1x02.mkv"_s;
    cacheResult({deviation(u"/tv/Show/show 1x01.mkv"_s, u"Show - S01E01.mkv"_s),
                 deviation(skipped, u"Show - S01E02.mkv"_s)});
    tabs.choose(kNamingTab);
    OrganizationPage* page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->namingCount() == 2; }, 5000));
    auto* view = qobject_cast<NamingIssuesView*>(page->currentView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->showIgnoredBox()->text(), u"Show ignored files (0)"_s);

    // The number in the button's name counts files from 0 and leaves out the hint row. So
    // "naming-ignore-1" belongs to the second file, which stands in list row 2.
    auto* ignore = qobject_cast<QPushButton*>(waitFor(u"naming-ignore-1"_s));
    ASSERT_NE(ignore, nullptr);
    EXPECT_EQ(ignore->text(), u"Ignore"_s);
    ignore->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->namingCount() == 1; }, 5000));
    EXPECT_EQ(page->tabButton(kNamingTab)->text(), u"Naming  1"_s);
    EXPECT_EQ(storedIgnores(), QSet<QString>{skipped});
    EXPECT_EQ(view->showIgnoredBox()->text(), u"Show ignored files (1)"_s);
    LazyRowList* list = view->list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->builtRow(1) != nullptr; }, 5000));
    EXPECT_EQ(rowText(list, 1), u"show 1x01.mkv  →  Show - S01E01.mkv"_s);
    // One file is left, so the list ends after the hint and row 1.
    EXPECT_EQ(list->builtRow(2), nullptr);

    // Shown again, the ignored file follows the others with the way back.
    view->showIgnoredBox()->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->builtRow(2) != nullptr; }, 5000));
    EXPECT_EQ(rowText(list, 2), u"show 1x02.mkv  →  Show - S01E02.mkv  ·  ignored"_s);
    // Showing the ignored file changes the list only; the tab's count still leaves it out.
    EXPECT_EQ(page->namingCount(), 1);
    // Ignored files are numbered on their own from 0, so the second deviation is
    // "naming-unignore-0" here.
    auto* unignore = qobject_cast<QPushButton*>(waitFor(u"naming-unignore-0"_s));
    ASSERT_NE(unignore, nullptr);
    EXPECT_EQ(unignore->text(), u"Stop ignoring"_s);
    unignore->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->namingCount() == 2; }, 5000));
    EXPECT_TRUE(storedIgnores().isEmpty());
    EXPECT_EQ(view->showIgnoredBox()->text(), u"Show ignored files (0)"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->builtRow(2) != nullptr; }, 5000));
    EXPECT_EQ(rowText(list, 2), u"show 1x02.mkv  →  Show - S01E02.mkv"_s);
}

TEST_F(OrganizationPageTest, SendToSwitchingYardTakesTheListedFilesButNotTheIgnoredOnes) {
    cacheResult({deviation(u"/tv/Show/show 1x01.mkv"_s, u"Show - S01E01.mkv"_s),
                 deviation(u"/tv/Show/skip me.mkv"_s, u"Show - S01E02.mkv"_s),
                 deviation(u"/tv/Show/show 1x03.mkv"_s, u"Show - S01E03.mkv"_s)});
    ignores->add({u"/tv/Show/skip me.mkv"_s});
    tabs.choose(kNamingTab);
    OrganizationPage* page = openPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->namingCount() == 2; }, 5000));
    auto* view = qobject_cast<NamingIssuesView*>(page->currentView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->sendButton(), nullptr);
    EXPECT_EQ(view->sendButton()->text(), u"Send to Switching Yard"_s);
    view->sendButton()->click();
    // One press makes one hand-over with both listed files in list order, and the ignored one is
    // absent.
    const QList<QStringList> expected{{u"/tv/Show/show 1x01.mkv"_s, u"/tv/Show/show 1x03.mkv"_s}};
    EXPECT_EQ(sentToYard, expected);

    compliance->invalidate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->namingCount() == 0; }, 5000));
    EXPECT_FALSE(view->sendButton()->isEnabled());
}

TEST_F(OrganizationPageTest, TheFolderMapListsFoldersWithIssuesAndItsBadgesOpenTheirTabs) {
    addRoot(u"tv"_s);
    // A folder without any issue, needed later to tell the filtered map from the full one.
    addFile(u"tv/Clean/ok.mkv"_s);
    const QString a1 = addFile(u"tv/Show/a1.mkv"_s);
    // This status makes the file count as damaged. Together with the cached deviation for a1 the
    // Show folder gets one issue of each kind.
    addFile(u"tv/Show/a2.mkv"_s, u"StructuralError"_s);
    cacheResult({deviation(a1, u"Show - S01E01.mkv"_s)});
    OrganizationPage* page = openPage();
    const QString show = top + u"/tv/Show"_s;
    const QString clean = top + u"/tv/Clean"_s;

    ASSERT_NE(waitFor(u"folder-map-names-"_s + show), nullptr);
    // The damaged file comes from the database and the name issue from the cached check. Waiting
    // for the full summary makes sure both have reached the map.
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary() == u"1 name issue · 1 damaged file"_s; }, 5000));
    EXPECT_FALSE(window->findChild<QWidget*>(u"folder-map-not-checked"_s)->isVisible());
    EXPECT_EQ(window->findChild<QWidget*>(u"folder-map-folder-"_s + clean), nullptr);
    EXPECT_EQ(window->findChild<QPushButton*>(u"folder-map-damaged-"_s + show)->text(), u"1 damaged"_s);

    // A click on the folder opens its detail, the lines behind its badges.
    QTest::mouseClick(window->findChild<QWidget*>(u"folder-map-folder-"_s + show), Qt::LeftButton);
    QWidget* detail = waitFor(u"folder-map-detail-"_s + show);
    ASSERT_NE(detail, nullptr);
    QStringList lines;
    // Name issues come before damaged files, and the comparison below depends on that order.
    for (ElidedLabel* label : detail->findChildren<ElidedLabel*>()) lines << label->fullText();
    EXPECT_EQ(lines, (QStringList{u"a1.mkv  →  Show - S01E01.mkv"_s, u"a2.mkv: bad header"_s}));

    // Every folder, then the root folded.
    window->findChild<QCheckBox*>(u"folder-map-issues-only"_s)->click();
    ASSERT_NE(waitFor(u"folder-map-folder-"_s + clean), nullptr);
    // The first click on the root folds it, so the folder rows leave the window while the root row
    // stays. The second click further down unfolds it again, without which the clean folder's
    // button could not be found.
    QTest::mouseClick(window->findChild<QWidget*>(u"folder-map-root-0"_s), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->findChild<QWidget*>(u"folder-map-folder-"_s + clean) == nullptr; }, 5000));
    EXPECT_NE(window->findChild<QWidget*>(u"folder-map-root-0"_s), nullptr);

    // "Organize…" hands the folder over; the name badge opens Naming.
    QTest::mouseClick(window->findChild<QWidget*>(u"folder-map-root-0"_s), Qt::LeftButton);
    auto* organise = qobject_cast<QPushButton*>(waitFor(u"folder-map-organize-"_s + clean));
    ASSERT_NE(organise, nullptr);
    organise->click();
    EXPECT_EQ(organised, QStringList{clean});
    qobject_cast<QPushButton*>(waitFor(u"folder-map-names-"_s + show))->click();
    EXPECT_EQ(tabs.shownTab(), kNamingTab);
    EXPECT_NE(qobject_cast<NamingIssuesView*>(page->currentView()), nullptr);

    // The badge is looked up afresh after the return to the map, as the Naming tab was shown in
    // between.
    tabs.choose(kFolderMapTab);
    qobject_cast<QPushButton*>(waitFor(u"folder-map-damaged-"_s + show))->click();
    EXPECT_EQ(page->currentView()->objectName(), u"file-integrity-view"_s);
}

TEST_F(OrganizationPageTest, TheFolderMapSaysWhenThereIsNothingToShow) {
    openPage();
    ASSERT_NE(waitFor(u"folder-map-empty"_s), nullptr);
    EXPECT_EQ(summary(), u"0 name issues · 0 damaged files"_s);
    auto* bar = window->findChild<QWidget*>(u"folder-map-not-checked"_s);
    // No check result was cached, so the bar is visible; the test above, which has a cached check,
    // expects it hidden.
    EXPECT_TRUE(bar->isVisible());

    addRoot(u"tv"_s);
    addFile(u"tv/Clean/ok.mkv"_s);
    // The open map does not learn of the new root by itself here; the refresh makes it read the
    // library again. It now has a folder but no issues, which gives a different message from an
    // empty library.
    window->findChild<QPushButton*>(u"folder-map-refresh"_s)->click();
    ASSERT_NE(waitFor(u"folder-map-all-clean"_s), nullptr);
    qobject_cast<QPushButton*>(waitFor(u"folder-map-show-all"_s))->click();
    ASSERT_NE(waitFor(u"folder-map-folder-"_s + top + u"/tv/Clean"_s), nullptr);
    // The button in the message does the same as clearing the filter box, and the box has to show
    // it.
    EXPECT_FALSE(window->findChild<QCheckBox*>(u"folder-map-issues-only"_s)->isChecked());

    window->findChild<QPushButton*>(u"folder-map-open-naming"_s)->click();
    EXPECT_EQ(tabs.shownTab(), kNamingTab);
}

TEST_F(OrganizationPageTest, ALibraryThatCannotBeReadIsSaidSoWithRefreshStillAtHand) {
    openPage();
    ASSERT_NE(waitFor(u"folder-map-empty"_s), nullptr);
    // Closing the database under the open page makes the next read fail, which is a simple way to
    // reach the error view.
    ASSERT_TRUE(closeLibraryDatabase(database()).has_value());
    window->findChild<QPushButton*>(u"folder-map-refresh"_s)->click();
    QWidget* error = waitFor(u"folder-map-error"_s);
    ASSERT_NE(error, nullptr);
    QStringList texts;
    for (QLabel* label : error->findChildren<QLabel*>()) texts << label->text();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.front().startsWith(u"Could not read the library: "_s)) << texts.front().toStdString();
    // The text must be longer than its fixed opening, so a reason has to follow it. The reason's
    // wording is not checked.
    EXPECT_GT(texts.front().size(), u"Could not read the library: "_s.size());
    EXPECT_TRUE(window->findChild<QPushButton*>(u"folder-map-refresh"_s)->isEnabled());
}

TEST_F(OrganizationPageTest, TheGuideOpensTheLibraryPagesAndTheFolderMap) {
    tabs.choose(kOrganizeByTab);
    OrganizationPage* page = openPage();
    ASSERT_EQ(page->currentView()->objectName(), u"organize-by"_s);
    QStringList labels;
    for (QLabel* label : window->findChild<QWidget*>(u"organize-by-layouts"_s)->findChildren<QLabel*>()) {
        labels << label->text();
    }
    // Labels come in pairs, a title and then its layout, so the first four are two entries. Only
    // the start and the end of the list are compared, and entries in between can change without
    // breaking the test.
    EXPECT_EQ(labels.mid(0, 4), (QStringList{u"Match my library"_s,
                                             u"Films: your own genre folders and series folders; only a film in "
                                             u"the wrong genre moves"_s,
                                             u"By show and season"_s, u"Show / Season NN / file"_s}));
    EXPECT_EQ(labels.mid(labels.size() - 2), (QStringList{u"Year, no film folders"_s, u"Year / file"_s}));

    for (const QString& name : {u"TV Shows"_s, u"Movies"_s, u"Home media"_s}) {
        window->findChild<QPushButton*>(u"organize-by-open-"_s + name)->click();
    }
    // All three clicks are noted in order, the one answered with false included.
    EXPECT_EQ(opened, (QStringList{u"TV Shows"_s, u"Movies"_s, u"Home media"_s}));
    window->findChild<QPushButton*>(u"organize-by-open-folder-map"_s)->click();
    EXPECT_NE(qobject_cast<FolderMapView*>(page->currentView()), nullptr);
}

}  // namespace
}  // namespace vlx::test
