#include "app/library/identify/film_names.h"

#include "app/library/identify/identify_regex.h"
#include "app/library/identify/media_name_parser.h"
#include "app/library/identify/parsed_context.h"
#include "app/library/identify/title_cleaners.h"

#include <QDate>

namespace vlx {

const QList<QRegularExpression>& filmJunkPatterns() {
    static const QList<QRegularExpression> patterns{
        compilePattern(u"\\s*[\\(\\[][^\\)\\]]*\\b\\d{3,4}[pki]\\b[^\\)\\]]*[\\)\\]]?", MatchCase::Insensitive),
        compilePattern(u"\\s*[\\(\\[][^\\)\\]]*\\b(?:x|h)[.]?26\\d\\b[^\\)\\]]*[\\)\\]]?", MatchCase::Insensitive),
        compilePattern(u"\\b\\d{3,4}[pki]\\b", MatchCase::Insensitive),
        compilePattern(u"\\b[48]k\\b", MatchCase::Insensitive),
        compilePattern(u"\\b(?:x|h)[.]?26\\d\\b|\\bhevc\\b|\\bav1\\b|\\bvp9\\b", MatchCase::Insensitive),
        compilePattern(u"\\b(?:bluray|blu-ray|web-?dl|web-?rip|hdtv|dvdrip|bdrip|remux)\\b", MatchCase::Insensitive),
        compilePattern(u"\\b(?:\\d\\.\\d(?:ch)?|aac|ac3|dts|truehd|atmos)\\b", MatchCase::Insensitive),
        compilePattern(u"\\b(?:hdr(?:10)?|dv|dovi)\\b", MatchCase::Insensitive),
        compilePattern(u"\\b(?:proper|repack|internal|subbed|dubbed|extended|uncut|remastered|rerip)\\b",
                       MatchCase::Insensitive),
        compilePattern(u"\\b(?:director.?s?.?cut|theatrical.?cut|final.?cut|special.?edition|imax.?edition|criterion|"
                       u"anniversary.?edition|collector.?s?.?edition|ultimate.?cut|limited.?edition|diamond.?edition|"
                       u"unrated.?cut)\\b",
                       MatchCase::Insensitive),
    };
    return patterns;
}

const QRegularExpression& filmEditionPattern() {
    static const QRegularExpression re = compilePattern(
        u"\\b(director'?s?.?cut|theatrical(?:\\s*cut)?|final\\s*cut|special\\s*edition|imax(?:\\s*edition)?|"
        u"criterion|anniversary(?:\\s*edition)?|collector'?s?(?:\\s*edition)?|ultimate(?:\\s*cut|edition)?|"
        u"limited\\s*edition|diamond\\s*edition|unrated(?:\\s*cut)?)\\b",
        MatchCase::Insensitive);
    return re;
}

qsizetype junkCutIndex(const QString& text) {
    qsizetype cut = text.size();
    for (const QRegularExpression& pattern : filmJunkPatterns()) {
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A name that begins with a junk word is not cut down to nothing.
            if (QStringView(text).left(m.capturedStart()).trimmed().isEmpty()) continue;
            cut = std::min(cut, m.capturedStart());
            break;
        }
    }
    return cut;
}

namespace {

const QRegularExpression& filmYearPattern() {
    static const QRegularExpression re = compilePattern(u"\\b(19|20)\\d{2}\\b");
    return re;
}

// The year of a film name. A name that begins with a year-like number (a film titled with a
// year) keeps that number in its title; a year later than next year is a sequel number, not a
// release year, and the search moves on past it.
QRegularExpressionMatch chooseFilmYear(const QString& name, int currentYear) {
    const QRegularExpression& year = filmYearPattern();
    QRegularExpressionMatch candidate = year.match(name);
    if (candidate.hasMatch() && QStringView(name).left(candidate.capturedStart()).trimmed().isEmpty()) {
        const QRegularExpressionMatch further = year.match(name.mid(candidate.capturedEnd()));
        if (!further.hasMatch()) return {};
        candidate = year.match(name, candidate.capturedEnd() + further.capturedStart());
    }
    const int latest = currentYear + 1;
    while (candidate.hasMatch() && candidate.captured(0).toInt() > latest) {
        candidate = year.match(name, candidate.capturedEnd());
    }
    return candidate;
}

}  // namespace

ParsedContext parseMovieTitle(const QString& fileName, int currentYear) {
    static const QRegularExpression openingTail = compilePattern(u"[\\s\\(\\[\\{]+$");
    const QString name = preparedBaseName(fileName);

    std::optional<QString> edition;
    const QRegularExpressionMatch editionMatch = filmEditionPattern().match(name);
    if (editionMatch.hasMatch()) edition = editionMatch.captured(1).trimmed();

    std::optional<QString> year;
    QString titleText;
    const QRegularExpressionMatch yearMatch = chooseFilmYear(name, currentYear);
    if (yearMatch.hasMatch()) {
        year = yearMatch.captured(0);
        titleText = name.left(yearMatch.capturedStart()).remove(openingTail).trimmed();
    } else {
        titleText = name.left(junkCutIndex(name));
    }
    const QString title = cleanTitleText(titleText);

    ParsedContext result;
    result.set(QStringLiteral("type"), QStringLiteral("Movie"));
    result.set(QStringLiteral("showName"), title);
    result.set(QStringLiteral("s"), std::monostate{});
    result.set(QStringLiteral("e"), std::monostate{});
    result.set(QStringLiteral("eEnd"), std::monostate{});
    result.set(QStringLiteral("candidateTitle"), title);
    result.set(QStringLiteral("year"), year ? ParsedValue(*year) : ParsedValue{});
    result.set(QStringLiteral("edition"), edition ? ParsedValue(*edition) : ParsedValue{});
    return result;
}

ParsedContext parseMovieTitle(const QString& fileName) {
    return parseMovieTitle(fileName, QDate::currentDate().year());
}

}  // namespace vlx
