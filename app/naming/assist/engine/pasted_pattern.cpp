/*
 * Turns pasted text into one rename rule or a message of refusal. The trimmed text goes to
 * detectForm, which tries four notations in a fixed order and keeps the first that fits. The
 * pattern is then checked, group references are rewritten, the length is tested, and the rule is
 * written to JSON and read back. The re-read rule is the one returned.
 */
#include "app/naming/assist/engine/pasted_pattern.h"

#include "app/naming/assist/rule_suggestion.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/user_regex.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

namespace vlx {

namespace {

struct PatternAndReplacement {
    QString pattern;
    QString replacement;
};

std::optional<PatternAndReplacement> labelledForm(const QString& text) {
    static const auto options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // The lazy first group stops at the first "Replace:" after whitespace, and the second takes
    // all that follows, line breaks included. It needs at least one character, so a label with
    // nothing after it does not match here.
    static const QRegularExpression findReplace(QStringLiteral(R"(Find\s*:\s*(.+?)\s+Replace\s*:\s*(.+))"), options);
    static const QRegularExpression regexReplacement(
        QStringLiteral(R"((?:Regex|Pattern)\s*:\s*(.+?)\s+Replacement\s*:\s*(.+))"), options);
    for (const QRegularExpression* form : {&findReplace, &regexReplacement}) {
        const auto match = form->match(text);
        if (match.hasMatch()) return PatternAndReplacement{match.captured(1).trimmed(), match.captured(2).trimmed()};
    }
    return std::nullopt;
}

// s/pattern/replacement/flags. A backslash takes the character after it as
// part of the piece, so an escaped delimiter never ends one; the flags mean
// nothing to a rename rule.
std::optional<PatternAndReplacement> sedForm(const QString& text) {
    static const QRegularExpression sed(
        QStringLiteral(R"(s([/~@#])((?:\\.|(?!\1)[^\\])+)\1((?:\\.|(?!\1)[^\\])*)\1[gims]*)"));
    const auto match = sed.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QString delimiter = match.captured(1);
    const auto bare = [&](const QString& piece) {
        // Only the escape before the delimiter is undone, since other escapes belong to the regex:
        // s/\d\/x/y/ gives the pattern \d/x.
        return QString(piece).replace(u'\\' + delimiter, delimiter).trimmed();
    };
    return PatternAndReplacement{bare(match.captured(2)), bare(match.captured(3))};
}

std::optional<PatternAndReplacement> twoLineForm(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    const QStringList lines = text.split(lineBreak);
    if (lines.size() < 2) return std::nullopt;
    // Lines after the second are ignored. A blank second line, as in three lines a, blank, b,
    // gives an empty replacement.
    return PatternAndReplacement{lines[0].trimmed(), lines[1].trimmed()};
}

std::optional<PatternAndReplacement> arrowForm(const QString& text) {
    const qsizetype arrow = text.indexOf(QLatin1String("->"));
    if (arrow < 0) return std::nullopt;
    // The first arrow splits, so "a->b->c" gives "a" and "b->c".
    return PatternAndReplacement{text.left(arrow).trimmed(), text.mid(arrow + 2).trimmed()};
}

// Order matters: "Find: a" above "Replace: b" would also pass as two lines, with the label inside
// the pattern.
std::optional<PatternAndReplacement> detectForm(const QString& text) {
    if (auto found = labelledForm(text)) return found;
    if (auto found = sedForm(text)) return found;
    if (auto found = twoLineForm(text)) return found;
    return arrowForm(text);
}

PastedPatternResult refused(const QString& message) {
    return {.rule = std::nullopt, .error = message, .source = QString::fromLatin1(kSuggestionSourceImported)};
}

}  // namespace

QString convertGroupReferences(const QString& replacement) {
    QString converted = replacement;
    // Every digit has one pass, so the $1 inside a finished {$1} is not wrapped again: "$1_\2"
    // becomes "{$1}_{$2}".
    for (int n = 1; n <= 9; ++n) converted.replace(u'$' + QString::number(n), QStringLiteral("{$%1}").arg(n));
    for (int n = 1; n <= 9; ++n) converted.replace(u'\\' + QString::number(n), QStringLiteral("{$%1}").arg(n));
    return converted;
}

PastedPatternResult parsePastedPattern(const QString& pasted) {
    const QString text = pasted.trimmed();
    if (text.isEmpty()) return refused(QString::fromLatin1(kEmptyPasteMessage));
    const auto form = detectForm(text);
    // Text such as "-> x" has a form but an empty pattern, and gets the same message as no form.
    if (!form || form->pattern.isEmpty()) return refused(QString::fromLatin1(kUndetectedPasteMessage));
    if (const auto check = checkRegexPattern(form->pattern); !check) return refused(check.error());

    RenameRule rule;
    rule.pattern = form->pattern;
    rule.replacement = convertGroupReferences(form->replacement);
    // Counts code points, not UTF-16 units, and does so after the rewrite, so "$1" counts as the
    // four characters of "{$1}".
    if (rule.replacement.toUcs4().size() > kRuleTemplateLimit)
        return refused(QString::fromLatin1(kReplacementTooLongMessage));
    // Stored as the profile will store it: invisible characters a paste often
    // carries are dropped, and a pattern that is nothing without them is refused.
    const auto stored = parseRenameRule(renameRuleToJson(rule));
    if (!stored || stored->pattern.isEmpty()) return refused(QString::fromLatin1(kInvalidPatternMessage));
    return {.rule = *stored, .error = std::nullopt, .source = QString::fromLatin1(kSuggestionSourceImported)};
}

}  // namespace vlx
