// The organisation page's folder summary over a real encrypted library: the
// grouped per-folder counts, the grouping under the roots, and the list of
// files the integrity check flagged.
#include "app/storage_hub/folder_health.h"

#include "app/db/db_session.h"
#include "tests/catalog/library_database_fixture.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class FolderHealthOverLibrary : public test::LibraryDatabaseFixture {
protected:
    void addRow(const char* table, const QString& path, const char* status, const char* detail = nullptr) {
        const QString name = path.section(QLatin1Char('/'), -1);
        exec(QByteArrayLiteral("INSERT INTO ") + table +
             " (file_path, file_name, extension, integrity_status, integrity_detail) VALUES ('" + path.toUtf8() +
             "', '" + name.toUtf8() + "', 'mkv', '" + status + "', " +
             (detail ? QByteArray("'") + detail + "'" : QByteArray("NULL")) + ")");
    }

    std::map<QString, FolderFileCounts> counts() {
        auto read = database->run([](DbSession& session) { return folderIntegrityCounts(session); });
        EXPECT_TRUE(read.has_value());
        return read ? *read : std::map<QString, FolderFileCounts>{};
    }
};

TEST_F(FolderHealthOverLibrary, CountsFilesAndFlaggedFilesPerFolderOfBothTables) {
    addRow("library_episodes", u"/media/TV/Show/a.mkv"_s, "OK");
    addRow("library_episodes", u"/media/TV/Show/b.mkv"_s, "HashMismatch");
    addRow("library_episodes", u"/media/TV/Show/c.mkv"_s, "Unknown");
    addRow("library_movies", u"/media/TV/Show/film.mkv"_s, "structuralError");
    addRow("library_movies", u"/media/Films/x.mkv"_s, "FileNotFound");
    // A backslash is a letter of a Linux file name, not a folder.
    addRow("library_movies", u"/media/Films/odd\\name.mkv"_s, "OK");
    addRow("library_episodes", u"D:\\TV\\Show\\e.mkv"_s, "StructuralError");

    const std::map<QString, FolderFileCounts> expected = {
        {u"/media/TV/Show/"_s, {4, 2}},
        {u"/media/Films/"_s, {2, 1}},
        {u"D:\\TV\\Show\\"_s, {1, 1}},
    };
    const auto read = counts();
    ASSERT_EQ(read.size(), expected.size());
    for (const auto& [dir, want] : expected) {
        ASSERT_TRUE(read.contains(dir)) << dir.toStdString();
        EXPECT_EQ(read.at(dir).files, want.files) << dir.toStdString();
        EXPECT_EQ(read.at(dir).problems, want.problems) << dir.toStdString();
    }
}

TEST_F(FolderHealthOverLibrary, IssuesListFlaggedEpisodesThenFilms) {
    addRow("library_movies", u"/media/Films/x.mkv"_s, "FileNotFound");
    addRow("library_episodes", u"/media/TV/a.mkv"_s, "OK");
    addRow("library_episodes", u"/media/TV/b.mkv"_s, "HashMismatch", "checksum changed");
    addRow("library_episodes", u"/media/TV/c.mkv"_s, "Unknown");
    addRow("library_episodes", u"/media/TV/d.mkv"_s, "Pending");

    const auto issues = database->run([](DbSession& session) { return integrityIssues(session); });
    ASSERT_TRUE(issues.has_value());
    const std::vector<IntegrityIssue> expected = {
        {u"/media/TV/b.mkv"_s, u"b.mkv"_s, IntegrityStatus::hashMismatch, u"checksum changed"_s},
        {u"/media/Films/x.mkv"_s, u"x.mkv"_s, IntegrityStatus::fileNotFound, std::nullopt},
    };
    EXPECT_EQ(*issues, expected);
}

FolderHealth folder(const QString& path, const QString& relative, qint64 files, qint64 problems, qint64 deviations) {
    return {path, relative, files, problems, deviations};
}

TEST(FolderHealthGrouping, FoldersGoToTheirNearestRoot) {
    struct Case {
        const char* name;
        std::map<QString, FolderFileCounts> counts;
        QStringList deviations;
        QStringList roots;
        LibraryFolderHealth expected;
    };
    const Case cases[] = {
        {"the longer of two nested roots wins",
         {{u"D:\\Media\\TV\\Show\\"_s, {3, 1}}, {u"D:\\Media\\Films\\"_s, {2, 0}}},
         {},
         {u"D:\\Media"_s, u"D:\\Media\\TV"_s},
         {{u"D:\\Media"_s, {folder(u"D:\\Media\\Films\\"_s, u"Films\\"_s, 2, 0, 0)}},
          {u"D:\\Media\\TV"_s, {folder(u"D:\\Media\\TV\\Show\\"_s, u"Show\\"_s, 3, 1, 0)}}}},
        {"a name that merely begins like the root is outside it",
         {{u"D:\\Media2\\x\\"_s, {1, 0}}},
         {},
         {u"D:\\Media"_s},
         {{std::nullopt, {folder(u"D:\\Media2\\x\\"_s, u"D:\\Media2\\x\\"_s, 1, 0, 0)}}}},
        {"a deviating file in a folder without rows",
         {},
         {u"/media/TV/Show/a.mkv"_s},
         {u"/media/TV"_s},
         {{u"/media/TV"_s, {folder(u"/media/TV/Show/"_s, u"Show/"_s, 0, 0, 1)}}}},
        {"Windows folders meet whatever their case and separators",
         {{u"d:/media/tv/"_s, {1, 0}}, {u"D:\\Media\\TV\\"_s, {2, 1}}},
         {u"D:\\MEDIA\\TV\\x.mkv"_s},
         {u"D:\\Media\\TV\\"_s},
         {{u"D:\\Media\\TV\\"_s, {folder(u"D:\\Media\\TV\\"_s, QString(), 3, 1, 1)}}}},
        {"POSIX folders that differ in case stay apart",
         {{u"/media/Trip/"_s, {1, 0}}, {u"/media/trip/"_s, {2, 0}}},
         {},
         {u"/media"_s},
         {{u"/media"_s,
           {folder(u"/media/Trip/"_s, u"Trip/"_s, 1, 0, 0), folder(u"/media/trip/"_s, u"trip/"_s, 2, 0, 0)}}}},
        {"roots in their stored order, outside folders last, empty roots ignored",
         {{u"/b/x/"_s, {1, 0}}, {u"/a/y/"_s, {1, 0}}, {u"/elsewhere/"_s, {1, 1}}},
         {},
         {QString(), u"/b/"_s, u"/a"_s},
         {{u"/b/"_s, {folder(u"/b/x/"_s, u"x/"_s, 1, 0, 0)}},
          {u"/a"_s, {folder(u"/a/y/"_s, u"y/"_s, 1, 0, 0)}},
          {std::nullopt, {folder(u"/elsewhere/"_s, u"/elsewhere/"_s, 1, 1, 0)}}}},
        {"the filesystem root holds everything",
         {{u"/"_s, {1, 0}}, {u"/srv/a/"_s, {2, 0}}},
         {},
         {u"/"_s},
         {{u"/"_s, {folder(u"/"_s, QString(), 1, 0, 0), folder(u"/srv/a/"_s, u"srv/a/"_s, 2, 0, 0)}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buildFolderHealth(c.counts, c.deviations, c.roots), c.expected) << c.name;
    }
}

TEST(FolderHealthGrouping, FolderKeysFollowThePathStyle) {
    const std::pair<QString, QString> cases[] = {
        {u"D:\\Media\\TV\\"_s, u"d:/media/tv"_s},
        {u"C:\\"_s, u"c:/"_s},
        {u"\\\\nas\\Share\\"_s, u"//nas/share"_s},
        {u"/media/TV//"_s, u"/media/TV"_s},
        {u"/"_s, u"/"_s},
        {u"/media/odd\\name/"_s, u"/media/odd\\name"_s},
    };
    for (const auto& [folderText, key] : cases) EXPECT_EQ(folderHealthKey(folderText), key) << folderText.toStdString();
}

}  // namespace
}  // namespace vlx
