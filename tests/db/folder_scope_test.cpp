// The folder test every query of rows under a folder uses, run on a real
// library file over paths that differ only by case, by a longer sibling name,
// by LIKE wildcards or by a character outside the Basic Multilingual Plane.
#include "app/db/queries/folder_scope.h"
#include "tests/db/feature_db_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

const QString kClefFile = QStringLiteral("/m/TV/") + QString::fromUcs4(U"\U0001D11E", 1) + QStringLiteral(".mkv");

const QStringList kStored{QStringLiteral("/m/TV"),
                          QStringLiteral("/m/TV/a.mkv"),
                          QStringLiteral("/m/TV/sub/b.mkv"),
                          kClefFile,
                          QStringLiteral("/m/TV2/c.mkv"),
                          QStringLiteral("/m/tv/d.mkv"),
                          QStringLiteral("/m/TV!/e.mkv"),
                          QStringLiteral("/m/100%/f.mkv"),
                          QStringLiteral("/m/1000/g.mkv"),
                          QStringLiteral("D:\\TV\\h.mkv"),
                          QStringLiteral("d:\\tv\\i.mkv"),
                          QStringLiteral("D:\\TV2\\j.mkv"),
                          QStringLiteral("D:\\My_Shows\\k.mkv"),
                          QStringLiteral("D:\\MyXShows\\l.mkv"),
                          QStringLiteral("\\\\server\\share\\m.mkv"),
                          QStringLiteral("\\\\server\\shares\\n.mkv")};

struct ScopeCase {
    const char* name;
    QString folder;
    PathStyle style;
    QStringList expected;  // in the order of the stored paths
};

class FolderScope : public FeatureDb, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(FolderScope, SelectsExactlyThePathsBelowTheFolder) {
    for (const QString& path : kStored) {
        exec(*connection, "INSERT INTO library_movies (file_path, file_name, extension) VALUES (?, 'x', '.mkv')",
             {path});
    }
    const SqlCondition under = underFolder("file_path", GetParam().folder, GetParam().style);
    QStringList found;
    ASSERT_TRUE(session->query("SELECT file_path FROM library_movies WHERE " + under.sql + " ORDER BY id", under.params,
                               [&](const ResultRow& row) {
                                   found << row.text(0);
                                   return true;
                               }));
    EXPECT_EQ(found, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderScope,
    ::testing::Values(
        ScopeCase{"posix_keeps_case_and_sibling_apart",
                  QStringLiteral("/m/TV"),
                  PathStyle::Posix,
                  {QStringLiteral("/m/TV/a.mkv"), QStringLiteral("/m/TV/sub/b.mkv"), kClefFile}},
        ScopeCase{"posix_trailing_separator",
                  QStringLiteral("/m/TV/"),
                  PathStyle::Posix,
                  {QStringLiteral("/m/TV/a.mkv"), QStringLiteral("/m/TV/sub/b.mkv"), kClefFile}},
        ScopeCase{
            "posix_lower_case_folder", QStringLiteral("/m/tv"), PathStyle::Posix, {QStringLiteral("/m/tv/d.mkv")}},
        ScopeCase{
            "posix_percent_is_literal", QStringLiteral("/m/100%"), PathStyle::Posix, {QStringLiteral("/m/100%/f.mkv")}},
        ScopeCase{"windows_ignores_ascii_case",
                  QStringLiteral("D:\\TV"),
                  PathStyle::Windows,
                  {QStringLiteral("D:\\TV\\h.mkv"), QStringLiteral("d:\\tv\\i.mkv")}},
        ScopeCase{"windows_underscore_is_literal",
                  QStringLiteral("d:\\my_shows\\"),
                  PathStyle::Windows,
                  {QStringLiteral("D:\\My_Shows\\k.mkv")}},
        ScopeCase{"windows_share",
                  QStringLiteral("\\\\SERVER\\share"),
                  PathStyle::Windows,
                  {QStringLiteral("\\\\server\\share\\m.mkv")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
