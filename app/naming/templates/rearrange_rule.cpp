#include "app/naming/templates/template_expander.h"

#include "app/naming/user_regex.h"

namespace vlx {

namespace {

// The replacement with every {n} and {$n} (n written without leading zeros,
// at most the pattern's number of groups) replaced by that group of the
// match. The replacement is read once, so a group's text that looks like a
// reference is kept as it is; every other brace text stays as written.
QString fillGroupReferences(const QString& replacement, const QRegularExpressionMatch& match) {
    const int groups = match.regularExpression().captureCount();
    QString out;
    qsizetype i = 0;
    while (i < replacement.size()) {
        const qsizetype close = replacement[i] == u'{' ? replacement.indexOf(u'}', i + 1) : -1;
        if (close > i) {
            QStringView inside = QStringView(replacement).mid(i + 1, close - i - 1);
            if (inside.startsWith(u'$')) inside = inside.mid(1);
            bool ok = false;
            const int group = inside.toInt(&ok);
            if (ok && group >= 0 && group <= groups && inside == QString::number(group)) {
                out += match.captured(group);
                i = close + 1;
                continue;
            }
        }
        out += replacement[i];
        ++i;
    }
    return out;
}

}  // namespace

QString applyRearrangeRule(const RenameRule& rule, const QString& subject) {
    if (rule.pattern.isEmpty()) return subject;
    // Through the user-pattern compiler, so a rearrange pattern gets the same
    // length limit and step limits as every other pattern a user types.
    const UserRegex regex = compileUserRegex(rule.pattern, rule.caseSensitive);
    const auto match = regex.firstMatch(subject);
    if (!match) return subject;
    return subject.left(match->capturedStart()) + fillGroupReferences(rule.replacement, *match) +
           subject.mid(match->capturedEnd());
}

}  // namespace vlx
