#include "app/naming/user_regex.h"

#include "app/core/ascii_digits.h"

#include <QDebug>

#include <QHash>

#include <algorithm>

namespace vlx {

namespace {

// ECMAScript's \s: the Unicode spaces and line ends plus the byte-order mark.
// PCRE2's \s (without Unicode properties) misses U+00A0 and the others.
constexpr auto kEcmaSpaceMembers =
    u"\\t\\n\\x0b\\f\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}\\x{feff}";
// ECMAScript's "." stops at the four line terminators only.
constexpr auto kEcmaDot = u"[^\\n\\r\\x{2028}\\x{2029}]";
// Bounds that end a catastrophic pattern within a fraction of a second on a
// 4096-unit name while leaving ordinary patterns far from them.
constexpr auto kStepLimits = u"(*LIMIT_MATCH=1000000)(*LIMIT_DEPTH=10000)";

// Escapes that are a plain letter in ECMAScript but mean something in PCRE2.
bool isLiteralLetterEscape(QChar c) {
    return QStringView(u"AQEKRhGNe").contains(c);
}

bool isHex(QChar c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Replaces the escape "\<letter>" (for each letter given) where its backslash
// is not itself escaped.
QString replaceEscapes(const QString& text, QStringView letters, const QString& replacement, bool* found) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            if (letters.contains(text[i + 1])) {
                out += replacement;
                *found = true;
            } else {
                out += text[i];
                out += text[i + 1];
            }
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The escape at pattern[i] (a backslash) rewritten for the engine; advances i
// past what it consumed.
QString rewriteEscape(const QString& p, qsizetype& i, bool inClass) {
    if (i + 1 >= p.size()) {
        ++i;
        return QStringLiteral("\\\\");
    }
    const QChar c = p[i + 1];
    i += 2;
    if (c == u's')
        return inClass ? QString::fromUtf16(kEcmaSpaceMembers)
                       : u'[' + QString::fromUtf16(kEcmaSpaceMembers) + u']';
    if (c == u'S' && !inClass)
        return QStringLiteral("[^") + QString::fromUtf16(kEcmaSpaceMembers) + u']';
    if (c == u'v')
        return QStringLiteral("\\x0b");
    if (c == u'u') {
        if (i + 4 <= p.size() && std::all_of(p.begin() + i, p.begin() + i + 4, isHex)) {
            const QString hex = p.mid(i, 4);
            i += 4;
            return QStringLiteral("\\x{") + hex + u'}';
        }
        return QStringLiteral("u");
    }
    if (isLiteralLetterEscape(c))
        return QString(c);
    return QString(u'\\') + c;
}

void logStepLimit(const QRegularExpression& regex, const QString& subject) {
    qWarning().noquote() << "UserRegex:" << kMatchLimitWarning << "(pattern length" << regex.pattern().size()
                         << "name length" << subject.size() << ")";
}

}  // namespace

RegexTranslation translatePcrePattern(const QString& pattern) {
    RegexTranslation result{pattern, pattern, {}};
    QString& t = result.translated;
    auto note = [&](RegexIssueSeverity severity, const QString& message) {
        result.issues.append(RegexIssue{severity, message});
    };
    if (t.contains(u"(?P<")) {
        t.replace(QStringLiteral("(?P<"), QStringLiteral("(?<"));
        note(RegexIssueSeverity::AutoFixed, QStringLiteral("PCRE named group (?P<name>) converted to ECMAScript (?<name>)"));
    }
    bool found = false;
    t = replaceEscapes(t, u"A", QStringLiteral("^"), &found);
    if (found)
        note(RegexIssueSeverity::AutoFixed, QStringLiteral("PCRE \\A anchor converted to ^"));
    found = false;
    t = replaceEscapes(t, u"Zz", QStringLiteral("$"), &found);
    if (found)
        note(RegexIssueSeverity::AutoFixed, QStringLiteral("PCRE \\Z/\\z anchor converted to $"));
    static const QRegularExpression possessive(QStringLiteral("([+*?])\\+"));
    if (t.contains(possessive)) {
        t.replace(possessive, QStringLiteral("\\1"));
        note(RegexIssueSeverity::Warning,
             QStringLiteral("Possessive quantifiers (++, *+, ?+) converted to greedy. Behavior may differ on pathological inputs."));
    }
    if (t.contains(u"(?>")) {
        t.replace(QStringLiteral("(?>"), QStringLiteral("(?:"));
        note(RegexIssueSeverity::Warning,
             QStringLiteral("Atomic groups (?>...) converted to non-capturing (?:...). Backtracking behavior may differ."));
    }
    static const QRegularExpression inlineFlags(QStringLiteral("\\(\\?([imsx]+)\\)"));
    if (const auto m = inlineFlags.match(t); m.hasMatch()) {
        const QString letters = m.captured(1);
        t.remove(inlineFlags);
        note(RegexIssueSeverity::Info, QStringLiteral("Inline flags (?") + letters +
                                           QStringLiteral(") removed. Apply case-insensitive or multiline settings "
                                                          "via the toggle switches instead."));
    }
    if (t.contains(u"(?("))
        note(RegexIssueSeverity::Error,
             QStringLiteral("Conditional patterns (?(condition)yes|no) are not supported. Rewrite using alternation: (?:yes|no)."));
    static const QRegularExpression recursion(QStringLiteral("\\(\\?[R\\d]"));
    if (t.contains(recursion))
        note(RegexIssueSeverity::Error,
             QStringLiteral("Recursive patterns (?R, (?1, etc.) are not supported. These have no ECMAScript equivalent."));
    return result;
}

std::optional<QString> ecmaScriptToEngineSyntax(const QString& p) {
    QString out = QString::fromUtf16(kStepLimits);
    bool inClass = false;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == u'\\') {
            out += rewriteEscape(p, i, inClass);
            continue;
        }
        if (inClass) {
            if (c == u']')
                inClass = false;
            // A "[" inside a class is a plain character in ECMAScript, while
            // PCRE2 reads "[:alpha:]" and its kin as named classes.
            out += c == u'[' ? QStringLiteral("\\[") : QString(c);
            ++i;
            continue;
        }
        if (c == u'[') {
            if (QStringView(p).mid(i, 3) == u"[^]") {
                out += QStringLiteral("[\\s\\S]");
                i += 3;
                continue;
            }
            if (QStringView(p).mid(i, 2) == u"[]") {
                out += QStringLiteral("(?!)");
                i += 2;
                continue;
            }
            inClass = true;
            out += c;
            ++i;
            if (i < p.size() && p[i] == u'^') {
                out += p[i];
                ++i;
            }
            continue;
        }
        if (c == u'(' && i + 1 < p.size() && p[i + 1] == u'*')
            return std::nullopt;
        if (c == u'.')
            out += QString::fromUtf16(kEcmaDot);
        else if (c == u'$')
            out += QStringLiteral("\\z");
        else
            out += c;
        ++i;
    }
    return out;
}

namespace {

UserRegex compileUncached(const QString& pattern, bool caseSensitive) {
    if (pattern.isEmpty() || pattern.size() > kMaxUserPatternLength)
        return {};
    const auto translation = translatePcrePattern(pattern);
    // What the translation cannot express is no ECMAScript either.
    const bool untranslatable = std::any_of(translation.issues.begin(), translation.issues.end(),
                                            [](const RegexIssue& i) { return i.severity == RegexIssueSeverity::Error; });
    if (untranslatable)
        return {};
    const auto engine = ecmaScriptToEngineSyntax(translation.translated);
    if (!engine)
        return {};
    QRegularExpression regex(*engine, caseSensitive ? QRegularExpression::NoPatternOption
                                                    : QRegularExpression::CaseInsensitiveOption);
    if (!regex.isValid())
        return {};
    return UserRegex(std::move(regex));
}

}  // namespace

// Compiling a user pattern (translation, rewriting, the engine's compile and
// its JIT) costs far more than running it, and a batch runs the same few
// rules, filters and conditions over thousands of names: each thread keeps
// the patterns it compiled last. UserRegex is an immutable value, so a kept
// one behaves as a new one.
UserRegex compileUserRegex(const QString& pattern, bool caseSensitive) {
    constexpr qsizetype kKeptPatterns = 64;
    thread_local QHash<QString, UserRegex> kept;
    const QString key = (caseSensitive ? u'1' : u'0') + pattern;
    if (const auto found = kept.constFind(key); found != kept.cend())
        return *found;
    if (kept.size() >= kKeptPatterns)
        kept.clear();
    return *kept.insert(key, compileUncached(pattern, caseSensitive));
}

UserRegexMatches UserRegex::matchAll(const QString& subject) const {
    UserRegexMatches result;
    if (!isValid())
        return result;
    // As in ECMAScript, the search after an empty match resumes one
    // character further on; a surrogate pair is stepped over whole so that
    // no replacement lands between its halves.
    // The engine checks the whole subject for broken UTF-16 at every search,
    // which makes many matches in a long name cost its length squared: check
    // once here instead.
    const auto checked = QStringView(subject).isValidUtf16()
                             ? QRegularExpression::DontCheckSubjectStringMatchOption
                             : QRegularExpression::NoMatchOption;
    qsizetype offset = 0;
    while (offset <= subject.size()) {
        const auto match = m_regex.match(subject, offset, QRegularExpression::NormalMatch, checked);
        if (!match.isValid()) {
            logStepLimit(m_regex, subject);
            result.matches.clear();
            result.limitHit = true;
            return result;
        }
        if (!match.hasMatch())
            break;
        result.matches.append(match);
        offset = match.capturedEnd();
        if (match.capturedLength() == 0) {
            const bool pair = offset + 1 < subject.size() && subject[offset].isHighSurrogate() &&
                              subject[offset + 1].isLowSurrogate();
            offset += pair ? 2 : 1;
        }
    }
    return result;
}

std::optional<QRegularExpressionMatch> UserRegex::firstMatch(const QString& subject, bool* limitHit) const {
    if (limitHit)
        *limitHit = false;
    if (!isValid())
        return std::nullopt;
    auto match = m_regex.match(subject);
    if (!match.isValid()) {
        logStepLimit(m_regex, subject);
        if (limitHit)
            *limitHit = true;
        return std::nullopt;
    }
    if (!match.hasMatch())
        return std::nullopt;
    return match;
}

bool UserRegex::matchesAnywhere(const QString& subject, bool* limitHit) const {
    return firstMatch(subject, limitHit).has_value();
}

std::optional<QString> regexRiskWarning(const QString& pattern) {
    if (pattern.isEmpty())
        return std::nullopt;
    static const QRegularExpression nested(QStringLiteral("[+*]\\)[\\+\\*\\{]|\\([^)]*[+*][^)]*\\)[+*{]"));
    if (pattern.contains(nested))
        return QStringLiteral("Warning: nested quantifiers can cause catastrophic backtracking");
    static const QRegularExpression quantifiedAlternation(QStringLiteral("\\([^)]*\\|[^)]*\\)[+*{]"));
    static const QRegularExpression quantifiedGroup(QStringLiteral("\\(([^)]*)\\)[+*{]"));
    if (pattern.contains(quantifiedAlternation)) {
        const QStringList alternatives = quantifiedGroup.match(pattern).captured(1).split(u'|');
        for (qsizetype a = 0; a < alternatives.size(); ++a)
            for (qsizetype b = a + 1; b < alternatives.size(); ++b)
                if (alternatives[a].startsWith(alternatives[b]) || alternatives[b].startsWith(alternatives[a]))
                    return QStringLiteral("Warning: overlapping alternatives with quantifier can cause exponential matching");
    }
    static const QRegularExpression dotStarInRepeat(QStringLiteral("\\([^)]*\\.\\*[^)]*\\)[+*]"));
    if (pattern.contains(dotStarInRepeat))
        return QStringLiteral("Warning: .* inside a repeated group can cause excessive backtracking");
    static const QRegularExpression threeDotStars(QStringLiteral("\\.\\*.*\\.\\*.*\\.\\*"));
    if (pattern.contains(threeDotStars))
        return QStringLiteral("Warning: multiple .* in a pattern can be very slow on long inputs");
    return std::nullopt;
}

Result<void> checkRegexPattern(const QString& pattern) {
    if (pattern.isEmpty())
        return {};
    if (pattern.size() > kMaxUserPatternLength)
        return tl::make_unexpected(QString::fromLatin1(kPatternTooLongMessage));
    if (!compileUserRegex(pattern, true).isValid())
        return tl::make_unexpected(QString::fromLatin1(kInvalidPatternMessage));
    if (auto warning = regexRiskWarning(pattern)) return tl::make_unexpected(std::move(*warning));
    return {};
}

QString replaceUserRegexMatches(const UserRegex& regex, const QString& subject,
                                const std::function<QString(const QRegularExpressionMatch&)>& expand,
                                bool firstMatchOnly) {
    // The cut never splits a surrogate pair: half a character would make the
    // whole name unreadable to the engine.
    qsizetype cut = std::min(subject.size(), kMaxRegexSubjectLength);
    if (cut < subject.size() && subject[cut - 1].isHighSurrogate() && subject[cut].isLowSurrogate())
        --cut;
    const QString working = subject.left(cut);
    const QString tail = subject.mid(cut);
    QList<QRegularExpressionMatch> matches;
    if (firstMatchOnly) {
        if (auto first = regex.firstMatch(working))
            matches.append(*first);
    } else {
        matches = regex.matchAll(working).matches;
    }
    if (matches.isEmpty())
        return subject;
    QString out;
    qsizetype copied = 0;
    for (const auto& match : matches) {
        out += QStringView(working).mid(copied, match.capturedStart() - copied);
        out += expand(match);
        copied = match.capturedEnd();
    }
    out += QStringView(working).mid(copied);
    return out + tail;
}

}  // namespace vlx
