// The Match Checker page's local fixes of a stored issue: "Rename the file"
// through the rename area on a real file, and "Identify" over the library row.

#include "app/ui_kit/basic_controls.h"
#include "tests/yard_ui/match_checker_view_fixture.h"

namespace vlx::match_audit::test {
namespace {

// "Rename the file" of a stored issue, through the rename area, on a real
// file in the test's folder.
class MatchCheckerRenameViewTest : public MatchCheckerDisagreeTest {
protected:
    // Also holds for MatchCheckerAuditCardTest below, which derives from this class and renames a
    // real file too.
    bool renamesFiles() const override { return true; }
};

TEST_F(MatchCheckerRenameViewTest, RenamingTheFileAsksThenRenamesItAndTakesTheIssueOffTheList) {
    const QString folder = dir.filePath(u"media"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Lists the folder as allowed before the rename has to touch a file in it.
    guard.setAllowedFolders({folder});
    const QString oldPath = folder + u"/heat.1995.mkv"_s;
    const QString newPath = folder + u"/Heat (1995).mkv"_s;
    ASSERT_TRUE(vlx::test::writeTestFile(oldPath, "film"));
    ServerMatchIssue issue;
    // The path as the server knows it. The file on this computer is named by localFilePath, and
    // that is the one to be renamed.
    issue.filePath = u"/srv/films/heat.1995.mkv"_s;
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.serverTitle = u"Heat"_s;
    issue.localTitle = u"Heat"_s;
    issue.localFilePath = oldPath;
    issue.issueType = u"id_mismatch"_s;
    issue.suggestedName = u"Heat (1995).mkv"_s;
    // Saving also fills in issue.id, by which the card's actions are looked up below.
    ASSERT_TRUE(saveServerMatchIssue(*database, issue));
    view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s)->click();
    // The list is drawn some time after the mode is chosen, so the action is awaited before it is
    // used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moreAction(issue.id, u"Rename the file"_s) != nullptr; }, 5000));

    moreAction(issue.id, u"Rename the file"_s)->trigger();

    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Renamed to Heat (1995).mkv"_s); }, 20000));
    // Each question is logged as action, old name and new name. One entry means that the user was
    // asked exactly once.
    EXPECT_EQ(asked, QStringList{u"rename|heat.1995.mkv|Heat (1995).mkv"_s});
    // The old content under the new name and nothing left under the old one: the file was moved,
    // not copied or written anew.
    EXPECT_EQ(vlx::test::testFileContent(newPath), "film");
    EXPECT_FALSE(QFileInfo::exists(oldPath));
    // The issue may leave the list after the notice has appeared, hence a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().empty(); }, 5000));
    const auto entries = database->run([](DbSession& s) { return selectWhere<TrackRecordEntries>(s); });
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1U);
    // The track record holds the rename as a single entry that points to the file's new place.
    EXPECT_EQ((*entries)[0].targetPath, newPath);
}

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
    // Removed only after the action has been found, so the card was drawn while the file still
    // existed.
    ASSERT_TRUE(QFile::remove(dir.filePath(u"gone.mkv"_s)));

    moreAction(issue.id, u"Rename the file"_s)->trigger();

    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"This file is no longer on this computer"_s); }, 20000));
    // The missing file is noticed before the question, and the issue stays open because nothing
    // was fixed.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(view->disagreements()->openIssues().size(), 1U);
}

// An audit issue's card: the item's page on its server, watching it here and
// renaming its file, each only where the issue allows it.
class MatchCheckerAuditCardTest : public MatchCheckerRenameViewTest {
protected:
    // Set in the constructor, which googletest runs before SetUp(). The player does nothing, so no
    // video starts.
    MatchCheckerAuditCardTest() {
        player = [](QWidget*, const servers::ServerPlayback&) {};
    }
};

TEST_F(MatchCheckerAuditCardTest, ACardOpensTheItemsServerPageAndRenamesItsFileOffTheList) {
    const QString folder = dir.filePath(u"media"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    guard.setAllowedFolders({folder});
    const QString oldPath = folder + u"/heat.1995.mkv"_s;
    const QString newPath = folder + u"/Heat (1995).mkv"_s;
    ASSERT_TRUE(vlx::test::writeTestFile(oldPath, "film"));
    ServerMatchIssue heat;
    heat.filePath = oldPath;
    heat.serverType = u"plex"_s;
    heat.serverName = u"Den"_s;
    heat.serverTitle = u"Heatwave"_s;
    // The item's id on the server; it returns as the last part of the address that "Watch in Plex"
    // opens.
    heat.serverGuid = u"101"_s;
    heat.localTitle = u"Heat"_s;
    heat.localTmdbId = 949;
    heat.issueType = u"wrong_match"_s;
    heat.suggestedName = u"Heat (1995).mkv"_s;
    // An issue with no server id, no suggested name and no local match, so its card must lack the
    // actions that need them, even though a base address is stored for its server.
    ServerMatchIssue mystery;
    mystery.filePath = u"/srv/films/zzqx.mkv"_s;
    mystery.serverType = u"jellyfin"_s;
    mystery.serverName = u"Attic"_s;
    mystery.issueType = u"no_match_manual"_s;
    ServerAuditCacheSnapshot snapshot;
    snapshot.issues = {heat, mystery};
    snapshot.machineIds.insert(u"Den"_s, u"plex-machine-1"_s);
    snapshot.serverBaseUrls.insert(u"Attic"_s, u"http://127.0.0.1:8096/"_s);
    ASSERT_TRUE(saveAuditSnapshot(*database, snapshot, 2, 0, clock.now()));
    // Loads the saved issues into the checker, so the cards appear without an audit having been
    // run.
    ASSERT_TRUE(checker->restoreAuditSnapshot());
    const QString heatCard = u"matchIssue-heat.1995.mkv"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(heatCard, u"Watch in Plex"_s) != nullptr; }, 5000));
    for (const QString& action : {u"Watch here"_s, u"Recheck"_s, u"Ignore"_s, u"Fix on Plex"_s})
        EXPECT_NE(buttonIn(heatCard, action), nullptr) << action.toStdString();
    for (const QString& absent : {u"Watch here"_s, u"View in Jellyfin"_s, u"Rename the file"_s, u"Fix on Jellyfin"_s})
        EXPECT_EQ(buttonIn(u"matchIssue-zzqx.mkv"_s, absent), nullptr) << absent.toStdString();
    // The button's name is made from the id's source and number, here localTmdbId 949.
    EXPECT_NE(view->findChild<QWidget*>(heatCard)->findChild<QPushButton*>(u"match-id-open-TMDB-949"_s), nullptr);
    // The cards' texts, drawn or not yet.
    QStringList texts;
    for (const QString& card : {heatCard, u"matchIssue-zzqx.mkv"_s})
        for (const QLabel* label : view->findChild<QWidget*>(card)->findChildren<QLabel*>()) texts << label->text();
    for (const QString& shown : {u"Wrong match"_s, u"Needs attention"_s, u"✎ Rename the file to: Heat (1995).mkv"_s,
                                 QString(u"on Plex: "_s + folder), u"on Jellyfin: /srv/films"_s})
        EXPECT_TRUE(texts.contains(shown)) << shown.toStdString();

    // With online mode off the click only shows a notice. The single address expected after the
    // second click also shows that the first opened nothing.
    writeUseOnlineMode(*settings, false);
    buttonIn(heatCard, u"Watch in Plex"_s)->click();
    EXPECT_TRUE(noticeShown(u"Online mode is off"_s));
    EXPECT_TRUE(opened.isEmpty());
    writeUseOnlineMode(*settings, true);
    buttonIn(heatCard, u"Watch in Plex"_s)->click();
    // Put together from the machine id stored for Den and the item's id 101. The slashes inside
    // the key are written as %2F, since the key is one query value.
    EXPECT_EQ(
        opened,
        QStringList{u"https://app.plex.tv/desktop/#!/server/plex-machine-1/details?key=%2Flibrary%2Fmetadata%2F101"_s});

    buttonIn(heatCard, u"Rename the file"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Renamed to Heat (1995).mkv"_s); }, 20000));
    EXPECT_EQ(asked, QStringList{u"rename|heat.1995.mkv|Heat (1995).mkv"_s});
    EXPECT_EQ(vlx::test::testFileContent(newPath), "film");
    // Of the two issues only the renamed one leaves the checker's state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->state().issues.size() == 1U; }, 5000));
    EXPECT_EQ(checker->state().issues.front().filePath, mystery.filePath);
}

TEST_F(MatchCheckerAuditCardTest, WatchHereSaysWhyNothingPlaysAndStandsOutOnTheCard) {
    // An item the Den server no longer lists: the recheck at opening keeps it,
    // and the server has no file to stream for it.
    ServerMatchIssue heat;
    heat.filePath = u"/srv/films/heat.1995.mkv"_s;
    heat.serverType = u"plex"_s;
    heat.serverName = u"Den"_s;
    heat.serverTitle = u"Heatwave"_s;
    heat.serverGuid = u"9901"_s;
    heat.localTitle = u"Heat"_s;
    heat.localTmdbId = 949;
    heat.issueType = u"wrong_match"_s;
    heat.suggestedName = u"Heat (1995).mkv"_s;
    ServerAuditCacheSnapshot snapshot;
    snapshot.issues = {heat};
    ASSERT_TRUE(saveAuditSnapshot(*database, snapshot, 1, 0, clock.now()));
    ASSERT_TRUE(checker->restoreAuditSnapshot());
    std::vector<std::chrono::milliseconds> times;
    // Records each delay and drops the function it is given, so nothing scheduled by the notices
    // runs during the test and their display times can be read afterwards.
    NoticeHost::of(view.get())->setScheduler(
        [&times](std::chrono::milliseconds delay, QObject*, std::function<void()>) { times.push_back(delay); });
    const QString card = u"matchIssue-heat.1995.mkv"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(card, u"Watch here"_s) != nullptr; }, 5000));
    // qobject_cast gives null for any other button class, so these lines tell the emphasised
    // actions, watching and renaming, from the plain "Recheck".
    EXPECT_NE(qobject_cast<PrimaryButton*>(buttonIn(card, u"Watch here"_s)), nullptr);
    EXPECT_NE(qobject_cast<PrimaryButton*>(buttonIn(card, u"Rename the file"_s)), nullptr);
    EXPECT_EQ(qobject_cast<PrimaryButton*>(buttonIn(card, u"Recheck"_s)), nullptr);

    writeUseOnlineMode(*settings, false);
    buttonIn(card, u"Watch here"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Online mode is off"_s); }, 5000));
    // Online mode being off is the user's own setting, so it is told as information; the failed
    // stream below is a warning.
    EXPECT_EQ(noticeSeverity(u"Online mode is off"_s), NoticeSeverity::Info);

    // The same click now gets past the online check and fails at the next step, where the server
    // has no stream to offer.
    writeUseOnlineMode(*settings, true);
    buttonIn(card, u"Watch here"_s)->click();
    const QString noStream = u"VLX could not get a stream from Plex"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(noStream); }, 5000));
    EXPECT_EQ(noticeSeverity(noStream), NoticeSeverity::Warning);
    ASSERT_FALSE(times.empty());
    // The newest delay belongs to the warning, which is to stay for 8000 ms, or 8 seconds.
    EXPECT_EQ(times.back(), std::chrono::milliseconds(8000));
}

// "Identify" opens the Fix match dialog on the film row of the issue's file;
// once the film has an id its "missing_local_id" issue leaves the list.
class MatchCheckerIdentifyViewTest : public MatchCheckerDisagreeTest {
protected:
    MatchCheckerIdentifyViewTest() {
        // Opens no dialog: it logs the film's path, saves the film with an id and reports back.
        fixDialog = [this](QWidget*, FixMatchRequest request, std::function<void()> done) {
            asked.push_back(u"fix|"_s + (request.movie ? request.movie->filePath : u"no film"_s));
            // The dialog's fix: the film is matched.
            LibraryMovie movie = *request.movie;
            movie.tmdbId = 949;
            EXPECT_TRUE(saveLibraryMovie(*database, movie));
            // Called after the save, so whatever the page checks next already finds the film's id.
            done();
        };
    }
};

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
    // The link between the two records: the issue's local path equals the film's path, and through
    // it the film row is found.
    issue.localFilePath = movie.filePath;
    issue.issueType = u"missing_local_id"_s;
    ASSERT_TRUE(saveServerMatchIssue(*database, issue));
    ServerMatchIssue unknown = issue;
    // The copy still carries the first issue's id; with 0 it is stored as an issue of its own.
    unknown.id = 0;
    unknown.filePath = u"/srv/films/Ronin.mkv"_s;
    // Without a local path there is no film for this issue to lead to.
    unknown.localFilePath = std::nullopt;
    ASSERT_TRUE(saveServerMatchIssue(*database, unknown));
    view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s)->click();
    // Widgets waiting for deleteLater() can still be found by name. They are deleted first, so
    // that the lookup gives the button of the current list and not that of a replaced one.
    const auto identify = [&](qint64 id) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChild<QPushButton*>(u"disagreementAction-"_s + QString::number(id));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return identify(unknown.id) && identify(issue.id); }, 5000));
    EXPECT_EQ(identify(issue.id)->text(), u"Identify"_s);

    identify(unknown.id)->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return noticeShown(u"VLX has not matched this file to your library"_s); }, 20000));
    // The notice takes the place of the dialog, so nothing may have been logged.
    EXPECT_TRUE(asked.isEmpty());

    identify(issue.id)->click();
    // Only the fixed film's issue goes; the one without a local file stays, as the last check
    // confirms by its id.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().size() == 1; }, 20000));
    EXPECT_EQ(asked, QStringList{u"fix|/media/Heat.mkv"_s});
    EXPECT_EQ(view->disagreements()->openIssues().front().id, unknown.id);
}

}  // namespace
}  // namespace vlx::match_audit::test
