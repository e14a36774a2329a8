// The dashboard's health sections on screen (offscreen): their tiles for
// given figures, sending files to the Switching Yard through the hook, the
// integrity scan's notice and Smart Purge behind the app lock's question.
#include "app/catalog/ui/send_selection_dialog.h"
#include "app/core/settings_store.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/notices.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/integrity/integrity_run.h"
#include "app/views/ui/dashboard/compliance/scan_widgets.h"
#include "app/views/ui/dashboard/dashboard_card_builders.h"
#include "app/yard/batch/compliance_rename.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;

// One section drawn on a view the way the dashboard draws it: built again,
// a turn later, whenever it asks for a redraw.
class SectionHarness : public ::testing::Test {
protected:
    // Wires the services to the fixture's own members, which they reach through plain pointers and
    // captured `this`. The view is shown here because question() accepts visible boxes only.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        services.settings = settings.get();
        services.clock = &clock;
        services.compliance = &compliance;
        // Answers inside the call with the number of paths, so a test can look for the "queued"
        // box as soon as its click returns.
        services.processPaths = [this](const QStringList& paths, std::function<void(const Result<int>&)> done) {
            sentPaths.push_back(paths);
            done(static_cast<int>(paths.size()));
        };
        services.openSwitchingYard = [this] { openedYard = true; };
        services.runInBackground = threads.runner();
        view.resize(1000, 900);
        view.show();
    }

    // An empty gate replaces whatever the test installed. The purge test's gate captures locals by
    // reference, and those are gone once its body ends.
    void TearDown() override { installCredentialGate({}); }

    // Replaces the shown section by a newly built one. Pointers to tiles or buttons of the former
    // drawing are dead afterwards, so tests look them up again through tile() and button().
    void draw(const QString& sectionId) {
        shownId = sectionId;
        // `section` is a QPointer: it is null before the first drawing and turns null when the
        // widget dies, so this delete is fine in both cases.
        delete section.data();
        // The redraw request can come from a widget inside the section that draw() deletes, hence
        // the zero timer: the widget's own code returns first. The view is the timer's context
        // object, so a redraw still waiting is dropped with the view. Of a drill-down request only
        // the label is kept.
        DashboardSectionContext context{
            services,
            figures,
            states,
            &view,
            [](const QString&) { return false; },
            [](const QString&) {},
            [this] { QTimer::singleShot(0, &view, [this] { draw(shownId); }); },
            [this](const DrillDownRequest& request) { drillDowns.push_back(request.label); }};
        section = dashboardSectionBuilder(sectionId)(context);
        ASSERT_NE(section, nullptr);
        // setParent hides a widget, so show() has to come after it.
        section->setParent(&view);
        section->show();
    }

    // Finds a tile of the present drawing by its exact title, or null. A section must be there,
    // which is why waits that span a redraw test `section` first.
    ScanStatusTile* tile(const QString& title) const {
        for (ScanStatusTile* found : section->findChildren<ScanStatusTile*>()) {
            if (found->title() == title) return found;
        }
        return nullptr;
    }

    QPushButton* button(const QString& text) const {
        for (QPushButton* found : section->findChildren<QPushButton*>()) {
            if (found->text() == text) return found;
        }
        return nullptr;
    }

    // Searches the whole view, not the section, and skips hidden boxes. A box answered earlier may
    // still be a child of the view under the same title, and it must not be mistaken for the new
    // one.
    QMessageBox* question(const QString& title) const {
        for (QMessageBox* box : view.findChildren<QMessageBox*>()) {
            if (box->isVisible() && box->windowTitle() == title) return box;
        }
        return nullptr;
    }

    // Clicks the button with exactly this text. A choice the box does not offer clicks nothing, so
    // the failure shows only in the checks that follow; the box itself must not be null.
    static void answer(QMessageBox* box, const QString& choice) {
        for (QAbstractButton* option : box->buttons()) {
            if (option->text() == choice) option->click();
        }
    }

    bool noticeShown(const QString& title) {
        for (NoticeBar* bar : NoticeHost::of(&view)->bars()) {
            if (bar->title() == title) return true;
        }
        return false;
    }
    // A shown notice titled `title` has a line that reads `text`.
    bool noticeSays(const QString& title, const QString& text) {
        // Goes through every bar with this title, not just the first, since a repeated action can
        // leave several. The text has to match a whole label.
        for (NoticeBar* bar : NoticeHost::of(&view)->bars()) {
            if (bar->title() != title) continue;
            for (const QLabel* label : bar->findChildren<QLabel*>()) {
                if (label->text() == text) return true;
            }
        }
        return false;
    }

    // Declared before the settings, so it is destroyed after them and their file's folder outlasts
    // the store.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    test::ManualClock clock;
    ComplianceState compliance;
    DashboardServices services;
    // Tests fill these before draw(). The summary counts and the file lists are set separately,
    // and nothing here keeps them in step.
    DashboardFigures figures;
    DashboardSectionStates states;
    QWidget view;
    QPointer<QWidget> section;
    QString shownId;
    // One entry for each call of the intake hook, so its size tells how often files were sent.
    std::vector<QStringList> sentPaths;
    std::vector<QString> drillDowns;
    bool openedYard = false;
    // Last: it waits for the checks, which use the members above.
    test::BackgroundThreads threads;
};

// Builds a check result in which the given paths deviate and the rest of `checked` complies. Two
// paths of 8 leave 6 compliant files, or 75.0%; one path of 4 gives the same share. The paths keep
// their order, and all of them get the same proposed name.
std::shared_ptr<const ComplianceResult> resultWith(const QStringList& paths, int checked) {
    auto result = std::make_shared<ComplianceResult>();
    result->totalFiles = checked;
    result->compliantFiles = checked - static_cast<int>(paths.size());
    result->deviatingFiles = static_cast<int>(paths.size());
    for (const QString& path : paths) {
        result->deviations.push_back({path, QFileInfo(path).fileName(), QStringLiteral("Show - S01E01.mkv"), false,
                                      QStringLiteral("episode"), 1});
    }
    return result;
}

TEST_F(SectionHarness, ComplianceSendsEveryDeviatingFileToTheYardAfterAsking) {
    // Deliberately not in alphabetical order: the comparison with `sentPaths` below also proves
    // that the list is handed on in the order of the result.
    const QStringList paths = {QStringLiteral("/tv/b.mkv"), QStringLiteral("/tv/a.mkv")};
    compliance.set(resultWith(paths, 8));
    draw(QStringLiteral("compliance_detail"));

    ASSERT_NE(tile(QStringLiteral("Compliance")), nullptr);
    EXPECT_EQ(tile(QStringLiteral("Compliance"))->value(), QStringLiteral("75.0%"));
    EXPECT_EQ(tile(QStringLiteral("Compliance"))->tone(), HealthTone::warning);
    EXPECT_EQ(tile(QStringLiteral("Deviations"))->value(), QStringLiteral("2"));
    EXPECT_EQ(tile(QStringLiteral("Deviations"))->subtitle(), QStringLiteral("files don't match naming rules"));

    QPushButton* sendAll = button(QStringLiteral("Send all to Switching Yard"));
    ASSERT_NE(sendAll, nullptr);
    sendAll->click();
    QMessageBox* confirm = question(QStringLiteral("Send to Switching Yard"));
    ASSERT_NE(confirm, nullptr);
    answer(confirm, QStringLiteral("Cancel"));
    EXPECT_TRUE(sentPaths.empty());

    // The same button is used again: cancelling neither redrew the section nor disabled it.
    sendAll->click();
    answer(question(QStringLiteral("Send to Switching Yard")), QStringLiteral("Send"));
    ASSERT_EQ(sentPaths.size(), 1U);
    EXPECT_EQ(sentPaths.front(), paths);
    // The hook has already answered with 2, so the box is there without a wait.
    QMessageBox* queued = question(QStringLiteral("2 files queued"));
    ASSERT_NE(queued, nullptr);
    answer(queued, QStringLiteral("Go to Switching Yard"));
    EXPECT_TRUE(openedYard);
}

// Without the Yard's intake or the rename, the details still show both
// buttons, disabled with the reason.
TEST_F(SectionHarness, ComplianceActionsWithoutTheirHooksAreShownDisabled) {
    // Only the intake has to be cleared, as SetUp never sets the rename hook. This comes before
    // draw(), so the section is built without either.
    services.processPaths = {};
    compliance.set(resultWith({QStringLiteral("/tv/a.mkv")}, 4));
    draw(QStringLiteral("compliance_detail"));
    QPushButton* sendAll = button(QStringLiteral("Send all to Switching Yard"));
    QPushButton* rename = button(QStringLiteral("Rename"));
    ASSERT_NE(sendAll, nullptr);
    ASSERT_NE(rename, nullptr);
    EXPECT_FALSE(sendAll->isEnabled());
    EXPECT_EQ(sendAll->toolTip(), QStringLiteral("Not part of this build yet"));
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_EQ(rename->toolTip(),
              QStringLiteral("Rename every listed file now, without visiting the Switching Yard — Not part of this "
                             "build yet"));
}

// After a start the dashboard holds only the cached result's counts; the list
// of files is read when a tap, a button or the details section needs it.
TEST_F(SectionHarness, FromTheCachedOverviewTheListIsReadOnlyWhenItIsNeeded) {
    const QStringList paths = {QStringLiteral("/tv/b.mkv"), QStringLiteral("/tv/a.mkv")};
    const std::shared_ptr<const ComplianceResult> cached = resultWith(paths, 8);
    int reads = 0;
    bool cacheHoldsTheResult = true;
    // Stands in for reading the cache: it puts the full result into the state and returns a
    // finished future. When the cache is gone it finishes in the same way but stores nothing, so
    // the state left empty is the only sign of failure.
    services.loadCachedCompliance = [&] {
        ++reads;
        if (cacheHoldsTheResult) compliance.setIfEmpty(cached);
        return QtFuture::makeReadyFuture();
    };
    // The overview is taken only while the state is empty, and the assertion makes sure that it
    // was. From here the section knows the counts 8 and 2 but no paths.
    ASSERT_TRUE(compliance.setOverviewIfEmpty(complianceOverviewOf(*cached)));
    draw(QStringLiteral("library_health"));

    EXPECT_EQ(tile(QStringLiteral("Naming compliance"))->value(), QStringLiteral("75.0%"));
    EXPECT_EQ(tile(QStringLiteral("Naming compliance"))->subtitle(),
              QStringLiteral("Warning — 2 deviations out of 8 files"));
    auto* note = section->findChild<QLabel*>(QStringLiteral("DeviationNote"));
    ASSERT_NE(note, nullptr);
    // Value, subtitle and note all came from the counts; drawing alone must not read the list.
    EXPECT_EQ(reads, 0);

    ASSERT_TRUE(tile(QStringLiteral("Naming compliance"))->tappable());
    QTest::mouseClick(tile(QStringLiteral("Naming compliance")), Qt::LeftButton);
    // The drill-down needs the paths, so it opens only after the read has ended, which may be
    // later than the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drillDowns.empty(); }, 5000));
    EXPECT_EQ(drillDowns, std::vector<QString>{QStringLiteral("Files that do not match your naming rules (2)")});
    EXPECT_EQ(reads, 1);

    // The cache went meanwhile: the tap says so instead of opening nothing.
    compliance.set(nullptr);
    cacheHoldsTheResult = false;
    // Works a second time only because the state was emptied just above.
    ASSERT_TRUE(compliance.setOverviewIfEmpty(complianceOverviewOf(*cached)));
    draw(QStringLiteral("library_health"));
    QTest::mouseClick(tile(QStringLiteral("Naming compliance")), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return noticeShown(QStringLiteral("Could not read the last naming check")); }, 5000));
    // Still the one from the first tap; the failed read added none.
    EXPECT_EQ(drillDowns.size(), 1U);

    cacheHoldsTheResult = true;
    draw(QStringLiteral("compliance_detail"));
    // No tap is needed here: the details section starts the read itself and asks for a redraw once
    // the list is in. The button exists only in that later drawing, so the wait looks it up afresh
    // on each try.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section && button(QStringLiteral("Send all to Switching Yard")); }, 5000));
    EXPECT_EQ(tile(QStringLiteral("Deviations"))->value(), QStringLiteral("2"));
    button(QStringLiteral("Send all to Switching Yard"))->click();
    answer(question(QStringLiteral("Send to Switching Yard")), QStringLiteral("Send"));
    ASSERT_EQ(sentPaths.size(), 1U);
    EXPECT_EQ(sentPaths.front(), paths);
}

TEST_F(SectionHarness, ComplianceRenamesTheListedFilesAfterAskingAndSaysWhatWasNotRenamed) {
    const QStringList paths = {QStringLiteral("/tv/b.mkv"), QStringLiteral("/tv/a.mkv")};
    compliance.set(resultWith(paths, 8));
    QList<ComplianceFinding> handed;
    bool fails = false;
    // Keeps what it was handed and either reports or throws. The report says 1 file renamed and 1
    // held back with a reason, which becomes the notice's title and its "Not renamed" line. The
    // exception's text has to turn up in the error box.
    services.renameComplianceFindings = [&](const QList<ComplianceFinding>& findings) {
        handed = findings;
        if (fails) throw std::runtime_error("The disk went away.");
        return ComplianceRenameResult{1, {}, {{QStringLiteral("already in the Switching Yard"), 1}}, {}};
    };
    bool openedRecord = false;
    services.openTrackRecord = [&] { openedRecord = true; };
    draw(QStringLiteral("compliance_detail"));

    ASSERT_NE(button(QStringLiteral("Rename")), nullptr);
    button(QStringLiteral("Rename"))->click();
    QMessageBox* confirm = question(QStringLiteral("Rename 2 files?"));
    ASSERT_NE(confirm, nullptr);
    answer(confirm, QStringLiteral("Cancel"));
    // The cancelled box is hidden by now, so question() can only return the one this click opens.
    button(QStringLiteral("Rename"))->click();
    answer(question(QStringLiteral("Rename 2 files?")), QStringLiteral("Rename"));
    // The rename need not be over when the click returns, so its notice is waited for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return noticeSays(QStringLiteral("Renamed 1 file"),
                              QStringLiteral("Not renamed: 1 already in the Switching Yard."));
        },
        5000));
    // Both findings are handed over, in the order of the result, even though the hook reports a
    // single rename. Which files can be renamed is left to the hook.
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed.front().path, paths.front());
    EXPECT_EQ(handed.front().proposedName, QStringLiteral("Show - S01E01.mkv"));
    EXPECT_EQ(handed.front().kind, QStringLiteral("episode"));
    for (NoticeBar* bar : NoticeHost::of(&view)->bars()) {
        for (QPushButton* action : bar->findChildren<QPushButton*>()) {
            if (action->text() == QStringLiteral("View")) action->click();
        }
    }
    EXPECT_TRUE(openedRecord);

    // The hook captured this flag by reference, so the next run throws without being set up again.
    fails = true;
    button(QStringLiteral("Rename"))->click();
    answer(question(QStringLiteral("Rename 2 files?")), QStringLiteral("Rename"));
    QMessageBox* failed = nullptr;
    // The assignment inside the condition is intended: it keeps the box that ended the wait for
    // the checks below.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (failed = question(QStringLiteral("Could not rename the files"))); }, 5000));
    // The message opens with the exception's own text and closes with the advice; what stands
    // between them is left open.
    EXPECT_TRUE(failed->text().startsWith(QStringLiteral("The disk went away.")));
    EXPECT_TRUE(failed->text().endsWith(
        QStringLiteral("Nothing past the error was renamed. Try again, or send them to the Switching Yard.")));
    failed->close();
}

TEST_F(SectionHarness, TheDetailsSayWhenTheCachedListCannotBeRead) {
    const std::shared_ptr<const ComplianceResult> cached = resultWith({QStringLiteral("/tv/a.mkv")}, 4);
    int reads = 0;
    // Finishes without storing a result, as a cache that cannot be read would.
    services.loadCachedCompliance = [&] {
        ++reads;
        return QtFuture::makeReadyFuture();
    };
    ASSERT_TRUE(compliance.setOverviewIfEmpty(complianceOverviewOf(*cached)));
    draw(QStringLiteral("compliance_detail"));
    const auto saysUnreadable = [&] {
        for (QLabel* label : section->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("The saved list of deviations could not be read"))) return true;
        }
        return false;
    };
    // `section` is tested first because the lambda goes straight through it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section && saysUnreadable(); }, 5000));
    EXPECT_EQ(button(QStringLiteral("Send all to Switching Yard")), nullptr);
    // The drawing that reports the failure must not start another read. If it did, read and redraw
    // would follow each other without end.
    EXPECT_EQ(reads, 1);
}

TEST_F(SectionHarness, ComplianceWithoutAResultOffersTheFirstCheckAndRecordsIt) {
    int checks = 0;
    // Stores a result with no files at all. Its share is shown as 100.0%, so a total of 0 must not
    // end in a division by zero.
    services.checkNamingCompliance = [&] {
        ++checks;
        compliance.set(resultWith({}, 0));
    };
    figures.summary.episodeCount = 3;
    draw(QStringLiteral("compliance_detail"));
    // Without a result the share is a dash rather than 0%, while the deviations tile already has
    // the success tone.
    EXPECT_EQ(tile(QStringLiteral("Compliance"))->value(), QStringLiteral("—"));
    EXPECT_EQ(tile(QStringLiteral("Deviations"))->tone(), HealthTone::success);

    QPushButton* run = button(QStringLiteral("Run compliance check"));
    ASSERT_NE(run, nullptr);
    run->click();
    // The check, its result and the redraw come after the click. All three conditions must hold in
    // one drawing, in which "Re-check" has taken the place of the first button.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return section && tile(QStringLiteral("Compliance")) &&
                   tile(QStringLiteral("Compliance"))->value() == QStringLiteral("100.0%") &&
                   button(QStringLiteral("Re-check")) != nullptr;
        },
        5000));
    EXPECT_EQ(checks, 1);
    // The 3 comes from the episodes in the figures, not from the check, whose result counted 0
    // files.
    EXPECT_EQ(settings->getInt(QStringLiteral("cvn_last_compliance_scan_file_count")), 3);
    // Just run from this view with the library unchanged: locked, and says why.
    QPushButton* again = button(QStringLiteral("Re-check"));
    EXPECT_FALSE(again->isEnabled());
    // The test never moves the fixture's clock, so the full ten minutes are still left however
    // long the wait above took.
    EXPECT_TRUE(again->toolTip().endsWith(QStringLiteral("or in 10m.")));
}

TEST_F(SectionHarness, HealthShowsItsTilesAndSendsOnlyChangedFiles) {
    figures.summary.episodeCount = 10;
    // Nine of ten files are OK, which gives the 90% below, and a single mismatch is enough for the
    // critical tone. The two episodes listed next do not enter the share, or it would be 50%.
    figures.summary.integrityBreakdown.add(QStringLiteral("OK"), 9);
    figures.summary.integrityBreakdown.add(QStringLiteral("HashMismatch"), 1);
    auto episodes = std::make_shared<std::vector<DashboardEpisode>>(2);
    (*episodes)[0].setFilePath(QStringLiteral("/tv/changed.mkv"));
    (*episodes)[0].integrityStatus = QStringLiteral("HashMismatch");
    (*episodes)[1].setFilePath(QStringLiteral("/tv/fine.mkv"));
    (*episodes)[1].integrityStatus = QStringLiteral("OK");
    figures.episodes = episodes;
    // The intact file is the one with the wrong name. Sending the flagged files must go by
    // integrity alone, so this path may not appear in `sentPaths`.
    compliance.set(resultWith({QStringLiteral("/tv/fine.mkv")}, 4));
    draw(QStringLiteral("library_health"));

    EXPECT_EQ(tile(QStringLiteral("Naming compliance"))->value(), QStringLiteral("75.0%"));
    EXPECT_EQ(tile(QStringLiteral("Naming compliance"))->subtitle(),
              QStringLiteral("Warning — 1 deviation out of 4 files"));
    EXPECT_EQ(tile(QStringLiteral("File integrity"))->value(), QStringLiteral("90%"));
    EXPECT_EQ(tile(QStringLiteral("File integrity"))->tone(), HealthTone::critical);
    EXPECT_EQ(tile(QStringLiteral("Issues"))->subtitle(), QStringLiteral("1 changed · 0 damaged · 0 missing"));
    auto* note = section->findChild<QLabel*>(QStringLiteral("DeviationNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(section->findChild<QWidget*>(QStringLiteral("MissingFilesNotice")));

    ASSERT_TRUE(tile(QStringLiteral("File integrity"))->tappable());
    QTest::mouseClick(tile(QStringLiteral("File integrity")), Qt::LeftButton);
    // Checked without a wait: the list comes from the episodes already in the figures, with
    // nothing to read first.
    EXPECT_EQ(drillDowns, std::vector<QString>{QStringLiteral("Files with integrity issues (1)")});

    button(QStringLiteral("Send flagged to Switching Yard"))->click();
    auto* picker = view.findChild<SendSelectionDialog*>();
    ASSERT_NE(picker, nullptr);
    // The test ticks nothing, so what goes out is the selection the dialog opens with.
    picker->sendButton()->click();
    ASSERT_EQ(sentPaths.size(), 1U);
    EXPECT_EQ(sentPaths.front(), QStringList{QStringLiteral("/tv/changed.mkv")});
    EXPECT_NE(question(QStringLiteral("1 file queued")), nullptr);
}

TEST_F(SectionHarness, OnlyMissingOrUnreadableFilesAreNotSentAndSayWhy) {
    // A file that is not on disk is flagged but cannot be renamed. The button stays clickable and
    // explains itself in a notice instead of opening an empty selection.
    figures.summary.integrityBreakdown.add(QStringLiteral("FileNotFound"), 1);
    auto films = std::make_shared<std::vector<DashboardFilm>>(1);
    (*films)[0].setFilePath(QStringLiteral("/films/gone.mkv"));
    (*films)[0].integrityStatus = QStringLiteral("FileNotFound");
    figures.films = films;
    draw(QStringLiteral("library_health"));

    button(QStringLiteral("Send flagged to Switching Yard"))->click();
    EXPECT_TRUE(noticeShown(QStringLiteral("Nothing here can be renamed")));
    EXPECT_EQ(view.findChild<SendSelectionDialog*>(), nullptr);
    EXPECT_TRUE(sentPaths.empty());
}

TEST_F(SectionHarness, TheIntegrityScanFromTheHeaderEndsWithItsNoticeAndRecord) {
    figures.summary.episodeCount = 5;
    // A scan that ends at once. Its return value, 1, is the number of issues in the notice's
    // title; the 4 unchanged files travel through `counts` and make the second line. Both members
    // of the options are tested before use because a caller may leave them out.
    services.runIntegrityScan = [](const IntegrityScanOptions& options, std::stop_token) -> Result<int> {
        if (options.onProgress) options.onProgress(5, 5);
        if (options.counts) options.counts->unchanged = 4;
        return 1;
    };
    draw(QStringLiteral("library_health"));
    button(QStringLiteral("Run integrity scan"))->click();

    const QString title = QStringLiteral("Integrity scan complete — 1 issue found");
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(title); }, 5000));
    EXPECT_TRUE(noticeSays(title, QStringLiteral("4 skipped as unchanged since their last check.")));
    // Exact equality works because the time is taken from the fixture's clock, which stands still
    // during the test.
    EXPECT_EQ(settings->getInt(QStringLiteral("cvn_last_integrity_scan_ms")), clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(settings->getInt(QStringLiteral("cvn_last_integrity_scan_file_count")), 5);
}

TEST_F(SectionHarness, SmartPurgeRunsOnlyWhenTheAppLockLetsIt) {
    auto episodes = std::make_shared<std::vector<DashboardEpisode>>(1);
    (*episodes)[0].setFilePath(QStringLiteral("/tv/moved.mkv"));
    (*episodes)[0].isMissing = true;
    figures.episodes = episodes;
    // The same list serves as all episodes and as the missing ones; the notice's title counts one
    // file, not two.
    figures.missingEpisodes = episodes;
    int purges = 0;
    services.smartPurge = [&](std::stop_token) -> DbResult<SmartPurgeResult> {
        ++purges;
        return SmartPurgeResult{};
    };
    bool allow = false;
    int asked = 0;
    CredentialGate gate;
    // Says yes only to a question marked as a delete. If the purge asked with `isDelete` false, it
    // would be refused even with `allow` set, and the second half would fail.
    gate.confirmAction = [&](QWidget*, const QString&, const QString&, bool isDelete) {
        ++asked;
        return allow && isDelete;
    };
    installCredentialGate(gate);
    draw(QStringLiteral("library_health"));
    auto* title = section->findChild<QLabel*>(QStringLiteral("MissingFilesTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("1 library file missing on disk"));

    button(QStringLiteral("Run Smart Purge"))->click();
    // Waiting for the question first gives the zero below a meaning: the gate was asked and
    // refused, rather than not reached yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 5000));
    EXPECT_EQ(purges, 0);

    // The installed gate refers to this variable, so the change counts from the next click on.
    allow = true;
    button(QStringLiteral("Run Smart Purge"))->click();
    // The hook returns an empty result, nothing was removed, and the notice says so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(QStringLiteral("Library is clean")); }, 5000));
    EXPECT_EQ(purges, 1);
}

}  // namespace
}  // namespace vlx
