/*
 * Supplies the wording of rule conditions and the edits that set or clear one. Fixed tables map an
 * operator's stored name to its drop-down label and to a sentence form, and the descriptions and
 * section titles are put together from them. Operator names are plain text and may be unknown, so
 * lookups have a fallback instead of failing. The edits work on a copy of the rule and leave the
 * fields outside the condition as they were.
 */
#include "app/naming/rules/rule_condition_text.h"

namespace vlx {

namespace {

const QString kTruthy = QStringLiteral("truthy");
const QString kMatches = QStringLiteral("matches");

// The readable form of an operator; %1 is the check value, %2 the compare value.
QString conditionForm(const QString& op) {
    // Keeps the same eleven names as conditionOperatorChoices. An operator added only there would
    // be described by the fallback form, without its compare value.
    static const QList<std::pair<QString, QString>> forms = {
        {QStringLiteral("truthy"), QStringLiteral("if %1 exists")},
        {QStringLiteral("eq"), QStringLiteral("if %1 == %2")},
        {QStringLiteral("neq"), QStringLiteral("if %1 != %2")},
        {QStringLiteral("contains"), QStringLiteral("if %1 contains \"%2\"")},
        {QStringLiteral("startsWith"), QStringLiteral("if %1 starts with \"%2\"")},
        {QStringLiteral("endsWith"), QStringLiteral("if %1 ends with \"%2\"")},
        {QStringLiteral("matches"), QStringLiteral("if %1 matches /%2/")},
        {QStringLiteral("gt"), QStringLiteral("if %1 > %2")},
        {QStringLiteral("gte"), QStringLiteral("if %1 >= %2")},
        {QStringLiteral("lt"), QStringLiteral("if %1 < %2")},
        {QStringLiteral("lte"), QStringLiteral("if %1 <= %2")},
    };
    for (const auto& [name, form] : forms) {
        if (name == op) return form;
    }
    // An unknown operator still shows what is checked: "if {ext}" for a condition on {ext}.
    return QStringLiteral("if %1");
}

}  // namespace

const QList<ConditionOperatorChoice>& conditionOperatorChoices() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QList<ConditionOperatorChoice> choices = {
        {QStringLiteral("truthy"), QStringLiteral("exists (non-empty)")},
        {QStringLiteral("eq"), QStringLiteral("equals")},
        {QStringLiteral("neq"), QStringLiteral("not equals")},
        {QStringLiteral("contains"), QStringLiteral("contains")},
        {QStringLiteral("startsWith"), QStringLiteral("starts with")},
        {QStringLiteral("endsWith"), QStringLiteral("ends with")},
        {QStringLiteral("matches"), QStringLiteral("matches regex")},
        {QStringLiteral("gt"), QStringLiteral("> (greater than)")},
        {QStringLiteral("gte"), QStringLiteral(">= (greater or equal)")},
        {QStringLiteral("lt"), QStringLiteral("< (less than)")},
        {QStringLiteral("lte"), QStringLiteral("<= (less or equal)")},
    };
    return choices;
}

QString conditionOperatorLabel(const QString& name) {
    for (const ConditionOperatorChoice& choice : conditionOperatorChoices()) {
        if (choice.name == name) return choice.label;
    }
    // The empty text doubles as the sign of an unknown name for shownConditionOperator, so no
    // operator in the table may have an empty label.
    return {};
}

QString shownConditionOperator(const QString& stored) {
    // Affects the display only; the rule keeps its stored operator until an edit replaces it.
    return conditionOperatorLabel(stored).isEmpty() ? kTruthy : stored;
}

bool conditionHasCompareValue(const RenameRule& rule) {
    // Tests the stored operator, not the shown one. A rule with an unknown operator therefore
    // shows "truthy" in the drop-down and still has its compare box, which keeps the stored value
    // visible.
    return rule.conditionOperator != kTruthy;
}

QString compareValuePlaceholder(const QString& op) {
    return op == kMatches ? QStringLiteral("regex pattern") : QStringLiteral("value or {meta:key}");
}

bool conditionChecksCompareRegex(const RenameRule& rule) {
    // An empty value is left unchecked, so a newly chosen "matches" shows no check line before
    // something is typed.
    return rule.conditionOperator == kMatches && !rule.conditionValue.isEmpty();
}

const QList<QuickCondition>& quickConditions() {
    // The patterns are C++ literals with doubled backslashes: "^\\d+" is the regex ^\d+, a name
    // that starts with digits. The entries compare {ext} with its dot included, as in ".txt". The
    // "truthy" entries at the end have no compare value.
    static const QList<QuickCondition> quick = {
        {QStringLiteral("Extension is..."), QStringLiteral("{ext}"), QStringLiteral("eq"), QStringLiteral(".txt")},
        {QStringLiteral("Name contains..."), QStringLiteral("{name}"), QStringLiteral("contains"),
         QStringLiteral("copy")},
        {QStringLiteral("Name matches..."), QStringLiteral("{name}"), kMatches, QStringLiteral("^\\d+")},
        {QStringLiteral("In folder..."), QStringLiteral("{parent}"), QStringLiteral("eq"), QStringLiteral("Inbox")},
        {QStringLiteral("Is video"), QStringLiteral("{ext}"), kMatches,
         QStringLiteral("\\.(mp4|mkv|avi|mov|wmv|webm|flv|ts|m4v)")},
        {QStringLiteral("Is audio"), QStringLiteral("{ext}"), kMatches,
         QStringLiteral("\\.(mp3|flac|wav|aac|ogg|opus|m4a|wma)")},
        {QStringLiteral("Is image"), QStringLiteral("{ext}"), kMatches,
         QStringLiteral("\\.(jpg|jpeg|png|gif|heic|raw|tiff|bmp|webp|svg)")},
        {QStringLiteral("Is document"), QStringLiteral("{ext}"), kMatches,
         QStringLiteral("\\.(pdf|doc|docx|txt|rtf|odt|xls|xlsx|csv|md)")},
        {QStringLiteral("Is archive"), QStringLiteral("{ext}"), kMatches,
         QStringLiteral("\\.(zip|rar|7z|tar|gz|bz2|iso)")},
        {QStringLiteral("Has resolution"), QStringLiteral("{meta:resolution}"), kTruthy, QString()},
        {QStringLiteral("Has codec"), QStringLiteral("{meta:video_codec}"), kTruthy, QString()},
        {QStringLiteral("Has artist/title"), QStringLiteral("{meta:artist}"), kTruthy, QString()},
    };
    return quick;
}

QString quickConditionTooltip(const QuickCondition& quick) {
    // The first entry gives "{ext} equals .txt".
    return quick.condition + u' ' + conditionOperatorLabel(quick.op) + u' ' + quick.value;
}

RenameRule withQuickCondition(RenameRule rule, const QuickCondition& quick) {
    rule.condition = quick.condition;
    rule.conditionOperator = quick.op;
    rule.conditionValue = quick.value;
    // A negation left from the previous condition would turn the chosen one into its opposite.
    rule.conditionNegate = false;
    return rule;
}

RenameRule withoutCondition(RenameRule rule) {
    rule.condition.clear();
    // Back to the default operator, not to an empty text: renameRuleToJson leaves out "truthy", so
    // a cleared condition adds no keys to the stored rule.
    rule.conditionOperator = kTruthy;
    rule.conditionValue.clear();
    rule.conditionNegate = false;
    return rule;
}

QString describeRuleCondition(const RenameRule& rule) {
    if (rule.condition.isEmpty()) return {};
    // The "truthy" form and the fallback have no %2, so they are filled with the check value
    // alone. With "{ext}", "eq" and ".txt" the form "if %1 == %2" becomes "if {ext} == .txt".
    const QString form = conditionForm(rule.conditionOperator);
    // Filled in one pass, so a "%1" typed into the check value stays as typed.
    const QString text =
        form.contains(QStringLiteral("%2")) ? form.arg(rule.condition, rule.conditionValue) : form.arg(rule.condition);
    return rule.conditionNegate ? QStringLiteral("NOT ") + text : text;
}

QString conditionSectionTitle(const RenameRule& rule) {
    // Only the check value decides whether there is a condition; a leftover operator or compare
    // value does not count.
    if (rule.condition.isEmpty()) return QStringLiteral("Condition (optional)");
    return QStringLiteral("Condition: ") + describeRuleCondition(rule);
}

QString fileFilterSectionTitle(const RenameRule& rule) {
    if (rule.fileFilter.isEmpty()) return QStringLiteral("File filter (optional)");
    return QStringLiteral("Filter: ") + rule.fileFilter;
}

}  // namespace vlx
