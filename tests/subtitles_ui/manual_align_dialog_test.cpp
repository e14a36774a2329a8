// The manual alignment dialog over real subtitle files, the real offset lane
// and a real encrypted library, with a recording playback in place of the
// video: what it shows for a starting offset, how the preview reaches the
// player, an Apply that lands in the file, the discard question on every way
// out, and a segment correction started by a tap on a drift band.
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/platform/file_manager.h"
#include "app/subtitles/sync/align/library_manual_alignment.h"
#include "app/subtitles/sync/align/speech_cue_timeline_rules.h"
#include "app/subtitles/sync/apply/subtitle_offset_lane.h"
#include "app/subtitles/ui/align/library_manual_align_opener.h"
#include "app/subtitles/ui/align/speech_cue_timeline.h"
#include "app/subtitles/ui/align/subtitle_manual_align_dialog.h"
#include "app/subtitles/ui/verify/sync_debug_report_saver.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <mutex>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using Outcome = SubtitleManualAlignApplyOutcome;

// Drives the alignment dialog as a user would, by its buttons, slider, keys and timeline, and
// checks what reaches the player, the subtitle file and the clipboard. The playback here only
// records its calls, while offsets go through a real lane that writes to files in a temporary
// folder. The fixture's open() builds the dialog with these parts and returns once its three cues
// are loaded. Modal questions hold up the code that opens them, so a test has to call answerNext
// before the step that raises one.
class RecordingAlignPlayback final : public AlignPlayback {
public:
    QWidget* view() override {
        // Made on the first call and without a parent; later calls give the same widget. This
        // class does not delete it, so whoever takes it in has to.
        if (!view_) view_ = new QWidget;
        return view_;
    }
    bool isBound() const override { return true; }
    double positionSeconds() const override { return position; }
    double durationSeconds() const override { return 0; }
    bool isPlaying() const override { return playing; }
    Result<void> play() override {
        playing = true;
        return {};
    }
    Result<void> pause() override {
        playing = false;
        return {};
    }
    // Only notes the target and leaves `position` alone. A test that needs the playhead elsewhere
    // sets `position` itself.
    Result<void> seekTo(qint64 milliseconds) override {
        seeks.push_back(milliseconds);
        return {};
    }
    Result<void> reloadSubtitle() override {
        ++reloads;
        return {};
    }
    Result<void> previewOffset(double seconds) override {
        // The offset is noted before the error is returned, so failed previews are in the list
        // too.
        previews.push_back(seconds);
        if (previewError) return tl::make_unexpected(*previewError);
        return {};
    }

    double position = 0;
    bool playing = false;
    std::vector<qint64> seeks;
    std::vector<double> previews;
    std::optional<QString> previewError;  // every preview fails with it while set
    int reloads = 0;

private:
    QWidget* view_ = nullptr;
};

// Notes each folder it is asked to open.
class RecordingFileManager final : public platform::FileManagerBackend {
public:
    bool showItem(const QString&) override { return false; }
    bool openFolder(const QString& absolutePath) override {
        // The lock lets the dialog open a folder from a worker while the test polls
        // openedFolders().
        const std::lock_guard lock(mutex);
        opened << absolutePath;
        return true;
    }
    QStringList openedFolders() {
        const std::lock_guard lock(mutex);
        return opened;
    }

private:
    std::mutex mutex;
    QStringList opened;
};

// The cues start at 10, 25 and 35 seconds, and the expected numbers in the tests follow from
// these: shifted by +2 seconds they start at 12, 27 and 37.
const QByteArray kCues =
    "1\n00:00:10,000 --> 00:00:12,000\nOne\n\n2\n00:00:25,000 --> 00:00:27,000\nTwo\n\n"
    "3\n00:00:35,000 --> 00:00:37,000\nThree\n";

// Owns what the dialog works on: a database, its audit log, the lane that writes offsets, the
// worker threads, and a video and a subtitle side by side in one folder.
class ManualAlignDialogTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        // The lane's callback uses the database and the audit log each time it runs, so both must
        // still be there for as long as the lane can run work.
        lane = std::make_unique<SubtitleOffsetLane>(threads.runner(), [this](const SubtitleOffsetRequest& request) {
            return applySubtitleOffset(*database, *audit, {}, request);
        });
        video = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.mkv"_s, "video");
        subtitle = test::writeFile(dir.filePath(u"Films"_s), u"Harbour.en.srt"_s, kCues);
    }
    // Takes things down in the reverse order of their use: the dialog first, then the threads, so
    // that no work is running when the lane, the audit log and at last the database go.
    void TearDown() override {
        dialog.reset();
        threads.close();
        lane.reset();
        audit.reset();
        (void)closeLibraryDatabase(database);
    }

    void open(double start, ManualAlignWindowWrite window = {}, std::vector<GeneratedSegment> segments = {},
              SettingsStore* settings = nullptr) {
        const ManualAlignWrites writes = manualAlignWrites(*lane, {video, subtitle});
        ManualAlignDialogSetup setup;
        setup.subtitlePath = subtitle;
        setup.videoPath = video;
        setup.applyOffset = writes.whole;
        // A test may pass its own segment write to see what it is called with; when it passes
        // none, the lane's write is used.
        setup.applySegment = window ? window : writes.window;
        setup.startingOffset = start;
        setup.segments = std::move(segments);
        setup.settings = settings;
        setup.runner = threads.runner();
        setup.saveDebugReport = syncDebugReportSaver(dir.filePath(u"appdata"_s), u"test"_s, threads.runner());
        setup.fileManager = files;
        setup.playback = [this](const QString&, const QString&, double starting, QWidget*) {
            auto made = std::make_unique<RecordingAlignPlayback>();
            // The dialog owns the playback and the fixture keeps a plain pointer to it, which is
            // good only while that dialog lives.
            playback = made.get();
            playbackStart = starting;
            return made;
        };
        setup.findFfmpeg = [] { return std::optional<QString>(); };
        // Stands in for the real audio analysis with two drift bands: 0 to 20 s off by 0.2 s, and
        // 20 to 40 s off by -0.8 s. Counting the calls shows when the dialog analyses again.
        setup.analyse = [this](const QString&, const QString&, const SyncProgress&) -> Result<AudioSyncResult> {
            ++analyses;
            AudioSyncResult result;
            result.driftSegments = {{0, 20, 0.2, 0.9}, {20, 40, -0.8, 0.9}};
            return result;
        };
        dialog = std::make_unique<SubtitleManualAlignDialog>(std::move(setup));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // The cues are read after the dialog opens, so tests may rely on them only once all three
        // are there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->controller().cueStarts().size() == 3; }, 10000));
    }
    template <class T>
    T* child(const QString& name) {
        T* found = dialog->findChild<T*>(name);
        // A missing child is reported as a failure by its name, but the null is still handed back
        // to the caller.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QPushButton* button(const QString& text) {
        for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
            if (candidate->text() == text) return candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // Answers the next question of this title with the button of this text,
    // and notes that it was asked.
    void answerNext(const QString& title, const QString& choice) {
        // A timer is used because a modal question runs its own event loop, and only something
        // driven by events can answer it from inside. It belongs to `pollOwner`, so a poll whose
        // question never comes up goes with the fixture.
        auto* poll = new QTimer(&pollOwner);
        QObject::connect(poll, &QTimer::timeout, [this, poll, title, choice] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Keeps polling while there is no modal dialog or it has another title, so only the
            // expected question is answered.
            if (!modal || modal->windowTitle() != title) return;
            for (QPushButton* candidate : modal->findChildren<QPushButton*>()) {
                if (candidate->text() == choice) {
                    // Stopped before the click so that one call answers one question. It is
                    // deleted later and not here, because this code runs inside the timer's own
                    // signal.
                    poll->stop();
                    poll->deleteLater();
                    asked << title;
                    // Read before the click, since the question may be gone afterwards.
                    askedWidth = modal->maximumWidth();
                    candidate->click();
                    return;
                }
            }
        });
        poll->start(10);
    }

    QTemporaryDir dir;
    SystemClock clock;
    test::BackgroundThreads threads;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<SubtitleOffsetLane> lane;
    QString video;
    QString subtitle;
    std::unique_ptr<SubtitleManualAlignDialog> dialog;
    RecordingAlignPlayback* playback = nullptr;
    double playbackStart = 0;
    // How often the analysis has run; a second run is how a test sees that a correction made the
    // dialog measure again.
    int analyses = 0;
    QStringList asked;
    int askedWidth = 0;  // the widest the last question answered could grow
    QObject pollOwner;
    std::shared_ptr<RecordingFileManager> files = std::make_shared<RecordingFileManager>();
};

TEST_F(ManualAlignDialogTest, AStartingOffsetShowsEverywhereAndClosingAsksFirst) {
    open(1.3);
    EXPECT_EQ(child<QLabel>(u"manual-align-offset-text"_s)->text(), u"+1.30 s"_s);
    // The slider counts in steps of 0.05 s, so 1.3 s is step 26.
    EXPECT_EQ(child<QSlider>(u"manual-align-offset"_s)->value(), 26);
    EXPECT_EQ(child<QLabel>(u"manual-align-status"_s)->text(), u"Ready to apply"_s);
    EXPECT_TRUE(button(u"Apply"_s)->isEnabled());
    EXPECT_DOUBLE_EQ(playbackStart, 1.3);

    // Keep editing leaves it open; Escape asks the same and Discard closes.
    answerNext(u"Discard the unsaved tweak?"_s, u"Keep editing"_s);
    button(u"Cancel"_s)->click();
    EXPECT_TRUE(dialog->isVisible());
    answerNext(u"Discard the unsaved tweak?"_s, u"Discard"_s);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(asked.size(), 2);
    // No value means that nothing was written, so the opener has nothing to count. The subtitle
    // file is unchanged as well.
    EXPECT_EQ(dialog->alignResult(), std::nullopt);
    EXPECT_EQ(test::readFile(subtitle), kCues);
}

TEST_F(ManualAlignDialogTest, NudgesAndTheThresholdOfApply) {
    open(0);
    const struct {
        const char* press;
        int times;
        const char* shown;
        // The steps build on each other. Four presses reach 0.40, too little to apply, and the
        // fifth reaches 0.50, which is enough; the size counts and not the sign, so -0.50 is
        // enough too. From there 31 presses of +1 would give 30.50, but the offset stops at 30.00.
        bool applies;
    } steps[] = {{"+0.1 s", 4, "+0.40 s", false},
                 {"+0.1 s", 1, "+0.50 s", true},
                 {"-1 s", 1, "-0.50 s", true},
                 {"+1 s", 31, "+30.00 s", true},
                 {"Reset", 1, "+0.00 s", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.press);
        for (int i = 0; i < step.times; ++i) button(QString::fromUtf8(step.press))->click();
        EXPECT_EQ(child<QLabel>(u"manual-align-offset-text"_s)->text(), QString::fromUtf8(step.shown));
        EXPECT_EQ(button(u"Apply"_s)->isEnabled(), step.applies);
        EXPECT_EQ(button(u"Save and close"_s)->isEnabled(), step.applies);
    }
}

TEST_F(ManualAlignDialogTest, ABurstOfNudgesReachesThePlayerOnce) {
    open(0);
    for (int i = 0; i < 10; ++i) button(u"+0.1 s"_s)->click();
    // No event has been handled since the clicks, so nothing may have reached the player yet.
    EXPECT_TRUE(playback->previews.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !playback->previews.empty(); }, 2000));
    // Waits past another full delay after the first preview; a second one still pending would turn
    // up now and break the count of one.
    ASSERT_TRUE(test::waitPastTimersDueWithin(SubtitleManualAlignDialog::kPreviewDelay))
        << "past the rest after the last nudge";
    ASSERT_EQ(playback->previews.size(), 1u);
    // Ten steps of 0.1 do not add up to exactly 1.0 in floating point, hence the tolerance.
    EXPECT_NEAR(playback->previews.front(), 1.0, 1e-9);
}

TEST_F(ManualAlignDialogTest, SeekingGoesByFiveSecondsAndFromCueToCue) {
    open(2.0);
    // 0.03 s before the first cue shown 2 s later counts as on it.
    playback->position = 11.97;
    dialog->seekToCue(true);
    dialog->seekToCue(false);  // nothing before it
    dialog->seekBy(5);
    playback->position = 27.03;
    dialog->seekToCue(false);
    // With +2 s the cues show at 12, 27 and 37. From 11.97 the next one is 27, as 12 counts as
    // reached; five seconds on is 16.97. From 27.03 the previous one is 12, as 27 counts as the
    // current cue. The step back from 11.97 leaves no entry.
    EXPECT_EQ(playback->seeks, (std::vector<qint64>{27000, 16970, 12000}));
}

TEST_F(ManualAlignDialogTest, ApplyWritesTheFileAndTheDialogCountsIt) {
    open(2.0);
    button(u"Apply"_s)->click();
    // While the write runs the dialog cannot be cancelled; this is checked before any event is
    // handled.
    EXPECT_FALSE(button(u"Cancel"_s)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->controller().hasApplied() && !dialog->isBusy(); }, 20000));
    // The offset goes back to zero because the file now contains it. Left at 2.00, it would be
    // added a second time to cues that have already moved.
    EXPECT_EQ(child<QLabel>(u"manual-align-offset-text"_s)->text(), u"+0.00 s"_s);
    EXPECT_EQ(dialog->controller().cueStarts(), (std::vector<double>{12, 27, 37}));
    EXPECT_EQ(playback->reloads, 1);
    // The text from before the write is kept beside the file under the same name with ".bak"
    // added.
    EXPECT_EQ(test::readFile(subtitle + u".bak"_s), kCues);
    // Nothing is left to lose: it closes without a question.
    button(u"Cancel"_s)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(dialog->alignResult(), std::optional(1));
}

TEST_F(ManualAlignDialogTest, ATapOnADriftBandShiftsThatStretchAndCountsAsAWrite) {
    std::vector<std::tuple<double, double, double>> windows;
    // This write only notes its arguments and reports success, so the subtitle file itself does
    // not change in this test.
    open(0, [&](double offset, double from, double to) {
        windows.emplace_back(offset, from, to);
        return QtFuture::makeReadyFuture(Result<Outcome>(Outcome::applied));
    });
    button(u"Analyze audio (debug)"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->analysis().result != nullptr; }, 10000));
    auto* timeline = child<SpeechCueTimeline>(u"speech-cue-timeline"_s);
    // Turns seconds into pixels from the timeline's own width and length, so that the taps land in
    // the right band however wide the dialog is.
    const TimelineAxis axis{static_cast<double>(timeline->width()), timeline->axisLength()};
    // A band under half a second takes no tap.
    QTest::mouseClick(timeline, Qt::LeftButton, {}, QPoint(static_cast<int>(axis.xOf(10)), 30));
    EXPECT_TRUE(windows.empty());
    answerNext(u"Correct this segment?"_s, u"Shift segment"_s);
    QTest::mouseClick(timeline, Qt::LeftButton, {}, QPoint(static_cast<int>(axis.xOf(30)), 30));
    // The second analysis starts by itself after the correction, since the first one measured the
    // subtitle as it was before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return analyses == 2 && !dialog->analysis().analyzing; }, 10000));
    // The shift keeps the sign and size that were measured for the band, and the window is the
    // whole band, wherever in it the tap fell.
    EXPECT_EQ(windows, (std::vector<std::tuple<double, double, double>>{{-0.8, 20.0, 40.0}}));
    // The confirmation is a small dialog.
    EXPECT_LE(askedWidth, 368);
    EXPECT_EQ(playback->reloads, 1);
    // A segment correction rewrote the file: whoever opened the dialog must
    // drop what it measured before.
    EXPECT_EQ(dialog->alignResult(), std::optional(1));
}

TEST_F(ManualAlignDialogTest, ASavedDebugReportIsCopiedAndItsFolderOpens) {
    open(0);
    button(u"Analyze audio (debug)"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->analysis().result != nullptr; }, 10000));
    // Emptied first, so that text left over from before cannot pass for the report.
    QApplication::clipboard()->clear();
    button(u"Save debug report"_s)->click();
    const QString lead = u"Onsets, cues, votes and thresholds — paste it into the chat, or send the file:\n"_s;
    QString said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                // The notice has no name to look for, so it is found by its opening words. What
                // follows them is the path of the report.
                if (label->text().startsWith(lead)) said = label->text();
            }
            return !said.isEmpty();
        },
        10000));
    const QString report = said.mid(lead.size());
    EXPECT_TRUE(report.startsWith(dir.filePath(u"appdata/debug/subtitle-sync/"_s))) << report.toStdString();
    // The notice gives the path, while the clipboard holds the contents of the report.
    EXPECT_EQ(QApplication::clipboard()->text().toUtf8(), test::readFile(report));

    button(u"Open folder"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !files->openedFolders().isEmpty(); }, 10000));
    EXPECT_EQ(files->openedFolders(), QStringList{QFileInfo(report).absolutePath()});
}

TEST_F(ManualAlignDialogTest, ALibraryRowWithoutASubtitleSaysSoAndOpensNothing) {
    LibraryEpisode episode;
    episode.filePath = video;
    episode.fileName = u"Harbour.mkv"_s;
    episode.extension = u"mkv"_s;
    episode.showName = u"Harbour"_s;
    episode.subtitlePath = QString();
    ASSERT_TRUE(saveLibraryEpisode(*database, episode));
    QWidget view;
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    LibraryManualAlignServices services;
    services.database = database;
    services.lane = lane.get();
    services.runner = threads.runner();
    // Starts without a value, so that a callback never made can be told from one that reports 0
    // writes.
    std::optional<int> writes;
    openLibraryManualAlignment(&view, services, episode.id, u"episode"_s, 1.0, [&](int made) { writes = made; });
    // The callback comes even when no dialog opens; a caller can rely on it to learn that the
    // attempt is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes.has_value(); }, 10000));
    EXPECT_EQ(writes, std::optional(0));
    QStringList titles;
    for (NoticeBar* bar : NoticeHost::of(&view)->bars()) titles << bar->title();
    EXPECT_EQ(titles, QStringList{u"Cannot open manual alignment"_s});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ManualAlignDialogTest, AViewHiddenWhileTheRowIsReadOpensNothing) {
    LibraryMovie film;
    film.filePath = video;
    film.fileName = u"Harbour.mkv"_s;
    film.extension = u"mkv"_s;
    film.subtitlePath = subtitle;
    ASSERT_TRUE(saveLibraryMovie(*database, film));
    QWidget view;
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    LibraryManualAlignServices services;
    services.database = database;
    services.lane = lane.get();
    services.runner = threads.runner();
    // A dialog that opens anyway is noted and closed, so the test ends either way.
    bool dialogOpened = false;
    QTimer watch;
    // A modal dialog would run its own event loop and could keep the test from going on, so a
    // timer looks for one and closes it from inside that loop.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogOpened = true;
            modal->close();
        }
    });
    watch.start(20);
    std::optional<int> writes;
    openLibraryManualAlignment(&view, services, film.id, u"movie"_s, std::nullopt, [&](int made) { writes = made; });
    // Hidden before the event loop runs again, so the answer about the row finds the view already
    // gone from the screen.
    view.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes.has_value(); }, 10000));
    EXPECT_EQ(writes, std::optional(0));
    EXPECT_FALSE(dialogOpened);
    // Nobody is looking at the view any more, so it gets no notice either.
    EXPECT_TRUE(NoticeHost::of(&view)->bars().isEmpty());
}

TEST_F(ManualAlignDialogTest, DraggingPausesPlaybackAndReleasingShowsTheOffsetAtOnce) {
    open(0);
    auto* slider = child<QSlider>(u"manual-align-offset"_s);
    // Both cases share one dialog, so the slider goes on from where the first drag left it: 30
    // steps, then 60, which is the +3.00 s checked at the end.
    for (const bool wasPlaying : {true, false}) {
        SCOPED_TRACE(wasPlaying);
        playback->playing = wasPlaying;
        playback->previews.clear();
        slider->setSliderDown(true);
        EXPECT_FALSE(playback->playing);
        slider->setValue(slider->value() + 30);
        slider->setSliderDown(false);
        // Pushed on release, not 120 ms later.
        ASSERT_EQ(playback->previews.size(), 1u);
        EXPECT_NEAR(playback->previews.back(), dialog->controller().offsetSeconds(), 1e-9);
        // Playback goes on after the release only if it was running before the drag; a paused
        // video stays paused.
        EXPECT_EQ(playback->playing, wasPlaying);
    }
    EXPECT_EQ(child<QLabel>(u"manual-align-offset-text"_s)->text(), u"+3.00 s"_s);
}

TEST_F(ManualAlignDialogTest, AFailedPreviewIsReportedOnceUntilOneWorksOrTheFileItselfIsAskedFor) {
    open(0);
    // This scheduler drops whatever it is given, so no notice goes away by a timer and the bars
    // can be counted over the whole test.
    NoticeHost::of(dialog.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    auto* slider = child<QSlider>(u"manual-align-offset"_s);
    const auto notices = [&] {
        QStringList shown;
        for (NoticeBar* bar : NoticeHost::of(dialog.get())->bars()) {
            // Joins the title, the advice and the error of each bar, so one comparison covers all
            // three.
            shown << bar->title() + u" / "_s + bar->content()->findChild<QLabel*>(u"vlxNoticeNext"_s)->text() +
                         u" / "_s + bar->content()->findChild<ErrorDetailsRow*>()->errorText();
        }
        return shown;
    };
    const QString notice =
        u"Could not apply the subtitle offset / Try a smaller adjustment, or reopen the subtitle track. / disk full"_s;
    // Traced: 20 fails and is reported, 40 fails silently, 50 works and ends the silence, so 60 is
    // reported as the second. 70 is silent again. 0 asks for the file as it is: its own failure is
    // not reported, but it ends the silence too, so 20 gives the third.
    const struct {
        int value;  // slider steps of 0.05 s
        bool fails;
        int notices;
    } steps[] = {{20, true, 1}, {40, true, 1}, {50, false, 1}, {60, true, 2},
                 {70, true, 2}, {0, true, 2},  {20, true, 3}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.value);
        playback->previewError = step.fails ? std::optional(u"disk full"_s) : std::nullopt;
        slider->setSliderDown(true);
        slider->setValue(step.value);
        slider->setSliderDown(false);
        EXPECT_NEAR(playback->previews.back(), step.value * kManualAlignOffsetStep, 1e-9);
        EXPECT_EQ(notices(), QStringList(step.notices, notice));
    }
}

TEST_F(ManualAlignDialogTest, TheHelpShowsByItselfOnTheFirstOpeningOnly) {
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    // Set up before the dialog opens, because the help comes up without any press and would
    // otherwise wait for an answer.
    answerNext(u"How manual alignment works"_s, u"Got it"_s);
    open(0, {}, {}, &settings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
    EXPECT_EQ(settings.getBool(u"vlx_manual_align_help_seen"_s), std::optional(true));
    // The second dialog shares only the settings with the first, so it must be the stored flag
    // that keeps the help away.
    dialog.reset();
    open(0, {}, {}, &settings);
    ASSERT_TRUE(test::flushDeferredWork()) << "past the first frame, when the help would come up";
    EXPECT_EQ(asked, QStringList{u"How manual alignment works"_s});
}

TEST_F(ManualAlignDialogTest, TheConfidencePanelFlagsLinesBelowTheThreshold) {
    open(0, {},
         {{0, 1000, u"first"_s, 0.9, {}}, {61500, 64250, u"unsure"_s, 0.5, {}}, {70000, 71000, u"plain"_s, {}, {}}});
    const auto texts = [&] {
        QStringList shown;
        for (QLabel* label : dialog->findChild<QWidget*>(u"asr-confidence-panel"_s)->findChildren<QLabel*>()) {
            if (label->isVisibleTo(dialog.get()) && !label->text().isEmpty()) shown << label->text();
        }
        return shown;
    };
    const auto rows = [&] { return dialog->findChildren<QFrame*>(u"asr-segment-row"_s).size(); };
    // Only lines with a confidence count: (0.9 + 0.5) / 2 is 70%. Counting the third line as zero
    // would give 47%.
    EXPECT_EQ(child<QLabel>(u"asr-confidence-average"_s)->text(), u"avg 70%"_s);
    // Rows made after the panel was shown show a turn of the event loop later.
    for (const QString& text : {u"≥ 60% ok"_s, u"< 60% flag"_s, u"50%"_s, u"—"_s, u"1:01.50 → 1:04.25"_s}) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return texts().contains(text); }, 2000))
            << text.toStdString() << " not in " << texts().join(u" | "_s).toStdString();
    }
    // The legend's dots are drawn in the colours of ok and flagged lines.
    const AppPalette palette = paletteOf(dialog.get());
    for (const auto& [name, colour] : {std::pair{u"asr-legend-ok-dot"_s, palette.successColor()},
                                       std::pair{u"asr-legend-flag-dot"_s, palette.cautionTintColor()}}) {
        auto* dot = child<QLabel>(name);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->text(), u"●"_s);
        EXPECT_EQ(dot->palette().color(QPalette::WindowText), colour) << name.toStdString();
    }
    // The average chip wears the tint of the lines it would be among: ok,
    // then flagged once the threshold rises above it.
    auto* average = child<QLabel>(u"asr-confidence-average"_s);
    EXPECT_TRUE(average->styleSheet().contains(cssColor(withOpacity(palette.successColor(), 0.15))))
        << average->styleSheet().toStdString();
    // The slider moves in steps of 5%, so 16 is 80%, above the average of 70%. Going back to 12
    // restores the 60% that the filter below is checked against.
    child<QSlider>(u"asr-confidence-threshold"_s)->setValue(16);
    EXPECT_TRUE(average->styleSheet().contains(cssColor(withOpacity(palette.cautionTintColor(), 0.4))))
        << average->styleSheet().toStdString();
    child<QSlider>(u"asr-confidence-threshold"_s)->setValue(12);
    EXPECT_EQ(rows(), 3);
    child<QToolButton>(u"asr-confidence-filter"_s)->click();
    // Only the line at 50% is below 60%. The line without a confidence is not treated as a low
    // one.
    EXPECT_EQ(rows(), 1);
    // 9 is 45%, below the 50% of the weakest line, so the filter leaves no rows and the panel says
    // so in words.
    child<QSlider>(u"asr-confidence-threshold"_s)->setValue(9);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return texts().contains(u"No segments below 45% — all above threshold."_s); }, 2000));
}

}  // namespace
}  // namespace vlx
