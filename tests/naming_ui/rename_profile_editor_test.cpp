// The rename profile editor shown offscreen and driven as a user would: the
// fields and Save, the rule cards and every list button, edits in a card's
// body, the test panel, and the opener's answer on Save and Cancel.
#include "app/naming/ui/profile_editor/rename_profile_editor.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"
#include "app/ui_kit/elided_label.h"
#include "tests/catalog/qt_printing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The replacement is the pattern in capitals, "a" to "A", so a rule can be recognised by its
// pattern alone after the list has been reordered.
RenameRule ruleWithPattern(const QString& pattern) {
    RenameRule rule;
    rule.pattern = pattern;
    rule.replacement = pattern.toUpper();
    return rule;
}

// The id is not 0, unlike that of a new profile, so a test can tell whether the editor carries it
// through. Extensions and rules go in through the profile's own setters, which keep its stored
// text form in step.
RenameProfile storedProfile(const QList<RenameRule>& rules) {
    RenameProfile profile;
    profile.id = 4;
    profile.name = u"Stored"_s;
    profile.description = u"Kept as it was"_s;
    setProfileExtensions(profile, {u".mkv"_s, u".srt"_s});
    setProfileRules(profile, rules);
    return profile;
}

// Holds one editor for each test. Widgets are looked up by object name at the moment they are
// needed, because changing the list can replace the cards, and a pointer taken earlier may no
// longer belong to what is shown.
class RenameProfileEditorTest : public ::testing::Test {
protected:
    // Without a value the editor starts a new profile. The helper returns void because the ASSERT
    // macros of GoogleTest require it.
    void open(const std::optional<RenameProfile>& profile) {
        editor = std::make_unique<RenameProfileEditor>(profile);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    template <typename T = QWidget>
    T* find(const QString& key) const {
        // Searches all levels below the editor and gives null when no widget has that name and
        // type, which the tests use to show that something is not there.
        return editor->findChild<T*>(key);
    }

    // Looks for the common base class, so it works for push buttons and tool buttons alike.
    void click(const QString& key) {
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
    }

    void clickHeader(int index) {
        QWidget* header = find(u"rule-header-%1"_s.arg(index));
        ASSERT_NE(header, nullptr) << index;
        // Well left of the header's buttons, on the type label.
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, header->height() / 2));
    }

    // The patterns of the rules Save would return, in order.
    QStringList savedPatterns() const {
        // Goes through the edited profile's JSON rather than the widgets, so it checks what would
        // be stored. The editor need not be saved or closed for this.
        QStringList patterns;
        for (const RenameRule& rule : parseRenameRules(editor->editedProfile().rulesJson)) patterns << rule.pattern;
        return patterns;
    }

    // Which card is expanded: the one whose type picker shows.
    std::optional<int> expandedCard() const {
        std::optional<int> expanded;
        // Cards are numbered from 0 without gaps, so the first missing number ends the walk. It
        // goes on after a match, as stopping there would miss a second expanded card.
        for (int i = 0; find(u"rule-card-%1"_s.arg(i)) != nullptr; ++i)
            if (find(u"rule-type-%1"_s.arg(i)) != nullptr) {
                EXPECT_FALSE(expanded.has_value()) << "two cards expanded";
                expanded = i;
            }
        return expanded;
    }

    std::unique_ptr<RenameProfileEditor> editor;
};

TEST_F(RenameProfileEditorTest, ANewProfileCanBeSavedOnlyWithANameAndReturnsItTrimmed) {
    open(std::nullopt);
    EXPECT_EQ(editor->windowTitle(), u"New profile"_s);
    EXPECT_LE(editor->maximumWidth(), 780);
    EXPECT_LE(editor->maximumHeight(), 720);
    EXPECT_EQ(find<QLineEdit>(u"profile-extensions"_s)->text(), u"*"_s);
    EXPECT_TRUE(find(u"rule-pipeline-empty"_s)->isVisible());
    auto* save = find<QPushButton>(u"profile-save"_s);
    EXPECT_FALSE(save->isEnabled());

    auto* name = find<QLineEdit>(u"profile-name"_s);
    // Spaces alone are no name, so Save stays off until a visible character is typed.
    QTest::keyClicks(name, u"   "_s);
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClicks(name, u"Trip  "_s);
    EXPECT_TRUE(save->isEnabled());
    // In a QDialog, Return in a line edit can press the default button, which would close the
    // editor in the middle of typing.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible()) << "Return in a box neither saves nor closes";
    auto* description = find<QPlainTextEdit>(u"profile-description"_s);
    QTest::keyClicks(description, u"Line one"_s);
    // In the multi-line description Return is ordinary input and has to end up as a line break in
    // the saved text.
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, u"line two"_s);
    auto* extensions = find<QLineEdit>(u"profile-extensions"_s);
    // A new profile starts with "*", which has to go before the list is typed. "jpg" then gains
    // its dot, while ".png" already has one.
    extensions->clear();
    QTest::keyClicks(extensions, u"jpg, .png"_s);
    find<QCheckBox>(u"profile-auto-apply"_s)->setChecked(true);

    save->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    const RenameProfile saved = editor->editedProfile();
    // The editor hands out no id; 0 marks a profile that has not been stored yet.
    EXPECT_EQ(saved.id, 0);
    EXPECT_EQ(saved.name, u"Trip"_s);
    EXPECT_EQ(saved.description, u"Line one\nline two"_s);
    EXPECT_EQ(renameProfileExtensions(saved), (QStringList{u".jpg"_s, u".png"_s}));
    EXPECT_TRUE(saved.autoApply);
    // No rules are saved as an empty JSON array, not as an empty text.
    EXPECT_EQ(saved.rulesJson, u"[]"_s);
}

TEST_F(RenameProfileEditorTest, AStoredProfileOpensWithItsFieldsAndCollapsedCards) {
    open(storedProfile({ruleWithPattern(u"a"_s), ruleWithPattern(u"b"_s)}));
    EXPECT_EQ(editor->windowTitle(), u"Edit profile"_s);
    EXPECT_EQ(find<QLineEdit>(u"profile-name"_s)->text(), u"Stored"_s);
    EXPECT_EQ(find<QPlainTextEdit>(u"profile-description"_s)->toPlainText(), u"Kept as it was"_s);
    EXPECT_EQ(find<QLineEdit>(u"profile-extensions"_s)->text(), u".mkv, .srt"_s);
    EXPECT_TRUE(find<QPushButton>(u"profile-save"_s)->isEnabled());
    EXPECT_EQ(find(u"rule-pipeline-empty"_s), nullptr);
    // Two rules give cards 0 and 1, and insert point 2 is the place after the last card.
    EXPECT_NE(find(u"rule-card-1"_s), nullptr);
    EXPECT_EQ(find(u"rule-card-2"_s), nullptr);
    EXPECT_NE(find(u"insert-rule-2"_s), nullptr);
    EXPECT_EQ(expandedCard(), std::nullopt);
    EXPECT_EQ(editor->editedProfile().id, 4);
    EXPECT_EQ(savedPatterns(), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(RenameProfileEditorTest, HeadersExpandOneCardAtATimeWithTheMoveButtonsItAllows) {
    open(storedProfile({ruleWithPattern(u"a"_s), ruleWithPattern(u"b"_s), ruleWithPattern(u"c"_s)}));
    clickHeader(0);
    EXPECT_EQ(expandedCard(), 0);
    // The first card cannot go up and the last cannot go down; such a button is left out
    // altogether, not just disabled.
    EXPECT_EQ(find(u"rule-move-up"_s), nullptr);
    EXPECT_NE(find(u"rule-move-down"_s), nullptr);

    // Opening the third card closes the first, without a click on the first one's header.
    clickHeader(2);
    EXPECT_EQ(expandedCard(), 2);
    EXPECT_NE(find(u"rule-move-up"_s), nullptr);
    EXPECT_EQ(find(u"rule-move-down"_s), nullptr);

    // A second click on the same header closes the card, and its buttons go with it. Their names
    // carry no number, which works because one card at most is expanded.
    clickHeader(2);
    EXPECT_EQ(expandedCard(), std::nullopt);
    EXPECT_EQ(find(u"rule-remove"_s), nullptr);

    clickHeader(1);
    for (const char* key : {"rule-move-up", "rule-move-down", "rule-duplicate", "rule-remove"})
        EXPECT_NE(find(QString::fromLatin1(key)), nullptr) << key;
    EXPECT_EQ(find<QToolButton>(u"rule-move-up"_s)->toolTip(), u"Move up"_s);
    EXPECT_EQ(find<QToolButton>(u"rule-remove"_s)->toolTip(), u"Remove rule"_s);
}

TEST_F(RenameProfileEditorTest, ListButtonsReorderTheRulesAndKeepTheMovedOneExpanded) {
    open(storedProfile({ruleWithPattern(u"a"_s), ruleWithPattern(u"b"_s), ruleWithPattern(u"c"_s)}));
    clickHeader(1);
    // The expanded card follows its rule: "b" goes from place 1 to 0, and the two moves down then
    // take it to place 2.
    click(u"rule-move-up"_s);
    EXPECT_EQ(savedPatterns(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    EXPECT_EQ(expandedCard(), 0);

    click(u"rule-move-down"_s);
    click(u"rule-move-down"_s);
    EXPECT_EQ(savedPatterns(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    EXPECT_EQ(expandedCard(), 2);

    clickHeader(1);
    // The copy lands right behind its original and takes over the expanded state, so card 1 gives
    // way to card 2. The patterns cannot show this, as both read "c".
    click(u"rule-duplicate"_s);
    EXPECT_EQ(savedPatterns(), (QStringList{u"a"_s, u"c"_s, u"c"_s, u"b"_s}));
    EXPECT_EQ(expandedCard(), 2);
    // Badges count from 1 while the object names count from 0, and they have to be numbered again
    // after every change to the list.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(find<QLabel>(u"rule-badge-%1"_s.arg(i))->text(), QString::number(i + 1));

    // Takes out the expanded card, and none of its neighbours is opened in its place.
    click(u"rule-remove"_s);
    EXPECT_EQ(savedPatterns(), (QStringList{u"a"_s, u"c"_s, u"b"_s}));
    EXPECT_EQ(expandedCard(), std::nullopt);
    EXPECT_EQ(find(u"rule-card-3"_s), nullptr);
}

TEST_F(RenameProfileEditorTest, TheKeyboardExpandsAndMovesCardsAndKeepsItsPlace) {
    open(storedProfile({ruleWithPattern(u"a"_s), ruleWithPattern(u"b"_s), ruleWithPattern(u"c"_s)}));
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // focus checks below depend on this.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QWidget* header = find(u"rule-header-0"_s);
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_EQ(expandedCard(), 0);

    QWidget* down = find(u"rule-move-down"_s);
    down->setFocus();
    QTest::keyClick(down, Qt::Key_Space);
    EXPECT_EQ(savedPatterns(), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    // The move must leave the focus on Move down, wherever that button now is. The next key press
    // goes to whatever has the focus, so the test stops here if it is elsewhere.
    ASSERT_EQ(QApplication::focusWidget(), find(u"rule-move-down"_s));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(savedPatterns(), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(expandedCard(), 2);
    // At the end of the list the button the user pressed is gone, so the focus falls back to the
    // header of the moved card.
    EXPECT_EQ(QApplication::focusWidget(), find(u"rule-header-2"_s)) << "the last card has no Move down";
}

TEST_F(RenameProfileEditorTest, AddAndInsertPointsMakeNewExpandedRulesUntilTheLastIsRemoved) {
    open(std::nullopt);
    click(u"add-rule"_s);
    EXPECT_EQ(expandedCard(), 0);
    // A single card is both first and last, so it has neither move button.
    EXPECT_EQ(find(u"rule-move-up"_s), nullptr);
    EXPECT_EQ(find(u"rule-move-down"_s), nullptr);
    EXPECT_EQ(find(u"rule-pipeline-empty"_s), nullptr);
    EXPECT_EQ(find<QToolButton>(u"insert-rule-1"_s)->toolTip(), u"Insert rule here"_s);

    // Add puts the rule at the end, as card 1, while insert point 0 puts one in front and moves
    // the others along.
    click(u"add-rule"_s);
    EXPECT_EQ(expandedCard(), 1);
    click(u"insert-rule-0"_s);
    EXPECT_EQ(expandedCard(), 0);
    EXPECT_NE(find(u"rule-card-2"_s), nullptr);
    EXPECT_EQ(parseRenameRules(editor->editedProfile().rulesJson).size(), 3);

    click(u"rule-remove"_s);
    EXPECT_EQ(expandedCard(), std::nullopt);
    // Each removal leaves all cards closed, so the next one has to be opened before its Remove
    // button exists. Two rounds clear the two rules left.
    for (int left = 2; left > 0; --left) {
        clickHeader(0);
        click(u"rule-remove"_s);
    }
    EXPECT_EQ(editor->editedProfile().rulesJson, u"[]"_s);
    EXPECT_TRUE(find(u"rule-pipeline-empty"_s)->isVisible());
}

TEST_F(RenameProfileEditorTest, SwitchTypeAndScopeChangeOnlyTheirFieldOfTheRule) {
    RenameRule rule = ruleWithPattern(u"x+"_s);
    // Position and file filter are not edited in this test; they are set so that the comparison at
    // the end shows they survive the other changes.
    rule.position = 2;
    rule.fileFilter = u"\\.txt$"_s;
    open(storedProfile({rule}));
    auto* toggle = find<QToolButton>(u"rule-enable-0"_s);
    EXPECT_EQ(toggle->toolTip(), u"Enabled"_s);
    toggle->click();
    // Looked up again rather than read through the earlier pointer, since the click may have
    // replaced the button.
    EXPECT_EQ(find<QToolButton>(u"rule-enable-0"_s)->toolTip(), u"Disabled"_s);
    EXPECT_EQ(expandedCard(), std::nullopt) << "the switch is no click on the header";

    clickHeader(0);
    auto* type = find<QComboBox>(u"rule-type-0"_s);
    ASSERT_EQ(type->count(), 10);
    EXPECT_EQ(type->itemText(0), u"Regex replace"_s);
    EXPECT_EQ(type->itemText(9), u"Rearrange"_s);
    // Setting the index alone does not send activated, so both steps are needed to act like a
    // user's pick. Entry 8 is the Remove type expected below.
    type->setCurrentIndex(8);
    Q_EMIT type->activated(8);
    // The scope reads as words in the picker and the header's chip; only the
    // stored rule keeps the value name.
    auto* scope = find<QComboBox>(u"rule-scope-0"_s);
    ASSERT_EQ(scope->count(), 3);
    EXPECT_EQ(scope->itemText(0), u"Full name"_s);
    EXPECT_EQ(scope->currentText(), u"Name only"_s);
    EXPECT_EQ(scope->itemText(2), u"Extension only"_s);
    // Collects every label in the header, so the check does not depend on which one is the chip.
    QStringList headerTexts;
    for (const QLabel* label : find(u"rule-header-0"_s)->findChildren<QLabel*>()) headerTexts << label->text();
    EXPECT_TRUE(headerTexts.contains(u"Name only"_s)) << headerTexts.join(u" | "_s).toStdString();
    EXPECT_FALSE(headerTexts.contains(u"filenameOnly"_s));
    scope->setCurrentIndex(0);
    Q_EMIT scope->activated(0);

    // Starts from the original rule and changes three fields, so the comparison fails if the
    // editor alters anything else.
    RenameRule expected = rule;
    expected.enabled = false;
    expected.type = RenameRuleType::Remove;
    expected.scope = RenameRuleScope::FullName;
    EXPECT_EQ(parseRenameRules(editor->editedProfile().rulesJson), QList<RenameRule>{expected});
    EXPECT_EQ(expandedCard(), 0);
}

TEST_F(RenameProfileEditorTest, TypingInTheBodyUpdatesRuleAndHeaderWithoutBuildingTheBodyAgain) {
    open(std::nullopt);
    click(u"add-rule"_s);
    auto* pattern = find<QLineEdit>(u"rule-pattern"_s);
    ASSERT_NE(pattern, nullptr);
    QTest::keyClicks(pattern, u"(\\d+)"_s);
    // The same pointer means the box was not built again; a new one would lose the cursor and
    // focus between two key strokes.
    EXPECT_EQ(find<QLineEdit>(u"rule-pattern"_s), pattern);
    // A blank replacement is spelled out as "(empty)" in the summary, so the arrow does not point
    // at nothing.
    EXPECT_EQ(find<ElidedLabel>(u"rule-summary-0"_s)->fullText(), u"(\\d+) \u2192 (empty)"_s);
    EXPECT_EQ(savedPatterns(), QStringList{u"(\\d+)"_s});
    QTest::keyClick(pattern, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());

    // The switch changes the rule behind the body; typing on keeps it off.
    find<QToolButton>(u"rule-enable-0"_s)->click();
    QTest::keyClicks(find<QLineEdit>(u"rule-replacement"_s), u"#{$1}"_s);
    EXPECT_EQ(find<QLineEdit>(u"rule-pattern"_s), pattern);
    RenameRule expected;
    expected.pattern = u"(\\d+)"_s;
    expected.replacement = u"#{$1}"_s;
    expected.enabled = false;
    EXPECT_EQ(parseRenameRules(editor->editedProfile().rulesJson), QList<RenameRule>{expected});

    auto* type = find<QComboBox>(u"rule-type-0"_s);
    // Entry 6 is the Template type. Its template box edits the same field as the replacement, so
    // "#{$1}" is carried over and becomes the whole summary.
    type->setCurrentIndex(6);
    Q_EMIT type->activated(6);
    EXPECT_EQ(find<QLineEdit>(u"rule-pattern"_s), nullptr);
    EXPECT_EQ(find<QLineEdit>(u"rule-template"_s)->text(), u"#{$1}"_s);
    EXPECT_EQ(find<ElidedLabel>(u"rule-summary-0"_s)->fullText(), u"#{$1}"_s);
    // The pattern has no box any more but stays in the rule, which is why the expected rule still
    // has it.
    expected.type = RenameRuleType::Template;
    EXPECT_EQ(parseRenameRules(editor->editedProfile().rulesJson), QList<RenameRule>{expected});
}

TEST_F(RenameProfileEditorTest, AConditionShowsOnItsCardUntilItIsCleared) {
    RenameRule rule = ruleWithPattern(u"a"_s);
    rule.condition = u"{ext}"_s;
    rule.conditionOperator = u"eq"_s;
    rule.conditionValue = u".jpg"_s;
    open(storedProfile({rule, ruleWithPattern(u"b"_s)}));
    // The strip has the same name on each card, so the search has to start at the card and not at
    // the editor.
    QWidget* strip = find(u"rule-card-0"_s)->findChild<QWidget*>(u"rule-condition-strip"_s);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(find(u"rule-card-1"_s)->findChild<QWidget*>(u"rule-condition-strip"_s)->isVisible());

    // The card is opened first to reach the button that clears the condition.
    clickHeader(0);
    click(u"rule-condition-clear"_s);
    EXPECT_FALSE(find(u"rule-card-0"_s)->findChild<QWidget*>(u"rule-condition-strip"_s)->isVisible());
    const QList<RenameRule> saved = parseRenameRules(editor->editedProfile().rulesJson);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(saved[0].condition.isEmpty());
    EXPECT_EQ(saved[0].pattern, u"a"_s);
}

TEST_F(RenameProfileEditorTest, TheTestPanelShowsEachSampleThroughTheRules) {
    RenameRule numbered;
    numbered.type = RenameRuleType::Template;
    numbered.replacement = u"{name}_{counter:2}"_s;
    open(storedProfile({numbered}));
    auto* output = find<QLabel>(u"profile-test-output"_s);
    EXPECT_FALSE(output->isVisible());

    // The blank line is skipped and does not use up a number, so "b.doc" gets 02 and not 03. The
    // spaces around it are trimmed before the rules run.
    find<QPlainTextEdit>(u"profile-test-input"_s)->setPlainText(u"a.txt\n\n  b.doc  "_s);
    click(u"profile-test-run"_s);
    EXPECT_TRUE(output->isVisible());
    EXPECT_EQ(output->text(), u"a.txt  \u2192  a_01.txt\nb.doc  \u2192  b_02.doc"_s);

    auto* input = find<QPlainTextEdit>(u"profile-test-input"_s);
    // With no sample left after trimming, the run leaves the earlier result on show instead of
    // clearing it.
    input->setPlainText(u"  \n "_s);
    click(u"profile-test-run"_s);
    EXPECT_EQ(output->text(), u"a.txt  \u2192  a_01.txt\nb.doc  \u2192  b_02.doc"_s);
    EXPECT_TRUE(output->isVisible());
}

TEST_F(RenameProfileEditorTest, TheOpenerReturnsTheProfileOnSaveAndNothingOnCancel) {
    // Has to be called before the opener, which blocks until the dialog closes; the timer then
    // fires inside the dialog's own event loop. Key and name are captured by value because the
    // lambda runs after this call has returned.
    const auto answer = [](const QString& key, const QString& name) {
        QTimer::singleShot(0, [key, name] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
            QWidget* dialog = QApplication::activeModalWidget();
            // An empty name means the field is left as the dialog filled it.
            if (!name.isEmpty()) dialog->findChild<QLineEdit*>(u"profile-name"_s)->setText(name);
            dialog->findChild<QPushButton*>(key)->click();
        });
    };
    answer(u"profile-save"_s, u" Fresh "_s);
    const std::optional<RenameProfile> saved = openRenameProfileEditor(nullptr, std::nullopt);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->name, u"Fresh"_s);

    // The name is changed before Cancel, so the empty answer shows that edits are dropped and not
    // just that nothing was edited.
    answer(u"profile-cancel"_s, u"Changed"_s);
    EXPECT_FALSE(openRenameProfileEditor(nullptr, storedProfile({})).has_value());
}

}  // namespace
}  // namespace vlx
