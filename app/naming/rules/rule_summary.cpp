/*
 * Turns a rename rule into the short texts an editor shows, and checks the text typed into a
 * pattern or template box. The labels and summaries are switches over the rule's enums. The checks
 * meet in checkLineFor, which sends a regex to checkRegexPattern and a template to
 * validateTemplate; that one counts braces, then asks isKnownPlaceholder about the inside of each
 * placeholder it finds. The lookup tables are function-local statics, built on first use and
 * constant after that.
 */
#include "app/naming/rules/rule_summary.h"
#include "app/core/ascii_digits.h"

#include "app/naming/user_regex.h"

#include <QRegularExpression>

#include <array>

namespace vlx {

namespace {

constexpr QChar kArrow(0x2192);

QString arrowed(const QString& pattern, const QString& replacement) {
    // Joined with + rather than arg(), so a pattern or replacement that holds "%1" is shown as
    // typed.
    return pattern + u' ' + kArrow + u' ' + replacement;
}

// True for "$" followed by digits alone: "$1" and "$12" pass, "$" and "$1a" do not. The size test
// has to come first, because front() must not be called on an empty string.
bool isDollarGroupReference(const QString& inner) {
    if (inner.size() < 2 || inner.front() != u'$') return false;
    return isAsciiDigits(QStringView(inner).sliced(1));
}

}  // namespace

QString renameRuleTypeLabel(RenameRuleType type) {
    switch (type) {
        case RenameRuleType::RegexReplace:
            return QStringLiteral("Regex replace");
        case RenameRuleType::Counter:
            return QStringLiteral("Counter");
        case RenameRuleType::CaseTransform:
            return QStringLiteral("Case transform");
        case RenameRuleType::DateInsert:
            return QStringLiteral("Date insert");
        case RenameRuleType::MetadataInsert:
            return QStringLiteral("Metadata insert");
        case RenameRuleType::Conditional:
            return QStringLiteral("Conditional");
        case RenameRuleType::Template:
            return QStringLiteral("Template");
        case RenameRuleType::Insert:
            return QStringLiteral("Insert at position");
        case RenameRuleType::Remove:
            return QStringLiteral("Remove characters");
        case RenameRuleType::Rearrange:
            return QStringLiteral("Rearrange");
    }
    // Reached only by a value that equals no enumerator above, as a cast from a number could give.
    return {};
}

QString renameRuleScopeLabel(RenameRuleScope scope) {
    switch (scope) {
        case RenameRuleScope::FullName:
            return QStringLiteral("Full name");
        case RenameRuleScope::FilenameOnly:
            return QStringLiteral("Name only");
        case RenameRuleScope::ExtensionOnly:
            return QStringLiteral("Extension only");
    }
    return {};
}

QString summarizeRenameRule(const RenameRule& rule) {
    switch (rule.type) {
        case RenameRuleType::RegexReplace:
            if (rule.pattern.isEmpty()) return QStringLiteral("(empty pattern)");
            return arrowed(rule.pattern, rule.replacement.isEmpty() ? QStringLiteral("(empty)") : rule.replacement);
        case RenameRuleType::Rearrange:
            if (rule.pattern.isEmpty()) return QStringLiteral("(empty pattern)");
            return arrowed(rule.pattern, rule.replacement);
        case RenameRuleType::CaseTransform:
            return rule.replacement.isEmpty() ? QStringLiteral("lower") : rule.replacement;
        case RenameRuleType::Insert:
            // The number goes in first and the user's text last, so a "%1" inside the replacement
            // is not taken for a marker: position 3 with the text "%1" gives pos 3: "%1".
            return QStringLiteral("pos %1: \"%2\"").arg(rule.position).arg(rule.replacement);
        case RenameRuleType::Remove:
            return QStringLiteral("pos %1, count %2").arg(rule.position).arg(rule.count);
        case RenameRuleType::Counter:
        case RenameRuleType::DateInsert:
        case RenameRuleType::MetadataInsert:
        case RenameRuleType::Conditional:
        case RenameRuleType::Template:
            return rule.replacement.isEmpty() ? QStringLiteral("(empty template)") : rule.replacement;
    }
    return {};
}

// Works in two independent passes: a running depth counts the braces, then a regular expression
// picks out the placeholders. Broken braces do not stop the second pass, so "{foo} }" gives both a
// closing brace at position 6 (counted from 0) and an unknown placeholder.
QStringList validateTemplate(const QString& text) {
    QStringList issues;
    // Positions count characters as the user sees them, so a character
    // outside the basic plane is one position, not two.
    int depth = 0;
    qsizetype position = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++position) {
        // A surrogate pair is stepped over as a whole: i moves twice and position once, so a "}"
        // right after a leading emoji is reported at position 1. The test of i + 1 keeps a lone
        // high surrogate at the end from reading past the text.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (text[i] == u'{') {
            ++depth;
        } else if (text[i] == u'}' && --depth < 0) {
            issues << QStringLiteral("Unexpected closing brace at position %1.").arg(position);
            // Depth goes back to 0 so that a stray "}" cannot cancel a later "{": in "}{" the
            // first brace is reported and the second still counts as unclosed.
            depth = 0;
        }
    }
    if (depth > 0) {
        issues << QStringLiteral("Unclosed brace \u2014 %1 opening brace(s) without matching close.").arg(depth);
    }
    // A token runs from a "{" to the first "}" after it, with at least one character between, so
    // "{}" yields none. In nested text the inner part can hold another "{":
    // "{if:contains:{name}:a:b}" gives the single token "if:contains:{name", which passes on its
    // head "if:", and the remaining ":a:b}" has no opening brace to start another.
    static const QRegularExpression token(QStringLiteral("\\{([^}]+)\\}"));
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QString inner = it.next().captured(1);
        if (!isKnownPlaceholder(inner)) issues << QStringLiteral("Unknown placeholder: {%1}").arg(inner);
    }
    return issues;
}

// Comparison is case-sensitive, so "ext" and "EXT" are separate names and "Name" is unknown.
// "counter" and "parent" stand in both tables because they are accepted bare and with arguments,
// whereas "date" alone is unknown and "date:yyyy" is known.
bool isKnownPlaceholder(const QString& inner) {
    static const std::array<QString, 8> names = {
        QStringLiteral("name"),  QStringLiteral("ext"),    QStringLiteral("EXT"),    QStringLiteral("trim"),
        QStringLiteral("clean"), QStringLiteral("parent"), QStringLiteral("folder"), QStringLiteral("counter"),
    };
    static const std::array<QString, 15> prefixes = {
        QStringLiteral("counter:"), QStringLiteral("date:"),    QStringLiteral("fdate:"),  QStringLiteral("upper:"),
        QStringLiteral("lower:"),   QStringLiteral("title:"),   QStringLiteral("meta:"),   QStringLiteral("tag:"),
        QStringLiteral("if:"),      QStringLiteral("replace:"), QStringLiteral("parent:"), QStringLiteral("left:"),
        QStringLiteral("right:"),   QStringLiteral("mid:"),     QStringLiteral("pad:"),
    };
    for (const QString& name : names) {
        if (inner == name) return true;
    }
    for (const QString& prefix : prefixes) {
        if (inner.startsWith(prefix)) return true;
    }
    return isDollarGroupReference(inner);
}

RuleFieldsKind ruleFieldsKindOf(RenameRuleType type) {
    switch (type) {
        case RenameRuleType::RegexReplace:
        case RenameRuleType::Rearrange:
            return RuleFieldsKind::Regex;
        case RenameRuleType::CaseTransform:
            return RuleFieldsKind::Case;
        case RenameRuleType::Insert:
            return RuleFieldsKind::Insert;
        case RenameRuleType::Remove:
            return RuleFieldsKind::Remove;
        case RenameRuleType::Counter:
        case RenameRuleType::DateInsert:
        case RenameRuleType::MetadataInsert:
        case RenameRuleType::Conditional:
        case RenameRuleType::Template:
            break;
    }
    // The five types that break out of the switch land here, as would a value outside the enum.
    return RuleFieldsKind::Template;
}

QString replacementPlaceholderOf(RenameRuleType type) {
    switch (type) {
        case RenameRuleType::RegexReplace:
            return QStringLiteral("Replacement (e.g.  {$1} - {counter:3}  )");
        case RenameRuleType::Rearrange:
            return QStringLiteral("Rearrange with {$1}, {$2}, etc.");
        case RenameRuleType::Counter:
            return QStringLiteral("{counter:3:1} - {name}{ext}");
        case RenameRuleType::DateInsert:
            return QStringLiteral("{date:yyyy-MM-dd} {name}{ext}  |  {fdate:yyyyMMdd}_{name}{ext}");
        case RenameRuleType::MetadataInsert:
            return QStringLiteral("{meta:file_size} - {name}{ext}  |  {meta:resolution} - {name}{ext}");
        case RenameRuleType::Conditional:
            return QStringLiteral("{if:contains:{name}:copy:Copy of {name}:{name}}");
        case RenameRuleType::Template:
            return QStringLiteral("{name} - {counter:3}{ext}  |  {parent}/{name}{ext}");
        case RenameRuleType::CaseTransform:
        case RenameRuleType::Insert:
        case RenameRuleType::Remove:
            break;
    }
    return {};
}

// The reference stays valid between calls, since the list is built once. shownCaseMode searches
// this same list, so a mode added here is accepted there too.
const QList<CaseModeChoice>& caseModeChoices() {
    static const QList<CaseModeChoice> choices = {
        {QStringLiteral("upper"), QStringLiteral("UPPERCASE")},
        {QStringLiteral("lower"), QStringLiteral("lowercase")},
        {QStringLiteral("title"), QStringLiteral("Title Case")},
        {QStringLiteral("sentence"), QStringLiteral("Sentence case")},
    };
    return choices;
}

// The match is exact: "title" comes back as it is, while "Title" or an empty text gives "lower".
QString shownCaseMode(const QString& replacement) {
    for (const CaseModeChoice& choice : caseModeChoices()) {
        if (choice.value == replacement) return replacement;
    }
    return QStringLiteral("lower");
}

std::optional<CheckLineText> checkLineFor(const QString& text, CheckMode mode) {
    if (text.isEmpty()) return std::nullopt;
    if (mode == CheckMode::Regex) {
        const Result<void> check = checkRegexPattern(text);
        if (check) return CheckLineText{QStringLiteral("Valid regex"), CheckTone::Valid};
        // The tone hangs on the opening words of the checker's message, so this prefix and the
        // messages of checkRegexPattern have to change together. A refusal without the prefix
        // counts as an error.
        const bool warning = check.error().startsWith(QStringLiteral("Warning:"));
        return CheckLineText{check.error(), warning ? CheckTone::Warning : CheckTone::Error};
    }
    const QStringList issues = validateTemplate(text);
    if (issues.isEmpty()) return CheckLineText{QStringLiteral("Valid template"), CheckTone::Valid};
    // All issues share one line and one tone; a template problem is never a mere warning.
    return CheckLineText{issues.join(QStringLiteral("; ")), CheckTone::Error};
}

}  // namespace vlx
