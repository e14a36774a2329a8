#pragma once

#include "app/base/result.h"

#include <QList>
#include <QStringList>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

namespace vlx {

// Patterns users type are written in the ECMAScript dialect (without the
// Unicode flag), often with PCRE habits mixed in. Every caller that runs a
// user pattern compiles it through compileUserRegex, so the tester, the
// rules, the file filters and the "matches" conditions agree on what a
// pattern means.

inline constexpr qsizetype kMaxUserPatternLength = 1000;
// Matching looks at the first 4096 units of a name; the rest is kept as is.
inline constexpr qsizetype kMaxRegexSubjectLength = 4096;

inline constexpr auto kPatternTooLongMessage = "Pattern too long (max 1000 characters)";
inline constexpr auto kInvalidPatternMessage = "Invalid regex pattern";
inline constexpr auto kMatchLimitWarning =
    "Warning: the pattern needed too many steps on this name and was stopped; it counts as no match";

enum class RegexIssueSeverity { AutoFixed, Warning, Info, Error };

struct RegexIssue {
    RegexIssueSeverity severity;
    QString message;
};

struct RegexTranslation {
    QString original;
    QString translated;
    QList<RegexIssue> issues;
    bool changed() const { return original != translated; }
};

// Rewrites PCRE-only syntax (named groups, \A, \Z, possessive quantifiers,
// atomic groups, inline flags) and notes what it changed or cannot change.
// Unicode properties are left alone: the engine understands them.
RegexTranslation translatePcrePattern(const QString& pattern);

// The ECMAScript pattern rewritten so that the engine (PCRE2) gives it its
// ECMAScript meaning, with the step limits in front; none when the pattern
// holds an engine verb "(*...)", which no ECMAScript pattern can.
std::optional<QString> ecmaScriptToEngineSyntax(const QString& pattern);

// The matches of a user pattern in one name. When the engine's step limit
// ended the search, the name counts as not matching and limitHit is set.
struct UserRegexMatches {
    QList<QRegularExpressionMatch> matches;
    bool limitHit = false;
};

class UserRegex {
public:
    UserRegex() = default;
    explicit UserRegex(QRegularExpression compiled) : m_regex(std::move(compiled)) {}

    // False for an empty, too long, refused or uncompilable pattern; such a
    // pattern finds nothing.
    bool isValid() const { return m_regex.isValid() && !m_regex.pattern().isEmpty(); }

    UserRegexMatches matchAll(const QString& subject) const;
    // The first match, or none (no match, invalid pattern, or the step limit).
    std::optional<QRegularExpressionMatch> firstMatch(const QString& subject, bool* limitHit = nullptr) const;
    bool matchesAnywhere(const QString& subject, bool* limitHit = nullptr) const;

private:
    QRegularExpression m_regex;
};

// Translation, ECMAScript rewrites, verb refusal, length limit and step
// limits, then compilation (not multi-line, no dot-all). Never fails: a
// pattern that cannot be used gives an invalid UserRegex.
UserRegex compileUserRegex(const QString& pattern, bool caseSensitive);

// The backtracking risk of a pattern as typed: a text beginning "Warning:"
// or none.
std::optional<QString> regexRiskWarning(const QString& pattern);

// The check line of a pattern box: an empty or clean pattern passes; the
// refusal is the too-long or invalid message, or the risk warning.
[[nodiscard]] Result<void> checkRegexPattern(const QString& pattern);

// Replaces the matches of a user pattern in subject (its first 4096 units;
// the rest comes back unchanged) by what expand gives for each match. An
// unusable pattern, no match or the step limit give the subject unchanged.
QString replaceUserRegexMatches(const UserRegex& regex, const QString& subject,
                                const std::function<QString(const QRegularExpressionMatch&)>& expand,
                                bool firstMatchOnly);


}  // namespace vlx
