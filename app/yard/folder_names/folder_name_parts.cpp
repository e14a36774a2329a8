/*
 * Takes folder names apart and puts them back together for the folder-name rules. splitFolderName
 * strips year and country from the end of a name, and composeFolderName writes them back in one
 * fixed order, so differently written names come out alike. The other functions recognise folders
 * that name no title, tidy a proposed name and build the key under which names are compared.
 * Everything works on text alone; the disk is not touched.
 */
#include "app/yard/folder_names/folder_name_parts.h"

#include "app/catalog/names/naming_text.h"
#include "app/catalog/names/title_cleaners.h"

#include <QRegularExpression>
#include <QSet>

namespace vlx {

namespace {

std::optional<QString> takeTrailingYear(QString& base, int currentYear) {
    // A separator or an opening parenthesis must come before the year, so a folder named just
    // "2012" keeps it as its title, while "Show.2012" and "Show(2012)" both give it up.
    static const QRegularExpression year(QStringLiteral(R"((?:[\s\-_.]+|(?=\())\(?((?:19|20)\d{2})\)?$)"));
    const QRegularExpressionMatch match = year.match(base);
    // The base is changed only after this test, so a rejected year stays in it. With a current
    // year of 2025, 2026 is taken and 2027 is not.
    if (!match.hasMatch() || match.captured(1).toInt() > currentYear + 1) return std::nullopt;
    base = base.left(match.capturedStart()).trimmed();
    return match.captured(1);
}

std::optional<QString> takeTrailingCountry(QString& base) {
    // Matching is case-sensitive: "Show US" loses its country, "Show us" stays whole.
    static const QRegularExpression country(QStringLiteral(R"((?:[\s\-_.]+|(?=\())\(?(US|UK|AU|CA|NZ|IE)\)?$)"));
    const QRegularExpressionMatch match = country.match(base);
    if (!match.hasMatch()) return std::nullopt;
    base = base.left(match.capturedStart()).trimmed();
    return match.captured(1);
}

}  // namespace

bool isSeasonFolderName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral(R"(^(season|series|s)[\s._-]*\d{1,4}$)"));
    // The marker must start the name or follow a separator, so the "s" ending "Heroes 2" does not
    // make it a season folder.
    static const QRegularExpression tail(
        QStringLiteral(R"((^|[\s._-])(seasons?|series|s)[\s._-]*\d{1,4}([\s._-]*-[\s._-]*\d{1,4})?$)"));
    const QString key = name.trimmed().toLower();
    return key == QLatin1String("specials") || plain.match(key).hasMatch() || tail.match(key).hasMatch();
}

bool isGenericFolderName(const QString& name) {
    static const QSet<QString> names = {QStringLiteral("downloads"),     QStringLiteral("download"),
                                        QStringLiteral("incoming"),      QStringLiteral("unsorted"),
                                        QStringLiteral("complete"),      QStringLiteral("completed"),
                                        QStringLiteral("new"),           QStringLiteral("tv"),
                                        QStringLiteral("tv shows"),      QStringLiteral("shows"),
                                        QStringLiteral("series"),        QStringLiteral("movies"),
                                        QStringLiteral("films"),         QStringLiteral("film"),
                                        QStringLiteral("media"),         QStringLiteral("library"),
                                        QStringLiteral("videos"),        QStringLiteral("video"),
                                        QStringLiteral("rips"),          QStringLiteral("unsorted rips"),
                                        QStringLiteral("anime"),         QStringLiteral("kids"),
                                        QStringLiteral("documentaries"), QStringLiteral("other"),
                                        QStringLiteral("stuff"),         QStringLiteral("misc"),
                                        QStringLiteral("temp"),          QStringLiteral("tmp"),
                                        QStringLiteral("to sort")};
    // Anchored at both ends: "1080p" is generic, "Show 1080p" is not.
    static const QRegularExpression format(
        QStringLiteral(R"(^(\d{3,4}p|[48]k|uhd|hdr|sdr|x26[45]|h\.?26[45]|hevc|av1|remux)$)"));
    const QString key = name.trimmed().toLower();
    return names.contains(key) || format.match(key).hasMatch();
}

FolderNameParts splitFolderName(const QString& text, int currentYear) {
    FolderNameParts parts;
    parts.base = text.trimmed();
    // Each part is cut from the end of what the step before left. "Show (US) (2005)" becomes "Show
    // (US)" and then "Show". A year found here is not looked for again, so "Show 1999 (2005)"
    // keeps "Show 1999" as its base.
    parts.year = takeTrailingYear(parts.base, currentYear);
    parts.country = takeTrailingCountry(parts.base);
    // "Show (2005) (US)": the year sits before the country.
    if (!parts.year) parts.year = takeTrailingYear(parts.base, currentYear);
    return parts;
}

QString composeFolderName(const QString& base, const std::optional<QString>& country,
                          const std::optional<QString>& year) {
    QString name = base;
    // Country goes before year, so "Show (2005) (US)", once split, is written back as "Show (US)
    // (2005)".
    if (country) name += QStringLiteral(" (") + *country + QLatin1Char(')');
    if (year) name += QStringLiteral(" (") + *year + QLatin1Char(')');
    return name;
}

QString cleanProposedFolderName(const QString& name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return name;
    static const QRegularExpression spaces(QStringLiteral(R"(\s{2,})"));
    // Spaces are collapsed last, so that gaps left by sanitising are closed too.
    return sanitizeFileName(name).replace(spaces, QStringLiteral(" "));
}

QString yearlessNameKey(const QString& text) {
    // Only a year in parentheses is dropped: "Show (2005)" and "Show (2010)" share a key with
    // "Show", but "Show 2005" does not.
    static const QRegularExpression year(QStringLiteral(R"(\s*\(\d{4}\)\s*)"));
    return alnumKey(QString(text).remove(year).trimmed());
}

}  // namespace vlx
