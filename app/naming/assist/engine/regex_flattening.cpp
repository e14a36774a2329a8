/*
 * Reads a regex as plain text and returns advice on simplifying it, each piece carrying a rule.
 * flattenRegex runs its checks independently, so one regex can collect several remarks, and falls
 * back to a "simple already" remark when none applies. Advice whose rule cannot be stored is
 * dropped before the list is returned.
 */
#include "app/naming/assist/engine/regex_flattening.h"

#include "app/naming/user_regex.h"

#include <QRegularExpression>

namespace vlx {

namespace {

// None when the rule would not survive being stored.
std::optional<RuleSuggestion> advice(const QString& label, const QString& pattern, const QString& replacement,
                                     double confidence) {
    return makeRuleSuggestion(label, makeRule(RenameRuleType::RegexReplace, pattern, replacement), confidence,
                              kSuggestionSourceLocal);
}

bool usesLookaround(const QString& expression) {
    return expression.contains(QLatin1String("(?=")) || expression.contains(QLatin1String("(?<=")) ||
           expression.contains(QLatin1String("(?!")) || expression.contains(QLatin1String("(?<!"));
}

QString lookaroundAsWordBoundary(const QString& expression) {
    // Matches up to the first closing parenthesis, so foo(?=bar) becomes foo\b.
    static const QRegularExpression lookaround(QStringLiteral(R"(\(\?(?:=|!|<=|<!)[^)]*\))"));
    return QString(expression).replace(lookaround, QStringLiteral(R"(\b)"));
}

}  // namespace

// Walks the text once, skipping escaped characters and anything inside a character class. In
// (a)(?:b)\([(](c) only (a) and (c) count, giving 2.
int captureGroupCount(const QString& expression) {
    int groups = 0;
    bool inClass = false;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression[i];
        if (c == u'\\') {
            // Also applies inside a class, so the escaped bracket in [\]] does not close it. A
            // trailing backslash just ends the loop.
            ++i;
        } else if (inClass) {
            inClass = c != u']';
        } else if (c == u'[') {
            inClass = true;
        } else if (c == u'(' && (i + 1 >= expression.size() || expression[i + 1] != u'?')) {
            ++groups;
        }
    }
    return groups;
}

QList<RuleSuggestion> flattenRegex(const QString& expression) {
    const QString r = expression.trimmed();
    QList<std::optional<RuleSuggestion>> found;
    // Looks for these two spellings of the class literally; other orders are not recognised.
    if (r.contains(QLatin1String(R"([\._\-])")) || r.contains(QLatin1String("[._-]")))
        found.append(advice(QStringLiteral("Replace separator characters with space"), QStringLiteral(R"([._\-]+)"),
                            QStringLiteral(" "), 0.7));
    const int groups = captureGroupCount(r);
    if (groups > 2)
        found.append(advice(QStringLiteral("This regex has %1 capture groups. Consider breaking it into %1 separate "
                                           "rules, each handling one capture group.")
                                .arg(groups),
                            r, QStringLiteral("{$1}"), 0.5));
    if (usesLookaround(r))
        found.append(advice(QStringLiteral("Contains lookaround assertions. Consider replacing with simpler word "
                                           "boundary matching (\\b) or splitting into multiple rules."),
                            lookaroundAsWordBoundary(r), QStringLiteral("{$1}"), 0.4));
    // Tests what was found, not what is usable: advice that came back empty still suppresses this
    // remark.
    if (found.isEmpty())
        found.append(
            advice(QStringLiteral("This regex looks reasonably simple already."), r, QStringLiteral("{$1}"), 0.3));

    QList<RuleSuggestion> usable;
    for (const auto& suggestion : found)
        if (suggestion) usable.append(*suggestion);
    // With all advice dropped, a failed pattern check supplies its message as the label, at
    // confidence 0. If the check passes, the list stays empty.
    if (usable.isEmpty()) {
        if (const auto check = checkRegexPattern(r); !check) {
            if (const auto reason = advice(check.error(), QString(), QString(), 0.0)) usable.append(*reason);
        }
    }
    return usable;
}

}  // namespace vlx
