// Indexed files and file tags: every column through a real file, and the export
// forms with the restore rules for ids and defaults.
#include "app/db/tables/indexed_files_file_tags.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using IndexedFilesTest = LibraryFileTest;

TEST_F(IndexedFilesTest, ExportAndRestoreGiveNewRowsWithTheSameValues) {
    IndexedFile file = VLX_TEST_FILLED(IndexedFile, VLX_INDEXED_FILES_COLUMNS);
    ASSERT_TRUE(saveIndexedFile(db(), file));
    EXPECT_EQ(modelText<IndexedFiles>(onlyRow<IndexedFiles>()), modelText<IndexedFiles>(file));

    const nlohmann::ordered_json json = indexedFileExportJson(file);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"filePath", "fileName", "extension", "fileSize", "fileHash",
                                                      "category", "tagsJson", "rating", "notes", "metadataJson",
                                                      "profileId", "indexedAt", "modifiedAt"}));
    auto restored = indexedFileFromExportJson(nlohmann::ordered_json::parse(json.dump()));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->id, 0);
    ASSERT_TRUE(saveIndexedFile(db(), *restored));  // the same path may be stored twice
    const auto all = rows<IndexedFiles>();
    ASSERT_EQ(all.size(), 2u);
    IndexedFile expected = file;
    expected.id = all[1].id;
    EXPECT_EQ(modelText<IndexedFiles>(all[1]), modelText<IndexedFiles>(expected));
}

TEST(IndexedFileExport, MissingMembersAndUnreadableTimesTakeTheirDefaults) {
    auto restored = indexedFileFromExportJson(
        nlohmann::ordered_json{{"fileName", "a.mkv"}, {"category", nullptr}, {"indexedAt", "not a time"}});
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->filePath, QString());
    EXPECT_EQ(restored->category, QStringLiteral("other"));
    EXPECT_EQ(restored->tagsJson, QStringLiteral("[]"));
    EXPECT_EQ(restored->indexedAt, std::nullopt);
}

TEST_F(IndexedFilesTest, RestoredTagsKeepTheFirstUseOfAnIdAndTheirDefaults) {
    FileTag tag = VLX_TEST_FILLED(FileTag, VLX_FILE_TAGS_COLUMNS);
    tag.id = 7;
    const nlohmann::ordered_json json = fileTagExportJson(tag);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "name", "category", "color"}));

    QSet<qint64> seen;
    const nlohmann::ordered_json document = nlohmann::ordered_json::array(
        {json, {{"id", 7}, {"name", "again"}}, {{"id", 0}, {"name", "zero"}}, {{"id", "7"}, {"name", "text id"}}});
    std::vector<qint64> ids;
    for (const nlohmann::ordered_json& object : document) {
        auto restored = fileTagFromExportJson(object, seen);
        ASSERT_TRUE(restored.has_value());
        auto id = insertFileTag(db(), *restored);
        ASSERT_TRUE(id.has_value()) << id.error().message.toStdString();
        ids.push_back(*id);
    }
    EXPECT_EQ(ids, (std::vector<qint64>{7, 8, 9, 10}));
    const auto stored = rows<FileTags>();
    EXPECT_EQ(modelText<FileTags>(stored[0]), modelText<FileTags>(tag));
    EXPECT_EQ(stored[1].category, QStringLiteral("custom"));
    EXPECT_EQ(stored[1].color, kFileTagColor);
    EXPECT_EQ(stored.size(), 4u);

    auto wrong = fileTagFromExportJson(nlohmann::ordered_json{{"color", "blue"}}, seen);
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error(), QStringLiteral("The file tag has a member \"color\" that is not a whole number."));
}

}  // namespace
