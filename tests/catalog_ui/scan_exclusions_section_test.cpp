/*
 * Exercises the scan exclusions section from typed text or a click on a row, through the
 * background step that saves the list, to the rows and notices that result. open() stores the
 * starting entries, builds the state over them, shows the section and waits for the load. Tests
 * then compare two views: the values drawn in the rows and the values read again through
 * ScanExclusions. Steps run on the fixture's pool, so a test waits for a notice or a state change
 * before comparing.
 */
#include "app/catalog/ui/scan_exclusions_section.h"
#include "app/catalog/roots/scan_exclusions_state.h"
#include "app/catalog/ui/scan_exclusion_row.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <future>

namespace {

using namespace vlx;

const QString kEntriesKey = QStringLiteral("cvn_scan_exclusion_entries");

class ScanExclusionsSectionTest : public test::ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
    }
    // The section pointer is only cleared here, not deleted. The state goes before the base class
    // takes down what it runs on.
    void TearDown() override {
        section = nullptr;
        state.reset();
        ScreenPiecesTest::TearDown();
    }

    // The section over the stored entries, shown, once their rows are drawn.
    void open(const std::vector<ScanExclusionEntry>& stored = {}) {
        // Saved before the state exists, so its first load finds them. An empty list writes
        // nothing and leaves the settings untouched.
        if (!stored.empty()) {
            ASSERT_TRUE(exclusions->saveScanExclusionEntries(stored));
        }
        state = std::make_unique<ScanExclusionsState>(*exclusions, background.runner());
        section = new ScanExclusionsSection(*state);
        show(section);
        // The load runs in the background, so before loaded() turns true an empty list would tell
        // nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state->loaded(); }, 10000));
    }
    // Values from top to bottom as drawn, so comparisons check the order as well as the content.
    QStringList shownValues() const {
        QStringList values;
        for (ScanExclusionRow* row : section->rows()) values << row->valueLabel()->text();
        return values;
    }
    // Loads the list again instead of asking the state, so it shows what was stored even after the
    // section and state are gone.
    QStringList storedValues() const {
        QStringList values;
        for (const ScanExclusionEntry& entry : exclusions->loadScanExclusions()) values << entry.value;
        return values;
    }
    void type(const QString& text) {
        section->inputField()->setText(text);
        QTest::mouseClick(section->addButton(), Qt::LeftButton);
    }
    // The match is exact, including case and a folder's trailing slash. Null means no such row,
    // and tests that use the result directly rely on the row being there.
    ScanExclusionRow* rowOf(const QString& value) const {
        for (ScanExclusionRow* row : section->rows()) {
            if (row->entry().value == value) return row;
        }
        return nullptr;
    }
    // The click returns while the dialog is still open, so the dialog can be looked up as a child
    // of the section. Null means that either the row or the dialog was missing.
    RemoveExclusionDialog* openRemoval(const QString& value) {
        ScanExclusionRow* row = rowOf(value);
        EXPECT_NE(row, nullptr);
        if (row == nullptr) return nullptr;
        QTest::mouseClick(row->removeButton(), Qt::LeftButton);
        return section->findChild<RemoveExclusionDialog*>();
    }

    // Declared before the state, which refers to it, so it is destroyed after the state.
    std::unique_ptr<ScanExclusions> exclusions;
    std::unique_ptr<ScanExclusionsState> state;
    ScanExclusionsSection* section = nullptr;
};

// Both times are built in local time at ten in the morning, so the labels show the same calendar
// day in whatever zone the test runs.
const qint64 kMarch = QDateTime(QDate(2026, 3, 2), QTime(10, 0)).toMSecsSinceEpoch();
const qint64 kJanuary = QDateTime(QDate(2026, 1, 20), QTime(10, 0)).toMSecsSinceEpoch();

TEST_F(ScanExclusionsSectionTest, EntriesAreListedNewestFirstWithWhatTheyAreAndWhenAdded) {
    // Stored out of order on purpose. March comes first, the two January entries keep their stored
    // order, and the entry with time 0 goes last and shows no date. The source changes the wording
    // as well: typed entries say "Typed", while the one marked other is just "Pattern".
    open({{QStringLiteral("/m/TV/Old Show/"), ScanExclusionKind::folder, ScanExclusionSource::removeAndIgnore, 0},
          {QStringLiteral("sample"), ScanExclusionKind::pattern, ScanExclusionSource::typed, kJanuary},
          {QStringLiteral("/m/x.mkv"), ScanExclusionKind::file, ScanExclusionSource::typed, kMarch},
          {QStringLiteral("extras"), ScanExclusionKind::pattern, ScanExclusionSource::other, kJanuary}});
    EXPECT_EQ(shownValues(), (QStringList{QStringLiteral("/m/x.mkv"), QStringLiteral("sample"),
                                          QStringLiteral("extras"), QStringLiteral("/m/TV/Old Show/")}));
    EXPECT_EQ(rowOf(QStringLiteral("/m/x.mkv"))->detailLabel()->text(),
              QStringLiteral("Typed file · Added Mar 2, 2026"));
    EXPECT_EQ(rowOf(QStringLiteral("extras"))->detailLabel()->text(), QStringLiteral("Pattern · Added Jan 20, 2026"));
    EXPECT_EQ(rowOf(QStringLiteral("/m/TV/Old Show/"))->detailLabel()->text(),
              QStringLiteral("Folder from Remove and ignore"));
    EXPECT_EQ(rowOf(QStringLiteral("sample"))->removeButton()->toolTip(), QStringLiteral("Remove exclusion"));
}

TEST_F(ScanExclusionsSectionTest, AnAddedExclusionIsSavedListedFirstAndAnnounced) {
    open({{QStringLiteral("sample"), ScanExclusionKind::pattern, ScanExclusionSource::typed, kJanuary}});
    // The surrounding spaces are dropped before saving: the list and the row below hold
    // "Downloads".
    type(QStringLiteral("  Downloads "));
    NoticeBar* added = waitForNotice(QStringLiteral("Exclusion added"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->severity(), NoticeSeverity::Success);
    EXPECT_EQ(noticeText(added), QStringLiteral("Listed as \"Typed pattern\". Scans skip it from now on."));
    EXPECT_EQ(added->closeButton()->toolTip(), QStringLiteral("Dismiss"));
    EXPECT_TRUE(section->inputField()->text().isEmpty());
    // The new entry is dated March 14 by the fixture's clock, later than the January one, so it
    // comes first under the newest-first order.
    EXPECT_EQ(shownValues(), (QStringList{QStringLiteral("Downloads"), QStringLiteral("sample")}));
    EXPECT_EQ(rowOf(QStringLiteral("Downloads"))->detailLabel()->text(),
              QStringLiteral("Typed pattern · Added Mar 14, 2026"));
    // On disk: another reader of the settings file sees it.
    ASSERT_TRUE(settings->flush());
    SettingsStore reader(settings->filePath());
    EXPECT_EQ(ScanExclusions(reader, clock).loadScanExclusions().size(), 2u);
}

TEST_F(ScanExclusionsSectionTest, AnExclusionAlreadyListedWarnsAndKeepsTheText) {
    open({{QStringLiteral("Downloads"), ScanExclusionKind::pattern, ScanExclusionSource::typed, kJanuary}});
    // Differs from the stored entry only in case, which still counts as the same exclusion.
    type(QStringLiteral("downloads"));
    NoticeBar* warning = waitForNotice(QStringLiteral("Already on the list"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->severity(), NoticeSeverity::Warning);
    EXPECT_EQ(noticeText(warning), QStringLiteral("That exclusion is already listed."));
    // The field keeps its text here, unlike after a successful add, which empties it.
    EXPECT_EQ(section->inputField()->text(), QStringLiteral("downloads"));
    EXPECT_EQ(storedValues(), QStringList{QStringLiteral("Downloads")});
}

// Blank text adds nothing and says nothing: the only outcome the user sees is
// the one of the real text typed afterwards.
TEST_F(ScanExclusionsSectionTest, BlankTextDoesNothing) {
    open();
    type(QStringLiteral("   "));
    // Return is tried as well as the button, so both ways of submitting are covered.
    QTest::keyClick(section->inputField(), Qt::Key_Return);
    type(QStringLiteral(".cache"));
    ASSERT_NE(waitForNotice(QStringLiteral("Exclusion added")), nullptr);
    // Runs what is still queued before the titles are collected, so a late second notice would be
    // counted too.
    ASSERT_TRUE(test::flushDeferredWork());
    QStringList titles;
    for (NoticeBar* bar : notices()) titles << bar->title();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Exclusion added")});
    EXPECT_EQ(storedValues(), QStringList{QStringLiteral(".cache")});
}

TEST_F(ScanExclusionsSectionTest, RemovalAsksFirstAndCancelKeepsTheEntry) {
    open({{QStringLiteral("/m/TV/Show/"), ScanExclusionKind::folder, ScanExclusionSource::removeAndIgnore, kMarch},
          {QStringLiteral("sample"), ScanExclusionKind::pattern, ScanExclusionSource::typed, kJanuary}});
    RemoveExclusionDialog* dialog = openRemoval(QStringLiteral("/m/TV/Show/"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Remove exclusion?"));
    bool questionShown = false;
    // The text may be in any label of the dialog, so one match is enough.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        questionShown |= label->text() == QStringLiteral(
                                              "\"/m/TV/Show/\" comes off the exclusions list. That lets "
                                              "every file under it back in on the next scan.");
    }
    EXPECT_TRUE(questionShown);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Gives a removal time to happen if Cancel had started one; the stored list is only worth
    // checking after that.
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(storedValues(), (QStringList{QStringLiteral("/m/TV/Show/"), QStringLiteral("sample")}));

    // The dialog is opened again and the pointer replaced, since the first one has already been
    // answered.
    dialog = openRemoval(QStringLiteral("/m/TV/Show/"));
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
    NoticeBar* removed = waitForNotice(QStringLiteral("Exclusion removed"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(noticeText(removed), QStringLiteral("The next scan brings back every file under it."));
    EXPECT_EQ(shownValues(), QStringList{QStringLiteral("sample")});
    EXPECT_EQ(storedValues(), QStringList{QStringLiteral("sample")});
}

TEST_F(ScanExclusionsSectionTest, TheQuestionAndTheNoticeSayWhatComesBackByKind) {
    // Pattern and file differ in the question but share the notice, while a folder has its own
    // wording for both because everything under it returns.
    struct Case {
        ScanExclusionKind kind;
        QString question;
        QString removed;
    };
    const std::vector<Case> cases = {
        {ScanExclusionKind::pattern, QStringLiteral("Files and folders matching it are scanned again."),
         QStringLiteral("The next scan includes it again.")},
        {ScanExclusionKind::file, QStringLiteral("The next library scan includes it again."),
         QStringLiteral("The next scan includes it again.")},
        {ScanExclusionKind::folder, QStringLiteral("That lets every file under it back in on the next scan."),
         QStringLiteral("The next scan brings back every file under it.")},
    };
    for (const Case& c : cases) {
        // Only the kind varies; value, source and time stay the same, so a difference in the texts
        // comes from the kind alone.
        const ScanExclusionEntry entry{QStringLiteral("x"), c.kind, ScanExclusionSource::typed, 0};
        EXPECT_EQ(removeExclusionQuestion(entry), QStringLiteral("\"x\" comes off the exclusions list. ") + c.question);
        EXPECT_EQ(exclusionRemovedText(entry), c.removed);
    }
}

// The outcome of an add that arrives after the section was closed shows no
// notice; the list still changes.
TEST_F(ScanExclusionsSectionTest, NoNoticeOnceTheSectionIsNoLongerShown) {
    open();
    type(QStringLiteral("trailers"));
    // Hidden straight after the click, before the event loop can deliver the outcome, so the
    // outcome finds the section no longer visible.
    window->hide();
    // Waits until the entry has reached the state. Without this the missing notice could simply
    // mean that the add had not finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->entries().empty(); }, 10000));
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(storedValues(), QStringList{QStringLiteral("trailers")});
}

// Closing the page while a step is under way: the step ends on its thread and
// its outcome reaches nobody, and the steps still waiting never start.
TEST_F(ScanExclusionsSectionTest, AStepUnderWayWhenTheStateGoesDeliversNothingAndStartsNoOther) {
    open();
    // The steps wait for a free thread: the pool is busy until the test lets go.
    background.pool().setMaxThreadCount(1);
    std::promise<void> letGo;
    // The future is shared because the pool stores the task as a std::function, which needs a
    // copyable callable, and a plain std::future can only be moved.
    background.pool().start([future = letGo.get_future().share()] { future.wait(); });
    // The first add is handed to the pool and queues behind the blocker. The second waits in the
    // state for the first to end, so it is lost with the state and only "trailers" is stored.
    type(QStringLiteral("trailers"));
    type(QStringLiteral("samples"));
    // The section goes before the state it refers to. Clearing the pointer keeps later code from
    // using the deleted widget.
    delete section;
    section = nullptr;
    state.reset();
    // Released only after the state is gone, so the first step runs with nobody to report to. It
    // can still save, because the exclusions object belongs to the fixture and is alive.
    letGo.set_value();
    // The stored list may be read only after the pool has finished, or the first step could still
    // be writing.
    ASSERT_TRUE(background.waitForDone());
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(storedValues(), QStringList{QStringLiteral("trailers")});
}

// When the settings cannot be written the section says so, instead of
// claiming the exclusion was already listed.
TEST_F(ScanExclusionsSectionTest, AnExclusionThatCannotBeSavedIsReportedAsAnError) {
    open({{QStringLiteral("sample"), ScanExclusionKind::pattern, ScanExclusionSource::typed, kJanuary}});
    const QString listFile = dir.filePath(QStringLiteral("settings-scan_exclusions.json"));
    // The file exists because open() saved an entry. It has to be removed first, since a link
    // cannot be created over an existing name.
    ASSERT_TRUE(QFile::remove(listFile));
    // The link points to its own name, so opening it fails with a loop of links. Unlike a
    // read-only file, this also stops a user who may override permissions.
    ASSERT_TRUE(QFile::link(QStringLiteral("settings-scan_exclusions.json"), listFile));
    type(QStringLiteral("previews"));
    NoticeBar* error = waitForNotice(QStringLiteral("The exclusion list could not be saved"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->severity(), NoticeSeverity::Error);
    EXPECT_TRUE(noticeText(error).startsWith(QStringLiteral("\"previews\" is on the list and scans skip it")));
    EXPECT_TRUE(noticeText(error).endsWith(
        QStringLiteral("Try again; if it keeps failing, copy the details into a support message.")));
    // The failed write does not take the entry back: it stays in the list in memory, first because
    // it is the newest.
    EXPECT_EQ(shownValues(), (QStringList{QStringLiteral("previews"), QStringLiteral("sample")}));
}

}  // namespace
