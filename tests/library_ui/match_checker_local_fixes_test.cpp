// The Match Checker page's local fixes of a stored issue: "Rename the file"
// through the rename area on a real file, and "Identify" over the library row.

#include "tests/library_ui/match_checker_view_fixture.h"

namespace vlx::match_audit::test {
namespace {

// "Rename the file" of a stored issue, through the rename area, on a real
// file in the test's folder.
class MatchCheckerRenameViewTest : public MatchCheckerDisagreeTest {
protected:
    // The first test below looks at the disk afterwards, so in this suite a confirmed rename has
    // to reach the real file instead of just being recorded.
    bool renamesFiles() const override { return true; }
};

// Follows one issue the whole way: the question, the notice, the file on disk, the open list and
// the stored track record. The two paths of the issue differ on purpose, so the test fails if the
// rename works from the server's path.
TEST_F(MatchCheckerRenameViewTest, RenamingTheFileAsksThenRenamesItAndTakesTheIssueOffTheList) {
    const QString folder = dir.filePath(u"media"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder is allowed before the action is triggered, and both the old and the new name lie
    // directly in it.
    guard.setAllowedFolders({folder});
    const QString oldPath = folder + u"/heat.1995.mkv"_s;
    const QString newPath = folder + u"/Heat (1995).mkv"_s;
    ASSERT_TRUE(vlx::test::writeTestFile(oldPath, "film"));
    ServerMatchIssue issue;
    // This is the path as the server sees it and does not exist on this machine. The real file is
    // reached through localFilePath, set below.
    issue.filePath = u"/srv/films/heat.1995.mkv"_s;
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.serverTitle = u"Heat"_s;
    issue.localTitle = u"Heat"_s;
    issue.localFilePath = oldPath;
    issue.issueType = u"id_mismatch"_s;
    issue.suggestedName = u"Heat (1995).mkv"_s;
    ASSERT_TRUE(saveServerMatchIssue(*database, issue));
    view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s)->click();
    // The rows appear some time after the click, so the action is polled for. The lookup goes by
    // issue.id, which relies on the save above having written the new row's id back into the
    // issue.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moreAction(issue.id, u"Rename the file"_s) != nullptr; }, 5000));

    moreAction(issue.id, u"Rename the file"_s)->trigger();

    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Renamed to Heat (1995).mkv"_s); }, 20000));
    // One entry means one question. It carries bare file names, old then new, without their
    // folder.
    EXPECT_EQ(asked, QStringList{u"rename|heat.1995.mkv|Heat (1995).mkv"_s});
    EXPECT_EQ(vlx::test::testFileContent(newPath), "film");
    EXPECT_FALSE(QFileInfo::exists(oldPath));
    // Waited for separately, because the notice being shown does not prove that the list has been
    // read again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().empty(); }, 5000));
    const auto entries = database->run([](DbSession& s) { return selectWhere<TrackRecordEntries>(s); });
    ASSERT_TRUE(entries);
    // One record for one rename, and its target is the new path, so the record points at the file
    // where it now lies.
    ASSERT_EQ(entries->size(), 1U);
    EXPECT_EQ((*entries)[0].targetPath, newPath);
}

// Here localFilePath stays empty and the server's path is itself a real file, so the action is
// offered on the strength of filePath.
TEST_F(MatchCheckerRenameViewTest, AFileGoneSinceTheListWasDrawnIsToldAndNothingIsAsked) {
    guard.setAllowedFolders({dir.path()});
    ASSERT_TRUE(vlx::test::writeTestFile(dir.filePath(u"gone.mkv"_s), "film"));
    ServerMatchIssue issue;
    issue.filePath = dir.filePath(u"gone.mkv"_s);
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.issueType = u"id_mismatch"_s;
    issue.suggestedName = u"Gone (2001).mkv"_s;
    ASSERT_TRUE(saveServerMatchIssue(*database, issue));
    view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return moreAction(issue.id, u"Rename the file"_s) != nullptr; }, 5000));
    // The file goes only after the row already offers the action. That forces the check to happen
    // when the action is triggered, not when the list is drawn.
    ASSERT_TRUE(QFile::remove(dir.filePath(u"gone.mkv"_s)));

    moreAction(issue.id, u"Rename the file"_s)->trigger();

    ASSERT_TRUE(
        QTest::qWaitFor([&] { return noticeShown(u"This file is no longer on this computer"_s); }, 20000));
    // The missing file has to be noticed before the question, and the issue stays open because
    // nothing was fixed.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(view->disagreements()->openIssues().size(), 1U);
}

// "Identify" opens the Fix match dialog on the film row of the issue's file;
// once the film has an id its "missing_local_id" issue leaves the list.
class MatchCheckerIdentifyViewTest : public MatchCheckerDisagreeTest {
protected:
    // Set in the constructor, which gtest runs before SetUp, so the callback is in place for
    // whatever SetUp builds.
    MatchCheckerIdentifyViewTest() {
        fixDialog = [this](QWidget*, FixMatchRequest request, std::function<void()> done) {
            asked.push_back(u"fix|"_s + (request.movie ? request.movie->filePath : u"no film"_s));
            // The dialog's fix: the film is matched.
            LibraryMovie movie = *request.movie;
            // The id is stored before done() is called, so a page that looks at the film again on
            // done() finds it matched.
            movie.tmdbId = 949;
            EXPECT_TRUE(saveLibraryMovie(*database, movie));
            done();
        };
    }
};

// Two issues of the same kind take the two ways out: one has no film in the library and gets a
// notice, the other has one and reaches the dialog.
TEST_F(MatchCheckerIdentifyViewTest, IdentifyFixesTheFilmRowAndClearsItsMissingIdIssue) {
    LibraryMovie movie;
    movie.filePath = u"/media/Heat.mkv"_s;
    movie.fileName = u"Heat.mkv"_s;
    movie.extension = u".mkv"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    ServerMatchIssue issue;
    issue.filePath = u"/srv/films/Heat.mkv"_s;
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.serverTitle = u"Heat"_s;
    issue.localFilePath = movie.filePath;
    issue.issueType = u"missing_local_id"_s;
    ASSERT_TRUE(saveServerMatchIssue(*database, issue));
    ServerMatchIssue unknown = issue;
    // The copy still carries the id of the row just saved. Zero makes the save add a second row
    // and hand back its own id, which the button lookup needs.
    unknown.id = 0;
    unknown.filePath = u"/srv/films/Ronin.mkv"_s;
    // With no local path and a server path that no library row has, there is no film to open the
    // dialog on.
    unknown.localFilePath = std::nullopt;
    ASSERT_TRUE(saveServerMatchIssue(*database, unknown));
    view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s)->click();
    const auto identify = [&](qint64 id) {
        // Buttons removed with deleteLater() stay children of the view until the event loop
        // deletes them. Flushing those deletions first keeps findChild from returning a button of
        // a row that has already been replaced.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChild<QPushButton*>(u"disagreementAction-"_s + QString::number(id));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return identify(unknown.id) && identify(issue.id); }, 5000));
    EXPECT_EQ(identify(issue.id)->text(), u"Identify"_s);

    // Clicked first, while asked is still empty, so that an entry made by this click could not be
    // mistaken for one made by the other.
    identify(unknown.id)->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return noticeShown(u"VLX has not matched this file to your library"_s); }, 20000));
    EXPECT_TRUE(asked.isEmpty());

    identify(issue.id)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().size() == 1; }, 20000));
    // Still a single entry after both clicks, so the dialog was opened for the film row alone.
    EXPECT_EQ(asked, QStringList{u"fix|/media/Heat.mkv"_s});
    EXPECT_EQ(view->disagreements()->openIssues().front().id, unknown.id);
}

}  // namespace
}  // namespace vlx::match_audit::test
