#include "app/db/tables/library_media_items.h"

#include "app/db/library_database.h"

namespace vlx {

using namespace vlx::col;

const TableDef& LibraryMediaItems::definition() {
    static const TableDef table(
        "library_media_items", "LibraryMediaItemsCompanion", {VLX_COLUMN_DEFS(VLX_LIBRARY_MEDIA_ITEMS_COLUMNS)},
        InsertMode::OrReplace, {{QStringLiteral("file_path")}},
        {{32, "idx_library_media_items_media_type", "media_type"},
         {kUpgradeOnlyIndex, "idx_library_media_items_file_path_unique", "file_path", nullptr, true}});
    return table;
}
VLX_TABLE_AS_COMPANION(LibraryMediaItems, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS)
VLX_TABLE_CODEC(LibraryMediaItems, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS)

DbResult<SaveOutcome> saveLibraryMediaItem(DbSession& session, LibraryMediaItem& item) {
    return saveRow(session, LibraryMediaItems::definition(),
                   LibraryMediaItems::cells(LibraryMediaItems::asCompanion(item)), item.id);
}

DbResult<SaveOutcome> saveLibraryMediaItem(LibraryDatabase& database, LibraryMediaItem& item) {
    return saveOnWorker(database, item,
                        [](DbSession& session, LibraryMediaItem& copy) { return saveLibraryMediaItem(session, copy); });
}

}  // namespace vlx
