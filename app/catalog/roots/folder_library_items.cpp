#include "app/catalog/roots/folder_library_items.h"

#include "app/db/queries/folder_scope.h"
#include "app/db/tables/table_helpers.h"

namespace vlx {
namespace {

// The rows of the table under the folder prefix with no further separator
// after it. SQLite counts text positions in characters, so the prefix is
// measured in code points.
template <class Table>
DbResult<std::vector<typename Table::Row>> rowsDirectlyIn(DbSession& session, const QString& prefix, PathStyle style) {
    const SqlCondition under = underFolder("file_path", prefix, style);
    SqlParams params = under.params;
    params.push_back(qint64{prefix.toUcs4().size() + 1});
    params.push_back(QString(separatorOf(style)));
    params.push_back(qint64{kFolderItemsLimit});
    return selectWhere<Table>(
        session, "WHERE " + under.sql + " AND instr(substr(file_path, ?), ?) = 0 ORDER BY id LIMIT ?", params);
}

}  // namespace

DbResult<FolderLibraryItems> libraryItemsInFolder(DbSession& session, const QString& folder) {
    const PathStyle style = pathStyleOf(folder);
    const QString prefix = normalisedFolderPrefix(folder, style);
    auto episodes = rowsDirectlyIn<LibraryEpisodes>(session, prefix, style);
    if (!episodes) return tl::make_unexpected(episodes.error());
    auto movies = rowsDirectlyIn<LibraryMovies>(session, prefix, style);
    if (!movies) return tl::make_unexpected(movies.error());
    return FolderLibraryItems{std::move(*episodes), std::move(*movies)};
}

}  // namespace vlx
