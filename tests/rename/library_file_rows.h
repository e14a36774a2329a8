/*
 * Saves a minimal library row for a path, with name and extension cut from the path itself, and
 * reports whether the save succeeded.
 */
#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QString>

#include <optional>

namespace vlx::test {

// An episode or film row of the file at `path` with its integrity stamp.
inline bool addLibraryFileRow(LibraryDatabase& database, const QString& path, bool isEpisode,
                              const QString& status = QStringLiteral("OK"), std::optional<QString> detail = {}) {
    // "/films/Heat.mkv" gives "Heat.mkv" and ".mkv". The extension is cut from the whole path, so
    // the file name is expected to contain a dot.
    const QString name = path.section(QLatin1Char('/'), -1);
    const QString extension = QLatin1Char('.') + path.section(QLatin1Char('.'), -1);
    if (isEpisode) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = name;
        row.extension = extension;
        row.integrityStatus = status;
        // Moved in both branches, but this one returns, so detail is moved from once at most.
        row.integrityDetail = std::move(detail);
        return saveLibraryEpisode(database, row).has_value();
    }
    LibraryMovie row;
    row.filePath = path;
    row.fileName = name;
    row.extension = extension;
    row.integrityStatus = status;
    row.integrityDetail = std::move(detail);
    return saveLibraryMovie(database, row).has_value();
}

}  // namespace vlx::test
