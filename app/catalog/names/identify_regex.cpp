#include "app/catalog/names/identify_regex.h"

namespace vlx {

namespace {

// The members of ECMAScript's \s, written for use inside a character class.
constexpr QStringView kWhiteSpaceMembers =
    u"\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

QString widenWhiteSpace(QStringView pattern) {
    QString out;
    out.reserve(pattern.size() + 64);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar next = pattern[i + 1];
            ++i;
            if (next == u's') {
                if (inClass) {
                    out += kWhiteSpaceMembers;
                } else {
                    out += u'[';
                    out += kWhiteSpaceMembers;
                    out += u']';
                }
            } else {
                out += c;
                out += next;
            }
            continue;
        }
        if (c == u'[' && !inClass) {
            inClass = true;
        } else if (c == u']' && inClass) {
            inClass = false;
        }
        out += c;
    }
    return out;
}

}  // namespace

QRegularExpression compilePattern(QStringView pattern, MatchCase matchCase) {
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (matchCase == MatchCase::Insensitive) options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression re(widenWhiteSpace(pattern), options);
    // The patterns are constants of the program: a broken one is a programming error that the
    // first test touching it must reveal, not a silent "never matches".
    if (!re.isValid()) qFatal("compilePattern: %s in %s", qPrintable(re.errorString()), qPrintable(re.pattern()));
    re.optimize();
    return re;
}

}  // namespace vlx
