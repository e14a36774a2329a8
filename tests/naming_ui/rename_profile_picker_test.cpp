// The rename profile picker over a real library: its list states, the
// selection as profiles come and go, what built-in rows offer, and the flows
// whose saved profile becomes the selection.
#include "app/naming/ui/profile_picker/rename_profile_picker.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/naming/rules/profile_document.h"
#include "app/ui_kit/elided_label.h"
#include "tests/catalog/qt_printing.h"
#include "tests/naming_ui/profiles_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Builds an unsaved profile holding `rules` copies of one rule. Only their number matters to the
// tests: 1 reads as "1 rule", 3 as "3 rules". The id is left unset; the tests take the real one
// from store().
RenameProfile profileNamed(const QString& name, int rules, bool builtIn = false) {
    RenameProfile profile;
    profile.name = name;
    QList<RenameRule> list;
    for (int i = 0; i < rules; ++i) {
        RenameRule rule;
        // The string is a backslash and a dot, so the regex matches a literal dot. Without the
        // backslash it would match any character.
        rule.pattern = u"\\."_s;
        rule.replacement = u" "_s;
        list.append(rule);
    }
    setProfileRules(profile, list);
    profile.isBuiltIn = builtIn;
    return profile;
}

// Tests store their profiles first, script the answers of the editor and the delete question, then
// call open(). The list arrives later through the event loop, so what is expected to appear is
// waited for and not read straight away.
class RenameProfilePickerTest : public ProfilesScreenTest {
protected:
    void SetUp() override {
        ProfilesScreenTest::SetUp();
        controller = std::make_unique<RenameProfilesController>(services());
    }
    // The picker goes first, while the controller it was handed as a raw pointer and the base
    // fixture's objects are still alive. Deleting a child widget also takes it off its parent, so
    // a window that holds it does not delete it a second time.
    void TearDown() override {
        delete picker;
        ProfilesScreenTest::TearDown();
    }

    // Pattern Assist is offered when the test has set what it answers.
    void open(std::optional<qint64> currentId) {
        // The second entry stands in for the regex tester: it opens nothing and records the names
        // it was given.
        RenameProfilePickerServices services{
            controller.get(), [this](QWidget*, const QStringList& names) { testerNames = names; }};
        // The callback is set only when an answer is there, so `assistAnswer` has to be filled
        // before open(). Setting it later leaves the button disabled.
        if (assistAnswer) services.openPatternAssist = [this](QWidget*) { return assistAnswer; };
        picker = new RenameProfilePicker(currentId, std::move(services));
        show(picker);
    }

    // Rows are found by object name, which carries the profile id. Each call searches again, so
    // tests need not hold a row pointer across a change of the list; the answer is null while the
    // row is absent.
    QWidget* row(qint64 id) { return picker->findChild<QWidget*>(u"profile-row-%1"_s.arg(id)); }
    // Runs the event loop for up to ten seconds until the row exists or, with `present` false,
    // until it is gone. A timeout returns false.
    bool waitForRow(qint64 id, bool present = true) {
        return QTest::qWaitFor([&] { return (row(id) != nullptr) == present; }, 10000);
    }
    // Null means either that the row is missing or that the row has no such button. Where null is
    // the expected answer, wait for the row first, or the check passes for the wrong reason.
    QPushButton* rowButton(qint64 id, const QString& name) {
        return row(id) ? row(id)->findChild<QPushButton*>(name) : nullptr;
    }
    QPushButton* use() { return picker->findChild<QPushButton*>(u"picker-use"_s); }
    // Presses the row itself close to its top left corner and not at its centre, which is the
    // default point. The row has to exist already.
    void click(qint64 id) { QTest::mouseClick(row(id), Qt::LeftButton, {}, QPoint(4, 4)); }
    // Passing std::nullopt waits for the selection to be cleared.
    bool waitForSelection(std::optional<qint64> id) {
        return QTest::qWaitFor([&] { return picker->selectedProfileId() == id; }, 10000);
    }

    // Has to outlive the picker, which only gets the bare pointer. TearDown() deletes the picker
    // before this member is destroyed.
    std::unique_ptr<RenameProfilesController> controller;
    RenameProfilePicker* picker = nullptr;
    // Empty until the regex tester is opened, which keeps "not opened" apart from "opened with no
    // names".
    std::optional<QStringList> testerNames;
    std::optional<QList<RenameRule>> assistAnswer;
};

TEST_F(RenameProfilePickerTest, AnIdThatNoLongerExistsShowsNoSelectionAndRowsReadTheirRules) {
    const qint64 mine = store(profileNamed(u"Movies"_s, 1));
    const qint64 builtIn = store(profileNamed(u"Tidy"_s, 3, true));
    // No stored profile has this id, so once the list has arrived the picker has to drop the
    // selection it was opened with.
    open(9999);
    ASSERT_TRUE(waitForRow(builtIn));
    EXPECT_EQ(picker->selectedProfileId(), std::nullopt);
    EXPECT_FALSE(use()->isEnabled());

    EXPECT_EQ(row(mine)->findChild<QLabel*>(u"profile-rule-count"_s)->text(), u"1 rule"_s);
    EXPECT_EQ(row(builtIn)->findChild<QLabel*>(u"profile-rule-count"_s)->text(), u"3 rules · built-in"_s);
    EXPECT_NE(row(builtIn)->findChild<QLabel*>(u"profile-built-in"_s), nullptr);
    EXPECT_EQ(row(mine)->findChild<QLabel*>(u"profile-built-in"_s), nullptr);

    auto* assist = picker->findChild<QPushButton*>(u"picker-pattern-assist"_s);
    EXPECT_FALSE(assist->isEnabled());
    EXPECT_EQ(assist->toolTip(), u"Not part of this build yet"_s);
}

// The profile the picker opened with is not checked against a list that
// could not be read: it stays chosen and can be used.
TEST_F(RenameProfilePickerTest, AListThatCannotBeReadSaysWhyAndKeepsTheGivenProfile) {
    // Closing the database before the picker opens makes its first read of the list fail.
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    for (const std::optional<qint64> given : {std::optional<qint64>(), std::optional<qint64>(4)}) {
        SCOPED_TRACE(given ? "opened with a profile" : "opened with none");
        // On the first pass this deletes null, which does nothing. On the second it removes the
        // earlier picker before open() overwrites the only pointer to it.
        delete picker;
        open(given);
        auto* error = picker->findChild<QLabel*>(u"picker-error"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 10000));
        EXPECT_TRUE(error->text().startsWith(u"Could not load profiles: "_s)) << error->text().toStdString();
        // A text longer than its fixed beginning shows that a reason follows.
        EXPECT_GT(error->text().size(), QStringLiteral("Could not load profiles: ").size());
        EXPECT_EQ(picker->selectedProfileId(), given);
        EXPECT_EQ(use()->isEnabled(), given.has_value());
    }
}

TEST_F(RenameProfilePickerTest, BuiltInRowsCanBeCopiedAndExportedButNotEditedOrDeleted) {
    const qint64 mine = store(profileNamed(u"Movies"_s, 1));
    const qint64 builtIn = store(profileNamed(u"Tidy"_s, 3, true));
    open(builtIn);
    ASSERT_TRUE(waitForRow(builtIn));
    EXPECT_TRUE(use()->isEnabled());
    EXPECT_EQ(rowButton(builtIn, u"profile-edit"_s), nullptr);
    EXPECT_EQ(rowButton(builtIn, u"profile-delete"_s), nullptr);
    EXPECT_NE(rowButton(builtIn, u"profile-duplicate"_s), nullptr);
    EXPECT_NE(rowButton(builtIn, u"profile-export"_s), nullptr);
    // `mine` could be edited and deleted, yet its row has no buttons while the built-in one is
    // selected. The second half selects it and expects the buttons to change places.
    EXPECT_EQ(rowButton(mine, u"profile-duplicate"_s), nullptr) << "only the selected row shows its buttons";

    click(mine);
    ASSERT_TRUE(waitForSelection(mine));
    // The buttons get a wait of their own after the selection, since the selected id may change
    // before the row is drawn with its buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowButton(mine, u"profile-edit"_s) != nullptr; }, 5000));
    EXPECT_NE(rowButton(mine, u"profile-delete"_s), nullptr);
    EXPECT_EQ(rowButton(builtIn, u"profile-export"_s), nullptr);
}

TEST_F(RenameProfilePickerTest, ANewProfileFromTheEditorIsStoredSelectedAndChosen) {
    open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->findChild<QWidget*>(u"picker-empty"_s)->isVisible(); }, 10000));

    // The answer has to be queued before the click: the editor is asked within click(), as the
    // check of `edited` right after it shows. Storing the profile happens later and is waited for.
    editorAnswers = {profileNamed(u"Holiday"_s, 2)};
    picker->findChild<QPushButton*>(u"picker-new"_s)->click();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_FALSE(edited[0].has_value()) << "the editor opens on a new profile";
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().size() == 1; }, 10000));
    const qint64 id = stored().front().id;
    ASSERT_TRUE(waitForRow(id));
    ASSERT_TRUE(waitForSelection(id));
    ASSERT_TRUE(QTest::qWaitFor([&] { return use()->isEnabled(); }, 5000));
    use()->click();
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->selectedProfileId(), id);
}

TEST_F(RenameProfilePickerTest, DuplicatingSelectsTheCopyAndCancellingStoresNothing) {
    const qint64 builtIn = store(profileNamed(u"Tidy"_s, 3, true));
    open(builtIn);
    ASSERT_TRUE(waitForRow(builtIn));

    // An empty answer is the user cancelling the editor.
    editorAnswers = {std::nullopt};
    rowButton(builtIn, u"profile-duplicate"_s)->click();
    // Lets pending work finish before the count is read. Without it, a profile stored by mistake
    // could arrive after the check.
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_EQ(picker->selectedProfileId(), builtIn);

    ASSERT_EQ(edited.size(), 1u);
    // What the editor was offered on the cancelled attempt is given back unchanged on the second,
    // so the stored profile is exactly the prepared copy.
    RenameProfile copy = *edited[0];
    EXPECT_EQ(copy.name, u"Tidy (copy)"_s);
    editorAnswers = {copy};
    rowButton(builtIn, u"profile-duplicate"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored().size() == 2; }, 10000));
    // Relies on stored() listing the copy after the profile it was made from.
    const qint64 copyId = stored().back().id;
    ASSERT_TRUE(waitForSelection(copyId));
    // Built-in rows have no edit button, so its appearance shows that the copy did not inherit the
    // built-in mark.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowButton(copyId, u"profile-edit"_s) != nullptr; }, 10000))
        << "the copy is the user's own profile";
    EXPECT_FALSE(stored().back().isBuiltIn);
}

TEST_F(RenameProfilePickerTest, PatternAssistWithABuiltInProfileSelectedPreparesANewOneInTheEditor) {
    const qint64 builtIn = store(profileNamed(u"Tidy"_s, 3, true));
    RenameRule suggested;
    // Differs from the rule profileNamed() makes, so the comparison below fails if the built-in's
    // three rules are carried into the new profile.
    suggested.pattern = u"_"_s;
    suggested.replacement = u"-"_s;
    assistAnswer = QList<RenameRule>{suggested};
    open(builtIn);
    ASSERT_TRUE(waitForRow(builtIn));
    editorAnswers = {std::nullopt};
    picker->findChild<QPushButton*>(u"picker-pattern-assist"_s)->click();
    ASSERT_TRUE(flushDeferredWork());
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0]->name, u"New from Pattern Assist"_s);
    EXPECT_EQ(parseRenameRules(edited[0]->rulesJson), QList<RenameRule>{suggested});
    EXPECT_EQ(stored().size(), 1u) << "cancelling the editor stores nothing";
    EXPECT_EQ(parseRenameRules(stored().front().rulesJson).size(), 3) << "the built-in profile is left as it was";
}

TEST_F(RenameProfilePickerTest, DeletingTheSelectedProfileLeavesNoSelection) {
    const qint64 first = store(profileNamed(u"First"_s, 1));
    const qint64 second = store(profileNamed(u"Second"_s, 1));
    open(second);
    ASSERT_TRUE(waitForRow(second));

    // Answers are used in order: the first click is cancelled, the second confirmed.
    deleteAnswers = {false, true};
    rowButton(second, u"profile-delete"_s)->click();
    ASSERT_EQ(askedDeletes, QStringList{u"Second"_s});
    EXPECT_EQ(askedDeletePlaces, std::vector{ProfileDeletePlace::picker}) << "the question warns of pipeline steps";
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(stored().size(), 2u) << "Cancel deletes nothing";

    rowButton(second, u"profile-delete"_s)->click();
    ASSERT_TRUE(waitForRow(second, false));
    ASSERT_TRUE(waitForSelection(std::nullopt));
    EXPECT_FALSE(use()->isEnabled());
    EXPECT_NE(row(first), nullptr);

    // A profile removed elsewhere takes the selection with it too.
    click(first);
    ASSERT_TRUE(waitForSelection(first));
    // Deletes straight in the database, past the picker and its question. The picker can learn of
    // it only from the change to the table.
    ASSERT_TRUE(database->run([&](DbSession& session) { return deleteRenameProfile(session, first); }).has_value());
    ASSERT_TRUE(waitForSelection(std::nullopt));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->findChild<QWidget*>(u"picker-empty"_s)->isVisible(); }, 10000));
}

TEST_F(RenameProfilePickerTest, TheRegexTesterGetsTheTrackRecordNamesNewestFirst) {
    // Saved oldest first, so a list in the order of saving would fail. The second entry is stamped
    // 5 * 60 = 300 seconds after the first.
    for (const auto& [name, minutes] : {std::pair{u"old.mkv"_s, 0}, std::pair{u"new.mkv"_s, 5}}) {
        TrackRecordEntry entry;
        entry.sourcePath = u"/m/"_s + name;
        entry.targetPath = u"/m/x.mkv"_s;
        entry.originalFileName = name;
        entry.newFileName = u"x.mkv"_s;
        entry.sourceDirectory = u"/m"_s;
        entry.changedAt = clock.now().addSecs(minutes * 60);
        entry.source = u"test"_s;
        entry.changeType = u"rename"_s;
        ASSERT_TRUE(saveTrackRecordEntry(*database, entry).has_value());
    }
    open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->findChild<QWidget*>(u"picker-empty"_s)->isVisible(); }, 10000));
    picker->findChild<QPushButton*>(u"picker-regex-tester"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return testerNames.has_value(); }, 10000));
    EXPECT_EQ(*testerNames, (QStringList{u"new.mkv"_s, u"old.mkv"_s}));
}

TEST_F(RenameProfilePickerTest, APastedImportIsReportedAsANoticeOrWithItsErrors) {
    open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->findChild<QWidget*>(u"picker-empty"_s)->isVisible(); }, 10000));
    importAnswers = {renameProfilesExport({profileNamed(u"Tidy"_s, 1)}, clock.now())};
    picker->findChild<QPushButton*>(u"picker-import"_s)->click();
    ASSERT_TRUE(waitForNotice(u"Profile imported"_s));
    EXPECT_TRUE(notices().back().text.contains(u"Imported 1 profile(s) successfully."_s));

    // Well-formed JSON with a foreign schema name, so it is refused for what it says and not for
    // its syntax.
    importAnswers = {u"{\"schema\": \"something else\"}"_s};
    picker->findChild<QPushButton*>(u"picker-import"_s)->click();
    QDialog* report = nullptr;
    // The search runs inside the wait and keeps its result in `report`, which is therefore set
    // once the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (report = picker->findChild<QDialog*>(u"profile-import-report"_s)) != nullptr; }, 10000));
    EXPECT_EQ(report->windowTitle(), u"Import failed"_s);
    EXPECT_EQ(report->findChild<QLabel*>(u"profile-import-report-text"_s)->text(),
              u"No profiles were imported. Errors:"_s);
    const auto errors = report->findChildren<QLabel*>(u"profile-import-report-error"_s);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors[0]->text().startsWith(u"• "_s));
    // The one profile is from the first import; the refused text added nothing.
    EXPECT_EQ(stored().size(), 1u);
}

}  // namespace
}  // namespace vlx::test
