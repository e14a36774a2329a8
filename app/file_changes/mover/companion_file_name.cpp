/*
 * Maps a file name to its new name by fixed lists alone, without touching the disk. The caller
 * must pass the name in lower case, as the comparisons are exact.
 */
#include "app/file_changes/mover/companion_file_name.h"

#include "app/core/file_name_split.h"

#include <QStringList>

namespace vlx {

std::optional<QString> companionFileName(const QString& lowerCasedName, const QString& stem) {
    // Matched as a whole name first, since the picture test below would turn ".nfo" away.
    if (lowerCasedName == QLatin1String("movie.nfo")) return stem + QStringLiteral(".nfo");

    static const QStringList pictureExtensions{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png")};
    static const QStringList mainPictures{QStringLiteral("poster"), QStringLiteral("cover"), QStringLiteral("folder"),
                                          QStringLiteral("default"), QStringLiteral("movie")};
    static const QStringList fanartPictures{QStringLiteral("fanart"), QStringLiteral("backdrop"),
                                            QStringLiteral("background"), QStringLiteral("art")};
    static const QStringList namedPictures{
        QStringLiteral("banner"),  QStringLiteral("clearart"),  QStringLiteral("clearlogo"), QStringLiteral("disc"),
        QStringLiteral("discart"), QStringLiteral("landscape"), QStringLiteral("logo"),      QStringLiteral("thumb")};

    if (extensionDotOf(lowerCasedName) < 0) return std::nullopt;
    const QString base = fileStemOf(lowerCasedName);
    const QString extension = dottedExtensionOf(lowerCasedName);
    if (!pictureExtensions.contains(extension)) return std::nullopt;
    // Several names can lead to one result: with the stem "Film", "cover.jpg" and "poster.jpg"
    // both give "Film.jpg". `FileMover::moveFolderCompanions` then moves the first and leaves the
    // second as taken. The extension stays as it was, so "cover.png" gives "Film.png".
    if (mainPictures.contains(base)) return stem + extension;
    if (fanartPictures.contains(base)) return stem + QStringLiteral("-fanart") + extension;
    if (namedPictures.contains(base)) return stem + QLatin1Char('-') + base + extension;
    return std::nullopt;
}

}  // namespace vlx
