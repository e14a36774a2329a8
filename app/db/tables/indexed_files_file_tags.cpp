/*
 * Stores indexed files and tags and converts both to and from the objects of the library export.
 * Member tables drive both directions, so a field listed there is written and read under the same
 * key. Files go out without an id and come back as new rows, while tags carry theirs, which
 * fileTagFromExportJson handles apart from the other members. A restored record is parsed first
 * and then passed to saveIndexedFile or insertFileTag, which write the row's id back into it.
 */
#include "app/db/tables/indexed_files_file_tags.h"

#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"

namespace vlx {

using namespace vlx::col;

namespace {

using F = IndexedFile;
// The id isn't listed, so a restored file keeps the id 0 of a new record and saveIndexedFile
// inserts it.
constexpr ExportMember<F> kFileExportMembers[] = {
    {"filePath", &F::filePath},         {"fileName", &F::fileName},   {"extension", &F::extension},
    {"fileSize", &F::fileSize},         {"fileHash", &F::fileHash},   {"category", &F::category},
    {"tagsJson", &F::tagsJson},         {"rating", &F::rating},       {"notes", &F::notes},
    {"metadataJson", &F::metadataJson}, {"profileId", &F::profileId}, {"indexedAt", &F::indexedAt},
    {"modifiedAt", &F::modifiedAt},
};

using T = FileTag;
constexpr ExportMember<T> kTagExportMembers[] = {
    {"id", &T::id},
    {"name", &T::name},
    {"category", &T::category},
    {"color", &T::color},
};

}  // namespace

const TableDef& IndexedFiles::definition() {
    static const TableDef table("indexed_files", "IndexedFilesCompanion", {VLX_COLUMN_DEFS(VLX_INDEXED_FILES_COLUMNS)},
                                InsertMode::Plain, {},
                                {
                                    {29, "idx_indexed_files_file_path", "file_path"},
                                    {30, "idx_indexed_files_category", "category"},
                                    {31, "idx_indexed_files_file_hash", "file_hash"},
                                });
    return table;
}
VLX_TABLE_AS_COMPANION(IndexedFiles, VLX_INDEXED_FILES_COLUMNS)
VLX_TABLE_CODEC(IndexedFiles, VLX_INDEXED_FILES_COLUMNS)

const TableDef& FileTags::definition() {
    static const TableDef table("file_tags", "FileTagsCompanion", {VLX_COLUMN_DEFS(VLX_FILE_TAGS_COLUMNS)},
                                InsertMode::Plain);
    return table;
}
VLX_TABLE_AS_COMPANION(FileTags, VLX_FILE_TAGS_COLUMNS)
VLX_TABLE_CODEC(FileTags, VLX_FILE_TAGS_COLUMNS)

DbResult<SaveOutcome> saveIndexedFile(DbSession& session, IndexedFile& file) {
    // The id is passed separately as well as in the cells: it decides between update and insert
    // and receives the new row's id.
    return saveRow(session, IndexedFiles::definition(), IndexedFiles::cells(IndexedFiles::asCompanion(file)), file.id);
}

DbResult<SaveOutcome> saveIndexedFile(LibraryDatabase& database, IndexedFile& file) {
    // The lambda works on the copy it is handed, not on `file` directly, and reuses the session
    // overload for the same save rules.
    return saveOnWorker(database, file,
                        [](DbSession& session, IndexedFile& copy) { return saveIndexedFile(session, copy); });
}

DbResult<std::vector<IndexedFile>> allIndexedFiles(DbSession& session) {
    return session.select<IndexedFiles>("SELECT * FROM indexed_files");
}

DbResult<qint64> insertFileTag(DbSession& session, FileTag& tag) {
    auto inserted =
        insertRow(session, FileTags::definition(), FileTags::cells(FileTags::asCompanion(tag)), InsertMode::Plain);
    if (!inserted) return tl::make_unexpected(inserted.error());
    // Set only after the insert succeeded, so a failed one leaves the caller's tag unchanged.
    tag.id = inserted->rowId;
    return tag.id;
}

nlohmann::ordered_json indexedFileExportJson(const IndexedFile& file) {
    return exportObject(file, kFileExportMembers);
}

nlohmann::ordered_json fileTagExportJson(const FileTag& tag) {
    return exportObject(tag, kTagExportMembers);
}

Result<IndexedFile> indexedFileFromExportJson(const nlohmann::ordered_json& json) {
    ExportReader reader(json, QStringLiteral("indexed file"), UnreadableDateTime::LeftAsIs);
    IndexedFile file;
    readExportObject(reader, file, kFileExportMembers);
    return restoredRecord(reader, std::move(file));
}

Result<FileTag> fileTagFromExportJson(const nlohmann::ordered_json& json, QSet<qint64>& idsSeen) {
    // A copy, because the id is removed from it below while the caller's object must stay whole.
    RecordJson object = json;
    std::optional<qint64> ownId;
    if (object.is_object()) {
        if (const auto id = object.find("id"); id != object.end()) {
            if (id->is_number_integer() && id->get<qint64>() >= 1) ownId = id->get<qint64>();
            // The id is taken out even when it is unusable, so a value such as "7" or -1 can't
            // make the reader reject the tag; the tag merely loses its id.
            object.erase(id);
        }
    }
    ExportReader reader(object, QStringLiteral("file tag"));
    FileTag tag;
    readExportObject(reader, tag, kTagExportMembers);
    // Checked before the id is registered, so a tag that fails to read doesn't claim its id from a
    // later one.
    if (reader.failed()) return tl::make_unexpected(reader.error());
    // Of two tags with id 5, the first keeps 5 and the second stays at 0, which lets the database
    // number it instead of colliding. The caller must pass the same set for the whole document.
    if (ownId && !idsSeen.contains(*ownId)) {
        tag.id = *ownId;
        idsSeen.insert(*ownId);
    }
    return tag;
}

}  // namespace vlx
