// Pattern Assist over its real engines, real settings and secure store, and a
// local chat endpoint: what each tab suggests, what the model adds and how
// its failures read, and that an applied suggestion reaches the profile
// editor and is stored only when the editor saves.
#include "app/naming/ui/assist/pattern_assist_dialog.h"
#include "app/core/secure_storage.h"
#include "app/naming/assist/engine/description_suggestions.h"
#include "app/naming/assist/engine/pattern_library.h"
#include "app/naming/assist/engine/regex_flattening.h"
#include "app/naming/assist/examples/rules_from_examples.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/ui/assist/pattern_assist_dialog_card.h"
#include "app/naming/ui/profile_picker/rename_profile_picker.h"
#include "tests/catalog/qt_printing.h"
#include "tests/naming_ui/profiles_fixture.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fake_chat_endpoint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <thread>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Hands the bytes back unchanged and never fails. It serves as both transforms of the secure
// store, so these tests do not depend on platform encryption.
SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> Result<QByteArray, SecureStoreError> { return bytes; };
}

// Keeps the order, so comparing it with shownLabels() checks the ranking on screen as well as the
// contents.
QStringList labelsOf(const QList<RuleSuggestion>& suggestions) {
    QStringList labels;
    for (const RuleSuggestion& suggestion : suggestions) labels << suggestion.label;
    return labels;
}

// `list` must name an existing child of root, since the holder is used without a check. Labels are
// collected below that holder only, which keeps the suggestion list and the browse list apart.
QStringList shownLabels(const QWidget* root, const QString& list) {
    QStringList labels;
    const auto* holder = root->findChild<QWidget*>(list);
    for (const QLabel* label : holder->findChildren<QLabel*>(u"suggestion-label"_s)) labels << label->text();
    return labels;
}

// Runs the dialog against a local chat endpoint, with background work on real threads. A test
// calls online() to choose the mode, then open(), then works the widgets by name.
class PatternAssistDialogTest : public RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        secrets = std::make_unique<VlxSecureStorage>(dir.filePath(u"secrets"_s),
                                                     SecureStoreTransforms{passThrough(), passThrough()});
        // A fatal failure in SetUp keeps the test body from running without an endpoint.
        ASSERT_TRUE(peer.start());
    }
    void TearDown() override {
        // The dialog goes first, even if work is still running; deleting a null pointer is fine
        // for tests that never opened it or closed it themselves.
        delete dialog;
        RenameUiTest::TearDown();
        // Threads must be joined before their vector is destroyed, as a joinable std::thread ends
        // the program. It also keeps the endpoint and the stores alive until the last request is
        // over.
        for (std::thread& worker : workers) worker.join();
    }

    // Three states matter: offline, online without an endpoint, and online with one. Call it
    // before open(), so the dialog finds the settings in place.
    void online(bool on, bool withEndpoint) {
        settings->setBool(u"use_online_mode"_s, on);
        if (withEndpoint) {
            ASSERT_TRUE(saveAgentAiSettings(*settings, *secrets, {{}, peer.url(), u"sk-1"_s, {}}));
        }
    }

    void open() {
        PatternAssistServices services;
        services.settings = settings.get();
        services.secrets = secrets.get();
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            // Each piece of work gets its own thread, kept in `workers` so that it can be joined
            // later.
            workers.emplace_back([work = std::move(work)] { work({}); });
        };
        services.openAssistSettings = [this](QWidget*) { ++settingsOpened; };
        // Even added together, these limits stay below the 8 seconds that generateDone() waits, so
        // an endpoint that does not answer shows as an error and not as a test timeout.
        services.requestLimits = HttpTimeLimits{2s, 2s, 2s};
        dialog = new PatternAssistDialog(std::move(services));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
        // The dialog settles into its mode after it is shown. Waiting until either the AI card or
        // the offline banner appears keeps tests from acting in between.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !item<QWidget>(u"assist-ai-card"_s)->isHidden() ||
                       !item<QWidget>(u"assist-offline-banner"_s)->isHidden();
            },
            5000));
    }

    template <class T>
    T* item(const QString& name) const {
        T* found = dialog->findChild<T*>(name);
        // Puts the missing name into the test output; the null pointer still goes back to the
        // caller.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // click() does nothing on a disabled button, so a test that depends on the press has to check
    // its effect.
    void press(const QString& name) { item<QPushButton>(name)->click(); }
    void typeInto(const QString& box, const QString& text) { item<QPlainTextEdit>(box)->setPlainText(text); }
    QString error() const {
        // A hidden label counts as no error, whatever old text it still holds.
        return item<QLabel>(u"assist-error"_s)->isHidden() ? QString() : item<QLabel>(u"assist-error"_s)->text();
    }
    QStringList cards() const { return shownLabels(dialog, u"assist-suggestions"_s); }
    // The button is disabled while a run is under way, so its return marks the end. Call it after
    // pressing; before that it is true at once.
    bool generateDone() {
        return QTest::qWaitFor([&] { return item<QPushButton>(u"assist-generate"_s)->isEnabled(); }, 8000);
    }

    std::unique_ptr<VlxSecureStorage> secrets;
    FakeChatEndpoint peer;
    std::vector<std::thread> workers;
    // Owned by the fixture; a test that deletes it has to set it back to null.
    PatternAssistDialog* dialog = nullptr;
    int settingsOpened = 0;
};

TEST_F(PatternAssistDialogTest, EachTabSuggestsFromItsEngineOrSaysWhatIsMissing) {
    online(false, false);
    open();
    EXPECT_FALSE(item<QWidget>(u"assist-offline-banner"_s)->isHidden());
    EXPECT_TRUE(item<QWidget>(u"assist-ai-card"_s)->isHidden());

    press(u"assist-generate"_s);
    EXPECT_EQ(error(), u"Please enter a description."_s);
    EXPECT_TRUE(cards().isEmpty());

    const QString description = u"add a 3-digit number prefix to each file"_s;
    typeInto(u"assist-description"_s, description);
    press(u"assist-generate"_s);
    // Expected labels come from the engine itself, so this checks that the tab calls the right
    // engine and ranks by confidence, not what the engine suggests.
    const QStringList described = labelsOf(rankedByConfidence(suggestFromDescription(description)));
    // Guards the comparison below, which two empty lists would satisfy.
    ASSERT_FALSE(described.isEmpty());
    EXPECT_EQ(cards(), described);
    EXPECT_EQ(item<QPushButton>(u"assist-generate"_s)->text(), u"Regenerate"_s);
    EXPECT_TRUE(item<QWidget>(u"assist-refine-box"_s)->isHidden());  // offline: no model to refine with

    // Changing tab empties the list but keeps what the Describe run started.
    press(u"assist-tab-examples"_s);
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_EQ(item<QPushButton>(u"assist-generate"_s)->text(), u"Regenerate"_s);
    EXPECT_FALSE(item<QPushButton>(u"assist-start-over"_s)->isHidden());
    const auto befores = dialog->findChildren<QLineEdit*>(u"assist-example-before"_s);
    const auto afters = dialog->findChildren<QLineEdit*>(u"assist-example-after"_s);
    // The tab starts with two rows, and the steps below index both.
    ASSERT_EQ(befores.size(), 2);
    // The outer spaces must be trimmed and the second row, which has no "after" text, left out:
    // the expected call gets the single pair "Holiday 01" and "Holiday - 01".
    befores[0]->setText(u"  Holiday 01 "_s);
    afters[0]->setText(u"Holiday - 01"_s);
    befores[1]->setText(u"Half row"_s);
    press(u"assist-generate"_s);
    EXPECT_EQ(cards(), labelsOf(rankedByConfidence(suggestFromExamples({{u"Holiday 01"_s, u"Holiday - 01"_s}}))));

    const QString expression = u"(?<=\\d{4})[._-](.+?)(?=\\.\\w{3,4}$)"_s;
    press(u"assist-tab-flatten"_s);
    typeInto(u"assist-flatten"_s, expression);
    press(u"assist-generate"_s);
    // Unlike the tabs above, the flattened steps are compared in the engine's own order, with no
    // ranking by confidence.
    EXPECT_EQ(cards(), labelsOf(flattenRegex(expression)));

    press(u"assist-tab-import"_s);
    press(u"assist-generate"_s);
    EXPECT_EQ(error(), u"Please paste a pattern from another tool."_s);
    typeInto(u"assist-import"_s, u"Find: (.*)\\.bak$ Replace: $1"_s);
    press(u"assist-generate"_s);
    EXPECT_EQ(cards(), QStringList{u"Imported pattern (adds as regex replace rule)"_s});
    // A successful run must also clear the error left by the empty attempt before it.
    EXPECT_EQ(error(), QString());

    press(u"assist-tab-browse"_s);
    EXPECT_FALSE(item<QWidget>(u"assist-generate"_s)->isVisible());
    // Covers each category, including ones without patterns: the placeholder has to exist exactly
    // when the list is empty, so one left over from an earlier category fails too.
    for (PatternCategory category : patternCategories()) {
        press(u"assist-category-%1"_s.arg(static_cast<int>(category)));
        EXPECT_EQ(shownLabels(dialog, u"assist-browse-list"_s), labelsOf(browsePatterns(category)));
        EXPECT_EQ(dialog->findChild<QWidget*>(u"assist-browse-empty"_s) != nullptr, browsePatterns(category).isEmpty());
    }
}

TEST_F(PatternAssistDialogTest, TheLastExampleRowCannotBeRemoved) {
    online(false, false);
    open();
    press(u"assist-tab-examples"_s);
    // Searches again on every call because removing a row destroys its button; a stored pointer
    // would dangle.
    auto removers = [&] { return dialog->findChildren<QPushButton*>(u"assist-example-remove"_s); };
    ASSERT_EQ(removers().size(), 2);
    EXPECT_TRUE(removers()[0]->isEnabled());
    removers()[0]->click();
    // The removed row may remain until the event loop has run, so the count is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return removers().size() == 1; }, 2000));
    EXPECT_FALSE(removers()[0]->isEnabled());
    press(u"assist-add-example"_s);
    // With a second row back, the first may be removed again: the rule depends on the number of
    // rows, not on a particular one.
    EXPECT_TRUE(removers()[0]->isEnabled());
}

TEST_F(PatternAssistDialogTest, ApplyingABrowsedPatternReturnsAllItsSteps) {
    online(false, false);
    open();
    press(u"assist-tab-browse"_s);
    const QList<RuleSuggestion> general = browsePatterns(PatternCategory::General);
    ASSERT_FALSE(general.isEmpty());
    // No category is pressed, so this also pins that General is the one shown first. The first
    // button found belongs to its first pattern.
    item<QWidget>(u"assist-browse-list"_s)->findChild<QPushButton*>(u"suggestion-apply"_s)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // A suggestion may consist of several rules; all of them have to come back, not just the main
    // one.
    EXPECT_EQ(dialog->appliedSteps(), general[0].steps());
}

TEST(PatternAssistCardTest, ShowsConfidenceStepsAndRefusesZeroConfidence) {
    RuleSuggestion doubtful;
    doubtful.label = u"Could not infer a pattern"_s;
    doubtful.rule = makeRule(RenameRuleType::RegexReplace, u"x"_s, u"y"_s);
    bool applied = false;
    // The card has no parent, so the unique_ptr owns it.
    std::unique_ptr<QWidget> card(suggestionCard(doubtful, [&](const RuleSuggestion&) { applied = true; }));
    auto* apply = card->findChild<QPushButton*>(u"suggestion-apply"_s);
    // Confidence was not set above, so this relies on its default being zero.
    EXPECT_EQ(card->findChild<QLabel*>(u"suggestion-confidence"_s)->text(), u"0%"_s);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(apply->toolTip(),
              u"This suggestion's confidence is too low to apply automatically. Edit the examples "
              u"above or add a rule manually."_s);

    RuleSuggestion steps;
    // 0.855 is 85.5 percent and has to be shown rounded up, as 86%.
    steps.confidence = 0.855;
    steps.source = u"llm"_s;
    steps.rule = makeRule(RenameRuleType::RegexReplace, u"_"_s, u" "_s);
    steps.extraSteps = {makeRule(RenameRuleType::CaseTransform, {}, u"title"_s),
                        makeRule(RenameRuleType::Template, {}, u"{name}{ext}"_s)};
    // Destroys the first card, so `apply` points to a deleted button until it is looked up again
    // below.
    card.reset(suggestionCard(steps, [&](const RuleSuggestion&) { applied = true; }));
    EXPECT_EQ(card->findChild<QLabel*>(u"suggestion-confidence"_s)->text(), u"86%"_s);
    EXPECT_NE(card->findChild<QWidget*>(u"suggestion-llm"_s), nullptr);
    QStringList lines;
    for (const QLabel* line : card->findChildren<QLabel*>(u"suggestion-step"_s)) lines << line->text();
    // Three rules give four lines, because the regex rule shows its pattern and its replacement
    // under the same step number. The double space after the first "Template:" is the separator
    // followed by the replacement, which is itself one space.
    EXPECT_EQ(lines, (QStringList{u"Step 1: Pattern: _"_s, u"Step 1: Template:  "_s, u"Step 2: Transform: title"_s,
                                  u"Step 3: Template: {name}{ext}"_s}));
    apply = card->findChild<QPushButton*>(u"suggestion-apply"_s);
    EXPECT_EQ(apply->text(), u"Apply 3 steps"_s);
    apply->click();
    EXPECT_TRUE(applied);
}

TEST_F(PatternAssistDialogTest, TheModelsRulesComeFirstAndARefinementReplacesOnlyThem) {
    online(true, true);
    open();
    EXPECT_FALSE(item<QWidget>(u"assist-ai-active"_s)->isHidden());
    EXPECT_EQ(item<QLabel>(u"assist-endpoint"_s)->text(), u"Endpoint: "_s + peer.url());
    // The reply is set before the press, so the endpoint has it ready when the request arrives.
    peer.answerContent(
        uR"([{"type":"regexReplace","pattern":"_","replacement":" ","explanation":"Underscores to spaces"}])"_s);
    const QString description = u"replace underscores with spaces"_s;
    typeInto(u"assist-description"_s, description);
    press(u"assist-generate"_s);
    ASSERT_TRUE(generateDone());
    // With a model available, the offline engine's suggestions are still expected beside the
    // model's own.
    const QStringList offline = labelsOf(rankedByConfidence(suggestFromDescription(description)));
    QStringList shown = cards();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.contains(u"Underscores to spaces"_s));
    // Taking the model's card out leaves a list that must equal the offline one in content and
    // order.
    shown.removeAll(u"Underscores to spaces"_s);
    EXPECT_EQ(shown, offline);
    EXPECT_FALSE(item<QWidget>(u"assist-llm-badge"_s)->isHidden());
    ASSERT_FALSE(item<QWidget>(u"assist-refine-box"_s)->isHidden());

    // Replaces the reply for the next request, the refinement.
    peer.answerContent(uR"([{"type":"caseTransform","replacement":"title","explanation":"Title case"}])"_s);
    item<QLineEdit>(u"assist-refinement"_s)->setText(u"also add title case"_s);
    QTest::keyClick(item<QLineEdit>(u"assist-refinement"_s), Qt::Key_Return);
    // The emptied field is taken as the sign that the refinement has been answered; on a failure
    // the wait would run out instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item<QLineEdit>(u"assist-refinement"_s)->text().isEmpty(); }, 8000));
    // The model's new rule stands first and its earlier one is gone, while the offline suggestions
    // stay as they were.
    EXPECT_EQ(cards(), QStringList{u"Title case"_s} + offline);
    const auto sent = peer.requests();
    ASSERT_EQ(sent.size(), 2u);
    // The refinement must repeat the original task message, otherwise the model would see "also
    // add title case" without knowing what it refers to.
    EXPECT_TRUE(sent[1].body.contains(buildRenameTaskMessage(description).toUtf8()));

    press(u"assist-start-over"_s);
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_EQ(item<QPushButton>(u"assist-generate"_s)->text(), u"Generate suggestions"_s);
    EXPECT_TRUE(item<QWidget>(u"assist-refine-box"_s)->isHidden());
}

TEST_F(PatternAssistDialogTest, AFailedServiceIsToldAsSuchNotAsNoSuggestions) {
    online(true, true);
    open();
    peer.answer({500, "oops"});
    typeInto(u"assist-description"_s, u"zzqx"_s);
    press(u"assist-generate"_s);
    ASSERT_TRUE(generateDone());
    // The failure is shown as a card in first place. value(0) gives an empty text when there are
    // no cards, so the test fails cleanly instead of indexing an empty list.
    ASSERT_EQ(cards().value(0), u"AI service error (HTTP 500)"_s);
    EXPECT_NE(error(), u"No suggestions found. Try different wording."_s);
    // The first button found belongs to that failure card, which offers nothing to apply.
    EXPECT_FALSE(dialog->findChild<QWidget*>(u"assist-suggestions"_s)
                     ->findChild<QPushButton*>(u"suggestion-apply"_s)
                     ->isEnabled());
}

TEST_F(PatternAssistDialogTest, GenerateWaitsForTheModelAndClosingMeanwhileIsSafe) {
    online(true, true);
    open();
    // The delay of 300 ms keeps the answer on its way while the test looks at the busy button and
    // deletes the dialog.
    peer.answer({200,
                 FakeChatEndpoint::replyWithContent(uR"([{"pattern":"_","replacement":" "}])"_s),
                 "application/json",
                 {},
                 300ms});
    typeInto(u"assist-description"_s, u"replace underscores with spaces"_s);
    press(u"assist-generate"_s);
    EXPECT_FALSE(item<QPushButton>(u"assist-generate"_s)->isEnabled());
    EXPECT_EQ(item<QPushButton>(u"assist-generate"_s)->text(), u"Generating…"_s);
    delete dialog;
    // Keeps TearDown from deleting the dialog a second time.
    dialog = nullptr;
    // Joining first means the answer has arrived and its delivery is already queued when the
    // events are processed below.
    for (std::thread& worker : workers) worker.join();
    // TearDown joins whatever is in the list, and joining a thread twice throws.
    workers.clear();
    // Shows that the request really went out, so the answer did have to cope with a deleted
    // dialog.
    EXPECT_EQ(peer.requests().size(), 1u);
    QCoreApplication::processEvents();  // the answer's delivery finds no dialog and does nothing
}

TEST_F(PatternAssistDialogTest, WithoutAnEndpointTheLinkOpensTheSettings) {
    online(true, false);
    open();
    EXPECT_FALSE(item<QWidget>(u"assist-ai-offline"_s)->isHidden());
    // Emits the signal by hand, which avoids having to click at the exact position of the link
    // text.
    Q_EMIT item<QLabel>(u"assist-settings-link"_s)->linkActivated(u"settings"_s);
    EXPECT_EQ(settingsOpened, 1);
}

// The picker's Pattern Assist flow over a real library and the real dialog;
// the profile editor is scripted.
class PatternAssistPickerTest : public ProfilesScreenTest {
protected:
    void SetUp() override {
        ProfilesScreenTest::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        settings->setBool(u"use_online_mode"_s, false);
        controller = std::make_unique<RenameProfilesController>(services());
    }
    void TearDown() override {
        // The picker works through the controller, so it goes first; the controller is a member
        // and lives until the fixture is destroyed.
        delete picker;
        ProfilesScreenTest::TearDown();
    }

    // currentId is the profile selected at the start; without one, applied rules go through the
    // editor as a new profile.
    void open(std::optional<qint64> currentId) {
        RenameProfilePickerServices pickerServices{controller.get(), [](QWidget*, const QStringList&) {}};
        pickerServices.openPatternAssist = [this](QWidget* parent) {
            PatternAssistServices assist;
            assist.settings = settings.get();
            assist.runInBackground = background.runner();
            // Applies the first ready-made pattern once the dialog is up.
            QTimer::singleShot(0, [] { applyFirstPattern(); });
            // Does not return until the dialog is closed, so the timer has to be started before it
            // and fires inside the dialog's own event loop.
            return runPatternAssistDialog(parent, std::move(assist));
        };
        picker = new RenameProfilePicker(currentId, std::move(pickerServices));
        show(picker);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return picker->findChild<QWidget*>(u"picker-pattern-assist"_s)->isVisible(); }, 10000));
    }

    // Tries again every 20 ms until the dialog is the active modal widget, since the first shot
    // may come before it is up. Static, as it needs nothing from the fixture.
    static void applyFirstPattern() {
        auto* shown = qobject_cast<PatternAssistDialog*>(QApplication::activeModalWidget());
        if (shown == nullptr) {
            QTimer::singleShot(20, [] { applyFirstPattern(); });
            return;
        }
        shown->findChild<QPushButton*>(u"assist-tab-browse"_s)->click();
        shown->findChild<QWidget*>(u"assist-browse-list"_s)->findChild<QPushButton*>(u"suggestion-apply"_s)->click();
    }

    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<RenameProfilesController> controller;
    RenameProfilePicker* picker = nullptr;
};

TEST_F(PatternAssistPickerTest, AppliedRulesAreStoredOnlyWhenTheEditorSaves) {
    // The dialog script applies this same pattern, so its steps are what the editor should
    // receive.
    const QList<RenameRule> first = browsePatterns(PatternCategory::General).value(0).steps();
    ASSERT_FALSE(first.isEmpty());
    open(std::nullopt);
    auto* assist = picker->findChild<QPushButton*>(u"picker-pattern-assist"_s);
    ASSERT_TRUE(assist->isEnabled());

    assist->click();  // the editor is cancelled
    // No wait is needed, because the click returns only after the dialog and the scripted editor
    // are done. `edited` holds what the editor was given; with no answer queued, it counts as
    // cancelled.
    ASSERT_EQ(edited.size(), 1u);
    ASSERT_TRUE(edited[0].has_value());
    EXPECT_EQ(edited[0]->name, u"New from Pattern Assist"_s);
    // An id of 0 marks a profile that has not been stored yet.
    EXPECT_EQ(edited[0]->id, 0);
    EXPECT_EQ(parseRenameRules(edited[0]->rulesJson), first);
    EXPECT_TRUE(stored().empty());

    // Queues the profile unchanged as the editor's answer, which stands for pressing save.
    editorAnswers.push_back(*edited[0]);
    assist->click();  // the editor saves
    // Storing finishes after the click returns, so the library is polled, and so is the selection
    // of the new profile below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().size() == 1; }, 10000));
    EXPECT_EQ(stored()[0].name, u"New from Pattern Assist"_s);
    EXPECT_EQ(parseRenameRules(stored()[0].rulesJson), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->selectedProfileId() == stored()[0].id; }, 10000));
}

TEST_F(PatternAssistPickerTest, ASelectedUserProfileTakesTheRulesAtOnceWithoutTheEditor) {
    const QList<RenameRule> first = browsePatterns(PatternCategory::General).value(0).steps();
    RenameProfile mine;
    mine.name = u"Mine"_s;
    const RenameRule own = makeRule(RenameRuleType::RegexReplace, u"\\."_s, u" "_s);
    setProfileRules(mine, {own});
    const qint64 id = store(mine);
    open(id);
    picker->findChild<QPushButton*>(u"picker-pattern-assist"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return parseRenameRules(stored()[0].rulesJson) == QList<RenameRule>{own} + first; }, 10000));
    EXPECT_TRUE(edited.empty());
    // Still one profile: the rules were added to the selected one and not stored as a copy.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(picker->selectedProfileId(), id);
}

}  // namespace
}  // namespace vlx::test
