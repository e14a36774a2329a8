// The body of an expanded rule card and its condition strip, shown offscreen:
// each edit hands on the changed rule, check lines and section headers follow
// the text, steppers stay in range, and nothing is rebuilt under the cursor.
#include "app/naming/rules/rule_condition_text.h"
#include "app/naming/ui/rule_editors/rule_body_editor.h"
#include "app/naming/ui/rule_editors/rule_condition_strip.h"
#include "app/naming/ui/rule_editors/rule_field_widgets.h"
#include "app/naming/ui/rule_editors/rule_section.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/number_stepper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

// Everything except the type keeps its default, so a test sets just the fields it is about.
RenameRule ruleOfType(RenameRuleType type) {
    RenameRule rule;
    rule.type = type;
    return rule;
}

// Each test calls bodyFor() first, then finds fields by object name and drives them as a user
// would. Results are read from two sides: body->rule() is the rule the editor holds now,
// lastChange() the one it last handed on.
class RuleEditorsTest : public ::testing::Test {
protected:
    // A shown window holding one body for `rule`.
    RuleBodyEditor* bodyFor(const RenameRule& rule) {
        // Replacing the window deletes the one before together with its body, so a test can call
        // this repeatedly. Field pointers taken from an earlier body are dangling afterwards.
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        body = new RuleBodyEditor(rule, window.get());
        column->addWidget(body);
        // Attached once the body is built, so changes->size() counts edits made from here on.
        changes = std::make_unique<QSignalSpy>(body, &RuleBodyEditor::ruleChanged);
        window->resize(700, 800);
        window->show();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. child() below has the same limit and returns null after reporting the
        // missing field.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return body;
    }

    template <typename T>
    T* child(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Needs at least one recorded change, since constLast() must not be called on an empty list.
    // The signal's first argument is the whole rule, not just the field that was edited.
    RenameRule lastChange() const { return changes->constLast().at(0).value<RenameRule>(); }

    // Empties the box through the keyboard, so it counts as an edit by the user.
    // QLineEdit::setText() would not emit textEdited.
    static void clearBox(QLineEdit* box) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
    }

    std::unique_ptr<QWidget> window;
    // Owned by the window, so it must not be deleted here.
    RuleBodyEditor* body = nullptr;
    // Declared after the window and therefore destroyed before it, so the spy is gone before the
    // body it listens to.
    std::unique_ptr<QSignalSpy> changes;
};

TEST_F(RuleEditorsTest, RegexFieldsWriteEachKeystrokeAndKeepTheCursor) {
    bodyFor(ruleOfType(RenameRuleType::RegexReplace));
    auto* pattern = child<QLineEdit>(QStringLiteral("rule-pattern"));
    auto* check = child<RuleCheckLine>(QStringLiteral("rule-check-pattern"));
    // An empty pattern gets no verdict at all, neither valid nor invalid.
    EXPECT_TRUE(check->isHidden());
    QTest::keyClicks(pattern, QStringLiteral("(a"));
    // Two keys give two changes: the rule is handed on with each keystroke, not when the box loses
    // focus.
    ASSERT_EQ(changes->size(), 2);
    EXPECT_EQ(lastChange().pattern, QStringLiteral("(a"));
    EXPECT_EQ(check->text(), QStringLiteral("Invalid regex pattern"));
    EXPECT_EQ(check->tone(), CheckTone::Error);
    // Typing in the middle lands where the cursor is: nothing was rebuilt.
    pattern->setCursorPosition(0);
    // With the cursor at 0, typing "x)" in front of "(a" gives "x)(a" and leaves the cursor at 2.
    // A field rebuilt after the "x" would lose the cursor, and the ")" would land elsewhere or
    // nowhere.
    QTest::keyClicks(pattern, QStringLiteral("x)"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("rule-pattern")), pattern);
    EXPECT_EQ(body->rule().pattern, QStringLiteral("x)(a"));
    EXPECT_EQ(pattern->cursorPosition(), 2);
    pattern->setText(QString());
    // This pattern compiles, so it is no error. A repeated group that itself repeats can take
    // exponential time on text that does not match, and it gets the warning tone.
    QTest::keyClicks(pattern, QStringLiteral("(a+)+b"));
    EXPECT_EQ(check->tone(), CheckTone::Warning);
    clearBox(pattern);
    EXPECT_TRUE(check->isHidden());
    EXPECT_EQ(lastChange().pattern, QString());

    auto* replacement = child<QLineEdit>(QStringLiteral("rule-replacement"));
    // Placeholder names are case-sensitive: "{Name}" is unknown, while "{name}" passes as valid in
    // the template test below.
    QTest::keyClicks(replacement, QStringLiteral("{Name}"));
    EXPECT_EQ(lastChange().replacement, QStringLiteral("{Name}"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("rule-check-replacement"))->text(),
              QStringLiteral("Unknown placeholder: {Name}"));

    child<QCheckBox>(QStringLiteral("rule-case-insensitive"))->click();
    // The box is worded the other way round from the field: ticking it turns caseSensitive off.
    EXPECT_FALSE(lastChange().caseSensitive);
    child<QCheckBox>(QStringLiteral("rule-first-match"))->click();
    EXPECT_TRUE(lastChange().firstMatchOnly);
    // The second edit has to build on the rule as the first one left it. Starting again from the
    // original rule would bring caseSensitive back to true.
    EXPECT_FALSE(lastChange().caseSensitive);
    child<QCheckBox>(QStringLiteral("rule-case-insensitive"))->click();
    EXPECT_TRUE(lastChange().caseSensitive);
}

TEST_F(RuleEditorsTest, TemplateFieldsWriteTheReplacementOfEveryTemplateType) {
    for (const RenameRuleType type :
         {RenameRuleType::Counter, RenameRuleType::DateInsert, RenameRuleType::MetadataInsert,
          RenameRuleType::Conditional, RenameRuleType::Template}) {
        RenameRule rule = ruleOfType(type);
        // These types show no pattern field. The whole-rule comparison at the end of the loop
        // fails if editing the template touches this text or any other field.
        rule.pattern = QStringLiteral("left alone");
        bodyFor(rule);
        auto* box = child<QLineEdit>(QStringLiteral("rule-template"));
        auto* check = child<QLabel>(QStringLiteral("rule-check-template"));
        EXPECT_FALSE(box->placeholderText().isEmpty());
        QTest::keyClicks(box, QStringLiteral("{name"));
        // "{name" has one opening brace and no closing one, hence the count of 1. The "}" typed
        // next makes it valid.
        EXPECT_EQ(check->text(), QStringLiteral("Unclosed brace \u2014 1 opening brace(s) without matching close."));
        QTest::keyClicks(box, QStringLiteral("}"));
        EXPECT_EQ(check->text(), QStringLiteral("Valid template"));
        RenameRule expected = rule;
        expected.replacement = QStringLiteral("{name}");
        EXPECT_EQ(lastChange(), expected);
    }
}

TEST_F(RuleEditorsTest, SteppersWriteAtOnceAndStayWithinTheirRange) {
    RenameRule rule = ruleOfType(RenameRuleType::Remove);
    // One below the upper limit: the first click goes to 999, the second has nowhere to go and
    // must not announce a change.
    rule.position = 998;
    bodyFor(rule);
    auto* position = child<NumberStepper>(QStringLiteral("rule-position"));
    auto* count = child<NumberStepper>(QStringLiteral("rule-count"));
    position->plusButton()->click();
    position->plusButton()->click();
    EXPECT_EQ(changes->size(), 1) << "+ on 999 leaves 999";
    EXPECT_EQ(body->rule().position, 999);
    EXPECT_EQ(position->value(), 999);
    count->minusButton()->click();
    EXPECT_EQ(body->rule().count, 0);
    EXPECT_EQ(count->value(), 0);
    count->textBox()->setText(QStringLiteral("5000"));
    // Setting the text does not commit it. The signal is emitted by hand, as pressing Enter or
    // leaving the box would do, and 5000 is then cut to 999.
    Q_EMIT count->textBox()->editingFinished();
    EXPECT_EQ(lastChange().count, 999);
    position->textBox()->setText(QStringLiteral("-5000"));
    Q_EMIT position->textBox()->editingFinished();
    // The position may be negative, so its lower limit is -999, and the box is rewritten to show
    // the value that was kept.
    EXPECT_EQ(lastChange().position, -999);
    EXPECT_EQ(position->textBox()->text(), QStringLiteral("-999"));
}

TEST_F(RuleEditorsTest, InsertFieldsWritePositionAndText) {
    bodyFor(ruleOfType(RenameRuleType::Insert));
    child<NumberStepper>(QStringLiteral("rule-position"))->minusButton()->click();
    EXPECT_EQ(lastChange().position, -1);
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("rule-insert-text")), QStringLiteral("_x"));
    EXPECT_EQ(lastChange().replacement, QStringLiteral("_x"));
    // Editing the text keeps the position set just before, since both edits go into the same rule.
    EXPECT_EQ(lastChange().position, -1);
}

TEST_F(RuleEditorsTest, CasePickerShowsLowercaseForAnUnknownModeWithoutChangingTheRule) {
    RenameRule rule = ruleOfType(RenameRuleType::CaseTransform);
    // With a capital letter this is not one of the known modes. The picker falls back to its
    // lowercase entry for display only: the rule keeps "Upper" and no change is announced until
    // the user picks something.
    rule.replacement = QStringLiteral("Upper");
    bodyFor(rule);
    auto* picker = child<AppComboBox>(QStringLiteral("rule-case-mode"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("lowercase"));
    EXPECT_EQ(body->rule(), rule);
    EXPECT_EQ(changes->size(), 0);
    // Emits the signal a user's choice would send, here for index 2. The rule stores the short
    // mode name "title", while the picker shows "Title Case".
    Q_EMIT picker->activated(2);
    EXPECT_EQ(lastChange().replacement, QStringLiteral("title"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Title Case"));
}

TEST_F(RuleEditorsTest, QuickConditionReplacesTheConditionAndClearsNegation) {
    RenameRule rule = ruleOfType(RenameRuleType::RegexReplace);
    // Negation without a condition, left over as it were. The quick button has to clear it, or "Is
    // video" would mean the opposite.
    rule.conditionNegate = true;
    bodyFor(rule);
    auto* section = window->findChild<QWidget*>(QStringLiteral("rule-condition-header"));
    ASSERT_NE(section, nullptr);
    auto* operatorBox = child<AppComboBox>(QStringLiteral("rule-condition-operator"));
    EXPECT_FALSE(operatorBox->isVisible()) << "a rule without a condition opens the section collapsed";
    QTest::mouseClick(section, Qt::LeftButton);
    EXPECT_TRUE(operatorBox->isVisible());

    auto* video = child<QPushButton>(QStringLiteral("rule-condition-quick-4"));
    EXPECT_EQ(video->text(), QStringLiteral("Is video"));
    video->click();
    // Condition, operator, value and negation arrive in a single change, so listeners do not see a
    // half-replaced condition.
    ASSERT_EQ(changes->size(), 1);
    const QString videoPattern = QStringLiteral("\\.(mp4|mkv|avi|mov|wmv|webm|flv|ts|m4v)");
    EXPECT_EQ(lastChange().condition, QStringLiteral("{ext}"));
    EXPECT_EQ(lastChange().conditionOperator, QStringLiteral("matches"));
    EXPECT_EQ(lastChange().conditionValue, videoPattern);
    EXPECT_FALSE(lastChange().conditionNegate);
    // The fields have to follow as well, since this change came from a button and not from typing
    // in them.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("rule-condition-value"))->text(), QStringLiteral("{ext}"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("rule-condition-compare"))->text(), videoPattern);
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("rule-condition-negate"))->isChecked());
    EXPECT_EQ(operatorBox->currentText(), QStringLiteral("matches regex"));
    EXPECT_EQ(window->findChild<RuleSection*>()->title(),
              QStringLiteral("Condition: if {ext} matches /") + videoPattern + u'/');
    EXPECT_EQ(child<QLabel>(QStringLiteral("rule-condition-check"))->text(), QStringLiteral("Valid regex"));
}

TEST_F(RuleEditorsTest, OperatorDecidesCompareToAndItsCheckLineButKeepsTheValue) {
    RenameRule rule = ruleOfType(RenameRuleType::Template);
    rule.condition = QStringLiteral("{name}");
    rule.conditionOperator = QStringLiteral("eq");
    // Harmless as plain text for "eq" but an unclosed group as a regex, so the same value shows
    // that the check line depends on the operator.
    rule.conditionValue = QStringLiteral("(x");
    bodyFor(rule);
    auto* operatorBox = child<AppComboBox>(QStringLiteral("rule-condition-operator"));
    auto* compare = child<QLineEdit>(QStringLiteral("rule-condition-compare"));
    auto* check = child<QLabel>(QStringLiteral("rule-condition-check"));
    EXPECT_TRUE(compare->isVisible()) << "a rule with a condition opens the section expanded";
    EXPECT_EQ(compare->placeholderText(), QStringLiteral("value or {meta:key}"));
    EXPECT_TRUE(check->isHidden());

    Q_EMIT operatorBox->activated(0);
    EXPECT_EQ(lastChange().conditionOperator, QStringLiteral("truthy"));
    // "truthy" compares with nothing, so the field is hidden, but its value stays in the rule.
    // Switching to the regex operator at index 6 brings "(x" back, now with an error.
    EXPECT_EQ(lastChange().conditionValue, QStringLiteral("(x"));
    EXPECT_FALSE(compare->isVisible());
    Q_EMIT operatorBox->activated(6);
    EXPECT_TRUE(compare->isVisible());
    EXPECT_EQ(compare->text(), QStringLiteral("(x"));
    EXPECT_EQ(compare->placeholderText(), QStringLiteral("regex pattern"));
    EXPECT_EQ(check->text(), QStringLiteral("Invalid regex pattern"));
    clearBox(compare);
    EXPECT_TRUE(check->isHidden());

    child<QCheckBox>(QStringLiteral("rule-condition-negate"))->click();
    EXPECT_TRUE(lastChange().conditionNegate);
    // The emptied value leaves nothing between the two slashes that enclose a regex in the title.
    EXPECT_EQ(window->findChild<RuleSection*>()->title(), QStringLiteral("Condition: NOT if {name} matches //"));
}

TEST_F(RuleEditorsTest, UnknownOperatorShowsTruthyAndStillOffersCompareTo) {
    RenameRule rule = ruleOfType(RenameRuleType::RegexReplace);
    rule.condition = QStringLiteral("{name}");
    // For a known "truthy" the compare field is hidden. An unknown operator is shown under the
    // same entry but keeps the field visible, so the stored value stays in reach, and opening the
    // rule does not alter it.
    rule.conditionOperator = QStringLiteral("like");
    rule.conditionValue = QStringLiteral("x");
    bodyFor(rule);
    EXPECT_EQ(child<AppComboBox>(QStringLiteral("rule-condition-operator"))->currentText(),
              QStringLiteral("exists (non-empty)"));
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("rule-condition-compare"))->isVisible());
    EXPECT_EQ(body->rule(), rule);
}

TEST_F(RuleEditorsTest, FileFilterHeaderFollowsTheFilter) {
    bodyFor(ruleOfType(RenameRuleType::RegexReplace));
    const auto sections = window->findChildren<RuleSection*>();
    // The condition section comes first and the file filter last. Other tests rely on this when
    // they read the condition title through a plain findChild().
    ASSERT_EQ(sections.size(), 2);
    RuleSection* filterSection = sections.back();
    EXPECT_EQ(filterSection->title(), QStringLiteral("File filter (optional)"));
    EXPECT_FALSE(filterSection->isExpanded());
    QTest::mouseClick(child<QWidget>(QStringLiteral("rule-filter-header")), Qt::LeftButton);
    auto* filter = child<QLineEdit>(QStringLiteral("rule-filter-pattern"));
    EXPECT_TRUE(filter->isVisible());
    QTest::keyClicks(filter, QStringLiteral("  "));
    EXPECT_EQ(lastChange().fileFilter, QStringLiteral("  "));
    // Spaces are kept as a real filter and not trimmed away: the title is "Filter: " followed by
    // the two typed spaces.
    EXPECT_EQ(filterSection->title(), QStringLiteral("Filter:   "));

    // A filter that does not compile lets no file through: the user is told.
    auto* check = child<QLabel>(QStringLiteral("rule-filter-check"));
    clearBox(filter);
    EXPECT_TRUE(check->isHidden());
    QTest::keyClicks(filter, QStringLiteral("(jpg"));
    EXPECT_EQ(check->text(), QStringLiteral("Invalid regex pattern"));
    // Backspace turns "(jpg" into "(jp", and the keys typed next complete it to "(jpg|png)$",
    // which closes the group.
    QTest::keyClick(filter, Qt::Key_Backspace);
    QTest::keyClicks(filter, QStringLiteral("g|png)$"));
    EXPECT_EQ(check->text(), QStringLiteral("Valid regex"));
}

TEST_F(RuleEditorsTest, StripClearsTheConditionAndTheBodyFollows) {
    RenameRule rule = ruleOfType(RenameRuleType::RegexReplace);
    rule.pattern = QStringLiteral("a");
    rule.condition = QStringLiteral("{ext}");
    rule.conditionOperator = QStringLiteral("eq");
    rule.conditionValue = QStringLiteral(".txt");
    rule.conditionNegate = true;
    bodyFor(rule);
    auto* strip = new RuleConditionStrip(rule, window.get());
    window->layout()->addWidget(strip);
    // Strip and body feed each other, so an edit in either shows in both. This settles only
    // because setRule() does not announce a change; otherwise each would keep answering the other.
    QObject::connect(strip, &RuleConditionStrip::ruleChanged, body, &RuleBodyEditor::setRule);
    QObject::connect(body, &RuleBodyEditor::ruleChanged, strip, &RuleConditionStrip::setRule);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, 5000));
    auto* clear = child<QToolButton>(QStringLiteral("rule-condition-clear"));
    EXPECT_TRUE(clear->isHidden()) << "only an expanded card offers to clear";
    // Typed at the end of ".txt", which gives the ".txtx" in the description below.
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("rule-condition-compare")), QStringLiteral("x"));
    EXPECT_EQ(strip->rule(), body->rule());
    EXPECT_EQ(describeRuleCondition(strip->rule()), QStringLiteral("NOT if {ext} == .txtx"));

    strip->setClearOffered(true);
    // Created after the typing, so it counts nothing but what the clear button sends.
    QSignalSpy cleared(strip, &RuleConditionStrip::ruleChanged);
    clear->click();
    ASSERT_EQ(cleared.size(), 1);
    const RenameRule expected = withoutCondition(body->rule());
    EXPECT_EQ(cleared.at(0).at(0).value<RenameRule>(), expected);
    // Clearing takes away the condition alone; the pattern of the rule survives.
    EXPECT_EQ(expected.pattern, QStringLiteral("a"));
    EXPECT_TRUE(strip->isHidden());
    EXPECT_EQ(body->rule(), expected);
    EXPECT_EQ(window->findChild<RuleSection*>()->title(), QStringLiteral("Condition (optional)"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("rule-condition-value"))->text(), QString());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("rule-condition-negate"))->isChecked());
}

TEST_F(RuleEditorsTest, ANewTypeGetsItsOwnFields) {
    bodyFor(ruleOfType(RenameRuleType::RegexReplace));
    RenameRule rule = ruleOfType(RenameRuleType::Rearrange);
    rule.replacement = QStringLiteral("{$2}");
    body->setRule(rule);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("rule-replacement"))->placeholderText(),
              QStringLiteral("Rearrange with {$1}, {$2}, etc."));
    rule.type = RenameRuleType::Counter;
    body->setRule(rule);
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("rule-pattern")), nullptr);
    // The text follows the rule's `replacement` from one type to the next: what Rearrange showed
    // as its replacement, Counter shows as its template.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("rule-template"))->text(), QStringLiteral("{$2}"));
    // Neither setRule() call was announced as an edit, although the second one changed the type
    // and swapped the fields.
    EXPECT_EQ(changes->size(), 0);
}

}  // namespace
}  // namespace vlx
