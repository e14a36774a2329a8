/*
 * Works out the value of one placeholder by testing its text against the known forms in turn.
 * There are three outcomes: a value, which may be empty; none, which leaves the placeholder as
 * written; and none with the cap flag set, on which the expander gives up and keeps the subject.
 * The form lookup is wrapped by a function that measures each value against the cap before it is
 * handed back.
 */
#include "app/naming/templates/template_tokens.h"
#include "app/core/ascii_digits.h"

#include "app/naming/templates/template_condition.h"
#include "app/naming/templates/template_date.h"
#include "app/naming/templates/template_text.h"

#include <limits>

namespace vlx {

namespace {

// A run of ASCII digits as a number; none for an empty run, any other
// character, or a value past the 64-bit range.
std::optional<qint64> digitRun(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c)) return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tested before multiplying, because signed overflow is undefined. At 922337203685477580 a
        // further 7 still fits and gives the 64-bit maximum, while a further 8 gives none.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The text after `prefix` when the token starts with it and something follows.
std::optional<QStringView> argumentAfter(QStringView token, QStringView prefix) {
    // The argument must have at least one character, so {upper:} is not taken and stays as
    // written.
    if (token.size() <= prefix.size() || !token.startsWith(prefix)) return std::nullopt;
    return token.mid(prefix.size());
}

// Two digit runs separated by one colon ("2:100").
std::optional<std::pair<qint64, qint64>> digitPair(QStringView text) {
    // The split is at the first colon; a second one lands in the right-hand run and fails as a
    // non-digit, so "1:2:3" gives none.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return std::nullopt;
    const auto first = digitRun(text.left(colon));
    const auto second = digitRun(text.mid(colon + 1));
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

// The argument is a width, or a width and a start. With the counter at 2, {counter:3} gives "002"
// and {counter:3:10} gives "011", since the start shifts the count by 10 - 1.
std::optional<QString> counterToken(QStringView argument, qint64 counter) {
    const bool withStart = argument.contains(u':');
    const auto width = withStart ? std::optional<qint64>{} : digitRun(argument);
    const auto pair = withStart ? digitPair(argument) : std::nullopt;
    if (!width && !pair) return std::nullopt;
    const qint64 padTo = pair ? pair->first : *width;
    const qint64 start = pair ? pair->second : 1;
    if (padTo > kMaxTemplatePadWidth) return std::nullopt;
    qint64 value = 0;
    // The start can be as large as the 64-bit range allows, so the sum is checked; on overflow the
    // placeholder stays as written.
    if (__builtin_add_overflow(counter, start - 1, &value)) return std::nullopt;
    return padWithZeros(QString::number(value), padTo);
}

// Every occurrence of `from` in the subject replaced by `to` as plain text; an
// empty `from` puts `to` before every code point and at the end. None when
// the result would pass the cap, which is checked before anything is built.
std::optional<QString> replaceToken(const QString& subject, const QString& from, const QString& to) {
    // An empty search text has one more insertion point than there are code points: "abc" with "-"
    // has 4, so 3 + 4 * 1 = 7 units for "-a-b-c-".
    const qsizetype hits = from.isEmpty() ? codePointCount(subject) + 1 : subject.count(from);
    const qint64 units = qint64(subject.size()) + qint64(hits) * (qint64(to.size()) - qint64(from.size()));
    // The limit is doubled because a code point takes up to two units. This is the coarse bound;
    // evaluateKnownToken counts the code points of the result.
    if (units > 2 * kMaxTemplateCodePoints) return std::nullopt;
    if (!from.isEmpty()) return QString(subject).replace(from, to);
    QString out;
    out.reserve(units);
    for (qsizetype i = 0; i < subject.size(); ++i) {
        // Nothing is inserted between the two halves of a surrogate pair, which would break the
        // character.
        if (!subject[i].isLowSurrogate() || i == 0 || !subject[i - 1].isHighSurrogate()) out += to;
        out += subject[i];
    }
    out += to;
    return out;
}

std::optional<QString> groupToken(QStringView argument, const QRegularExpressionMatch& match) {
    const auto group = digitRun(argument);
    if (!group) return std::nullopt;
    // A number past the pattern's groups gives empty text rather than none, so the placeholder
    // vanishes. The check also keeps the narrowing to int below in range.
    if (*group > match.regularExpression().captureCount()) return QString();
    return match.captured(int(*group));
}

std::optional<QString> evaluateForm(const QString& token, const TemplateInputs& in, bool& overCap) {
    const QStringView t(token);
    if (t == u"name") return in.subject;
    if (t == u"ext") return in.extension;
    // Drops the leading dot, ".mkv" to "mkv"; an empty extension stays empty.
    if (t == u"EXT") return in.extension.mid(1);
    if (t == u"trim") return QString();
    if (t == u"clean") return keepPlainFileCharacters(in.subject);
    if (t == u"parent" || t == u"folder") return parentFolderName(in.filePath, 1);
    if (const auto level = argumentAfter(t, u"parent:")) {
        if (const auto n = digitRun(*level)) return parentFolderName(in.filePath, *n);
        return std::nullopt;
    }
    // Without a match, {$1} falls through to the end and stays as written.
    if (in.match) {
        if (const auto group = argumentAfter(t, u"$"))
            if (auto value = groupToken(*group, *in.match)) return value;
    }
    if (t == u"counter") return QString::number(in.counter);
    if (const auto argument = argumentAfter(t, u"counter:")) return counterToken(*argument, in.counter);
    // The pattern is everything after the prefix, so "HH:mm" keeps its colon.
    if (const auto pattern = argumentAfter(t, u"date:"))
        return formatTemplateDate(pattern->toString(), in.now.value_or(QDateTime::currentDateTime()));
    // With no file date {fdate:P} stays as written, whereas {meta:K} without facts gives empty
    // text.
    if (in.fileDate) {
        if (const auto pattern = argumentAfter(t, u"fdate:"))
            return formatTemplateDate(pattern->toString(), *in.fileDate);
    }
    if (const auto text = argumentAfter(t, u"upper:")) return text->toString().toUpper();
    if (const auto text = argumentAfter(t, u"lower:")) return text->toString().toLower();
    if (const auto text = argumentAfter(t, u"title:")) return toTitleCase(text->toString());
    if (const auto key = argumentAfter(t, u"meta:")) return in.facts ? in.facts->metaValue(*key) : QString();
    if (const auto name = argumentAfter(t, u"tag:")) return in.facts ? in.facts->tag(*name) : QString();
    // Tested with startsWith, so a bare {if:} is taken as well and gives empty text.
    if (t.startsWith(u"if:")) return evaluateTemplateCondition(token.mid(3));
    if (const auto argument = argumentAfter(t, u"replace:")) {
        // The first colon ends the search text, which therefore cannot hold one; the replacement
        // can: "replace:a:b:c" turns "a" into "b:c".
        const qsizetype colon = argument->indexOf(u':');
        if (colon < 0) return std::nullopt;
        auto replaced = replaceToken(in.subject, argument->left(colon).toString(), argument->mid(colon + 1).toString());
        // The flag tells a result that is too long from the missing colon above, which also gives
        // none.
        if (!replaced) overCap = true;
        return replaced;
    }
    if (const auto count = argumentAfter(t, u"left:")) {
        if (const auto n = digitRun(*count)) return leftCodePoints(in.subject, *n);
        return std::nullopt;
    }
    if (const auto count = argumentAfter(t, u"right:")) {
        if (const auto n = digitRun(*count)) return rightCodePoints(in.subject, *n);
        return std::nullopt;
    }
    if (const auto range = argumentAfter(t, u"mid:")) {
        if (const auto pair = digitPair(*range)) return midCodePoints(in.subject, pair->first, pair->second);
        return std::nullopt;
    }
    if (const auto width = argumentAfter(t, u"pad:")) {
        const auto n = digitRun(*width);
        // A width over the limit drops through to none instead of being lowered to it.
        if (n && *n <= kMaxTemplatePadWidth) return padWithZeros(in.subject, *n);
    }
    return std::nullopt;
}

}  // namespace

bool passesTemplateCap(const QString& text) {
    // A text has no more code points than units and at least half as many, so up to 4096 units is
    // within the cap and over 8192 is past it. Just the range between needs the slower count.
    if (text.size() <= kMaxTemplateCodePoints) return false;
    return text.size() > 2 * kMaxTemplateCodePoints || codePointCount(text) > kMaxTemplateCodePoints;
}

// Callers must look at the flag before the value: none alone means "leave as written", none with
// the flag means the whole expansion is to stop.
std::optional<QString> evaluateKnownToken(const QString& token, const TemplateInputs& inputs, bool& overCap) {
    auto value = evaluateForm(token, inputs, overCap);
    if (value && passesTemplateCap(*value)) {
        overCap = true;
        return std::nullopt;
    }
    return value;
}

}  // namespace vlx
