/*
 * Derives a library row from a file path and its integrity stamp and saves it as an episode or a
 * film, so a test can seed the library in one call.
 */
#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"

#include <QString>

#include <optional>

namespace vlx::test {

// A library row (episode or film) of the file at `path` with its integrity stamp.
template <class Row>
Row libraryFileRow(const QString& path, const QString& status, std::optional<QString> detail) {
    Row row;
    row.filePath = path;
    row.fileName = path.section(QLatin1Char('/'), -1);
    // Only the part after the last dot counts: "/tv/a.b.mkv" gives ".mkv". The path needs a dot,
    // or the whole path would follow the added one.
    row.extension = QLatin1Char('.') + path.section(QLatin1Char('.'), -1);
    row.integrityStatus = status;
    row.integrityDetail = std::move(detail);
    return row;
}

inline bool addLibraryFileRow(LibraryDatabase& database, const QString& path, bool isEpisode,
                              const QString& status = QStringLiteral("OK"), std::optional<QString> detail = {}) {
    if (isEpisode) {
        LibraryEpisode row = libraryFileRow<LibraryEpisode>(path, status, std::move(detail));
        return saveLibraryEpisode(database, row).has_value();
    }
    LibraryMovie row = libraryFileRow<LibraryMovie>(path, status, std::move(detail));
    return saveLibraryMovie(database, row).has_value();
}

}  // namespace vlx::test
