#include "app/naming/templates/template_date.h"

namespace vlx {

namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The formatter's field for a run of one pattern letter, or none when the run
// is not on the allow-list.
std::optional<QString> fieldOfRun(QChar letter, qsizetype length) {
    const QString run(length, letter);
    switch (letter.unicode()) {
        case u'y':
            if (length == 2 || length == 4) return run;
            break;
        case u'M':
            if (length <= 4) return run;
            break;
        case u'd':
        case u'H':
        case u'm':
        case u's':
            if (length <= 2) return run;
            break;
        case u'E':
            if (length == 3) return QStringLiteral("ddd");
            if (length == 4) return QStringLiteral("dddd");
            break;
        case u'S':
            if (length == 3) return QStringLiteral("zzz");
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> formatTemplateDate(const QString& pattern, const QDateTime& when, const QLocale& locale) {
    if (pattern.isEmpty() || !when.isValid()) return std::nullopt;
    // Each field is formatted on its own: adjacent fields such as EEEd would
    // otherwise read as one longer field of the formatter.
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= pattern.size()) return std::nullopt;
                if (pattern[j] != u'\'') {
                    out += pattern[j];
                } else if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
                    out += u'\'';
                    ++j;
                } else {
                    break;
                }
            }
            i = j + 1;
        } else if (isAsciiLetter(c)) {
            qsizetype end = i;
            while (end < pattern.size() && pattern[end] == c) ++end;
            const auto field = fieldOfRun(c, end - i);
            if (!field) return std::nullopt;
            out += locale.toString(when, *field);
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace vlx
