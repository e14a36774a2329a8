/*
 * Runs a user's pattern over sample text line by line and collects matches, replaced lines and
 * totals for display. Empty input ends early with an empty result, and an overlong or invalid
 * pattern with an error and no rows. A pattern that compiles is matched against each line, and the
 * same line goes through the rename engine's replace rule for the preview.
 */
#include "app/naming/regex_tester.h"

#include "app/naming/engine/rename_rule_engine.h"
#include "app/naming/user_regex.h"

namespace vlx {

RegexTesterResult evaluateRegexTester(const QString& pattern, const QString& sample, const QString& replacement,
                                      bool caseSensitive) {
    RegexTesterResult result;
    if (pattern.isEmpty() || sample.isEmpty())
        return result;
    if (pattern.size() > kMaxUserPatternLength) {
        result.error = QString::fromLatin1(kPatternTooLongMessage);
        return result;
    }
    const auto risk = regexRiskWarning(pattern);
    const auto regex = compileUserRegex(pattern, caseSensitive);
    if (!regex.isValid()) {
        const auto translation = translatePcrePattern(pattern);
        // Issues of severity Error make up the error text, while the note below lists every
        // message, and only when the translation changed the pattern.
        QStringList errors;
        QStringList all;
        for (const auto& issue : translation.issues) {
            all.append(issue.message);
            if (issue.severity == RegexIssueSeverity::Error)
                errors.append(issue.message);
        }
        result.error = errors.isEmpty() ? QString::fromLatin1(kInvalidPatternMessage) : errors.join(QStringLiteral("; "));
        if (translation.changed())
            result.note = QStringLiteral("PCRE syntax detected and auto-translated. ") + all.join(u' ');
        return result;
    }
    RenameRule rule;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.caseSensitive = caseSensitive;
    bool limitHit = false;
    // A carriage return stays in its line, and a final line feed adds an empty last row: "a\n"
    // gives two rows.
    for (const QString& line : sample.split(u'\n')) {
        const auto found = regex.matchAll(line);
        limitHit = limitHit || found.limitHit;
        RegexTesterRow row{line, {}, std::nullopt};
        for (const auto& match : found.matches) {
            RegexTesterMatch shown{match.capturedStart(), match.capturedEnd(), {}};
            // captureCount() leaves out group 0, hence the <=: a pattern with two groups gives
            // three entries per match. hasCaptured() keeps a group that took no part apart from
            // one that matched empty text.
            for (int group = 0; group <= match.regularExpression().captureCount(); ++group)
                shown.groups.append(match.hasCaptured(group) ? std::optional<QString>(match.captured(group))
                                                             : std::nullopt);
            row.matches.append(shown);
        }
        if (!found.matches.isEmpty()) {
            ++result.matchingLines;
            result.totalMatches += int(found.matches.size());
        }
        if (!replacement.isEmpty()) {
            TemplateInputs inputs;
            inputs.subject = line;
            row.replaced = applyRegexReplaceRule(rule, line, inputs);
        }
        result.rows.append(row);
    }
    // The note holds one text, so a limit hit on even a single line displaces the risk warning.
    result.note = limitHit ? std::optional<QString>(QString::fromLatin1(kMatchLimitWarning)) : risk;
    return result;
}

}  // namespace vlx
