// The Pipelines panel offscreen over the real template store, database,
// settings file and run queue (with the real executor; its one step adapter
// leaves a note): editing steps saves them whole, a built-in's edits become
// its overrides, refused moves say why, and files queued from a folder run
// through the template shown.
#include "app/automation/ui/pipelines/pipelines_panel.h"
#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/automation/pipelines/builtin_pipeline_templates.h"
#include "app/automation/pipelines/pipeline_executor.h"
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_run_queue.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/ui/pipelines/step_card.h"
#include "app/automation/ui/pipelines/step_settings_dialogs.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/pipeline_step.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/status_rows.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A step that says what it did in a note, so the file stays listed; it
// works at once unless the test holds it.
class NotingAdapter final : public PipelineStepAdapter {
public:
    // Both adapters in the fixture are given the same flag, so one store to it holds or releases
    // the lookup and the rename step together.
    explicit NotingAdapter(std::shared_ptr<std::atomic_bool> hold) : hold_(std::move(hold)) {}
    PipelineStepResult run(const PipelineStepInput&) override {
        // The hold ends by itself after 20 seconds, so a test that fails before it clears the flag
        // cannot keep a step running for good and block the closing of the queue.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (hold_->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The fixed note is what the queue test looks for: two steps that each return it give a
        // row reading "Looked at it. Looked at it."
        return PipelineStepResult::succeeded(std::nullopt, u"Looked at it."_s);
    }

private:
    std::shared_ptr<std::atomic_bool> hold_;
};

// Fixture in which the panel, store, queue and executor are real and share one temporary folder.
// Members are destroyed in reverse order of declaration, so each is declared after the ones it
// refers to. Tests act through the controls or the panel's model, then read the result back from
// the store, because saves finish some time after the call that asked for them.
class PipelinesPanelTest : public ::testing::Test {
protected:
    // The queue is built here because its dependencies point at other members. The panel comes
    // after it, since its services hold a reference to the queue.
    void SetUp() override {
        PipelineRunQueue::Dependencies deps;
        deps.database = database.get();
        deps.executor = &executor;
        deps.lanes = &lanes;
        deps.settings = &settings;
        // A failed read and an unknown id both become nullopt, so the queue sees one kind of "no
        // such template". The lookup goes to the store at the moment it is called, so it finds the
        // template as last saved.
        deps.findTemplate = [this](qint64 id) { return store.getPipelineTemplate(id).value_or(std::nullopt); };
        queue = std::make_unique<PipelineRunQueue>(std::move(deps));
        // The first group serves the panel's model: store, queue, settings, background runner, an
        // empty reader for profile and root names, and the database's change feed. The empty
        // braces after it leave the optional hooks unset, which the tests for disabled actions and
        // for the refused trashing list depend on.
        PipelinesPanelServices services{
            {store, *queue, settings, threads.runner(), {}, database->changes()}, {}, {}, {}, {}, {}};
        panel = std::make_unique<PipelinesPanel>(std::move(services));
        installUiScope(panel.get(), &theme, nullptr);
        panel->resize(1100, 800);
        panel->show();
        // The list is loaded after the constructor returns, so each test starts from a finished
        // load. A fatal failure here makes GoogleTest skip the test body but still call TearDown,
        // which works because the queue already exists by then.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->model().loading(); }, 10000));
    }
    void TearDown() override {
        // The order matters: the panel goes first because it refers to the queue and the store,
        // then the queue closes while its executor and lanes are still alive, and the background
        // threads end last.
        panel.reset();
        queue->close();
        threads.close();
    }

    // Looks a widget up by object name and gives null when there is none. A later redraw may
    // delete what it returned, so tests look a control up again after an edit rather than keep the
    // old pointer.
    template <class T = QWidget>
    T* find(const QString& name) {
        // Widgets that a redraw discarded with deleteLater stay children of the panel until this
        // event is delivered. Without this step the search could return an old card that has the
        // same name as its replacement.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel->findChild<T*>(name);
    }
    // Waits for a redraw to show the control, then presses it.
    void press(const QString& name) {
        QAbstractButton* button = nullptr;
        // The button is looked up afresh on each poll, since a redraw may replace it while
        // waiting. Being enabled is part of the condition because click() does nothing on a
        // disabled button. The assertion leaves this helper only, so the calling test goes on and
        // fails at its next check.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (button = find<QAbstractButton>(name)) && button->isEnabled(); }, 5000))
            << name.toStdString();
        button->click();
    }
    // Reads the template from the store, not from the panel's copy, which may lag behind it. A
    // read error and an absent template both give nullopt.
    std::optional<PipelineTemplate> stored(qint64 id) { return store.getPipelineTemplate(id).value_or(std::nullopt); }
    // Dereferences the template without a check, so the id must belong to one that exists.
    // Positions in the list start at 0, like the numbers in the step widgets' names.
    std::vector<PipelineStep> storedSteps(qint64 id) { return decodePipelineSteps(stored(id)->stepsJson); }
    // Compares whole titles of the bars up at this moment and does not wait; callers poll it when
    // the notice may come later.
    bool noticeShown(const QString& title) {
        const auto bars = NoticeHost::of(panel.get())->bars();
        return std::any_of(bars.begin(), bars.end(), [&](const NoticeBar* bar) { return bar->title() == title; });
    }
    // 0 stands for no selection. Built-ins have negative ids, such as -1 for the first one, so 0
    // cannot be mistaken for them.
    qint64 selectedId() { return panel->model().selectedId().value_or(0); }
    // "+" of the Actions group: the new action's id once it is shown, 0 when it is not.
    qint64 addAction() {
        press(u"pipelines-add-action"_s);
        // The name on show is the sign that the new action was saved and selected. An earlier
        // action still called "New action" would satisfy this wait at once, so a test can rely on
        // the returned id for its first call.
        const bool shown = QTest::qWaitFor([&] { return labelText(u"pipeline-name"_s) == u"New action"_s; }, 5000);
        // Failure is reported as 0 because a fatal GoogleTest assertion cannot be used in a
        // function that returns a value; callers assert that the id is not 0.
        return shown ? selectedId() : 0;
    }
    // Gives an empty string while the label does not exist, so it can be polled through a redraw
    // without a null check.
    QString labelText(const QString& name) {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QString();
    }

    // Declared first and so destroyed last: the database and the settings file live in this folder
    // and must be gone before it is removed.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    ThemeState theme{settings};
    PipelineTemplateStore store{*database, settings};
    PipelineLanes lanes;
    // False lets steps finish at once. The adapters hold the same shared pointer, so the flag
    // outlives whichever of them is still running.
    std::shared_ptr<std::atomic_bool> holdSteps = std::make_shared<std::atomic_bool>(false);
    // Just two step kinds can be run here. The tests that start the queue use a new pipeline with
    // its initial steps; the other kinds, such as transcode or move_to_library, are edited and
    // saved but not run.
    PipelineExecutor executor{*database, {{u"lookup"_s, std::make_shared<NotingAdapter>(holdSteps)},
                                          {u"rename"_s, std::make_shared<NotingAdapter>(holdSteps)}},
                              lanes};
    // Declared after the database, executor and lanes it points to, so it is destroyed before
    // them.
    std::unique_ptr<PipelineRunQueue> queue;
    test::BackgroundThreads threads;
    std::unique_ptr<PipelinesPanel> panel;
};

TEST_F(PipelinesPanelTest, ANewPipelineIsSelectedAndItsStepEditsAreSavedWhole) {
    EXPECT_EQ(selectedId(), -1) << "the first built-in is shown before anything is picked";
    press(u"pipelines-add-pipeline"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"pipeline-name"_s) == u"New pipeline"_s; }, 5000));
    const qint64 id = selectedId();
    // The selection is written to the settings under its own key, as well as held in the model.
    EXPECT_EQ(settings.getInt(QString::fromLatin1(kSelectedTemplateKey)), id);
    EXPECT_EQ(stored(id)->name, u"New pipeline"_s);

    // A new pipeline starts with two steps, so removing the one at position 1 leaves a single
    // step, and a one-step list counts as an action.
    press(u"step-remove-1"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id).size() == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Now an action"_s); }, 5000));
    // The template keeps its id when it turns into an action; what changes is the tile it is
    // listed under, from the pipelines to the actions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"action-tile-"_s + QString::number(id)) != nullptr; }, 5000));
    // Each card is drawn from the template as last saved.
    press(u"pipeline-add-step"_s);
    // The second press has to start from the list of two. Pressed before the new card is drawn, it
    // could build on the one-step list, and the count of three below would not be reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"step-card-1"_s) != nullptr; }, 5000));
    press(u"pipeline-add-step"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id).size() == 3; }, 5000));
    // The text names the outcome and the position watched: "failed:1" makes the step at position 2
    // run when the one at position 1 fails. Positions count from 0 but the header counts from 1,
    // so the label says "step 2".
    panel->model().setRunsWhen(*stored(id), 2, u"failed:1"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[2].runWhen == StepRunWhen::Failed; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"step-fork-label-2"_s) != nullptr; }, 5000));
    EXPECT_EQ(labelText(u"step-fork-label-2"_s), u"↳ If step 2 (Look up) fails"_s);
    // A fallback's header is amber and a step's remove mark red, in their fixed shades.
    auto* fork = find<QLabel>(u"step-fork-label-2"_s);
    EXPECT_EQ(fork->palette().color(QPalette::WindowText), paletteOf(fork).amberAccentColor());
    auto* remove = find(u"step-remove-2"_s);
    EXPECT_EQ(remove->palette().color(QPalette::ButtonText), paletteOf(remove).dangerTextColor());
    // The fallback may not go above the step it watches.
    press(u"step-move-up-2"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"That step cannot move there"_s); }, 5000));
    // Still watching position 1 shows that neither the order nor the link was rewritten by the
    // refused move.
    EXPECT_EQ(storedSteps(id)[2].inputs, std::vector<int>{1}) << "a refused move saves nothing";

    press(u"step-switch-0"_s);
    // Switching a step off keeps it in the list with its flag cleared, so its card stays and can
    // carry the "Off" tag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedSteps(id)[0].enabled; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelText(u"step-off-tag-0"_s) == u"Off"_s; }, 5000));
    // A step's number is filled while it is on and outlined while it is off.
    auto* off = find(u"step-badge-0"_s);
    auto* on = find(u"step-badge-1"_s);
    EXPECT_TRUE(off->styleSheet().contains(u"background: transparent"_s)) << off->styleSheet().toStdString();
    EXPECT_TRUE(on->styleSheet().contains(u"background: "_s + cssColor(paletteOf(on).accentColor())))
        << on->styleSheet().toStdString();
}

// Without the triggers, the drive chooser or the walkthrough, the panel still
// shows what they would offer, disabled with the reason.
TEST_F(PipelinesPanelTest, ActionsWithoutTheirHooksAreShownDisabledWithTheReason) {
    // press() cannot be used for this button: it waits for an enabled one, and this one is
    // expected to stay disabled.
    QAbstractButton* add = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (add = find<QAbstractButton>(u"pipeline-add-trigger"_s)) != nullptr; }, 5000));
    EXPECT_FALSE(add->isEnabled());
    // The tooltip joins two parts, what the action would do and why it is not available, with a
    // dash between them.
    EXPECT_EQ(add->toolTip(), u"Have VLX start it on its own — Not part of this build yet"_s);
    auto* walkthrough = find<QAbstractButton>(u"pipelines-open-walkthrough"_s);
    ASSERT_NE(walkthrough, nullptr);
    EXPECT_FALSE(walkthrough->isEnabled());
    EXPECT_EQ(walkthrough->toolTip(), u"Open the Pipelines walkthrough — Not part of this build yet"_s);
    // The drop zone still takes drops; a click has no picker to open.
    auto* zone = find(u"run-drop-zone"_s);
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->isEnabled());
    // The zone has to stay enabled to accept drops, so its unavailable click is marked separately
    // through OfferedAction instead of by disabling the widget.
    EXPECT_TRUE(OfferedAction::shownUnavailable(*zone));
    EXPECT_EQ(zone->toolTip(), u"Pick files to queue — Not part of this build yet"_s);
}

// Without the app lock's check, a pipeline that disposes of its originals is
// never saved: no question is asked and the panel says why.
TEST_F(PipelinesPanelTest, WithoutThePinCheckAListThatTrashesOriginalsIsRefusedWithTheReason) {
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    panel->model().changeStepKind(*stored(id), 0, u"transcode"_s);
    // Each edit passes in the template as read from the store and saves the whole list. Waiting
    // for the new kind to be stored means the next call starts from the transcode step and not
    // from the step it replaced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].kind == u"transcode"_s; }, 5000));
    // Three states are needed: empty while no answer has come, then true or false. A plain bool
    // could not tell a refusal from an answer still on its way.
    std::optional<bool> saved;
    panel->model().saveStepSettings(*stored(id), 0, Json{{"originalAfter", "trash"}}, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 5000));
    EXPECT_FALSE(*saved);
    EXPECT_FALSE(stepListDeletesOriginals(storedSteps(id)));
    EXPECT_EQ(find(u"originals-disposal-question"_s), nullptr) << "nothing is asked that could not be checked";
    // No wait is used, so the notice has to be up by the time the save has reported its refusal.
    ASSERT_TRUE(noticeShown(u"Pipeline not saved"_s));
    EXPECT_EQ(labelText(u"originals-guard-unavailable"_s),
              u"Saving a pipeline that disposes of original files — Not part of this build yet"_s);
}

// The shown pipeline's tile and its step cards, with the lines and buttons
// inside them, take the colours of the theme in use, also after a switch.
TEST_F(PipelinesPanelTest, TheSelectedTileAndTheStepCardsFollowTheTheme) {
    // All three widgets have to exist before the loop, which dereferences them without waiting
    // again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return find(u"step-card-0"_s) && find(u"pipeline-tile--1"_s) && find(u"pipeline-tile--2"_s); }, 5000));
    // Going back to dark at the end checks a switch in both directions; a style set once at
    // creation would fail on the second or third pass.
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        // Nothing below runs the event loop beyond pending deletions, so the new colours must be
        // in place when this call returns. A restyle put off to a later event would fail here.
        theme.setThemeMode(mode);
        const AppPalette& palette = mode == ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        auto* card = find<StepCard>(u"step-card-0"_s);
        const QString tile = find(u"pipeline-tile--1"_s)->styleSheet();
        EXPECT_EQ(card->borderColour(), palette.borderColor());
        EXPECT_TRUE(tile.contains(palette.infoBackgroundColor().name())) << tile.toStdString();
        // The second built-in is not the selected one, so this covers the style of an ordinary
        // tile, while the check above covers the selected tile's background.
        const QString other = find(u"pipeline-tile--2"_s)->styleSheet();
        EXPECT_TRUE(other.contains(u"QLabel#tile-subtitle { color: "_s + cssColor(palette.textSecondaryColor())))
            << "a tile's second line is in the secondary colour: " << other.toStdString();
        auto* summary = card->findChild<QLabel*>(u"step-summary-0"_s);
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->palette().color(QPalette::WindowText), palette.textSecondaryColor());
    }
}

TEST_F(PipelinesPanelTest, RenamingChecksTheNameAndDeletingForgetsTheSelection) {
    press(u"pipelines-add-pipeline"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"pipeline-name"_s) == u"New pipeline"_s; }, 5000));
    const qint64 id = selectedId();
    press(u"pipeline-rename"_s);
    QDialog* dialog = nullptr;
    // The dialog does not block the press that opened it, which is what lets the test find it and
    // fill it in from the same thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = panel->findChild<QDialog*>(u"pipeline-rename-dialog"_s)); }, 5000));
    auto* name = dialog->findChild<QLineEdit*>(u"pipeline-rename-name"_s);
    auto* save = dialog->findChild<QAbstractButton*>(u"dialog-save"_s);
    // Three spaces are not an empty text, so the refusal shows that the name is trimmed before it
    // is checked. The dialog stays open after it, and the same field and button are used for the
    // second try.
    name->setText(u"   "_s);
    save->click();
    auto* error = dialog->findChild<QLabel*>(u"dialog-error"_s);
    EXPECT_EQ(error->text(), u"Name cannot be empty."_s);
    EXPECT_EQ(error->palette().color(QPalette::WindowText), paletteOf(error).dangerTextColor())
        << "the refusal is in the theme's danger colour";
    name->setText(u"  Evening  "_s);
    save->click();
    // The two spaces on either side of "Evening" are gone from the stored name, so the trimmed
    // text is what gets saved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(id)->name == u"Evening"_s; }, 5000));

    // Deletion starts once the panel shows the renamed template, so the question is about the
    // template as now stored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"pipeline-name"_s) == u"Evening"_s; }, 5000));
    press(u"pipeline-delete"_s);
    QDialog* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = panel->findChild<QDialog*>(u"pipeline-delete-question"_s)); }, 5000));
    question->findChild<QAbstractButton*>(u"question-confirm"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored(id).has_value(); }, 5000));
    // Deleting the selected template moves the selection back to the first built-in, whose id is
    // -1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectedId() == -1; }, 5000)) << "the first built-in again";
    // The key is removed rather than left with the deleted id or set to -1, so the settings look
    // as they did before anything was picked.
    EXPECT_FALSE(settings.getInt(QString::fromLatin1(kSelectedTemplateKey)));
}

TEST_F(PipelinesPanelTest, TheListFollowsTemplatesAndProfilesSavedElsewhere) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"pipeline-tile--1"_s) != nullptr; }, 5000));
    PipelineTemplate evening = newPipelineTemplate(false);
    evening.name = u"Evening"_s;
    // Saved straight through the store, with no call to the panel or its model. The tile can
    // appear only if the panel notices the change by itself.
    const auto saved = store.savePipelineTemplate(evening);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return find(u"pipeline-tile-"_s + QString::number(saved->id)) != nullptr; }, 5000))
        << "a template saved outside the panel";

    RenameProfile profile;
    profile.name = u"Dots to spaces"_s;
    ASSERT_TRUE(saveRenameProfile(*database, profile));
    // A rename profile is listed as an action without being a stored template. Its list id is the
    // base minus the profile's id, so profile 1 appears at base - 1 and profile 2 at base - 2.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find(u"action-tile-"_s + QString::number(kProfileTemplateIdBase - profile.id)) != nullptr; },
        5000))
        << "a regex profile made in the rename screen";
}

TEST_F(PipelinesPanelTest, StepsNameTheProfilesAndRootsAsLastSaved) {
    // The fixture's panel has no reader for names and roots, so it is replaced by one built with
    // such a reader.
    panel.reset();
    // Builds the facts that summaries and dialogs draw on from the database at each call, so a
    // later call sees what was saved in between. A failed query is treated as an empty list here;
    // the tests of the move dialog cover the reported error.
    const auto namesAndRoots = [this] {
        StepSummarySources sources;
        std::vector<StepSummarySources::TranscodeProfileFacts> names;
        const auto rows = database->run([](DbSession& session) { return allTranscodeProfiles(session); });
        for (const TranscodeProfileRow& row : rows.value_or(std::vector<TranscodeProfileRow>{}))
            names.push_back({row.id, row.name});
        sources.transcodeProfiles = std::move(names);
        const auto roots = database->run([](DbSession& session) { return selectWhere<LibraryRoots>(session); });
        for (const LibraryRoot& root : roots.value_or(std::vector<LibraryRoot>{}))
            sources.libraryRoots.push_back({root.id, root.path, root.type});
        return sources;
    };
    // The change feed at the end of the first group matters in this test: the saves below go
    // straight to the database, and nothing asks the panel to reload.
    PipelinesPanelServices services{
        {store, *queue, settings, threads.runner(), namesAndRoots, database->changes()}, {}, {}, {}, {}, {}};
    panel = std::make_unique<PipelinesPanel>(std::move(services));
    panel->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->model().loading(); }, 10000));
    TranscodeProfileRow profile;
    profile.name = u"Film 720p"_s;
    ASSERT_TRUE(saveTranscodeProfile(*database, profile));
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    panel->model().changeStepKind(*stored(id), 0, u"transcode"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].kind == u"transcode"_s; }, 5000));
    panel->model().saveStepSettings(*stored(id), 0, Json{{"profileId", profile.id}, {"originalAfter", "keep"}});
    // Compares the beginning alone, because the summary goes on after the profile's name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"step-summary-0"_s).startsWith(u"Film 720p"_s); }, 5000));

    profile.name = u"Film 1080p"_s;
    // The row still carries the id given by the first save, so this renames the same profile and
    // the step's stored profileId goes on pointing at it.
    ASSERT_TRUE(saveTranscodeProfile(*database, profile));
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelText(u"step-summary-0"_s).startsWith(u"Film 1080p"_s); }, 5000))
        << "a transcode profile renamed while the panel is open";

    // A root added while the panel is open is offered by the move step's dialog.
    panel->model().changeStepKind(*stored(id), 0, u"move_to_library"_s);
    // Waits for the panel's own copy of the template and not the store's, because the step's card
    // and its edit button are drawn from that copy.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->model().selectedTemplate()->stepsJson.contains(u"move_to_library"_s); }, 5000));
    LibraryRoot root;
    root.path = dir.filePath(u"Films"_s);
    root.type = StoredRootKind::fromText(u"Movie"_s);
    ASSERT_TRUE(saveLibraryRoot(*database, root));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->model().summarySources().libraryRoots.size() == 1; }, 5000))
        << "a library root added while the panel is open";
    // Delivers the redraw already posted for the new kind and the new root. Without it the press
    // could reach the previous card's button and open a dialog with the earlier state.
    QCoreApplication::sendPostedEvents();
    press(u"step-edit-0"_s);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = panel->findChild<QDialog*>(u"move-step-settings"_s)); }, 5000));
    EXPECT_NE(dialog->findChild<QAbstractButton*>(u"move-step-root-"_s + QString::number(root.id)), nullptr);
}

TEST_F(PipelinesPanelTest, ABuiltInKeepsItsShapeAndItsEditsBecomeOverrides) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(u"step-switch-1"_s) != nullptr; }, 5000));
    // A built-in's steps can be switched and set up, but not removed or made conditional, so those
    // controls are left out entirely instead of being disabled.
    EXPECT_EQ(find(u"step-remove-0"_s), nullptr);
    EXPECT_EQ(find(u"step-runs-when-1"_s), nullptr);
    EXPECT_NE(find(u"builtin-structure-note"_s), nullptr);
    press(u"step-switch-1"_s);
    // The edit to a built-in is kept in the settings under a key made from its id. Nothing is
    // there before the first edit, so the presence of a value is enough to show that it was saved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.getString(builtinOverridesKey(-1)).has_value(); }, 5000));
    // Reading the built-in from the store gives its steps with the override already applied.
    EXPECT_FALSE(decodePipelineSteps(stored(-1)->stepsJson)[1].enabled);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* tile = find(u"pipeline-tile--1"_s);
        auto* line = tile ? tile->findChild<ElidedLabel*>(u"tile-subtitle"_s) : nullptr;
        // One step is off from the start and the switch above adds the second, hence 2 off. The
        // total stays at 6 because switched-off steps still count.
        return line && line->fullText() == u"6 steps · 2 off · built-in"_s;
    }, 5000));

    // The built-in's copy is the user's own, with the switched-off step.
    press(u"pipeline-duplicate"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"pipeline-name"_s) == u"Default Movie (copy)"_s; }, 5000));
    const qint64 copy = selectedId();
    EXPECT_EQ(stored(copy)->name, u"Default Movie (copy)"_s);
    EXPECT_FALSE(storedSteps(copy)[1].enabled);
}

TEST_F(PipelinesPanelTest, AListThatTrashesOriginalsIsSavedOnlyWhenTheGuardAllows) {
    // Records for each question whether the list before and after the change disposes of
    // originals; those two answers are what the test checks.
    struct Asked {
        bool beforeTrashes;
        bool afterTrashes;
    };
    std::vector<Asked> asked;
    bool allow = false;
    // The guard answers within the call, with whatever value allow has at that moment. Because of
    // this the number of questions can be checked straight after a model call, without waiting.
    panel->model().setOriginalsGuard([&](const auto& before, const auto& after, std::function<void(bool)> answer) {
        asked.push_back({stepListDeletesOriginals(before), stepListDeletesOriginals(after)});
        answer(allow);
    });
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    panel->model().changeStepKind(*stored(id), 0, u"transcode"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].kind == u"transcode"_s; }, 5000));
    EXPECT_TRUE(asked.empty()) << "a list that keeps its originals is not asked about";

    const Json trash{{"originalAfter", "trash"}};
    std::optional<bool> saved;
    panel->model().saveStepSettings(*stored(id), 0, trash, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.has_value(); }, 5000));
    EXPECT_FALSE(*saved);
    EXPECT_FALSE(stepListDeletesOriginals(storedSteps(id))) << "a refusal saves nothing";
    allow = true;
    saved.reset();
    panel->model().saveStepSettings(*stored(id), 0, trash, [&](bool ok) { saved = ok; });
    // An empty optional does not equal true, so this waits through the time before the answer as
    // well as for the stored list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved == true && stepListDeletesOriginals(storedSteps(id)); }, 5000));
    ASSERT_EQ(asked.size(), 2u);
    // The refused attempt left the stored list as it was, so the second question again starts from
    // a list that keeps its originals.
    EXPECT_FALSE(asked[1].beforeTrashes);
    EXPECT_TRUE(asked[1].afterTrashes);

    // Renaming keeps the steps, and a copy is a new list: each is asked again.
    allow = false;
    // The steps are the same on both sides of a rename, and both dispose of originals; the guard
    // is asked all the same because the list is saved again.
    panel->model().renameTemplate(*stored(id), u"Shrink"_s, {});
    panel->model().duplicateTemplate(*stored(id));
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_TRUE(asked[2].beforeTrashes);
    // A copy has no earlier version, so its before side disposes of nothing, even though the
    // template it is copied from does.
    EXPECT_FALSE(asked[3].beforeTrashes);
    allow = true;
    panel->model().duplicateTemplate(*stored(id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedId() != id; }, 5000));
    const auto listed = store.listTemplates();
    ASSERT_TRUE(listed);
    // The two are the original action and the allowed copy; a saved refusal would have made three.
    EXPECT_EQ(std::count_if(listed->begin(), listed->end(), [](const PipelineTemplate& each) { return !each.isBuiltIn; }),
              2)
        << "the refused copy was never saved";
    EXPECT_EQ(stored(id)->name, u"New action"_s) << "the refused rename was never saved";
}

TEST_F(PipelinesPanelTest, TheLookupDialogSavesOnlyWhatItKnows) {
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    // Puts in a key the lookup dialog has no control for, to see whether saving from the dialog
    // carries it along.
    panel->model().saveStepSettings(*stored(id), 0, Json{{"stray", 1}});
    // The card is drawn again from the template that holds the stray key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->model().selectedTemplate()->stepsJson.contains(u"stray"_s); }, 5000));
    QCoreApplication::sendPostedEvents();
    press(u"step-edit-0"_s);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = panel->findChild<QDialog*>(u"lookup-step-settings"_s)); }, 5000));
    // With no stored value the box starts out ticked, so one click gives false.
    dialog->findChild<QCheckBox*>(u"lookup-step-skip-non-video"_s)->click();
    dialog->findChild<QAbstractButton*>(u"dialog-save"_s)->click();
    // Compares the whole object: the dialog writes its settings from its own controls, and the
    // stray key is not kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].settings == Json{{"skipIfNotVideo", false}}; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelText(u"step-summary-0"_s) == u"Includes non-video"_s; }, 5000));
}

// A list that could not be read says so and leaves the stored root alone, so
// Save stays possible; a list that was read drops a root it no longer holds.
TEST_F(PipelinesPanelTest, TheMoveDialogKeepsItsRootWhenTheRootsCouldNotBeRead) {
    // Holds plain copies of what the dialog showed, because the dialog itself is deleted before
    // the helper returns.
    struct Opened {
        QStringList texts;
        bool saveEnabled = false;
    };
    const auto open = [&](std::optional<QString> rootsError) {
        MoveStepRoots roots;
        // The list is empty in both runs, and the error text is the one difference. The dialog has
        // to tell "could not read" from "read and found none" by that alone.
        roots.current = [rootsError] { return MoveStepRoots::Read{{}, rootsError}; };
        // Root 7 is stored but is in neither list. The callback ignores its answer, since the
        // dialog is rejected and nothing is to be saved.
        editMoveStepSettings(panel.get(), Json{{"libraryRootId", 7}}, roots, {}, [](std::optional<Json>) {});
        QDialog* dialog = nullptr;
        // The lambda returns a value, so a fatal assertion is not possible; the check for null
        // below ends it early instead.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return (dialog = panel->findChild<QDialog*>(u"move-step-settings"_s)); }, 5000));
        Opened opened;
        if (!dialog) return opened;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) opened.texts << label->text();
        opened.saveEnabled = dialog->findChild<QAbstractButton*>(u"dialog-save"_s)->isEnabled();
        dialog->reject();
        // Deleted at once and not left to the event loop, so the next call cannot find this dialog
        // under the same name.
        delete dialog;
        return opened;
    };
    const Opened failed = open(u"database is locked"_s);
    EXPECT_TRUE(failed.texts.contains(u"Could not load library roots: database is locked"_s))
        << failed.texts.join(u'|').toStdString();
    EXPECT_FALSE(failed.texts.join(u'|').contains(u"No library roots configured"_s));
    EXPECT_TRUE(failed.saveEnabled) << "the stored root stays chosen";
    const Opened empty = open(std::nullopt);
    EXPECT_TRUE(empty.texts.join(u'|').contains(u"No library roots configured"_s));
    EXPECT_FALSE(empty.saveEnabled) << "a root the list does not hold is dropped";
}

// The dialog follows the panel's roots: one added while it is open shows, and
// the chosen one removed meanwhile is no longer chosen.
TEST_F(PipelinesPanelTest, TheMoveDialogRedrawsWhenTheRootsChange) {
    panel.reset();
    StepSummarySources sources;
    sources.libraryRoots = {{7, u"/media/Films"_s, RootKind::Movie}};
    // The list may be read on a background thread while the test replaces it, so both sides take
    // this lock, and the reader returns a copy.
    std::mutex sourcesMutex;
    const auto readSources = [&] {
        std::lock_guard lock(sourcesMutex);
        return sources;
    };
    // No change feed is passed here, so a change to the sources reaches the panel through the
    // explicit reload() below.
    PipelinesPanelServices services{{store, *queue, settings, threads.runner(), readSources}, {}, {}, {}, {}, {}};
    panel = std::make_unique<PipelinesPanel>(std::move(services));
    installUiScope(panel.get(), &theme, nullptr);
    panel->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->model().loading(); }, 10000));
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    panel->model().changeStepKind(*stored(id), 0, u"move_to_library"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].kind == u"move_to_library"_s; }, 5000));
    panel->model().saveStepSettings(*stored(id), 0, Json{{"libraryRootId", 7}});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->model().selectedTemplate()->stepsJson.contains(u"libraryRootId"_s); }, 5000));
    QCoreApplication::sendPostedEvents();
    press(u"step-edit-0"_s);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = panel->findChild<QDialog*>(u"move-step-settings"_s)); }, 5000));
    auto* save = dialog->findChild<QAbstractButton*>(u"dialog-save"_s);
    // Root 7 is in the list at this point, so the stored choice is valid and can be saved as it
    // stands.
    EXPECT_TRUE(save->isEnabled());
    {
        // The inner scope frees the lock before reload() is called. A std::mutex is not recursive,
        // so a read on this same thread while it was held could not go ahead.
        std::lock_guard lock(sourcesMutex);
        // One assignment covers both cases: root 7, the chosen one, goes away and root 8 arrives.
        // Save then has to become disabled, because the dialog does not pick the new root on its
        // own.
        sources.libraryRoots = {{8, u"/media/Shows"_s, RootKind::Tv}};
    }
    panel->model().reload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->findChild<QRadioButton*>(u"move-step-root-8"_s) != nullptr; },
                                5000));
    EXPECT_EQ(dialog->findChild<QRadioButton*>(u"move-step-root-7"_s), nullptr);
    EXPECT_FALSE(save->isEnabled()) << "the removed root is no longer chosen";
    dialog->reject();
}

TEST_F(PipelinesPanelTest, TheMoveDialogSaysWhyTheRootsAreMissing) {
    panel.reset();
    const auto rootsFail = [] {
        StepSummarySources sources;
        // The error travels beside an empty root list, so the dialog must look at it before
        // concluding that there are no roots.
        sources.libraryRootsError = u"database disk image is malformed"_s;
        return sources;
    };
    PipelinesPanelServices services{{store, *queue, settings, threads.runner(), rootsFail}, {}, {}, {}, {}, {}};
    panel = std::make_unique<PipelinesPanel>(std::move(services));
    installUiScope(panel.get(), &theme, nullptr);
    panel->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->model().loading(); }, 10000));
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    panel->model().changeStepKind(*stored(id), 0, u"move_to_library"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->model().selectedTemplate()->stepsJson.contains(u"move_to_library"_s); }, 5000));
    QCoreApplication::sendPostedEvents();
    press(u"step-edit-0"_s);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = panel->findChild<QDialog*>(u"move-step-settings"_s)); }, 5000));
    auto* error = dialog->findChild<QLabel*>(u"move-step-roots-error"_s);
    ASSERT_NE(error, nullptr) << "not \"No library roots configured\"";
    EXPECT_EQ(error->text(), u"Could not load library roots: database disk image is malformed"_s);
}

TEST_F(PipelinesPanelTest, APickedRegexProfileBecomesTheStepsOnlySetting) {
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    panel->model().changeStepKind(*stored(id), 0, u"regex_rename"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].kind == u"regex_rename"_s; }, 5000));
    // An id that is not whole and an unknown key, both saved as given, since saveStepSettings
    // stores the object without tidying it.
    const Json kept{{"renameProfileId", 3.9}, {"stray", true}};
    panel->model().saveStepSettings(*stored(id), 0, kept);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].settings == kept; }, 5000));

    // 3.9 already names profile 3.
    panel->model().chooseRegexProfile(*stored(id), 0, 3);
    // To show that nothing was saved, the test first lets all background work end, then delivers
    // the results to this thread. Checked sooner, an unwanted save could still be on its way.
    ASSERT_TRUE(threads.waitForDone());
    QCoreApplication::processEvents();
    EXPECT_EQ(storedSteps(id)[0].settings, kept) << "picking the profile it has saves nothing";
    panel->model().chooseRegexProfile(*stored(id), 0, 4);
    // Picking another profile replaces the whole object, so the stray key goes along with the old
    // id.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].settings == Json{{"renameProfileId", 4}}; }, 5000));
}

TEST_F(PipelinesPanelTest, ARefusedTranscodeChoiceOpensItsEditorAgainWithIt) {
    std::vector<Json> opened;
    // Keeps the editor's callback, so the test can answer in the user's place at a moment it
    // chooses. Each opening puts a new callback here.
    std::function<void(std::optional<Json>)> answer;
    PipelinesPanelServices services{{store, *queue, settings, threads.runner(), {}}, {}, {}, {}, {}, {}};
    // An editor registered for a step kind is called instead of a dialog, with the step's current
    // settings to start from.
    services.editors[u"transcode"_s] = [&](QWidget*, const Json& current, std::function<void(std::optional<Json>)> done) {
        opened.push_back(current);
        answer = std::move(done);
    };
    panel = std::make_unique<PipelinesPanel>(std::move(services));
    panel->resize(1100, 800);
    panel->show();
    // Refuses every question within the call, so the editor is open again by the time the first
    // answer returns and the count can be checked without a wait.
    panel->model().setOriginalsGuard([](const auto&, const auto&, std::function<void(bool)> allow) { allow(false); });
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    panel->model().changeStepKind(*stored(id), 0, u"transcode"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"step-summary-0"_s).startsWith(u"No transcode profile"_s); }, 5000));

    press(u"step-edit-0"_s);
    ASSERT_EQ(opened.size(), 1u);
    const Json trash{{"originalAfter", "trash"}};
    answer(trash);
    ASSERT_EQ(opened.size(), 2u) << "the refused choice comes back for another";
    // The editor gets the refused choice and not the stored settings, so what the user entered is
    // not lost.
    EXPECT_EQ(opened[1], trash);
    const Json keep{{"originalAfter", "keep"}};
    answer(keep);
    // The guard would still refuse, so this save shows that a choice which keeps the originals
    // does not reach it. The editor therefore stays at two openings.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].settings == keep; }, 5000));
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PipelinesPanelTest, TheJsonEditorKeepsAWrongTextAndSavesAnObject) {
    const qint64 id = addAction();
    ASSERT_NE(id, 0);
    // Subtitle generation has no dialog of its own here.
    panel->model().changeStepKind(*stored(id), 0, u"subtitle_generate"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"step-summary-0"_s).startsWith(u"No languages selected"_s); }, 5000));
    press(u"step-edit-0"_s);
    QDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = panel->findChild<QDialog*>(u"step-settings-json-dialog"_s)); }, 5000));
    auto* box = dialog->findChild<QPlainTextEdit*>(u"step-settings-json"_s);
    auto* save = dialog->findChild<QAbstractButton*>(u"dialog-save"_s);
    // Valid JSON, but a list. It passes the parser and is refused for its type, with the text left
    // in the box to correct.
    box->setPlainText(u"[1, 2]"_s);
    save->click();
    EXPECT_EQ(dialog->findChild<QLabel*>(u"dialog-error"_s)->text(),
              u"Settings must be a JSON object {…}, not a list / number / string."_s);
    EXPECT_TRUE(dialog->isVisible());
    box->setPlainText(uR"({"languages": ["en"], "skipIfNotVideo": false})"_s);
    save->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedSteps(id)[0].settings.contains("languages"); }, 5000));
    // Both keys typed as JSON show up in the summary, so settings entered this way are read like
    // any others.
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelText(u"step-summary-0"_s) == u"Languages: en · Includes non-video"_s; }, 5000));
}

TEST_F(PipelinesPanelTest, AQueuedFolderRunsThroughTheTemplateShown) {
    press(u"pipelines-add-pipeline"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"pipeline-name"_s) == u"New pipeline"_s; }, 5000));
    const QString folder = dir.filePath(u"incoming"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/Season 1"_s));
    // One file at the top and one in a subfolder, a video and a subtitle, so the folder has to be
    // searched in depth and not for videos alone.
    for (const QString& name : {u"a.mkv"_s, u"Season 1/b.srt"_s}) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(QFile::link(folder + u"/a.mkv"_s, folder + u"/link.mkv"_s));
    // The folder already holds a.mkv, which is also passed by itself. Found are a.mkv, Season
    // 1/b.srt, the link and a.mkv again; the link is skipped and the repeat dropped, which leaves
    // 2 items.
    panel->model().queueFiles({folder, folder + u"/a.mkv"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->snapshot().items.size() == 2; }, 5000));
    auto* run = find<QAbstractButton>(u"run-queue-run"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (run = find<QAbstractButton>(u"run-queue-run"_s)) && run->isEnabled(); }, 5000));
    EXPECT_EQ(run->text(), u"Run pipeline on 2 files"_s);
    run->click();
    ASSERT_TRUE(queue->waitUntilIdle(std::chrono::seconds(20)));
    // The queue being idle does not mean that the panel has drawn the result yet, so the header is
    // waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"run-queue-header"_s) == u"2 files · 2 done"_s; }, 5000));
    EXPECT_EQ(labelText(u"queue-row-chip-0"_s), u"Done"_s);
    // Each of the new pipeline's two steps leaves a note, and the row joins them with a space.
    EXPECT_EQ(labelText(u"queue-row-note-0"_s), u"Looked at it. Looked at it."_s);
    auto* note = find<QLabel>(u"queue-row-note-0"_s);
    EXPECT_EQ(note->palette().color(QPalette::WindowText), paletteOf(note).amberAccentColor())
        << "the steps' notes are in the fixed amber";
    for (const RunQueueItem& item : queue->snapshot().items) EXPECT_EQ(item.templateId, selectedId());
    EXPECT_EQ(find<QAbstractButton>(u"run-queue-run"_s)->text(), u"Nothing to run"_s);
    // A row's preview shows the steps of the template shown.
    press(u"queue-row-expand-0"_s);
    // The name comes from the queue's first item, so the check does not depend on the order in
    // which the folder was read.
    const QString first = QFileInfo(queue->snapshot().items.front().path).fileName();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto rows = panel->findChildren<LabelledValueRow*>();
        // Rows may exist without being shown, so visibility is checked along with the label and
        // the file name.
        return std::any_of(rows.begin(), rows.end(), [&](const LabelledValueRow* row) {
            return row->isVisible() && row->labelLabel()->fullText() == u"Source"_s && row->valueLabel()->text() == first;
        });
    }, 5000));
    press(u"run-queue-clear"_s);
    // The header label stays in the panel when the queue is empty and is hidden, so it can be
    // looked up and asked for its visibility.
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->snapshot().items.empty() && !find<QLabel>(u"run-queue-header"_s)->isVisible(); }, 5000));
}

TEST_F(PipelinesPanelTest, WhileARunGoesItsRingsTurnAndStopIsRedUntilAsked) {
    press(u"pipelines-add-pipeline"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelText(u"pipeline-name"_s) == u"New pipeline"_s; }, 5000));
    QStringList files;
    for (const QString& name : {u"a.mkv"_s, u"b.mkv"_s}) {
        QFile file(dir.filePath(name));
        // Opening for writing creates the file, and an empty one is enough because the step
        // adapter does not read it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        files << file.fileName();
    }
    panel->model().queueFiles(files);
    // Set before the run starts. Otherwise both steps could finish before the ring was ever seen.
    holdSteps->store(true);
    press(u"run-queue-run"_s);
    QWidget* ring = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ring = find(u"run-queue-running-ring"_s)) && ring->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return find(u"queue-row-chip-ring-0"_s) != nullptr; }, 5000));
    auto* stop = find<QAbstractButton>(u"run-queue-stop"_s);
    ASSERT_TRUE(stop && stop->isEnabled());
    EXPECT_FALSE(stop->icon().isNull());
    stop->click();
    // The held step keeps the run from ending, so the "Stopping…" state lasts long enough to be
    // seen. The button is looked up again because the redraw may have replaced it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (stop = find<QAbstractButton>(u"run-queue-stop"_s)) && stop->text() == u"Stopping…"_s; }, 5000));
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(stop->icon().isNull());
    // Stopping waits for the step in progress, so the hold has to be lifted before the queue can
    // become idle.
    holdSteps->store(false);
    ASSERT_TRUE(queue->waitUntilIdle(std::chrono::seconds(20)));
    // The ring of the whole run is kept and hidden at the end, while a row's ring is removed, so
    // the two are checked differently.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (ring = find(u"run-queue-running-ring"_s)) && !ring->isVisible(); }, 5000));
    // An ended file's chip carries its mark in place of the ring.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto* mark = find<QLabel>(u"queue-row-chip-icon-0"_s);
        return mark && !mark->pixmap().isNull() && !find(u"queue-row-chip-ring-0"_s);
    }, 5000));
}

}  // namespace
}  // namespace vlx
