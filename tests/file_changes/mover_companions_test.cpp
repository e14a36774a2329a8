#include "app/file_changes/mover/file_mover.h"

#include "tests/file_changes/mover_test_tree.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <utility>
#include <vector>

using namespace vlx;
using namespace vlx::test;

namespace {

// Answers `error` to the rename of every file whose name is `name`.
void failRenamesOf(ScriptedFileCalls& calls, const QString& name, int error) {
    calls.onRenameNoReplace = [name, error](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (QFileInfo(QFile::decodeName(from)).fileName() == name) return error;
        return std::nullopt;
    };
}

// A film in/Old.mkv moved with its folder's artwork to out/New (2020).mkv.
struct CompanionCase {
    const char* name;
    std::vector<const char*> files;                    // besides in/Old.mkv
    QList<std::pair<const char*, const char*>> moved;  // relative (old, new), in the order moved
    QList<std::pair<const char*, const char*>> left;   // relative path and the message, `%P` its target
    const char* failingName = "";                      // the file system refuses to move this one
};

// Failures name the case instead of printing its bytes.
void PrintTo(const CompanionCase& row, std::ostream* out) {
    *out << row.name;
}

class FolderCompanionsTest : public MoverFolder, public ::testing::WithParamInterface<CompanionCase> {};

TEST_P(FolderCompanionsTest, FollowTheFilmUnlessTheyMayBelongToAnotherOrTheirNameIsTaken) {
    const CompanionCase& row = GetParam();
    const QString source = make(QStringLiteral("in/Old.mkv"));
    for (const char* file : row.files) make(QString::fromUtf8(file));
    ScriptedFileCalls calls;
    failRenamesOf(calls, QString::fromUtf8(row.failingName), EIO);
    const ScopedFileSystemCalls installed(calls);

    const auto moved = FileMover{}.moveFileInto(source, path(QStringLiteral("out/New (2020).mkv")), true, true);

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    QList<SidecarMove> expectedMoves;
    for (const auto& [from, to] : row.moved) {
        expectedMoves << SidecarMove{path(QString::fromUtf8(from)), path(QString::fromUtf8(to))};
        EXPECT_EQ(testFileContent(path(QString::fromUtf8(to))), from);
    }
    EXPECT_EQ(moved->companions, expectedMoves);
    ASSERT_EQ(moved->left.size(), row.left.size());
    for (qsizetype i = 0; i < row.left.size(); ++i) {
        const QString stayed = path(QString::fromUtf8(row.left[i].first));
        EXPECT_EQ(moved->left[i].path, stayed);
        EXPECT_EQ(moved->left[i].message,
                  QString::fromUtf8(row.left[i].second).replace(QLatin1String("%P"), moved->left[i].target));
        EXPECT_EQ(testFileContent(stayed), row.left[i].first);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderCompanionsTest,
    ::testing::Values(CompanionCase{"ArtworkAndNfoTakeTheFilmsName",
                                    {"in/poster.jpg", "in/fanart.png", "in/movie.nfo", "in/notes.txt", "in/tvshow.nfo"},
                                    {{"in/fanart.png", "out/New (2020)-fanart.png"},
                                     {"in/movie.nfo", "out/New (2020).nfo"},
                                     {"in/poster.jpg", "out/New (2020).jpg"}},
                                    {}},
                      CompanionCase{
                          "NamesInAnyLetterCaseFollowTheRule",
                          {"in/Poster.JPG", "in/Banner.png"},
                          {{"in/Banner.png", "out/New (2020)-banner.png"}, {"in/Poster.JPG", "out/New (2020).jpg"}},
                          {}},
                      CompanionCase{"ASecondVideoInTheFolderKeepsThemAll",
                                    {"in/poster.jpg", "in/fanart.png", "in/movie.nfo", "in/Other Film.mkv"},
                                    {},
                                    {}},
                      CompanionCase{"ATakenNameKeepsThatOne",
                                    {"in/poster.jpg", "in/fanart.png", "out/New (2020).jpg"},
                                    {{"in/fanart.png", "out/New (2020)-fanart.png"}},
                                    {{"in/poster.jpg", "A file is already there: %P"}}},
                      CompanionCase{"AFailedMoveKeepsThatOne",
                                    {"in/poster.jpg", "in/fanart.png"},
                                    {{"in/fanart.png", "out/New (2020)-fanart.png"}},
                                    {{"in/poster.jpg", "Could not move the file: Input/output error"}},
                                    "poster.jpg"},
                      // The film's own sidecar picture is handled first and keeps the name.
                      CompanionCase{"TheFilmsOwnPictureComesFirst",
                                    {"in/Old.jpg", "in/poster.jpg"},
                                    {{"in/Old.jpg", "out/New (2020).jpg"}},
                                    {{"in/poster.jpg", "A file is already there: %P"}}}),
    [](const ::testing::TestParamInfo<CompanionCase>& info) { return std::string(info.param.name); });

class FileMoverFollowersTest : public MoverFolder {};

TEST_F(FileMoverFollowersTest, ASidecarThatCannotMoveDoesNotUndoTheMoveOfTheFile) {
    const QString source = make(QStringLiteral("in/Old.mkv"));
    make(QStringLiteral("in/Old.en.srt"));
    make(QStringLiteral("in/Old.nfo"));
    const QString target = path(QStringLiteral("out/New.mkv"));
    ScriptedFileCalls calls;
    failRenamesOf(calls, QStringLiteral("Old.en.srt"), EIO);
    const ScopedFileSystemCalls installed(calls);

    const auto moved = FileMover{}.moveFileInto(source, target);

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_EQ(testFileContent(target), "in/Old.mkv");
    EXPECT_EQ(moved->companions,
              (QList<SidecarMove>{{path(QStringLiteral("in/Old.nfo")), path(QStringLiteral("out/New.nfo"))}}));
    ASSERT_EQ(moved->left.size(), 1);
    EXPECT_EQ(moved->left[0].path, path(QStringLiteral("in/Old.en.srt")));
    EXPECT_EQ(moved->left[0].message,
              QStringLiteral("Could not rename \"%1\" to \"%2\": Input/output error")
                  .arg(path(QStringLiteral("in/Old.en.srt")), path(QStringLiteral("out/New.en.srt"))));
    EXPECT_EQ(testFileContent(path(QStringLiteral("in/Old.en.srt"))), "in/Old.en.srt");
}

TEST_F(FileMoverFollowersTest, EveryStepIsOfferedForRecordingFirstAndARefusedOneStays) {
    const QString source = make(QStringLiteral("in/Old.mkv"));
    for (const char* name : {"in/Old.en.srt", "in/Old.nfo", "in/poster.jpg", "in/fanart.png"}) {
        make(QString::fromUtf8(name));
    }
    const QString target = path(QStringLiteral("out/New.mkv"));
    const auto step = [this](const char* from, const char* to) {
        return SidecarMove{path(QString::fromUtf8(from)), path(QString::fromUtf8(to))};
    };
    QList<SidecarMove> offered;
    FileMoveControls controls;
    controls.beforeMove = [&](const QString& from, const QString& to) {
        // Each step is offered while its file is still at its old name.
        EXPECT_TRUE(QFileInfo::exists(from)) << from.toStdString();
        offered << SidecarMove{from, to};
        return !from.endsWith(QLatin1String("fanart.png")) && !from.endsWith(QLatin1String("Old.nfo"));
    };

    const auto moved = FileMover{}.moveFileInto(source, target, true, true, controls);

    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_EQ(offered, (QList<SidecarMove>{{source, target},
                                           step("in/Old.en.srt", "out/New.en.srt"),
                                           step("in/Old.nfo", "out/New.nfo"),
                                           step("in/fanart.png", "out/New-fanart.png"),
                                           step("in/poster.jpg", "out/New.jpg")}));
    EXPECT_EQ(moved->companions,
              (QList<SidecarMove>{step("in/Old.en.srt", "out/New.en.srt"), step("in/poster.jpg", "out/New.jpg")}));
    ASSERT_EQ(moved->left.size(), 2);
    EXPECT_EQ(moved->left[0].path, path(QStringLiteral("in/Old.nfo")));
    EXPECT_EQ(moved->left[1].path, path(QStringLiteral("in/fanart.png")));
    EXPECT_EQ(moved->left[1].message, moveNotRecordedMessage());
    EXPECT_EQ(testFileContent(path(QStringLiteral("in/Old.nfo"))), "in/Old.nfo");
    EXPECT_EQ(testFileContent(path(QStringLiteral("in/fanart.png"))), "in/fanart.png");
}

}  // namespace
