#include "app/db/tables/library_media_items.h"

#include "app/db/library_database.h"
#include "app/db/new_row_codec.h"
#include "app/db/tables/record_json.h"

namespace vlx {

using namespace vlx::col;

namespace {

using I = LibraryMediaItem;
constexpr ExportMember<I> kMediaItemExportMembers[] = {
    {"filePath", &I::filePath},
    {"fileName", &I::fileName},
    {"displayPath", &I::displayPath},
    {"extension", &I::extension},
    {"mediaType", &I::mediaType},
    {"title", &I::title},
    {"album", &I::album},
    {"artist", &I::artist},
    {"description", &I::description},
    {"genre", &I::genre},
    {"fileSize", &I::fileSize},
    {"resolution", &I::resolution},
    {"duration", &I::duration},
    {"tagsJson", &I::tagsJson},
    {"dateTaken", &I::dateTaken},
    {"addedAt", &I::addedAt},
    {"isMissing", &I::isMissing},
};

// Paths longer than this are not paths the program wrote.
constexpr int kRestoredPathLimit = 4096;

std::optional<QString> pathText(const ExportReader& reader, const char* key) {
    auto text = reader.lenientText(key);
    if (!text || text->isEmpty() || text->size() > kRestoredPathLimit) return std::nullopt;
    return text;
}

}  // namespace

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
VLX_TABLE_NEW_ROW(LibraryMediaItems, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS)

DbResult<SaveOutcome> saveLibraryMediaItem(DbSession& session, LibraryMediaItem& item) {
    return saveRow(session, LibraryMediaItems::definition(),
                   LibraryMediaItems::cells(LibraryMediaItems::asCompanion(item)), item.id);
}

DbResult<SaveOutcome> saveLibraryMediaItem(LibraryDatabase& database, LibraryMediaItem& item) {
    return saveOnWorker(database, item,
                        [](DbSession& session, LibraryMediaItem& copy) { return saveLibraryMediaItem(session, copy); });
}

void appendLibraryMediaItemExportText(std::string& out, const LibraryMediaItem& item) {
    appendExportObjectText(out, item, kMediaItemExportMembers, item.id);
}

std::optional<LibraryMediaItem> libraryMediaItemFromExportJson(const nlohmann::ordered_json& json) {
    const ExportReader reader(json, QStringLiteral("home media item"));
    const auto filePath = pathText(reader, "filePath");
    if (!filePath) return std::nullopt;
    LibraryMediaItem item;
    item.filePath = *filePath;
    item.displayPath = pathText(reader, "displayPath");
    item.fileName = reader.cleaned("fileName", 1024).value_or(filePath->section(QLatin1Char('/'), -1));
    item.extension = reader.cleaned("extension", 32, QString()).value_or(QString());
    item.mediaType = reader.cleaned("mediaType", 32, QStringLiteral("Other")).value_or(QStringLiteral("Other"));
    item.title = reader.cleaned("title", 1024);
    item.album = reader.cleaned("album", 1024);
    item.artist = reader.cleaned("artist", 1024);
    item.description = reader.cleaned("description", 8192);
    item.genre = reader.cleaned("genre", 256);
    item.fileSize = reader.lenientWhole("fileSize");
    item.resolution = reader.cleaned("resolution", 64);
    item.duration = reader.cleaned("duration", 64);
    item.tagsJson = reader.cleaned("tagsJson", 65536);
    item.dateTaken = reader.lenientDate("dateTaken");
    item.addedAt = reader.lenientDate("addedAt");
    item.isMissing = reader.onlyTrue("isMissing");
    return item;
}

}  // namespace vlx
