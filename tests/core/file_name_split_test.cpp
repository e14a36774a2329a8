#include "app/core/file_name_split.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    const char* stem;
    const char* extension;
};

class FileNameSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FileNameSplit, SplitsAtTheExtensionDot) {
    const QString name = QString::fromUtf8(GetParam().name);
    const QString stem = QString::fromUtf8(GetParam().stem);
    const QString extension = QString::fromUtf8(GetParam().extension);
    EXPECT_EQ(vlx::fileStemOf(name), stem);
    EXPECT_EQ(vlx::fileExtensionOf(name), extension);
    EXPECT_EQ(vlx::fileStemOf(name) + vlx::dottedExtensionOf(name), name);
    EXPECT_EQ(vlx::extensionDotOf(name) >= 0, name.size() > stem.size());
}

INSTANTIATE_TEST_SUITE_P(Table, FileNameSplit,
                         ::testing::Values(SplitCase{"film.mkv", "film", "mkv"},
                                           SplitCase{"Film.2024.MKV", "Film.2024", "MKV"},
                                           SplitCase{"film", "film", ""},
                                           SplitCase{".hidden", ".hidden", ""},
                                           SplitCase{".hidden.srt", ".hidden", "srt"},
                                           SplitCase{"film.", "film", ""},
                                           SplitCase{"", "", ""}));

TEST(FileNameSplit, PathKeepsTheDotsOfItsFolders) {
    EXPECT_EQ(vlx::pathWithoutExtension(QStringLiteral("/a.b/film.mkv")), QStringLiteral("/a.b/film"));
    EXPECT_EQ(vlx::pathWithoutExtension(QStringLiteral("/a.b/film")), QStringLiteral("/a.b/film"));
    EXPECT_EQ(vlx::pathWithoutExtension(QStringLiteral("/a.b/.hidden")), QStringLiteral("/a.b/.hidden"));
    EXPECT_EQ(vlx::pathWithoutExtension(QStringLiteral("film.en.srt")), QStringLiteral("film.en"));
    EXPECT_EQ(vlx::pathExtensionOf(QStringLiteral("/a.b/film.MKV")), QStringLiteral("MKV"));
    EXPECT_EQ(vlx::pathExtensionOf(QStringLiteral("/a.b/film")), QString());
    EXPECT_EQ(vlx::pathExtensionOf(QStringLiteral("/a.b/.srt")), QString());
    EXPECT_EQ(vlx::pathExtensionOf(QStringLiteral("film.en.srt")), QStringLiteral("srt"));
}

}  // namespace
