/*
 * Decides from a path alone whether planning should skip a file, using folder names first and then
 * a set of preserved paths loaded beforehand.
 */
#include "app/catalog/media/transcode_planner_inputs.h"

#include "app/catalog/roots/file_name_ignore_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/preserved_originals.h"

#include <QRegularExpression>

namespace vlx {

OriginalOrTrashTest::OriginalOrTrashTest(QSet<QString> preservedPathKeys)
    : preservedPathKeys_(std::move(preservedPathKeys)) {}

bool OriginalOrTrashTest::operator()(const QString& path) const {
    // A separator is required on both sides, so a file named "_originals.mkv" or a folder
    // "my_originals" does not match.
    static const QRegularExpression skippedFolder(
        QStringLiteral("[\\\\/](_originals|\\.vlx-trash|\\.vlx_trash)[\\\\/]"),
        QRegularExpression::CaseInsensitiveOption);
    if (skippedFolder.match(path).hasMatch()) return true;
    return !preservedPathKeys_.isEmpty() && preservedPathKeys_.contains(FileNameIgnoreStore::pathKey(path));
}

QFuture<DbResult<OriginalOrTrashTest>> loadOriginalOrTrashTest(LibraryDatabase& database) {
    return database.submit([](DbSession& session) -> DbResult<OriginalOrTrashTest> {
        auto paths = preservedPaths(session);
        if (!paths) return tl::make_unexpected(paths.error());
        QSet<QString> keys;
        // Stored and tested paths go through the same pathKey function, without which the lookup
        // could miss.
        for (const QString& path : *paths) keys.insert(FileNameIgnoreStore::pathKey(path));
        return OriginalOrTrashTest(std::move(keys));
    });
}

}  // namespace vlx
