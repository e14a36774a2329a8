#include "app/library/identify/film_names.h"

#include "app/library/identify/folder_clues.h"
#include "app/library/identify/identify_regex.h"
#include "app/library/identify/media_name_parser.h"
#include "app/library/identify/parsed_context.h"
#include "app/library/identify/path_text.h"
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
    // Words of an edition may be joined by dots or underscores as well as spaces
    // ("The.Final.Cut", "Special_Edition").
    static const QRegularExpression re = compilePattern(
        u"\\b(director'?s?.?cut|theatrical(?:[\\s._]*cut)?|final[\\s._]*cut|special[\\s._]*edition|"
        u"imax(?:[\\s._]*edition)?|criterion|anniversary(?:[\\s._]*edition)?|collector'?s?(?:[\\s._]*edition)?|"
        u"ultimate(?:[\\s._]*cut|edition)?|limited[\\s._]*edition|diamond[\\s._]*edition|unrated(?:[\\s._]*cut)?|"
        u"extended[\\s._]*(?:cut|edition))\\b",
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

// The film reading of a prepared name (no extension, no site tag, "_" read as a space).
ParsedContext filmFromName(const QString& name, int currentYear) {
    static const QRegularExpression openingTail = compilePattern(u"[\\s\\(\\[\\{]+$");
    static const QRegularExpression joiners = compilePattern(u"[._]+");

    std::optional<QString> edition;
    const QRegularExpressionMatch editionMatch = filmEditionPattern().match(name);
    if (editionMatch.hasMatch()) edition = editionMatch.captured(1).replace(joiners, QStringLiteral(" ")).trimmed();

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

// A scene release often names its file only by the group and a short code ("dmd-aw.avi",
// "grp-mt1080p.mkv") and puts the film's name on the folder. The file name is then all lower
// case, made of short dash-joined words and holds no year.
bool isAbbreviatedReleaseName(const QString& name) {
    static const QRegularExpression abbreviated = compilePattern(u"^[a-z0-9]{2,12}(?:-[a-z0-9]{1,16}){1,3}$");
    return abbreviated.match(name).hasMatch() && !firstYearIn(name);
}

// The first folder above the file that is not a disc, part or season folder, when it is
// named like a release: it holds a year or a release word.
std::optional<QString> releaseFolderName(const QString& path) {
    QStringList folders = pathSegments(path);
    if (folders.isEmpty()) return std::nullopt;
    folders.removeLast();
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QString folder = folders[i].trimmed();
        if (structureFolderPattern().match(folder).hasMatch()) continue;
        if (firstYearIn(folder) || junkCutIndex(folder) < folder.size()) return folder;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

ParsedContext parseMovieTitle(const QString& fileName, int currentYear) {
    return filmFromName(preparedBaseName(fileName), currentYear);
}

ParsedContext parseMovieTitle(const QString& fileName) {
    return parseMovieTitle(fileName, QDate::currentDate().year());
}

ParsedContext parseFilmName(const QString& fileName, const QString& path) {
    const int currentYear = QDate::currentDate().year();
    if (isAbbreviatedReleaseName(withoutExtension(lastPathSegment(fileName)))) {
        if (const std::optional<QString> folder = releaseFolderName(path)) {
            return filmFromName(stripSiteTag(*folder).replace(u'_', u' '), currentYear);
        }
    }
    return parseMovieTitle(fileName, currentYear);
}

}  // namespace vlx
