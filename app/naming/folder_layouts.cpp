/*
 * Builds the relative folder a file moves to from a layout text, and tells whether an item moves
 * at all and whether its target is the path it already has. Names are cleaned and then trimmed
 * before they are joined, and an empty result means the file stays in its folder. The move checks
 * don't build a folder again: they rely on the destinationPath the item already carries.
 */
#include "app/naming/folder_layouts.h"

#include "app/catalog/names/naming_text.h"
#include "app/naming/media_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vlx {
namespace {

const QString kUnsorted = QStringLiteral("Unsorted");

// Folder names keep the show's or film's own capitalisation: only the Scene format changes
// them, turning spaces into dots.
QString folderNameOf(const QString& text, const QString& format) {
    // Trimming comes last so that it also catches a dot or space the earlier steps leave at the
    // end.
    return trimFolderNameEnd(sanitizeFileName(capitalizeName(text, format)));
}

QString folderOrUnsorted(const std::optional<QString>& text) {
    // A missing value, a blank one and one that cleaning reduces to nothing all end up in the same
    // folder.
    const QString folder = trimFolderNameEnd(sanitizeFileName(text.value_or(QString()).trimmed()));
    return folder.isEmpty() ? kUnsorted : folder;
}

// "<title> (<year>)", the title cut so that the year still fits in a folder name.
QString titleFolderOf(const QString& title, const QString& format, const std::optional<QString>& nameYear) {
    const QString year = sanitizeFileName(nameYear.value_or(QString()).trimmed());
    const QString suffix = year.isEmpty() ? QString() : QStringLiteral(" (") + year + u')';
    QString name = sanitizeFileName(capitalizeName(title, format));
    // The room is counted in UTF-8 bytes, not characters, and only the title gives way: " (2019)"
    // takes 7 bytes, so the title may use kMaxNameBytes - 7.
    const qsizetype room = kMaxNameBytes - suffix.toUtf8().size();
    if (name.toUtf8().size() > room) name = cutToUtf8Bytes(name, room);
    return trimFolderNameEnd(name + suffix);
}

QString joined(std::initializer_list<QString> folders) {
    return QStringList(folders).join(u'/');
}

}  // namespace

QString trimFolderNameEnd(const QString& name) {
    QString trimmed = name;
    while (!trimmed.isEmpty() && (trimmed.back() == u'.' || trimmed.back() == u' ')) trimmed.chop(1);
    // The guard has to see the trimmed text, because trimming can lay bare a reserved name: "CON.
    // " becomes "CON".
    return guardReservedDeviceName(trimmed);
}

QString layoutFolderName(const QString& show, const QString& format, const QString& layoutText,
                         std::optional<int> season) {
    const TvFolderLayout layout = parseOrganiseLayout(layoutText).tv;
    if (layout == TvFolderLayout::InPlace) return {};
    const QString showFolder = folderNameOf(show, format);
    if (showFolder.isEmpty()) return {};
    const QString shows = QStringLiteral("TV Shows");
    if (layout == TvFolderLayout::Show) return joined({shows, showFolder});
    // Padding never cuts: season 3 gives "Season 03" and 112 gives "Season 112". Only a missing
    // season becomes 1; season 0 stays "Season 00".
    const QString seasonFolder =
        QStringLiteral("Season ") + QString::number(season.value_or(1)).rightJustified(2, u'0');
    return joined({shows, showFolder, seasonFolder});
}

QString filmLayoutFolderName(const QString& title, const QString& format, const QString& layoutText,
                             const std::optional<QString>& releaseYear, const std::optional<QString>& nameYear,
                             const std::optional<QString>& genre) {
    using M = MovieFolderLayout;
    const M layout = parseOrganiseLayout(layoutText).movie;
    const QString movies = QStringLiteral("Movies");
    // Layouts without a title folder return inside the switch. The three that need one leave it,
    // so they share one check for an empty title folder.
    switch (layout) {
        case M::InPlace:
            return {};
        case M::MoviesFolder:
            return movies;
        case M::Genre:
            return joined({movies, folderOrUnsorted(genre)});
        case M::Year: {
            // A blank nameYear counts as missing, so the release year gets its turn before the
            // Unsorted folder does.
            const bool named = nameYear && !nameYear->trimmed().isEmpty();
            return joined({movies, folderOrUnsorted(named ? nameYear : releaseYear)});
        }
        case M::TitleFolder:
        case M::GenreTitle:
        case M::YearTitle:
            break;
    }
    const QString titleFolder = titleFolderOf(title, format, nameYear);
    if (titleFolder.isEmpty()) return {};
    if (layout == M::TitleFolder) return joined({movies, titleFolder});
    if (layout == M::GenreTitle) return joined({movies, folderOrUnsorted(genre), titleFolder});
    // Only YearTitle is left here. With nameYear 2019 and releaseYear 2020 both folders say 2019;
    // without a nameYear the year folder is 2020 and the title folder carries no year.
    const bool named = nameYear && !nameYear->trimmed().isEmpty();
    return joined({movies, folderOrUnsorted(named ? nameYear : releaseYear), titleFolder});
}

bool layoutMovesKind(const OrganiseLayoutChoice& layouts, YardItemType type) {
    const bool tvMoves = layouts.tv != TvFolderLayout::InPlace;
    const bool filmMoves = layouts.movie != MovieFolderLayout::InPlace;
    if (type == YardItemType::Tv) return tvMoves;
    if (type == YardItemType::Movie) return filmMoves;
    return tvMoves || filmMoves;
}

bool movesWithLayout(const MediaItem& item, const OrganiseLayoutChoice& layouts) {
    return layoutMovesKind(layouts, item.type.value()) && !item.destinationPath.value_or(QString()).isEmpty();
}

bool targetEqualsCurrentPath(const MediaItem& item, const QString& layoutText) {
    if (!item.newName) return false;
    // The layout folder hangs below the file's present folder: /in/a.mkv with "Movies" and "b.mkv"
    // gives /in/Movies/b.mkv.
    QString target = QFileInfo(item.originalPath).absolutePath();
    // The path can be dereferenced because movesWithLayout is true only when it holds text.
    if (movesWithLayout(item, parseOrganiseLayout(layoutText))) target += u'/' + *item.destinationPath;
    target += u'/' + *item.newName;
    // Both sides take the same steps, so "/a/./b.mkv" equals "/a/b.mkv". Links are not resolved,
    // and the target need not exist.
    return QDir::cleanPath(QFileInfo(target).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(item.originalPath).absoluteFilePath());
}

}  // namespace vlx
