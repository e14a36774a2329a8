/*
 * Checks the regular expressions and destination templates of rename rules and gathers the
 * problems as a list of issues. validateRenameProfile decodes the stored rules and hands them one
 * by one to validateRenameRule, which appends to the caller's list, so issues stand in rule order
 * and, within a rule, in the order of its checks. formatRuleIssue makes a printable line of a
 * single issue.
 */
#include "app/naming/rules/rule_validation.h"

#include "app/catalog/names/naming_text.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/user_regex.h"

#include <QRegularExpression>

#include <algorithm>

namespace vlx {

namespace {

// Sorts by how the message begins, and an opening other than these two makes a warning. Rewording
// the messages of checkRegexPattern can therefore change the severity given here.
RuleImportSeverity severityOf(const QString& message) {
    const bool unusable = message.startsWith(u"Invalid") || message.startsWith(u"Pattern too long");
    return unusable ? RuleImportSeverity::Error : RuleImportSeverity::Warning;
}

void checkPattern(const QString& profileName, int ruleIndex, const char* field, const QString& pattern,
                  QList<RuleIssue>& issues) {
    if (pattern.isEmpty()) return;
    if (const auto check = checkRegexPattern(pattern); !check)
        issues.append({severityOf(check.error()), profileName, ruleIndex, QString::fromLatin1(field), check.error()});
}

bool hasSeverity(const ProfileValidationReport& report, RuleImportSeverity severity) {
    return std::any_of(report.issues.begin(), report.issues.end(),
                       [severity](const RuleIssue& issue) { return issue.severity == severity; });
}

tl::unexpected<QString> destinationMessage(const char* what) {
    return tl::unexpected<QString>(QStringLiteral("destination template ") + QString::fromLatin1(what));
}

}  // namespace

bool ProfileValidationReport::hasWarnings() const {
    return hasSeverity(*this, RuleImportSeverity::Warning);
}

bool ProfileValidationReport::hasErrors() const {
    return hasSeverity(*this, RuleImportSeverity::Error);
}

void validateRenameRule(const QString& profileName, int ruleIndex, const RenameRule& rule, QList<RuleIssue>& issues) {
    checkPattern(profileName, ruleIndex, "pattern", rule.pattern, issues);
    checkPattern(profileName, ruleIndex, "fileFilter", rule.fileFilter, issues);
    // With another operator the value is not put through the regex check, so a value such as "("
    // raises no issue.
    if (rule.conditionOperator == u"matches")
        checkPattern(profileName, ruleIndex, "conditionValue", rule.conditionValue, issues);
    if (rule.destinationTemplate.isEmpty()) return;
    if (const auto check = checkDestinationTemplate(rule.destinationTemplate); !check) {
        issues.append(
            {RuleImportSeverity::Error, profileName, ruleIndex, QStringLiteral("destinationTemplate"), check.error()});
    }
}

ProfileValidationReport validateRenameProfile(const RenameProfile& profile) {
    ProfileValidationReport report;
    // The reader gives all stored rules or none, so i is also the rule's place in the stored list.
    // Text it cannot read leaves the report without issues, and a pattern it has emptied is
    // skipped by checkPattern.
    const QList<RenameRule> rules = parseRenameRules(profile.rulesJson);
    for (int i = 0; i < rules.size(); ++i) validateRenameRule(profile.name, i, rules[i], report.issues);
    return report;
}

QString formatRuleIssue(const RuleIssue& issue) {
    const QString word = issue.severity == RuleImportSeverity::Error ? QStringLiteral("ERROR") : QStringLiteral("WARN");
    return QStringLiteral("[%1] \"%2\" rule #%3 (%4): %5")
        .arg(word, issue.profileName)
        .arg(issue.ruleIndex + 1)
        .arg(issue.field, issue.message);
}

// The first test that fails gives the message, so a template with several problems names just one
// of them.
Result<void> checkDestinationTemplate(const QString& destinationTemplate) {
    static const QRegularExpression control(QStringLiteral("[\\x{01}-\\x{08}\\x{0b}\\x{0c}\\x{0e}-\\x{1f}\\x{7f}]"));
    // Matches ".." only as a whole segment: "a/../b" is refused, "a..b" passes.
    static const QRegularExpression parent(QStringLiteral("(^|[/\\\\])\\.\\.([/\\\\]|$)"));
    static const QRegularExpression windowsAbsolute(QStringLiteral("^[A-Za-z]:[/\\\\]"));
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    const QString& t = destinationTemplate;
    if (t.contains(QChar(0))) return destinationMessage("contains a null byte");
    if (t.contains(control)) return destinationMessage("contains control characters");
    if (t.contains(parent)) return destinationMessage("contains parent traversal (..)");
    // Comes before the colon test so that "C:/x" is named as an absolute path; "C:x", which has no
    // separator, goes on to the colon test.
    if (t.contains(windowsAbsolute)) return destinationMessage("uses an absolute Windows path");
    if (t.startsWith(u'/') || t.startsWith(u'\\')) return destinationMessage("uses an absolute path");
    const QStringList segments = t.split(separator);
    for (const QString& segment : segments) {
        // The name is cut at its first dot, so "NUL.txt" is tested as "NUL". Without a dot indexOf
        // gives -1, and left(-1) returns the whole segment.
        if (isWindowsDeviceName(segment.left(segment.indexOf(u'.'))))
            return destinationMessage("contains a Windows reserved name (CON, PRN, NUL, COM*, LPT*)");
    }
    for (const QString& segment : segments) {
        if (segment.contains(u':'))
            return destinationMessage("contains a colon in a path segment (NTFS alternate data stream marker)");
    }
    return {};
}

}  // namespace vlx
