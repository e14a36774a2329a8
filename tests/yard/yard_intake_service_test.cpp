/*
 * Checks the Switching Yard intake the way the screens drive it: paths go in, files are walked in
 * the background, and the outcome comes back through hooks, notices and a callback. `SetUp` wires
 * each hook to append a line to `events`, so a test can compare both what was called and in which
 * order. The tests wait with `qWaitFor`, which keeps the Qt event loop running until the answer
 * has arrived. They cover adding by path, where the guard decides what may be read, and the sends
 * from the library, the review list, a single file and the naming issues.
 */
#include "app/catalog/scan/path_access_guard.h"
#include "app/yard/actions/yard_action_texts.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "tests/support/fixtures.h"
#include "tests/yard/yard_intake_fixture.h"

#include <QTest>

namespace vlx::test {
namespace {

// The intake as the Yard's screens use it, with every hook written down in
// the order it was called.
class IntakeServiceTest : public YardIntakeTest {
protected:
    // Only the "allowed" folder may be read by path; tests put files elsewhere to see them
    // refused. The hooks are filled in before the intake is built, because it is given them at
    // that point.
    void SetUp() override {
        guard.setAllowedFolders({at(QStringLiteral("allowed"))});
        SwitchingYardIntakeHooks hooks;
        // The flag is written as a number, so the log reads "busy 1" and "busy 0".
        hooks.setBusy = [this](bool busy) { events << QStringLiteral("busy %1").arg(busy); };
        hooks.addingStarted = [this](const QStringList& paths) { events << QStringLiteral("adding ") + names(paths); };
        hooks.folderAdded = [this](const QString& path, int found) {
            events << QStringLiteral("found %1 in %2").arg(found).arg(names({path}));
        };
        hooks.addingEnded = [this](const QStringList& paths) { events << QStringLiteral("ended ") + names(paths); };
        hooks.setIncomingCount = [this](int count) { events << QStringLiteral("incoming %1").arg(count); };
        hooks.setBatchTotal = [this](int total) { events << QStringLiteral("batch %1").arg(total); };
        hooks.intakeSummary = [this](const IntakeCounters& counters) {
            events << QStringLiteral("summary ") + intakeSummaryText(counters);
        };
        hooks.resetListFilter = [this] { events << QStringLiteral("filter reset"); };
        hooks.startEnrichment = [this] { events << QStringLiteral("enrich"); };
        hooks.markAccepted = [this](const QStringList& paths) { events << QStringLiteral("accepted ") + names(paths); };
        intake = std::make_unique<SwitchingYardIntake>(database, threads.runner(), hooks, guard);
    }

    // Paths are written relative to the temporary folder, whose name differs from run to run, so
    // the expected events can be plain text.
    QString names(const QStringList& paths) const {
        QStringList relative;
        for (const QString& path : paths) relative << QDir(dir.path()).relativeFilePath(path);
        return relative.join(QLatin1Char(','));
    }

    // Runs one adding to its end and returns how many items came in, or -1 when it failed or gave
    // no answer within 10 s. The callback writes to a local variable, so the wait has to come
    // before the return.
    int processed(const QStringList& paths) {
        std::optional<Result<IntakeAdded>> result;
        intake->processPaths(paths, [&](const Result<IntakeAdded>& added) { result = added; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        EXPECT_TRUE(result && result->has_value());
        // The first two conditions keep the check from reading an absent result; those cases are
        // already reported by the line above.
        EXPECT_TRUE(!result || !*result || !(*result)->stopped);
        return result && *result ? (*result)->added : -1;
    }

    IntakeScreenCalls screen() {
        IntakeScreenCalls calls;
        // The flag is read when the intake asks, not when the calls are built, so a test can close
        // the screen at any moment by changing `screenShown`.
        calls.shown = [this] { return screenShown; };
        calls.showNotice = [this](const IntakeNotice& notice) { notices.push_back(notice); };
        calls.openYard = [this] { events << QStringLiteral("open yard"); };
        return calls;
    }

    // The intake is built from the guard and the threads, so both are declared before it and are
    // destroyed after it.
    PathAccessGuard guard;
    BackgroundThreads threads;
    std::unique_ptr<SwitchingYardIntake> intake;
    QStringList events;
    std::vector<IntakeNotice> notices;
    bool screenShown = true;
};

TEST_F(IntakeServiceTest, RefusedPathsAreOnlyLoggedAndAllowedOnesAreWalked) {
    put(QStringLiteral("allowed/Drop/a.S01E01.mkv"), "a");
    put(QStringLiteral("allowed/Drop/b.S01E02.mkv"), "b");
    const QString outside = put(QStringLiteral("outside/c.S01E03.mkv"), "c");
    LogCapture log;

    // `at` resolves the "..", so the intake receives the same outside path twice. The logged count
    // of 2 shows that refused paths are counted as given, repeats included.
    EXPECT_EQ(processed({outside, at(QStringLiteral("allowed/../outside/c.S01E03.mkv"))}), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("processPaths: blocked 2 path(s) outside sandbox")));
    // With no path left after the guard, the busy flag still goes up and down, but no adding is
    // announced and neither summary nor enrichment follows.
    EXPECT_EQ(events, (QStringList{QStringLiteral("busy 1"), QStringLiteral("busy 0")}));

    events.clear();
    // Three paths with three outcomes: a folder with two files, a refused path, and an allowed
    // path where nothing exists. The refused one does not appear in the events at all, while the
    // missing one is announced and reports 0 found.
    EXPECT_EQ(processed({at(QStringLiteral("allowed/Drop")), outside, at(QStringLiteral("allowed/none.txt"))}), 2);
    // The busy flag is cleared before the summary and the enrichment. The summary text is empty
    // because the added files alone leave nothing to tell.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("busy 1"), QStringLiteral("adding allowed/Drop,allowed/none.txt"),
                           QStringLiteral("found 2 in allowed/Drop"), QStringLiteral("found 0 in allowed/none.txt"),
                           QStringLiteral("ended allowed/Drop,allowed/none.txt"), QStringLiteral("busy 0"),
                           QStringLiteral("summary "), QStringLiteral("enrich")}));
    EXPECT_EQ(allItems().size(), 2u);

    events.clear();
    // The same folder again adds nothing: both files are counted as already present, and
    // enrichment is not started without new items.
    EXPECT_EQ(processed({at(QStringLiteral("allowed/Drop"))}), 0);
    EXPECT_TRUE(events.contains(QStringLiteral("summary 2 were already in the Switching Yard.")));
    EXPECT_FALSE(events.contains(QStringLiteral("enrich")));
}

TEST_F(IntakeServiceTest, FailedWalkEndsTheIntakeAndReachesTheCaller) {
    put(QStringLiteral("allowed/Drop/a.S01E01.mkv"), "a");
    IntakeWalkOptions options;
    // Replaces the step that takes each file, so the walk fails on the first one it reaches. The
    // exception must not escape the background work; its text becomes the error of the result.
    options.entry = [](const QString&, bool, IntakeState&) { throw std::runtime_error("The drive went away"); };
    intake->setWalkOptions(options);
    std::optional<Result<IntakeAdded>> result;
    intake->processPaths({at(QStringLiteral("allowed/Drop"))},
                         [&](const Result<IntakeAdded>& added) { result = added; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error(), QStringLiteral("The drive went away"));
    // The adding and the busy flag are closed in spite of the failure, so a screen is not left
    // waiting. No folder total, summary or enrichment is reported.
    EXPECT_EQ(events, (QStringList{QStringLiteral("busy 1"), QStringLiteral("adding allowed/Drop"),
                                   QStringLiteral("ended allowed/Drop"), QStringLiteral("busy 0")}));
    EXPECT_TRUE(allItems().empty());
}

TEST_F(IntakeServiceTest, LinkToAFolderOutsideIsRefusedAndAGuardWithoutFoldersAllowsNothing) {
    put(QStringLiteral("outside/Secret/x.S01E01.mkv"), "x");
    QDir().mkpath(at(QStringLiteral("allowed")));
    // By its text this path lies inside the allowed folder. It is refused because of where the
    // link leads, so comparing path prefixes alone would not be enough.
    ASSERT_TRUE(QFile::link(at(QStringLiteral("outside/Secret")), at(QStringLiteral("allowed/Link"))));
    EXPECT_EQ(processed({at(QStringLiteral("allowed/Link"))}), 0);

    // No folders set means nothing is allowed, not that everything is.
    PathAccessGuard empty;
    EXPECT_TRUE(allowedIntakePaths({at(QStringLiteral("allowed"))}, empty).isEmpty());
    EXPECT_EQ(allItems().size(), 0u);
}

// A folder outside the allowed ones is left out with the reason and the way
// to allow it, so the user is not left with a bare "Left out 1".
TEST_F(IntakeServiceTest, AFolderOutsideIsLeftOutWithTheReasonAndHowToAllowIt) {
    put(QStringLiteral("outside/Downloads/x.S01E01.mkv"), "x");
    const QString downloads = at(QStringLiteral("outside/Downloads"));
    // The result is kept here and not fetched through `processed`, which returns just the count,
    // because the refusal text is needed too.
    std::optional<Result<IntakeAdded>> result;
    intake->processPaths({downloads}, [&](const Result<IntakeAdded>& added) { result = added; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->added, 0);
    ASSERT_TRUE((*result)->refusal.has_value());
    EXPECT_TRUE((*result)->refusal->contains(downloads)) << (*result)->refusal->toStdString();
    EXPECT_TRUE((*result)->refusal->contains(QStringLiteral("Add it as a library root")))
        << (*result)->refusal->toStdString();
    const DropNotice notice = droppedPathsNotice(1, 0, *(*result)->refusal);
    EXPECT_EQ(notice.text, QStringLiteral("Added 0. Left out: ") + *(*result)->refusal);
}

TEST_F(IntakeServiceTest, LibrarySendOpensTheYardAndWarnsOnlyAboutWhatItLeftOut) {
    // These files lie outside "allowed" and are still added without a warning: files sent from the
    // library are not held to the folders of the guard.
    const QString a = put(QStringLiteral("lib/a.S01E01.mkv"), "a");
    const QString b = put(QStringLiteral("lib/b.S01E02.mkv"), "b");
    intake->sendFilesToSwitchingYard({a, b}, screen());
    // The wait ends on "incoming 0", but the batch total and the enrichment that follow it are
    // expected too, so they have to arrive before the wait looks again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("incoming 0")); }, 10000));
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("open yard"), QStringLiteral("filter reset"), QStringLiteral("incoming 2"),
                           QStringLiteral("incoming 0"), QStringLiteral("batch 2"), QStringLiteral("enrich")}));
    EXPECT_TRUE(notices.empty());

    events.clear();
    // Sending `a` once more adds nothing, which turns the silence of the first send into a warning
    // that says why.
    intake->sendFilesToSwitchingYard({a}, screen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 10000));
    EXPECT_EQ(notices[0].kind, IntakeNoticeKind::Warning);
    EXPECT_EQ(notices[0].text.title, QStringLiteral("Nothing new was added"));
    EXPECT_EQ(notices[0].text.text, QStringLiteral("1 was already in the Switching Yard."));
    EXPECT_EQ(notices[0].seconds, 20);
    EXPECT_TRUE(notices[0].dismissAction);
    EXPECT_FALSE(events.contains(QStringLiteral("enrich")));

    // A screen closed while the send ran hears nothing.
    notices.clear();
    // The send itself still runs until the incoming count is back at 0; only the notice is held
    // back. The same send with the screen open gave a warning just above.
    screenShown = false;
    events.clear();
    intake->sendFilesToSwitchingYard({a}, screen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(QStringLiteral("incoming 0")); }, 10000));
    EXPECT_TRUE(notices.empty());
}

TEST_F(IntakeServiceTest, ReviewSendMarksTheItemsAcceptedAndOneFileSendReportsItsName) {
    const QString a = put(QStringLiteral("allowed/a.S01E01.mkv"), "a");
    const QString b = put(QStringLiteral("allowed/b.S01E02.mkv"), "b");
    std::optional<bool> sent;
    // An empty list is answered with false before the call returns, which is why there is no wait
    // here. An answer that was not given would leave `sent` empty and fail the comparison.
    intake->sendReviewItemsToYard({}, screen(), [&](bool ok) { sent = ok; });
    EXPECT_EQ(sent, false);

    // Without the reset the wait below would end at once on the earlier answer.
    sent.reset();
    intake->sendReviewItemsToYard({a, b}, screen(), [&](bool ok) { sent = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.has_value(); }, 10000));
    EXPECT_TRUE(*sent);
    EXPECT_TRUE(events.contains(QStringLiteral("accepted allowed/a.S01E01.mkv,allowed/b.S01E02.mkv")));
    // The Yard is opened last here, after the items are marked accepted, whereas a library send
    // opens it first.
    EXPECT_EQ(events.last(), QStringLiteral("open yard"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, IntakeNoticeKind::Success);
    EXPECT_EQ(notices[0].text.title, QStringLiteral("Sent 2 items to the Switching Yard."));

    notices.clear();
    const QString c = put(QStringLiteral("allowed/Show.S01E03.mkv"), "c");
    // The first round adds the file and the second finds it there, so one call is seen to give a
    // success and then a mere information. Waiting for `round + 1` notices keeps the second send
    // from starting before the first has reported.
    for (int round = 0; round < 2; ++round) {
        // The name differs from the path in its case, which shows that the notice uses the name it
        // was given and not one taken from the path.
        intake->sendOneFileToYard(c, QStringLiteral("show.s01e03.mkv"), screen());
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == static_cast<std::size_t>(round + 1); }, 10000));
    }
    EXPECT_EQ(notices[0].kind, IntakeNoticeKind::Success);
    EXPECT_EQ(notices[0].text,
              (IntakeNoticeText{QStringLiteral("Sent to Switching Yard"), QStringLiteral("show.s01e03.mkv")}));
    EXPECT_EQ(notices[1].kind, IntakeNoticeKind::Information);
    EXPECT_EQ(notices[1].text.title, QStringLiteral("Already in the Switching Yard"));
}

TEST_F(IntakeServiceTest, NamingIssuesSendSaysHowManyFilesCameIn) {
    const QString a = put(QStringLiteral("allowed/show 1x01.mkv"), "a");
    const QString b = put(QStringLiteral("allowed/show 1x02.mkv"), "b");
    // This file lies outside the allowed folder and is left out, so the title says 2 files
    // although 3 were sent.
    const QString outside = put(QStringLiteral("elsewhere/show 1x03.mkv"), "c");
    intake->sendNamingIssuesToYard({a, b, outside}, screen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 10000));
    EXPECT_EQ(notices[0].kind, IntakeNoticeKind::Success);
    EXPECT_EQ(notices[0].text, (IntakeNoticeText{QStringLiteral("2 files sent to the Switching Yard"),
                                                 QStringLiteral("Review each name there, then rename from the Yard.")}));
    EXPECT_TRUE(events.contains(QStringLiteral("enrich")));

    notices.clear();
    const QString c = put(QStringLiteral("allowed/show 1x04.mkv"), "d");
    // `a` is already in the Yard, so only `c` counts. The title also has to switch to the
    // singular.
    intake->sendNamingIssuesToYard({a, c}, screen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 10000));
    EXPECT_EQ(notices[0].text.title, QStringLiteral("1 file sent to the Switching Yard"));
}

}  // namespace
}  // namespace vlx::test
