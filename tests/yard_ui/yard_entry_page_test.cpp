// The Yard page's entry offscreen: the introduction on a first visit and its
// three ways out, the Smart / Pipelines switch, and the header's badges,
// title and the strip that counts incoming items.
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/yard/entry/yard_entry_state.h"
#include "app/yard/ui/entry/yard_entry_frame.h"
#include "app/yard/ui/entry/yard_header_bar.h"
#include "app/yard/ui/entry/yard_introduction.h"
#include "tests/yard_ui/yard_actions_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

namespace vlx::test {
namespace {

// The Yard's real services (the intake may add what lies under "files"); look-ups
// are not started, so what comes in stays "Pending".
class YardEntryPageTest : public YardActionsTest {
protected:
    // Builds the page without showing it, so a test can connect to its signals before the first
    // showing. The factory goes into the services before the frame is constructed from them, so it
    // is in place even for a page that opens on Pipelines.
    YardEntryFrame* make(YardMode mode = YardMode::Smart) {
        services->makePipelinesView = [this](QWidget* parent, std::function<void()> showSmart) {
            auto* side = new QPushButton(QStringLiteral("Back to smart renaming"), parent);
            side->setObjectName(QStringLiteral("pipelines-view"));
            // The callback is captured by copy because the click comes long after this factory has
            // returned. With the button as context object the connection ends when the button is
            // destroyed.
            QObject::connect(side, &QPushButton::clicked, side, [showSmart] { showSmart(); });
            return side;
        };
        auto* smart = new QWidget;
        smart->setObjectName(QStringLiteral("smart-view"));
        frame = new YardEntryFrame(*services, mode, smart);
        return frame;
    }
    // Fills and shows the page in one step. Tests that need something connected before the first
    // showing call make() and show() themselves.
    YardEntryFrame* open(YardMode mode = YardMode::Smart) {
        show(make(mode));
        return frame;
    }

    // Names the current page by its object name, which is why both side widgets get one in make().
    // It needs a frame from make() and a stack with a current page, as nothing here is checked for
    // null.
    QString shown() const { return frame->findChild<QStackedWidget*>()->currentWidget()->objectName(); }
    // The introduction replaces the list only after the first frame, so tests wait for it here.
    // The wait keeps events running, ends as soon as the page matches and gives false after five
    // seconds.
    bool waitUntilShown(const QString& name) const {
        return QTest::qWaitFor([&] { return shown() == name; }, 5000);
    }
    // Looks through the whole window for a button of either kind, push or tool. The click is
    // delivered before press() returns, so tests check the outcome on the next line. A missing
    // button fails the test but only leaves this helper; the calling test runs on.
    void press(const QString& name) const {
        auto* button = window->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Flushes the settings and reads them through a second store on the same file, so the answer
    // comes from what was written and not from memory. EXPECT is used because ASSERT cannot return
    // from a function with a result.
    bool storedDismissal() const {
        EXPECT_TRUE(settings->flush());
        return isYardWelcomeDismissed(SettingsStore(settings->filePath()));
    }
    bool highlighted(const QString& segment) const { return find<QToolButton>(segment)->isChecked(); }

    // Points at the page from the latest make() and is null before it, so the helpers above work
    // only after make() or open().
    YardEntryFrame* frame = nullptr;
};

TEST_F(YardEntryPageTest, FirstVisitShowsTheIntroductionAndSkipShowsTheListOnEveryLaterVisit) {
    open();
    ASSERT_TRUE(waitUntilShown(QStringLiteral("yard-introduction")));
    press(QStringLiteral("yard-skip-introduction"));
    EXPECT_EQ(shown(), QStringLiteral("smart-view"));
    EXPECT_TRUE(storedDismissal());

    freshWindow();
    open();
    // Checked straight after open(), the list would be current even if the introduction were still
    // to come, so the expectation below counts only once the deferred work has run.
    ASSERT_TRUE(flushDeferredWork()) << "past the first frame, when the introduction would come up";
    EXPECT_EQ(shown(), QStringLiteral("smart-view"));

    // The dismissal stops the introduction from coming up by itself, but the link still opens it
    // on request, and Skip leads back to the list a second time.
    press(QStringLiteral("yard-introduction-link"));
    EXPECT_EQ(shown(), QStringLiteral("yard-introduction"));
    press(QStringLiteral("yard-skip-introduction"));
    EXPECT_EQ(shown(), QStringLiteral("smart-view"));
}

TEST_F(YardEntryPageTest, FirstShownComesOnceBeforeTheIntroductionAndNeverForAPageLeftAtOnce) {
    // Collects the page that is current at each firstShown, so a single list tells both how often
    // the signal came and what was on view then.
    QStringList seen;
    make();
    QObject::connect(frame, &YardEntryFrame::firstShown, frame, [&] { seen << shown(); });
    show(frame);
    ASSERT_TRUE(waitUntilShown(QStringLiteral("yard-introduction")));
    // Hiding and showing the same frame again must not add a second entry.
    frame->hide();
    frame->show();
    ASSERT_TRUE(flushDeferredWork()) << "past the frame a new first showing would follow";
    // One entry means the signal came once; that it is the list and not the introduction means it
    // came before the switch.
    EXPECT_EQ(seen, QStringList{QStringLiteral("smart-view")});

    seen.clear();
    freshWindow();
    make();
    QObject::connect(frame, &YardEntryFrame::firstShown, frame, [&] { seen << shown(); });
    // Done by hand so that no events run between showing the window and hiding the page. Nothing
    // has dismissed the introduction in this test, so the list staying current below is due to the
    // early leave alone.
    window->layout()->addWidget(frame);
    window->show();  // the page is shown, and left before its first frame is drawn
    frame->hide();
    ASSERT_TRUE(flushDeferredWork()) << "past the first frame it was left before";
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(shown(), QStringLiteral("smart-view"));
}

TEST_F(YardEntryPageTest, CancelledFolderPickerKeepsThePanelAndStoresNothing) {
    open();
    ASSERT_TRUE(waitUntilShown(QStringLiteral("yard-introduction")));
    QString askedTitle;
    // Takes the place of the folder dialog: it notes the title it was asked with, and the empty
    // optional means the user cancelled.
    frame->introduction()->setFolderPicker([&](QWidget*, const QString& title) -> std::optional<QString> {
        askedTitle = title;
        return std::nullopt;
    });
    press(QStringLiteral("yard-choose-folder"));
    EXPECT_EQ(askedTitle, QStringLiteral("Choose a folder to rename"));
    EXPECT_EQ(shown(), QStringLiteral("yard-introduction"));
    // storedDismissal() flushes first, so false here cannot just be a write that is still pending.
    EXPECT_FALSE(storedDismissal());
}

TEST_F(YardEntryPageTest, ChosenFolderClosesThePanelForGoodAndItsEpisodesComeIn) {
    const QString folder = path(QStringLiteral("Downloads"));
    writeFile(folder, QStringLiteral("Example.Show.S01E01.mkv"), "video");
    writeFile(folder, QStringLiteral("Example.Show.S01E02.mkv"), "video");
    open();
    ASSERT_TRUE(waitUntilShown(QStringLiteral("yard-introduction")));
    frame->introduction()->setFolderPicker([&](QWidget*, const QString&) { return std::optional<QString>(folder); });
    press(QStringLiteral("yard-choose-folder"));
    EXPECT_EQ(shown(), QStringLiteral("smart-view"));
    EXPECT_TRUE(storedDismissal());

    QStringList paths;
    // The panel closes at once, but the files are added in the background, so the database is
    // asked again and again for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto rows = database()->run([](DbSession& session) { return selectWhere<MediaItems>(session, ""); });
            // The condition runs many times. Without clearing, one row seen in two rounds would
            // count as two paths and end the wait too early.
            paths.clear();
            // A failed read counts as no rows, so the wait simply tries again.
            for (const MediaItem& item : rows.value_or(std::vector<MediaItem>{})) paths << item.originalPath;
            return paths.size() == 2;
        },
        10000));
    // The query asks for no order, so the paths are sorted before they are compared with the fixed
    // list.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{folder + QStringLiteral("/Example.Show.S01E01.mkv"),
                                  folder + QStringLiteral("/Example.Show.S01E02.mkv")}));
}

TEST_F(YardEntryPageTest, OpenPipelinesHighlightsPipelinesAndItsBackActionReturnsToTheList) {
    open();
    ASSERT_TRUE(waitUntilShown(QStringLiteral("yard-introduction")));
    press(QStringLiteral("yard-open-pipelines"));
    EXPECT_EQ(shown(), QStringLiteral("pipelines-view"));
    EXPECT_TRUE(highlighted(QStringLiteral("yard-mode-pipelines")));
    EXPECT_FALSE(highlighted(QStringLiteral("yard-mode-smart")));
    // Leaving by way of Pipelines stores the dismissal just as Skip and a chosen folder do.
    EXPECT_TRUE(storedDismissal());

    // This presses the button built in make(), whose click runs the showSmart callback; the header
    // has to follow although none of its own buttons was pressed.
    press(QStringLiteral("pipelines-view"));
    EXPECT_EQ(shown(), QStringLiteral("smart-view"));
    EXPECT_TRUE(highlighted(QStringLiteral("yard-mode-smart")));
    EXPECT_FALSE(highlighted(QStringLiteral("yard-mode-pipelines")));
}

TEST_F(YardEntryPageTest, OpenedInPipelinesModeTheSwitchMovesBetweenTheTwoSides) {
    // Set before the page opens, so no introduction comes up and the page can be checked without
    // waiting.
    markYardWelcomeDismissed(*settings);
    open(YardMode::Pipelines);
    EXPECT_EQ(shown(), QStringLiteral("pipelines-view"));
    EXPECT_TRUE(highlighted(QStringLiteral("yard-mode-pipelines")));

    QSignalSpy modes(frame->headerBar(), &YardHeaderBar::modeChanged);
    press(QStringLiteral("yard-mode-smart"));
    EXPECT_EQ(shown(), QStringLiteral("smart-view"));
    // A plain checkable button would turn itself off on a second click; the segment has to stay
    // checked.
    press(QStringLiteral("yard-mode-smart"));
    EXPECT_TRUE(highlighted(QStringLiteral("yard-mode-smart"))) << "pressing the current mode keeps it";
    press(QStringLiteral("yard-mode-pipelines"));
    EXPECT_EQ(shown(), QStringLiteral("pipelines-view"));
    // Three presses give two signals: to Smart, Smart again without a change, then to Pipelines.
    EXPECT_EQ(modes.count(), 2);
}

TEST_F(YardEntryPageTest, BadgesAndTheIncomingStripFollowTheYardState) {
    markYardWelcomeDismissed(*settings);
    open();
    auto* renaming = find<QWidget>(QStringLiteral("yard-renaming-badge"));
    auto* adding = find<QWidget>(QStringLiteral("yard-adding-badge"));
    auto* incoming = find<QWidget>(QStringLiteral("yard-incoming-notice"));
    EXPECT_FALSE(renaming->isVisible());
    EXPECT_FALSE(adding->isVisible());
    EXPECT_FALSE(incoming->isVisible());

    ASSERT_TRUE(state.tryBeginRename());
    state.beginAddingFolders({QStringLiteral("/media/a"), QStringLiteral("/media/b")});
    state.setIncomingCount(1);
    // The badges are waited for because they need not follow the state at once. Both must be
    // visible in the same check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renaming->isVisible() && adding->isVisible(); }, 5000));
    // The texts of all labels inside the badge are gathered, so the test does not depend on which
    // of them carries the message. Two folders were begun, hence the 2.
    QStringList addingTexts;
    for (QLabel* label : adding->findChildren<QLabel*>()) addingTexts << label->text();
    EXPECT_TRUE(addingTexts.contains(QStringLiteral("Adding 2 folder(s)…")));
    EXPECT_TRUE(incoming->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("yard-incoming-title"))->text(), QStringLiteral("Adding 1 item"));

    state.endRename();
    // Ends the same two folders that were begun above, so none is left to keep the badge up.
    state.endAddingFolders({QStringLiteral("/media/a"), QStringLiteral("/media/b")});
    state.setIncomingCount(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !renaming->isVisible() && !adding->isVisible(); }, 5000));
    EXPECT_FALSE(incoming->isVisible());
}

TEST_F(YardEntryPageTest, BackSettingsAndTrackRecordReachThePage) {
    markYardWelcomeDismissed(*settings);
    open();
    // The spies watch the header bar's own signals; one press of each button must give exactly one
    // signal.
    QSignalSpy back(frame->headerBar(), &YardHeaderBar::backRequested);
    QSignalSpy settingsPressed(frame->headerBar(), &YardHeaderBar::settingsRequested);
    QSignalSpy trackRecordPressed(frame->headerBar(), &YardHeaderBar::trackRecordRequested);
    press(QStringLiteral("yard-back"));
    press(QStringLiteral("yard-settings"));
    press(QStringLiteral("yard-track-record"));
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(settingsPressed.count(), 1);
    EXPECT_EQ(trackRecordPressed.count(), 1);
    auto* trackRecord = find<QToolButton>(QStringLiteral("yard-track-record"));
    EXPECT_EQ(trackRecord->toolTip(), QStringLiteral("Open Track Record — your rename / move history"));
}

TEST_F(YardEntryPageTest, TitleShowsOnlyOnWindowsAtLeast800Wide) {
    markYardWelcomeDismissed(*settings);
    open();
    auto* title = find<QLabel>(QStringLiteral("yard-title"));
    // The two widths sit on either side of the limit: 799 hides the title and 800 shows it. Each
    // is waited for, as the layout may follow the resize later.
    window->resize(799, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title->isVisible(); }, 5000));
    window->resize(800, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->isVisible(); }, 5000));
    EXPECT_EQ(title->text(), QStringLiteral("The Switching Yard"));
}

}  // namespace
}  // namespace vlx::test
