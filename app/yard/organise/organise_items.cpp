/*
 * Works out where a library file belongs under a layout, and reads existing folder names back to
 * see whether they already stand for that place. One direction turns an item and a layout into a
 * relative folder; the other takes a season, a genre or year level, or a title out of a folder
 * name. Comparisons run on keys (lower-cased names, title keys, path keys), while the names handed
 * back for building paths keep their spelling. Sub-folder names arrive through the callback given
 * to seasonFolderFor.
 */
#include "app/yard/organise/organise_items.h"

#include "app/catalog/names/naming_text.h"
#include "app/catalog/names/title_normalization.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_name_split.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace vlx {
namespace {

// Ties a layout to its texts. Plain pointers to literals let the table be constexpr; the accessors
// make a QString on each call.
struct LayoutText {
    OrganiseLayout layout;
    const char* label;
    const char* pattern;
    const char* name;
};

// Rows are found by the layout field, not by position, so only the first row's place matters: it
// is the fallback. A new layout needs its own row and a larger array size. The last text is the
// persisted name, so changing it breaks the match with values already stored.
constexpr std::array<LayoutText, 7> kLayouts{{
    {OrganiseLayout::ShowSeason, "By show and season", "Show / Season NN / file", "showSeason"},
    {OrganiseLayout::Flat, "A folder per title", "Title (Year) / file", "flat"},
    {OrganiseLayout::NoFolders, "No film folders", "file, straight in the folder", "noFolders"},
    {OrganiseLayout::Genre, "By genre", "Genre / Title (Year) / file", "genre"},
    {OrganiseLayout::GenreFiles, "Genre, no film folders", "Genre / file", "genreFiles"},
    {OrganiseLayout::Year, "By year", "Year / Title (Year) / file", "year"},
    {OrganiseLayout::YearFiles, "Year, no film folders", "Year / file", "yearFiles"},
}};

// A value without a row gets the first entry. The reference points into the static table, so it
// stays valid.
const LayoutText& layoutTextOf(OrganiseLayout layout) {
    for (const auto& t : kLayouts) {
        if (t.layout == layout) return t;
    }
    return kLayouts.front();
}

// Entries must be lower case, because isLayoutFolderName looks up a lower-cased name. The list
// makes "Drama" count as a genre folder even when no item of the request has that genre.
constexpr std::array<const char*, 41> kBuiltInLayoutFolders{"action",
                                                            "action & adventure",
                                                            "adventure",
                                                            "animation",
                                                            "anime",
                                                            "children",
                                                            "comedy",
                                                            "crime",
                                                            "documentary",
                                                            "drama",
                                                            "family",
                                                            "fantasy",
                                                            "food",
                                                            "game show",
                                                            "history",
                                                            "home and garden",
                                                            "horror",
                                                            "indie",
                                                            "kids",
                                                            "martial arts",
                                                            "mini-series",
                                                            "music",
                                                            "musical",
                                                            "mystery",
                                                            "news",
                                                            "podcast",
                                                            "reality",
                                                            "romance",
                                                            "sci-fi & fantasy",
                                                            "science fiction",
                                                            "soap",
                                                            "sport",
                                                            "suspense",
                                                            "talk",
                                                            "talk show",
                                                            "thriller",
                                                            "travel",
                                                            "tv movie",
                                                            "war",
                                                            "war & politics",
                                                            "western"};

// An empty side adds no slash, so a genre that sanitises to nothing drops its level instead of
// giving a path that starts with '/'.
QString joined(const QString& a, const QString& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + u'/' + b;
}

// Pads to at least two digits: 3 gives "Season 03", 0 gives "Season 00" and 100 gives "Season
// 100".
QString seasonFolderName(int season) {
    return QStringLiteral("Season %1").arg(season, 2, 10, QLatin1Char('0'));
}

bool isSpecialsName(const QString& trimmed) {
    return trimmed.compare(u"special", Qt::CaseInsensitive) == 0 ||
           trimmed.compare(u"specials", Qt::CaseInsensitive) == 0;
}

}  // namespace

QString organiseLayoutLabel(OrganiseLayout layout) {
    return QString::fromUtf8(layoutTextOf(layout).label);
}
QString organiseLayoutPattern(OrganiseLayout layout) {
    return QString::fromUtf8(layoutTextOf(layout).pattern);
}
QString organiseLayoutName(OrganiseLayout layout) {
    return QString::fromLatin1(layoutTextOf(layout).name);
}

// With a path ending in "heat.mkv", a stored "Heat.mkv" is returned as stored, but a stored
// "Other.mkv" is passed over because it names a different file.
QString organiseDisplayFileName(const OrganiseItem& item) {
    const QString last = item.path.section(u'/', -1);
    const QString stored = item.fileName.trimmed();
    if (!stored.isEmpty() && stored.compare(last, Qt::CaseInsensitive) == 0) return stored;
    return last;
}

// Callers must keep nothing and "" apart: the first refuses the item, the second is a real place.
// A film "Heat" of 1995 with genre "Crime" gives "Crime/Heat (1995)" under Genre and "1995" under
// YearFiles. An episode of "Dark" without year or season gives "Unsorted/Dark/Season 01" under
// Year.
std::optional<QString> organiseRelativeFolder(const OrganiseItem& item, OrganiseLayout layout) {
    using L = OrganiseLayout;
    QString title = item.title.trimmed();
    // An untitled film can still be placed, under the stem of its file name.
    if (title.isEmpty()) title = fileStemOf(organiseDisplayFileName(item));
    const QString year = item.year.trimmed();
    const QString genre = item.genre.trimmed();
    const QString safeTitle = sanitizeFileName(title);
    // The year is added after sanitising, so the later emptiness test must look at safeTitle: with
    // a year, titleFolder is never empty.
    const QString titleFolder = year.isEmpty() ? safeTitle : safeTitle + QStringLiteral(" (") + year + u')';
    const QString yearFolder = year.isEmpty() ? QStringLiteral("Unsorted") : sanitizeFileName(year);
    const QString genreFolder = genre.isEmpty() ? QStringLiteral("Unsorted") : sanitizeFileName(genre);

    if (item.kind == OrganiseKind::Episode) {
        // A name the sanitiser empties cannot name a folder, so such an episode
        // is as unplaceable as one without a show name.
        const QString show = sanitizeFileName(item.showName.trimmed());
        if (show.isEmpty()) return std::nullopt;
        // A missing season counts as 1, the same default as in seasonFolderFor, so both agree on
        // the season.
        const QString showSeason = joined(show, seasonFolderName(item.season.value_or(1)));
        switch (layout) {
            case L::Flat:
                return show;
            case L::Genre:
            case L::GenreFiles:
                return joined(genreFolder, showSeason);
            case L::Year:
            case L::YearFiles:
                return joined(yearFolder, showSeason);
            // NoFolders drops the folders of films and home media only; episodes keep their show
            // and season folders.
            case L::ShowSeason:
            case L::NoFolders:
                return showSeason;
        }
        return showSeason;
    }
    // Only the layouts that name a folder after the title need one; the other three place the file
    // without it.
    if (safeTitle.isEmpty() && layout != L::NoFolders && layout != L::GenreFiles && layout != L::YearFiles)
        return std::nullopt;
    switch (layout) {
        case L::ShowSeason:
        case L::Flat:
            return titleFolder;
        case L::NoFolders:
            return QString();
        case L::Genre:
            return joined(genreFolder, titleFolder);
        case L::GenreFiles:
            return genreFolder;
        case L::Year:
            return joined(yearFolder, titleFolder);
        case L::YearFiles:
            return yearFolder;
    }
    return titleFolder;
}

// Anchored at both ends, so "Season 2 Extras" and a bare "2" give nothing. At most three digits
// are accepted: "Season 2019" is no season, and toInt cannot overflow. "Season 0" gives 0, just
// like "Specials".
std::optional<int> seasonNumberOfFolder(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(R"(^(?:season|series|s)[\s._-]*(\d{1,3})$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = name.trimmed();
    if (isSpecialsName(trimmed)) return 0;
    const auto match = pattern.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
}

// The file's own folder is tried first, so a file already in the right season is not sent to
// another folder for the same season. For season 2, a listed "S02" is returned as "S02"; with no
// match the result is "Season 02".
QString seasonFolderFor(const OrganiseItem& item, const QString& showFolder, const ListSubfolders& listSubfolders) {
    const int season = item.season.value_or(1);
    const QFileInfo ownFolder(QFileInfo(item.path).path());
    // Comparing an empty optional with a number is false, so a folder without a season in its name
    // never matches, not even for season 0.
    if (organisePathKey(ownFolder.path()) == organisePathKey(showFolder) &&
        seasonNumberOfFolder(ownFolder.fileName()) == season)
        return ownFolder.fileName();
    if (listSubfolders) {
        for (const QString& name : listSubfolders(showFolder)) {
            const QString trimmed = name.trimmed();
            // Trimming serves the comparison only. The name is returned as listed, since a trimmed
            // spelling would point to a different folder.
            if ((season == 0 && isSpecialsName(trimmed)) || seasonNumberOfFolder(trimmed) == season) return name;
        }
    }
    return seasonFolderName(season);
}

// Years run from 1900 to 2099 and must be the whole name: "1995" counts, "1995 HD" does not.
bool isLayoutFolderName(const QString& name, const QSet<QString>& names) {
    static const QRegularExpression yearPattern(QStringLiteral(R"(^(19|20)\d\d$)"));
    const QString key = name.trimmed().toLower();
    if (key.isEmpty()) return false;
    if (key == u"unsorted" || yearPattern.match(key).hasMatch()) return true;
    return names.contains(key);
}

QSet<QString> layoutFolderNames(const QList<OrganiseItem>& items) {
    QSet<QString> names;
    for (const char* name : kBuiltInLayoutFolders) names.insert(QString::fromUtf8(name));
    for (const OrganiseItem& item : items) {
        const QString genre = item.genre.trimmed();
        // Sanitised before lower-casing because organiseRelativeFolder creates the folder under
        // the sanitised name.
        if (!genre.isEmpty()) names.insert(sanitizeFileName(genre).toLower());
    }
    // A genre that sanitises to nothing leaves an empty entry, which is no folder name.
    names.remove(QString());
    return names;
}

QString titleFolderKey(const QString& text) {
    static const QRegularExpression brackets(QStringLiteral(R"(\([^)]*\)|\[[^\]]*\]|\{[^}]*\})"));
    QString withoutBrackets = text;
    // A space replaces each bracketed part so that the words around it do not run together.
    withoutBrackets.replace(brackets, QStringLiteral(" "));
    return titleComparisonKey(withoutBrackets);
}

// "Heat (1995)" matches the title "Heat" with year 1995 but not with 2005, while a plain "Heat"
// matches both. When no year is passed, one in brackets in the title is used instead.
bool folderMatchesTitle(const QString& folderName, const QString& title, const std::optional<QString>& year) {
    static const QRegularExpression bracketYear(QStringLiteral(R"([\(\[\{]\s*((?:19|20)\d\d)\s*[\)\]\}])"));
    const QString key = titleFolderKey(folderName);
    // Without the empty test, two names made up only of bracketed parts would count as the same
    // title.
    if (key.isEmpty() || key != titleFolderKey(title)) return false;
    // A failed match captures an empty string, which the last line treats as no year known.
    const QString folderYear = bracketYear.match(folderName).captured(1);
    QString wanted = year ? year->trimmed() : QString();
    if (wanted.isEmpty()) wanted = bracketYear.match(title).captured(1);
    return folderYear.isEmpty() || wanted.isEmpty() || folderYear == wanted;
}

// An empty path keeps an empty key, which relativeFolderPath relies on to turn it away.
QString organisePathKey(const QString& path) {
    if (path.isEmpty()) return {};
    return canonicalLibraryPath(path);
}

std::optional<QString> relativeFolderPath(const QString& base, const QString& path) {
    const QString b = organisePathKey(base);
    const QString p = organisePathKey(path);
    if (b.isEmpty() || p.isEmpty()) return std::nullopt;
    if (b == p) return QString();
    if (!isInsideFolder(p, b)) return std::nullopt;
    // Cutting the base together with its separator leaves no leading slash: "/lib" and
    // "/lib/Shows/Dark" give "Shows/Dark".
    return p.mid(ensureTrailingSeparator(b).size());
}

}  // namespace vlx
