// The Fix match dialog offscreen over a real library and the local metadata
// service: searching, choosing, applying to exactly the rows it was opened
// for, and runs of several targets.
#include "app/browse/ui/fix_match/fix_match_dialog.h"
#include "app/db/library_database.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/identify/metadata/manual_search.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog_ui/roots_screens_fixture.h"
#include "tests/identify/metadata_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// Opens the dialog on a shown page. Its searches and database work go through the fixture's
// background runner and the results come back through the event loop, so the tests wait with
// qWaitFor instead of checking straight after a click.
class FixMatchDialogTest : public RootsScreenTest {
protected:
    void SetUp() override {
        RootsScreenTest::SetUp();
        // There are two settings stores here. This one belongs to the metadata stack and is the
        // one the search is given, while services() hands the dialog the fixture's own settings. A
        // test has to change the one that the part it means to steer reads.
        metadata.settings.setBool(QStringLiteral("use_tvdb"), true);
        // Error reports handed to this callback are dropped. What the tests see of a failed search
        // is what the dialog itself shows.
        search = std::make_shared<ManualSearch>(*metadata.proxy, metadata.settings, [](const ErrorReport&) {});
        page = new QWidget;
        show(page);
    }

    // Returns a fresh set for each call with the hooks for identification, moving episodes and the
    // Switching Yard left unset. A test that needs one of them sets it on its own copy.
    FixMatchServices services() {
        FixMatchServices s;
        s.database = database;
        s.runInBackground = background.runner();
        s.settings = settings.get();
        s.clock = &clock;
        s.search = search;
        return s;
    }

    // Puts a file in place and saves its row as an unidentified episode. The folder and the show
    // name are separate arguments, so two folders can hold shows stored under one name. The
    // returned episode carries the id by which the tests read the row back.
    LibraryEpisode addEpisode(const QString& folder, const QString& show, int season, int number) {
        LibraryEpisode episode;
        episode.showName = show;
        episode.season = season;
        episode.episode = number;
        // Season and episode are padded to two digits: "Quiet Marsh", 1, 2 gives "Quiet
        // Marsh.S01E02.mkv".
        episode.fileName = QStringLiteral("%1.S%2E%3.mkv")
                               .arg(show)
                               .arg(season, 2, 10, QLatin1Char('0'))
                               .arg(number, 2, 10, QLatin1Char('0'));
        episode.extension = QStringLiteral("mkv");
        episode.filePath = put(QStringLiteral("%1/Season %2/%3").arg(folder).arg(season).arg(episode.fileName));
        episode.matchStatus = QStringLiteral("Unidentified");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        return episode;
    }

    // The dialog that is open now, once it is.
    QDialog* openDialog() {
        // Stays null when no dialog shows up within five seconds, so callers have to check it
        // before they use it.
        QDialog* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QDialog* dialog : page->findChildren<QDialog*>(QStringLiteral("fix-match-dialog"))) {
                    // A closed dialog can still be a child of the page for a while, so hidden ones
                    // are passed over.
                    if (dialog->isVisible()) found = dialog;
                }
                return found != nullptr;
            },
            5000);
        return found;
    }
    template <class T>
    static T* part(QDialog* dialog, const char* name) {
        // Gives null when the dialog has no such control. Some tests rely on that to tell a
        // control that was not made from one that is merely hidden.
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }

    // Reads the row afresh from the database, so it shows what was stored and not what a test
    // holds in memory. An empty result stands for a missing row and for a failed query alike.
    std::optional<LibraryEpisode> episodeRow(qint64 id) {
        auto rows = database->run([id](DbSession& session) { return rowsWithIds<LibraryEpisodes>(session, {id}); });
        if (!rows || rows->empty()) return std::nullopt;
        return rows->front();
    }

    MetadataStack metadata;
    std::shared_ptr<ManualSearch> search;
    QWidget* page = nullptr;
};

TEST_F(FixMatchDialogTest, APastedIdIsFoundChosenAndAppliedToTheGroupItWasOpenedForOnly) {
    const LibraryEpisode first = addEpisode(QStringLiteral("Quiet Marsh"), QStringLiteral("Quiet Marsh"), 1, 1);
    const LibraryEpisode second = addEpisode(QStringLiteral("Quiet Marsh"), QStringLiteral("Quiet Marsh"), 1, 2);
    // Another show stored under the same name in another folder.
    const LibraryEpisode other = addEpisode(QStringLiteral("Elsewhere"), QStringLiteral("Quiet Marsh"), 3, 1);

    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::show;
    inputs.showName = QStringLiteral("Quiet Marsh");
    // The third episode has the same show name but is left out here, so these two rows are the
    // whole target of the fix.
    inputs.showEpisodes = {first, second};
    // The outer optional tells whether the callback has run, the inner one whether the dialog
    // closed with a result. A dialog closed without a fix would set the outer and leave the inner
    // empty.
    std::optional<std::optional<FixResult>> closed;
    // The callback writes to a local variable, so the test has to see the dialog close before that
    // variable goes out of scope.
    openFixMatchDialog(page, services(), inputs, [&](std::optional<FixResult> result) { closed = result; });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(part<QLabel>(dialog, "fix-match-title")->toolTip(), QStringLiteral("Fix match — Quiet Marsh"));
    EXPECT_EQ(part<QLabel>(dialog, "fix-match-has-episodes")->toolTip(), QStringLiteral("2 in 1 season"));

    // The search of the group's name at opening finds nothing.
    auto* message = part<QLabel>(dialog, "fix-match-result-message");
    // Waits for the opening search to end first, so that the candidate seen later can come only
    // from the typed id.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return message->isVisible() && message->text().startsWith(QStringLiteral("No results.")); }, 5000));
    auto* use = part<QPushButton>(dialog, "fix-match-use");
    // With nothing found there is nothing to choose, so the button is off and the hint says what
    // is missing.
    EXPECT_FALSE(use->isEnabled());
    EXPECT_TRUE(part<QLabel>(dialog, "fix-match-pick-hint")->isVisible());

    auto* name = part<QLineEdit>(dialog, "fix-match-name");
    // A text of digits alone is taken as a TheTVDB id. The show it finds has a name unlike the
    // group's, so a search by name could not have given it.
    name->setText(QStringLiteral("81189"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* candidates = part<QListWidget>(dialog, "fix-match-candidates");
    // Nobody clicks the list: a candidate that stands alone is chosen by itself, which is what
    // turns the button on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return candidates->count() == 1 && use->isEnabled(); }, 5000));
    EXPECT_TRUE(candidates->item(0)->text().startsWith(QStringLiteral("Harbour Lights (2004)")));

    use->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 10000));
    ASSERT_TRUE(closed->has_value());
    const FixResult& result = **closed;
    EXPECT_EQ(result.message, QStringLiteral("Now matched to \"Harbour Lights\" — 2 episodes updated. Send them to "
                                             "the Switching Yard if their names should follow."));
    // The paths follow the order of the episodes in the inputs and leave out the third file.
    EXPECT_EQ(result.paths, (QStringList{first.filePath, second.filePath}));
    // A match that changed asks for an identification run. The flags below belong to other ways of
    // ending the dialog and must stay off.
    EXPECT_TRUE(result.reidentify);
    EXPECT_FALSE(result.skipped || result.confirmed || result.queueChanged);
    // Reads both rows back. The show name is now the one the service gave, and the source "user"
    // marks the match as the user's own choice.
    for (const LibraryEpisode& fixed : {first, second}) {
        const auto row = episodeRow(fixed.id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->seriesTvdbId, 81189);
        EXPECT_EQ(row->showName, QStringLiteral("Harbour Lights"));
        EXPECT_EQ(row->matchSource, QStringLiteral("user"));
    }
    // The fix goes by the rows it was given, not by the show name. Applying it to every "Quiet
    // Marsh" would change this row as well.
    const auto untouched = episodeRow(other.id);
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->showName, QStringLiteral("Quiet Marsh"));
    EXPECT_EQ(untouched->seriesTvdbId, std::nullopt);
}

// With no metadata service configured the dialog says so and what it still
// does, nothing is sent, and a pasted link's TheTVDB id matches the show under
// its own name; the fix is in the Track Record.
TEST_F(FixMatchDialogTest, WithoutAServiceALinksIdMatchesTheShowUnderItsOwnName) {
    // Changed before the dialog opens, because the first thing checked is the message it shows at
    // opening.
    metadata.settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), QString());
    const LibraryEpisode first = addEpisode(QStringLiteral("Quiet Marsh"), QStringLiteral("Quiet Marsh"), 1, 1);
    const LibraryEpisode second = addEpisode(QStringLiteral("Quiet Marsh"), QStringLiteral("Quiet Marsh"), 1, 2);
    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::show;
    inputs.showName = QStringLiteral("Quiet Marsh");
    inputs.showEpisodes = {first, second};
    std::optional<std::optional<FixResult>> closed;
    openFixMatchDialog(page, services(), inputs, [&](std::optional<FixResult> result) { closed = result; });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);

    auto* message = part<QLabel>(dialog, "fix-match-result-message");
    // The wait looks at the start of the message alone and the full wording is compared
    // afterwards, so a changed wording shows up as a text difference and not as a timeout. The
    // streamed text tells what was shown if the wait fails.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return message->isVisible() && message->text().startsWith(QStringLiteral("No metadata service")); },
        5000))
        << message->text().toStdString();
    EXPECT_EQ(message->text(),
              QStringLiteral("No metadata service is configured (the hosted metadata service address is not set), so "
                             "VLX cannot search for names or look TheTVDB ids up.\n\nType a TheTVDB id, or paste a "
                             "TheTVDB link that has one, to match by it, answer \"Not a show\", or keep the match "
                             "with \"This match is right\"."));
    EXPECT_TRUE(NoticeHost::of(dialog)->bars().isEmpty()) << "not a failure to try again";

    auto* name = part<QLineEdit>(dialog, "fix-match-name");
    // The id is the number that ends the link, 81189.
    name->setText(QStringLiteral("https://thetvdb.com/dereferrer/series/81189"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* candidates = part<QListWidget>(dialog, "fix-match-candidates");
    auto* use = part<QPushButton>(dialog, "fix-match-use");
    ASSERT_TRUE(QTest::qWaitFor([&] { return candidates->count() == 1 && use->isEnabled(); }, 5000));
    // The id was not looked up, so the candidate can carry only the group's own name together with
    // the number.
    EXPECT_EQ(candidates->item(0)->text(),
              QStringLiteral("Quiet Marsh\nTheTVDB id 81189, not looked up: its name and details stay as they are "
                             "here."));

    use->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 10000));
    ASSERT_TRUE(closed->has_value());
    EXPECT_EQ((*closed)->message, QStringLiteral("Now matched to \"Quiet Marsh\" — 2 episodes updated. Send them to "
                                                 "the Switching Yard if their names should follow."));
    for (const LibraryEpisode& fixed : {first, second}) {
        const auto row = episodeRow(fixed.id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->seriesTvdbId, 81189);
        // The id is stored but the name stays, unlike in the test before, where the service
        // supplied a new name.
        EXPECT_EQ(row->showName, QStringLiteral("Quiet Marsh"));
        EXPECT_EQ(row->matchSource, QStringLiteral("user"));
    }
    const auto entries = database->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
    });
    // One fix makes one entry, although it changed two episode rows.
    ASSERT_TRUE(entries && entries->size() == 1u);
    EXPECT_EQ(entries->front().changeType, QStringLiteral("fix_match"));
    // Checked at the end, so it covers the opening, the pasted link and the fix itself.
    EXPECT_TRUE(metadata.service.requests().empty());
}

TEST_F(FixMatchDialogTest, AFilmSearchesItsTitleAndYearAtOnceAndTheOnlyCandidateIsChosen) {
    LibraryMovie movie;
    movie.fileName = QStringLiteral("Northern.Signal.2011.mkv");
    movie.extension = QStringLiteral("mkv");
    movie.filePath = put(QStringLiteral("films/") + movie.fileName);
    movie.title = QStringLiteral("Northern Signal");
    movie.year = QStringLiteral("2011");
    movie.matchStatus = QStringLiteral("Unmatched");
    ASSERT_TRUE(saveLibraryMovie(*database, movie));
    // Through the runner, as the Movies page opens it: one target, so the
    // notice is the fix's own message, and a changed match asks for the
    // identification run.
    FixMatchRequest request;
    request.kind = FixMatchKind::movie;
    request.movie = movie;
    int identifyRuns = 0;
    QStringList sentToYard;
    FixMatchServices withIdentify = services();
    withIdentify.reidentify = [&] { ++identifyRuns; };
    withIdentify.sendToSwitchingYard = [&](QWidget*, const QStringList& paths) { sentToYard << paths; };
    // Work handed over while `held` waits until it is let go, so the dialog can be seen busy.
    auto held = std::make_shared<std::atomic<bool>>(false);
    // Wraps the fixture's runner: the work is still handed over at once, but on its thread it
    // looks at the flag every five milliseconds before it begins.
    withIdentify.runInBackground = [run = background.runner(), held](std::function<void(std::stop_token)> work) {
        run([work = std::move(work), held](std::stop_token stop) {
            while (held->load()) std::this_thread::sleep_for(5ms);
            work(stop);
        });
    };
    std::optional<std::vector<FixMatchRequest>> remaining;
    // The empty argument is the refresh function, which is optional. The callback gets the
    // requests that were not dealt with, and an empty list means that the run went through them.
    fixGroupsInTurn(page, withIdentify, {request}, {},
                    [&](std::vector<FixMatchRequest> left) { remaining = std::move(left); });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(part<QLineEdit>(dialog, "fix-match-year")->text(), QStringLiteral("2011"));
    auto* use = part<QPushButton>(dialog, "fix-match-use");
    ASSERT_TRUE(QTest::qWaitFor([&] { return use->isEnabled(); }, 5000));
    // No search was started by the test: title and year were searched at opening, and the single
    // candidate was chosen without a click.
    EXPECT_EQ(part<QListWidget>(dialog, "fix-match-candidates")->count(), 1);
    auto* busy = part<QWidget>(dialog, "fix-match-use-busy");
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isVisible());
    // From here until the flag is let go the checks are EXPECTs. An ASSERT that failed would leave
    // the test with the work still waiting on its thread.
    held->store(true);
    use->click();
    // While the fix runs the button is a small ring instead of its words.
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(use->text().isEmpty());
    EXPECT_FALSE(use->isEnabled());
    // Has to come before the wait below, since the fix cannot finish while it is held.
    held->store(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.has_value(); }, 10000));
    EXPECT_TRUE(remaining->empty());
    EXPECT_TRUE(
        waitForNotice(QStringLiteral("Now matched to \"Northern Signal\". Send the file to the Switching "
                                     "Yard if its name should follow.")));
    EXPECT_EQ(identifyRuns, 1);
    // The notice offers to send the file on, so its name can follow.
    auto* send = window->findChild<QPushButton*>(QStringLiteral("fix-result-send-to-yard"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->toolTip(),
              QStringLiteral("Queue these files in the Switching Yard so their names follow the corrected match."));
    send->click();
    EXPECT_EQ(sentToYard, QStringList{movie.filePath});
    const auto rows = database->run([id = movie.id](DbSession& session) { return rowsWithIds<LibraryMovies>(session, {id}); });
    ASSERT_TRUE(rows && rows->size() == 1);
    // The film was saved without a TheTVDB id, so this one can only come from the chosen
    // candidate.
    EXPECT_EQ(rows->front().tvdbId, 5002);
    EXPECT_EQ(rows->front().matchSource, QStringLiteral("user"));
}

TEST_F(FixMatchDialogTest, HomeVideosSwitchedToMovieSearchFilmsAndJoinMovies) {
    LibraryMediaItem item;
    item.fileName = QStringLiteral("Northern Signal.mp4");
    item.extension = QStringLiteral("mp4");
    item.filePath = put(QStringLiteral("clips/") + item.fileName);
    item.mediaType = QStringLiteral("HomeVideo");
    item.title = QStringLiteral("Northern Signal");
    ASSERT_TRUE(saveLibraryMediaItem(*database, item));
    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::homeVideo;
    inputs.homeItems = {item};
    std::optional<std::optional<FixResult>> closed;
    openFixMatchDialog(page, services(), inputs, [&](std::optional<FixResult> result) { closed = result; });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(part<QLabel>(dialog, "fix-match-title")->toolTip(),
              QStringLiteral("This is a TV show or movie — Northern Signal"));
    // Null means that the button was not made at all. A home video has no match yet that the user
    // could confirm.
    EXPECT_EQ(part<QPushButton>(dialog, "fix-match-right"), nullptr);
    // A home video starts on the show side, so the search at opening asks for series.
    ASSERT_TRUE(QTest::qWaitFor([&] { return metadata.service.requestCount("search_series") >= 1; }, 5000));
    auto* message = part<QLabel>(dialog, "fix-match-result-message");
    // The opening search has to end before the side is switched, or its answer could still be on
    // the way when the message is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 5000));

    auto* sides = part<SegmentedChoice>(dialog, "fix-match-sides");
    // Index 1 is the movie side. Switching drops the message of the series search and starts no
    // search by itself, so the Search button is clicked below.
    sides->buttons().at(1)->click();
    EXPECT_TRUE(sides->buttons().at(1)->isChecked());
    EXPECT_EQ(message->text(), QStringLiteral("Search to see candidates."));
    EXPECT_EQ(part<QLabel>(dialog, "fix-match-has-going-to")->toolTip(), QStringLiteral("Movies"));
    part<QPushButton>(dialog, "fix-match-search")->click();
    auto* use = part<QPushButton>(dialog, "fix-match-use");
    // This item has no year, and its title alone gives two films. The film test above sends the
    // year 2011 as well and gets one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return part<QListWidget>(dialog, "fix-match-candidates")->count() == 2; }, 5000));
    EXPECT_GE(metadata.service.requestCount("search_movie"), 1u);
    // With two candidates none is chosen for the user, so the button stays off until a row is
    // picked.
    EXPECT_FALSE(use->isEnabled());
    // Rows count from zero, so this is the second candidate. Choosing it turns the button on at
    // once, with no wait.
    part<QListWidget>(dialog, "fix-match-candidates")->setCurrentRow(1);
    ASSERT_TRUE(use->isEnabled());
    use->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 10000));
    ASSERT_TRUE(closed->has_value());
    EXPECT_EQ((*closed)->message, QStringLiteral("Moved 1 file to Movies as \"Northern Signal\". Send them to the "
                                                 "Switching Yard if their names should follow."));
    // The moved file is now a row among the films and carries the id of the candidate that was
    // picked.
    EXPECT_EQ(count("SELECT count(*) FROM library_movies WHERE tvdb_id = 5002"), 1);
}

TEST_F(FixMatchDialogTest, AnAnswerOfAnOverriddenSearchNeverReachesTheList) {
    const LibraryEpisode episode = addEpisode(QStringLiteral("Quiet Marsh"), QStringLiteral("Quiet Marsh"), 1, 1);
    // The search at opening answers late, with a show nobody asks for any more.
    FakeMetadataService::Reply late;
    late.body = R"({"ok": true, "results": [{"tvdb_id": 777, "name": "Old Answer", "year": "1990"}]})";
    // Long enough for the typed search below to be sent and answered while this reply is still
    // held back.
    late.delay = 1500ms;
    // Queued before the dialog opens, because the opening search is the request that has to take
    // it.
    metadata.service.queueReply(late, "search_series");

    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::show;
    inputs.showName = QStringLiteral("Quiet Marsh");
    inputs.showEpisodes = {episode};
    // An empty callback is allowed, also when the dialog is rejected at the end.
    openFixMatchDialog(page, services(), inputs, {});
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Makes sure that the opening search has reached the service before another one replaces it.
    // Otherwise there would be no late answer to test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return metadata.service.requestCount("search_series") == 1; }, 5000));
    auto* name = part<QLineEdit>(dialog, "fix-match-name");
    name->setText(QStringLiteral("81190"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* candidates = part<QListWidget>(dialog, "fix-match-candidates");
    ASSERT_TRUE(QTest::qWaitFor([&] { return candidates->count() == 1; }, 5000));
    // The searches run on the background threads, busy until the late answer
    // has come back and been handed on.
    ASSERT_TRUE(background.waitForDone() && flushDeferredWork());
    // The late answer also holds one show, so the count alone would not reveal it. The title
    // checked next does.
    ASSERT_EQ(candidates->count(), 1);
    EXPECT_TRUE(candidates->item(0)->text().startsWith(QStringLiteral("Harbour Lights (2019)")));
    EXPECT_TRUE(part<QPushButton>(dialog, "fix-match-use")->isEnabled());
    dialog->reject();
}

// A search the hosted service refuses says why under the empty list and
// raises its error notice over the dialog, with the incident the user can
// copy for support but not the same words again, until a later search gets
// through.
TEST_F(FixMatchDialogTest, ASearchTheServiceRefusesShowsItsErrorNoticeWithTheIncident) {
    const LibraryEpisode episode = addEpisode(QStringLiteral("Quiet Marsh"), QStringLiteral("Quiet Marsh"), 1, 1);
    FakeMetadataService::Reply refused;
    refused.status = 400;
    // The error code picks the words that the user sees, while the incident is passed on as it
    // came.
    refused.body = R"({"ok": false, "error": "clock_skew", "incident": "INC-4471", "retryable": false})";
    metadata.service.queueReply(refused, "search_series");

    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::show;
    inputs.showName = QStringLiteral("Quiet Marsh");
    inputs.showEpisodes = {episode};
    openFixMatchDialog(page, services(), inputs, {});
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog has a notice host of its own, so the notice is looked for there and not on the
    // window behind it.
    NoticeHost* host = NoticeHost::of(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->bars().isEmpty(); }, 5000));
    ASSERT_EQ(host->bars().size(), 1);
    NoticeBar* bar = host->bars().front();
    EXPECT_EQ(bar->title(), QStringLiteral("Check your date and time"));
    EXPECT_EQ(bar->severity(), NoticeSeverity::Warning);
    // The explanation stands under the list, so the notice body below holds the incident alone and
    // does not repeat it.
    EXPECT_EQ(part<QLabel>(dialog, "fix-match-result-message")->text(),
              QStringLiteral("Your computer's clock looks wrong, so the request was refused. Fix the date and time, "
                             "then try again."));
    auto* body = bar->findChild<QLabel*>(QStringLiteral("vlxBackendErrorBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), QStringLiteral("Incident: INC-4471"));
    auto* copy = bar->findChild<QPushButton*>(QStringLiteral("vlxBackendErrorCopy"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    // The copied text is worded differently from the label: it has no colon and a small first
    // letter.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("incident INC-4471"));

    // A search the service answers takes the refusal's notice away and
    // raises none of its own.
    auto* name = part<QLineEdit>(dialog, "fix-match-name");
    // One refusal was queued and the opening search used it up, so this search gets an ordinary
    // answer.
    name->setText(QStringLiteral("81189"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* candidates = part<QListWidget>(dialog, "fix-match-candidates");
    ASSERT_TRUE(QTest::qWaitFor([&] { return candidates->count() == 1; }, 5000));
    // Waited for on its own, so the test does not depend on the list filling and the notice going
    // away in the same step.
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->bars().isEmpty(); }, 5000));
    dialog->reject();
}

TEST_F(FixMatchDialogTest, AnEpisodeTakesTheNumbersTypedWithoutAnySearch) {
    const LibraryEpisode episode = addEpisode(QStringLiteral("Quiet Marsh"), QStringLiteral("Quiet Marsh"), 1, 4);
    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::episode;
    inputs.episodeRow = episode;
    std::optional<std::optional<FixResult>> closed;
    openFixMatchDialog(page, services(), inputs, [&](std::optional<FixResult> result) { closed = result; });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* season = part<QSpinBox>(dialog, "fix-match-season");
    auto* number = part<QSpinBox>(dialog, "fix-match-episode");
    auto* use = part<QPushButton>(dialog, "fix-match-episode-use");
    auto* hint = part<QLabel>(dialog, "fix-match-episode-hint");
    // The boxes start with the numbers the row has now, which are valid, so the button is on and
    // the hint hidden from the start.
    EXPECT_EQ(season->value(), 1);
    EXPECT_EQ(number->value(), 4);
    EXPECT_TRUE(use->isEnabled());
    EXPECT_FALSE(hint->isVisible());

    // The user empties the Season box.
    season->setFocus();
    // Done with keys because setValue() always leaves a number in a spin box and could not produce
    // the empty state.
    QTest::keyClick(season, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(season, Qt::Key_Backspace);
    EXPECT_FALSE(use->isEnabled());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("Enter a season and episode number"));

    // Setting values fills the emptied box again, and the button comes back without any further
    // step.
    season->setValue(2);
    number->setValue(3);
    ASSERT_TRUE(use->isEnabled());
    use->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 10000));
    ASSERT_TRUE(closed->has_value());
    // Season 2 and episode 3 are shown with two digits each, as S02E03.
    EXPECT_EQ((*closed)->message,
              QStringLiteral("Now S02E03. Send the file to the Switching Yard if its name should follow."));
    const auto row = episodeRow(episode.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->season, 2);
    EXPECT_EQ(row->episode, 3);
    // Covers the whole test: neither opening the dialog nor applying the numbers asked the service
    // for anything.
    EXPECT_EQ(metadata.service.requests().size(), 0u);
}

TEST_F(FixMatchDialogTest, NotAShowMovesEachEpisodeToThePickedShowAndARefusalKeepsTheDialogOpen) {
    // Online mode is off in the settings the dialog reads, so no search at opening mixes with what
    // is tested here.
    settings->setBool(QStringLiteral("use_online_mode"), false);
    LibraryEpisode target = addEpisode(QStringLiteral("Harbour Lights"), QStringLiteral("Harbour Lights"), 1, 1);
    // The id is added to the episode already saved, and saving again stores it. The move requests
    // checked below must carry this id.
    target.seriesTvdbId = 81189;
    ASSERT_TRUE(saveLibraryEpisode(*database, target));
    const LibraryEpisode first = addEpisode(QStringLiteral("Season 2"), QStringLiteral("Season 2"), 2, 1);
    const LibraryEpisode second = addEpisode(QStringLiteral("Season 2"), QStringLiteral("Season 2"), 2, 2);
    std::vector<EpisodeMoveToShow> moves;
    FixMatchServices withMoves = services();
    // The first try is refused for both files; on the second both move, but
    // the second's row could not follow.
    withMoves.moveEpisodeToShow = [&](const EpisodeMoveToShow& move) {
        moves.push_back(move);
        // The size is read after the push, so calls 1 and 2 are the first click on Apply, one for
        // each file, and calls 3 and 4 are the second click.
        if (moves.size() <= 2) {
            return EpisodeMoveAnswer{false, QStringLiteral("A file with that name already exists in the target show.")};
        }
        // Call 3 succeeds with no message. Call 4 also counts as moved but brings a message and a
        // false last field, which the final text reports as a move that is missing from the Track
        // Record.
        return EpisodeMoveAnswer{
            true, moves.size() == 4 ? QStringLiteral("Could not apply the change: disk full") : QString(),
            moves.size() != 4};
    };
    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::show;
    inputs.showName = QStringLiteral("Season 2");
    inputs.showEpisodes = {first, second};
    // Opens the dialog on the "Not a show" answers instead of the search.
    inputs.startOnNotAShow = true;
    std::optional<std::optional<FixResult>> closed;
    openFixMatchDialog(page, withMoves, inputs, [&](std::optional<FixResult> result) { closed = result; });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* apply = part<QPushButton>(dialog, "fix-match-answer-apply");
    EXPECT_EQ(apply->text(), QStringLiteral("Move 2 files to that show"));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(part<QLabel>(dialog, "fix-match-answer-note")->text(), QStringLiteral("Pick a show first"));
    // Here the button exists but is hidden, so it can be asked for its visibility. For a home
    // video it is not made at all.
    EXPECT_FALSE(part<QPushButton>(dialog, "fix-match-right")->isVisible());

    // The library's shows arrive from the database; the group's own name is not offered.
    auto* picker = part<QComboBox>(dialog, "fix-match-other-show");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Looked up again on each pass, so the wait does not hang on a picker the dialog may
            // have replaced when the shows arrived.
            picker = part<QComboBox>(dialog, "fix-match-other-show");
            return picker != nullptr && picker->count() == 1;
        },
        5000));
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Harbour Lights"));
    picker->setCurrentIndex(0);
    // QComboBox emits activated() when the user picks an entry and not when the index is set by
    // code, so the test emits it itself.
    Q_EMIT picker->activated(0);
    ASSERT_TRUE(apply->isEnabled());
    apply->click();

    auto* error = part<QLabel>(dialog, "fix-match-error");
    ASSERT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, 5000));
    // Both refusals are listed, one line for each file, with the file name in front so the user
    // can tell them apart.
    EXPECT_EQ(error->text(), QStringLiteral("Could not apply the change: %1: A file with that name already exists in "
                                            "the target show.\n%2: A file with that name already exists in the target "
                                            "show.")
                                 .arg(first.fileName, second.fileName));
    // A refusal leaves the dialog open with its button on, so the same answer can be tried again.
    EXPECT_FALSE(closed.has_value());
    EXPECT_TRUE(apply->isEnabled());
    // Two calls show that the refusal of the first file did not keep the second from being tried.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].episodeId, first.id);
    EXPECT_EQ(moves[1].episodeId, second.id);
    EXPECT_EQ(moves[0].showName, QStringLiteral("Harbour Lights"));
    // The target show is pointed out by the path of one of its files as well as by its name and
    // id.
    EXPECT_EQ(moves[0].showFilePath, target.filePath);
    EXPECT_EQ(moves[0].tvdbId, 81189);

    // Neither file moved on the first try, so both are sent again, as calls 3 and 4.
    apply->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 5000));
    ASSERT_TRUE(closed->has_value());
    // Both files count as moved, "2 of 2", yet the result is a warning, because the second move
    // came back with a message and cannot be undone from the app.
    EXPECT_TRUE((*closed)->warning);
    EXPECT_EQ((*closed)->message,
              QStringLiteral("Moved 2 of 2 files to \"Harbour Lights\" (undo in Track Record). Could not apply the "
                             "change: disk full 1 of the moves could not be saved to Track Record, so it cannot be "
                             "undone from inside the app."));
}

TEST_F(FixMatchDialogTest, ASingleEpisodeThatIsAFilmMovesToMovies) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    const LibraryEpisode episode =
        addEpisode(QStringLiteral("Northern Signal (1979)"), QStringLiteral("Northern Signal"), 1, 1);
    FixMatchInputs inputs;
    inputs.kind = FixMatchKind::show;
    inputs.showName = QStringLiteral("Northern Signal");
    inputs.showEpisodes = {episode};
    inputs.startOnNotAShow = true;
    std::optional<std::optional<FixResult>> closed;
    openFixMatchDialog(page, services(), inputs, [&](std::optional<FixResult> result) { closed = result; });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* movie = part<QRadioButton>(dialog, "fix-match-answer-2");
    // The group holds a single episode, and for that the movie answer is open.
    ASSERT_TRUE(movie->isEnabled());
    EXPECT_EQ(movie->text(), QStringLiteral("This is a movie"));
    movie->click();
    auto* apply = part<QPushButton>(dialog, "fix-match-answer-apply");
    EXPECT_EQ(apply->text(), QStringLiteral("Treat this file as a movie"));
    apply->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.has_value(); }, 10000));
    ASSERT_TRUE(closed->has_value());
    // The file changes tables: its episode row is gone, and one film row now has the same path.
    EXPECT_FALSE(episodeRow(episode.id).has_value());
    EXPECT_EQ(count("SELECT count(*) FROM library_movies WHERE file_path = '" + episode.filePath.toUtf8() + "'"), 1);
}

TEST_F(FixMatchDialogTest, AGroupSentBackToTheSwitchingYardLeavesTheLibraryAndTheNoticeOpensTheYard) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    const LibraryEpisode episode = addEpisode(QStringLiteral("Disc 1"), QStringLiteral("Disc 1"), 1, 1);
    FixMatchRequest request;
    request.kind = FixMatchKind::show;
    request.showName = QStringLiteral("Disc 1");
    request.showEpisodes = {episode};
    // The run passes this on to the dialog, which opens on the answers, so the test can click one
    // straight away.
    request.notAShow = true;
    int yardOpened = 0;
    FixMatchServices withYard = services();
    withYard.openSwitchingYard = [&] { ++yardOpened; };
    std::optional<std::vector<FixMatchRequest>> remaining;
    fixGroupsInTurn(page, withYard, {request}, {},
                    [&](std::vector<FixMatchRequest> left) { remaining = std::move(left); });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The middle one of the tested answers: 1 sends the files back to the Switching Yard, 2 treats
    // the file as a movie.
    part<QRadioButton>(dialog, "fix-match-answer-1")->click();
    auto* apply = part<QPushButton>(dialog, "fix-match-answer-apply");
    EXPECT_EQ(apply->text(), QStringLiteral("Send 1 file to the Switching Yard"));
    apply->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.has_value(); }, 10000));
    EXPECT_TRUE(waitForNotice(QStringLiteral("Sent 1 file to the Switching Yard to re-identify.")));
    EXPECT_FALSE(episodeRow(episode.id).has_value());
    // The file is out of the library but not lost: it waits as a pending item to be identified
    // again.
    EXPECT_EQ(count("SELECT count(*) FROM media_items WHERE status = 'Pending'"), 1);
    // The button sits in the notice on the window. It calls the hook given in the services, which
    // is why the test sets one.
    auto* open = window->findChild<QPushButton*>(QStringLiteral("fix-result-open-yard"));
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(yardOpened, 1);
}

TEST_F(FixMatchDialogTest, ARunConfirmsSkipsAndCountsWhatWentAndLeavesTheRestSelected) {
    settings->setBool(QStringLiteral("use_online_mode"), false);  // no searches at opening
    const LibraryEpisode a = addEpisode(QStringLiteral("Alpha"), QStringLiteral("Alpha"), 1, 1);
    const LibraryEpisode b = addEpisode(QStringLiteral("Beta"), QStringLiteral("Beta"), 1, 1);
    const LibraryEpisode c = addEpisode(QStringLiteral("Gamma"), QStringLiteral("Gamma"), 1, 1);
    std::vector<FixMatchRequest> requests;
    for (const LibraryEpisode& episode : {a, b, c}) {
        FixMatchRequest request;
        request.kind = FixMatchKind::show;
        request.showName = *episode.showName;
        request.showEpisodes = {episode};
        requests.push_back(request);
    }
    // Beta left the library before its turn.
    const RefreshFixRequest refresh = [](const FixMatchRequest& request) -> std::optional<FixMatchRequest> {
        if (request.showName == u"Beta") return std::nullopt;
        return request;
    };
    std::optional<std::vector<FixMatchRequest>> remaining;
    fixGroupsInTurn(page, services(), requests, refresh,
                    [&](std::vector<FixMatchRequest> left) { remaining = std::move(left); });

    QDialog* first = openDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(part<QLabel>(first, "fix-match-title")->toolTip(), QStringLiteral("Fix match — 1 of 3 · Alpha"));
    EXPECT_EQ(part<QPushButton>(first, "fix-match-skip")->toolTip(),
              QStringLiteral("Leave this one as it is and go to the next."));
    // In a run, Skip stands in for Cancel, so Cancel is not made.
    EXPECT_EQ(part<QPushButton>(first, "fix-match-cancel"), nullptr);
    EXPECT_TRUE(part<QWidget>(first, "fix-match-offline")->isVisible());
    // Confirms the match as it is, which ends the first turn and lets the run go on.
    part<QPushButton>(first, "fix-match-right")->click();

    QDialog* last = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            last = openDialog();
            // The first dialog may still be found while it closes, so the wait goes on until a
            // different one is open.
            return last != nullptr && last != first;
        },
        10000));
    // Gamma is third although it is the second dialog shown: Beta keeps its number in the count.
    EXPECT_EQ(part<QLabel>(last, "fix-match-title")->toolTip(), QStringLiteral("Fix match — 3 of 3 · Gamma"));
    QPushButton* skip = part<QPushButton>(last, "fix-match-skip");
    // The tooltip differs from the first dialog's, because nothing follows the last target.
    EXPECT_EQ(skip->toolTip(), QStringLiteral("Leave this one as it is and finish."));
    skip->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.has_value(); }, 5000));
    // What was skipped comes back. Alpha was confirmed and Beta is gone, so neither is left to do.
    ASSERT_EQ(remaining->size(), 1u);
    EXPECT_EQ(remaining->front().showName, QStringLiteral("Gamma"));
    // The numbers account for the three requests: 0 fixed, 1 confirmed, 1 skipped and 1 gone.
    ASSERT_TRUE(
        waitForNotice(QStringLiteral("Fixed 0, marked 1 as correct, skipped 1. 1 was no longer in the library.")));
    EXPECT_TRUE(notices().back().text.contains(QStringLiteral("What you skipped stays selected for another pass.")));
    const auto confirmed = episodeRow(a.id);
    ASSERT_TRUE(confirmed);
    // Confirming changes no show data that is checked here, but it marks the match as the user's
    // own.
    EXPECT_EQ(confirmed->matchSource, QStringLiteral("user"));
    // Skipping writes nothing, so Gamma still has no match source.
    EXPECT_EQ(episodeRow(c.id)->matchSource, std::nullopt);
}

TEST_F(FixMatchDialogTest, StoppingARunReturnsTheTargetAndEveryLaterOneAndNothingElseHappens) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    std::vector<FixMatchRequest> requests;
    for (const QString& show : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
        FixMatchRequest request;
        request.kind = FixMatchKind::show;
        request.showName = show;
        request.showEpisodes = {addEpisode(show, show, 1, 1)};
        requests.push_back(request);
    }
    std::optional<std::vector<FixMatchRequest>> remaining;
    fixGroupsInTurn(page, services(), requests, {},
                    [&](std::vector<FixMatchRequest> left) { remaining = std::move(left); });
    QDialog* first = openDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(part<QPushButton>(first, "fix-match-stop")->toolTip(),
              QStringLiteral("End here. What you have already fixed stays fixed."));
    // Stops at the first of two targets, before anything was fixed.
    part<QPushButton>(first, "fix-match-stop")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.has_value(); }, 5000));
    // The target that was open counts as not done, so it comes back together with the one after
    // it.
    EXPECT_EQ(remaining->size(), 2u);
    // A run in which nothing happened has nothing to report. The next test stops too, but there
    // one film was gone, and that is worth a notice.
    EXPECT_TRUE(notices().empty());
}

TEST_F(FixMatchDialogTest, AFilmThatLeftTheLibraryBeforeItsTurnIsCountedGone) {
    settings->setBool(QStringLiteral("use_online_mode"), false);
    std::vector<FixMatchRequest> requests;
    for (const QString& name : {QStringLiteral("Gone"), QStringLiteral("Still Here")}) {
        LibraryMovie movie;
        movie.fileName = name + QStringLiteral(".mkv");
        movie.extension = QStringLiteral("mkv");
        movie.filePath = put(QStringLiteral("films/") + movie.fileName);
        movie.title = name;
        ASSERT_TRUE(saveLibraryMovie(*database, movie));
        FixMatchRequest request;
        request.kind = FixMatchKind::movie;
        request.movie = movie;
        requests.push_back(request);
    }
    // Deleted after the requests were built, so the run still holds a copy of a film that the
    // library no longer has.
    ASSERT_TRUE(database->run([id = requests[0].movie->id](DbSession& session) {
        return session.execute("DELETE FROM library_movies WHERE id = ?", {id});
    }));
    // The film still there is shown as the library has it now.
    const qint64 hereId = requests[1].movie->id;
    ASSERT_TRUE(database->run([hereId](DbSession& session) {
        return session.execute("UPDATE library_movies SET title = 'Still Here (renamed)' WHERE id = ?", {hereId});
    }));
    std::optional<std::vector<FixMatchRequest>> remaining;
    // With no refresh function given, the run looks the films up in the library itself. That is
    // how it notices the deleted one and shows the new title of the other.
    fixGroupsInTurn(page, services(), requests, {},
                    [&](std::vector<FixMatchRequest> left) { remaining = std::move(left); });
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The missing film is passed over without a dialog but keeps its place, so the first dialog
    // seen is already 2 of 2.
    EXPECT_EQ(part<QLabel>(dialog, "fix-match-title")->toolTip(),
              QStringLiteral("Fix match — 2 of 2 · Still Here (renamed)"));
    part<QPushButton>(dialog, "fix-match-stop")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.has_value(); }, 5000));
    // Only the film whose dialog was stopped comes back. The one that is gone is not offered
    // again.
    ASSERT_EQ(remaining->size(), 1u);
    EXPECT_EQ(remaining->front().movie->id, hereId);
    // Both requests are accounted for: one still to go and one no longer in the library.
    EXPECT_TRUE(waitForNotice(QStringLiteral("Fixed 0. Stopped with 1 still to go. 1 was no longer in the library.")));
}

}  // namespace
}  // namespace vlx::test
