// The card "What starts this <noun>" offscreen over the real trigger store and
// database: a new schedule, its switch and removal, the limit of eight, and a
// drive trigger made from the Add menu, its status line and drive choice.
#include "app/automation/ui/pipelines/trigger_card.h"
#include "app/automation/pipeline_screens/trigger_card_rules.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/triggers/pipeline_trigger_store.h"
#include "app/core/settings_store.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/watchfolder_configs.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class TriggerCardTest : public ::testing::Test {
protected:
    // The pipeline is stored first because triggers refer to it by id; `saved` is the stored row
    // with that id, and the card is built from it.
    void SetUp() override {
        PipelineTemplate pipeline;
        pipeline.name = u"Tidy"_s;
        pipeline.stepsJson = uR"([{"kind":"lookup"},{"kind":"rename"}])"_s;
        saved = *PipelineTemplateStore(*database, settings).savePipelineTemplate(pipeline);
        makeCard();
    }
    // Replaces the card and returns once its model has read the triggers, so a test can look at
    // them straight away. Tests that need drives, a drive dialog or a theme call it again after
    // SetUp(). A failed assertion in here ends this helper only, not the test that called it.
    void makeCard(std::function<std::vector<RemovableDrive>()> listDrives = {}, TriggerCard::DriveChooser chooseDrive = {},
                  ThemeState* theme = nullptr) {
        card = std::make_unique<TriggerCard>(
            std::make_unique<PipelineTriggersModel>(
                PipelineTriggersModel::Services{store, *database, clock, threads.runner(), {}, std::move(listDrives)},
                saved.id),
            saved, TriggerCard::FolderPicker{}, std::move(chooseDrive));
        if (theme) installUiScope(card.get(), theme, nullptr);
        card->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->model().loaded(); }, 5000));
    }
    // The card and its model go before the threads they hand work to are closed.
    void TearDown() override {
        card.reset();
        threads.close();
    }
    template <class T = QWidget>
    T* find(const QString& name) {
        // A widget given to deleteLater() stays a child of the card until its DeferredDelete event
        // is handled. Delivering those events first keeps a row that is on its way out from being
        // found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return card->findChild<T*>(name);
    }
    // A missing label gives a null QString, so comparing with the expected text fails the test
    // instead of crashing it.
    QString labelText(const QString& name) {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    // Compares whole texts, so a label that merely contains the text does not count.
    bool anyLabel(const QString& text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto labels = card->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) { return label->text() == text; });
    }
    // Counts what the model holds, which is neither the rows in the database nor the widgets
    // drawn; tests wait for or read those separately.
    std::size_t listed() { return card->model().triggers().size(); }

    // Members are built in this order and destroyed in reverse. The directory comes first because
    // the database and the settings file lie in it, and the store follows the database and clock
    // it is built from.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    // Time stands still at noon on 7 March 2026 unless a test moves it, which makes the expected
    // run times and creation times exact.
    test::ManualClock clock{QDateTime(QDate(2026, 3, 7), QTime(12, 0))};
    PipelineTriggerStore store{database, clock};
    test::BackgroundThreads threads;
    PipelineTemplate saved;
    std::unique_ptr<TriggerCard> card;
};

TEST_F(TriggerCardTest, ANewScheduleRunsAtThreeTheNextDayUntilSwitchedOff) {
    auto* add = find<QToolButton>(u"pipeline-add-trigger"_s);
    ASSERT_NE(add, nullptr);
    // The first entry of the Add menu makes a schedule; triggering its action spares opening the
    // menu.
    add->menu()->actions().front()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == 1; }, 5000));
    const qint64 id = card->model().triggers().front().id;
    const QString key = QString::number(id);
    // The model may list the trigger before the card has drawn its row, hence a second wait for
    // the widget.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"trigger-"_s + key) != nullptr; }, 5000));
    EXPECT_TRUE(anyLabel(u"Schedule (Daily at 03:00)"_s));
    // It is 12:00 on 7 March, so 03:00 has passed for that day and the next daily run falls on 8
    // March.
    EXPECT_EQ(labelText(u"trigger-next-"_s + key), u"Next run 2026-03-08 03:00."_s);
    EXPECT_EQ(labelText(u"trigger-last-"_s + key), u"Not run yet."_s);
    EXPECT_TRUE(anyLabel(u"No folder chosen yet: the schedule skips until one is set."_s));

    find<QAbstractButton>(u"trigger-switch-"_s + key)->click();
    // Switching off keeps the trigger in the list and only clears its flag; the line with the next
    // run then disappears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == 1 && !card->model().triggers().front().enabled; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return find(u"trigger-next-"_s + key) == nullptr; }, 5000));

    find<QAbstractButton>(u"trigger-delete-"_s + key)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed() == 0; }, 5000));
    // The table is read as well, since an empty model alone would not show that the row was
    // deleted.
    EXPECT_TRUE(store.loadTriggers()->empty());
}

// A small ring stands in the trigger list's place until the triggers are read.
TEST_F(TriggerCardTest, ARingStandsInTheListsPlaceUntilTheTriggersAreRead) {
    // Built by hand because makeCard() returns only after loading, when the ring is already gone.
    TriggerCard fresh(std::make_unique<PipelineTriggersModel>(
                          PipelineTriggersModel::Services{store, *database, clock, threads.runner(), {}, {}}, saved.id),
                      saved, TriggerCard::FolderPicker{}, {});
    EXPECT_NE(fresh.findChild<QWidget*>(u"pipeline-triggers-loading"_s), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.model().loaded(); }, 5000));
    // A ring handed to deleteLater() would still be found as a child without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fresh.findChild<QWidget*>(u"pipeline-triggers-loading"_s), nullptr);
    EXPECT_NE(fresh.findChild<QWidget*>(u"pipeline-add-trigger"_s), nullptr);
}

TEST_F(TriggerCardTest, TheCardFollowsTriggersAndWatchFoldersStoredElsewhere) {
    ASSERT_EQ(listed(), 0u);
    // Written straight to the store, with no reload() on the model: the card has to learn of the
    // new row by itself.
    const auto id = store.saveTrigger(newScheduleTrigger(saved.id, clock.now()));
    ASSERT_TRUE(id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return find(u"trigger-"_s + QString::number(*id)) != nullptr; }, 5000))
        << "a trigger stored by another screen";

    WatchfolderConfig folder;
    folder.sourcePath = dir.filePath(u"Incoming"_s);
    // This id is what ties the folder to the card's pipeline and so makes it something that starts
    // it.
    folder.pipelineTemplateId = saved.id;
    ASSERT_TRUE(saveWatchfolderConfig(*database, folder));
    EXPECT_TRUE(QTest::qWaitFor([&] { return anyLabel(watchfolderDescription(folder.sourcePath)); }, 5000))
        << "a watch folder routed here in the settings";
}

// A trigger's frame takes the border colour of the theme in use, also after a switch.
TEST_F(TriggerCardTest, ATriggersFrameFollowsTheTheme) {
    // Stored before the card is made anew, so the trigger is there from the first load.
    const qint64 id = *store.saveTrigger(newScheduleTrigger(saved.id, clock.now()));
    const QString frame = u"trigger-"_s + QString::number(id);
    ThemeState theme(settings);
    makeCard({}, {}, &theme);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(frame) != nullptr; }, 5000));
    // Whichever theme is in use at the start, the second round is a real switch on a card that is
    // already drawn.
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const AppPalette& palette = mode == ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        // The row is looked up afresh after each switch, and the cast gives null if it is missing
        // or not a PaintedPanel.
        auto* row = qobject_cast<PaintedPanel*>(find(frame));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->borderColour(), palette.borderColor());
    }
}

TEST_F(TriggerCardTest, EightTriggersAreTheLimit) {
    // Eight identical schedules are accepted, so the limit counts rows and does not look for
    // duplicates.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(store.saveTrigger(newScheduleTrigger(saved.id, clock.now())));
    card->model().reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == 8; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return anyLabel(u"A pipeline can have 8 triggers. Remove one to add another."_s); }, 5000));
    EXPECT_FALSE(find<QToolButton>(u"pipeline-add-trigger"_s)->isEnabled());
    // The store refuses a ninth all the same, and says why.
    std::optional<QString> refusal;
    QObject::connect(&card->model(), &PipelineTriggersModel::failed, card.get(), [&](const QString& error) { refusal = error; });
    // Called on the model directly, since the disabled button no longer leads here; the refusal
    // arrives through failed().
    card->model().addSchedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refusal.has_value(); }, 5000));
    EXPECT_EQ(*refusal, u"A pipeline can have at most 8 triggers."_s);
}

TEST_F(TriggerCardTest, ADriveTriggerSaysWhetherItsDriveIsAttachedAndStoresTheDialogsChoice) {
    PipelineTrigger trigger;
    trigger.templateId = saved.id;
    trigger.kind = PipelineTriggerKind::DriveAttached;
    // The serial is stored in lower case and without a partition, while the attached drive reports
    // it in upper case: the two must still be taken for the same drive.
    trigger.serial = u"4c530001230917117524"_s;
    trigger.createdAt = clock.now();
    const qint64 id = *store.saveTrigger(trigger);
    const QString key = QString::number(id);
    RemovableDrive attached;
    attached.serial = u"4C530001230917117524"_s;
    attached.root = u"/media/you/TV"_s;
    attached.partition = 2;
    attached.volume = u"TV"_s;
    makeCard([attached] { return std::vector{attached}; },
             [attached](QWidget*, std::function<void(const DriveTriggerChoice&)> chosen) {
                 chosen({attached, u"Shows"_s});
             });
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"trigger-drive-attached-"_s + key) != nullptr; }, 5000));
    EXPECT_EQ(labelText(u"trigger-drive-attached-"_s + key), u"Attached now at /media/you/TV."_s);

    find<QAbstractButton>(u"trigger-change-drive-"_s + key)->click();
    // The count stays at 1: changing the drive updates the trigger in place and adds no second
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == 1 && card->model().triggers().front().folder == u"Shows"_s; }, 5000));
    const PipelineTrigger stored = store.loadTriggers()->front();
    // The chosen drive's own values replace the stored ones, so the serial is now in upper case
    // and the partition is 2.
    EXPECT_EQ(stored.serial, u"4C530001230917117524"_s);
    EXPECT_EQ(stored.partition, 2);
    // This drive was given a volume but no name or size, so its label is the volume alone.
    EXPECT_EQ(stored.label, u"TV"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return anyLabel(
                u"For the drive with serial 4C530001230917117524, whatever letter or "
                "place it gets, and every file in \"Shows\" on the drive."_s);
        },
        5000));
    // Nothing on the card promises a run that this release never starts.
    EXPECT_EQ(labelText(u"trigger-drive-held-back-"_s + key),
              u"Drive triggers do not run in this release: VLX keeps this one, but attaching the drive starts nothing. "
              "Use a watch folder or a schedule trigger on the drive's folder instead."_s);
}

TEST_F(TriggerCardTest, TheAddMenuStoresADriveTriggerOnlyWhenTheDialogReturnsADrive) {
    RemovableDrive drive;
    drive.serial = u"4C530001230917117524"_s;
    drive.name = u"USB DISK"_s;
    drive.volume = u"BACKUP"_s;
    drive.root = u"/media/you/BACKUP"_s;
    drive.size = 64'000'000'000;
    drive.partition = 1;
    std::optional<DriveTriggerChoice> answer;  // none: the user cancels
    int opened = 0;
    // The lambda holds `answer` and `opened` by reference, so setting `answer` between two
    // openings turns a cancelled dialog into an accepted one.
    makeCard({}, [&](QWidget*, std::function<void(const DriveTriggerChoice&)> chosen) {
        ++opened;
        if (answer) chosen(*answer);
    });
    // Picks the menu entry by its text, so other entries may come or go. The button is fetched on
    // each call in case the card was redrawn.
    const auto addDrive = [&] {
        const auto actions = find<QToolButton>(u"pipeline-add-trigger"_s)->menu()->actions();
        const auto entry = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->text() == u"When a drive is attached… (does not run in this release)"_s;
        });
        ASSERT_NE(entry, actions.end());
        (*entry)->trigger();
    };

    // `answer` is still empty, so the dialog is opened but `chosen` is never called, just as when
    // the user cancels.
    addDrive();
    EXPECT_EQ(opened, 1);
    answer = DriveTriggerChoice{drive, u"DCIM"_s};
    addDrive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == 1; }, 5000));
    // The cancelled dialog stored nothing: the one row is the chosen drive's.
    const auto rows = store.loadTriggers();
    ASSERT_EQ(rows->size(), 1u);
    const PipelineTrigger stored = rows->front();
    EXPECT_EQ(stored.kind, PipelineTriggerKind::DriveAttached);
    EXPECT_TRUE(stored.enabled);
    EXPECT_EQ(stored.templateId, saved.id);
    EXPECT_EQ(stored.serial, drive.serial);
    EXPECT_EQ(stored.partition, 1);
    // The label joins volume, name and size. Sizes count in powers of ten: 64'000'000'000 bytes
    // are 64 GB, where units of 1024 would give about 59.6.
    EXPECT_EQ(stored.label, u"BACKUP on USB DISK (64 GB)"_s);
    EXPECT_EQ(stored.folder, u"DCIM"_s);
    // The clock has not moved since the trigger was made, so the times match exactly.
    EXPECT_EQ(stored.createdAt, clock.now());
    EXPECT_TRUE(QTest::qWaitFor([&] { return anyLabel(u"When BACKUP on USB DISK (64 GB) is attached (DCIM)"_s); }, 5000));
    EXPECT_NE(find(u"trigger-drive-held-back-"_s + QString::number(stored.id)), nullptr);
}

}  // namespace
}  // namespace vlx
