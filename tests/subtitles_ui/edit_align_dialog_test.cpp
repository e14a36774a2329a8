// The Edit & align editor over a real review item in a real encrypted
// database, with a recording playback in place of the video: what it shows
// for the playhead, how typed times and offsets land, Fix common problems,
// the player's own subtitles turned off, and saving into the review item.
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/subtitles/ui/edit_align_cue_row.h"
#include "app/subtitles/ui/edit_align_dialog.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Runs the editor dialog over a temporary library, with the video replaced by an object that
// records seeks and emits position and first-frame signals on demand. storedItem writes a sidecar
// and a review row, open builds the dialog around that item, and the tests then act on child
// widgets found by object name or button text. Units differ along the way: playTo takes
// microseconds, recorded seeks are milliseconds, and cue times and offsets are seconds. Fixes and
// saves finish later than the call or click that starts them, so tests wait for them on the event
// loop.
class RecordingPlayback final : public EditorPlayback {
public:
    using EditorPlayback::EditorPlayback;
    QWidget* view() override {
        // The view is made on the first call and the same widget is returned after that. It is
        // created without a parent, and this class does not delete it.
        if (!view_) view_ = new QWidget;
        return view_;
    }
    void seekTo(qint64 milliseconds) override { seeks.push_back(milliseconds); }
    bool hasPlayer() const override { return true; }
    void hideOwnSubtitles() override { ++hides; }
    void playTo(qint64 microseconds) { Q_EMIT positionChanged(microseconds); }
    void showFirstFrame() { Q_EMIT firstFrameShown(); }

    std::vector<qint64> seeks;
    int hides = 0;

private:
    QWidget* view_ = nullptr;
};

// The cues run from 1 to 2 s, 3 to 4 s and 5 to 6.5 s. The gaps between them let a test put the
// playhead where no cue is active.
const QString kThreeCues = u"1\n00:00:01,000 --> 00:00:02,000\nHello there\n\n"
                           "2\n00:00:03,000 --> 00:00:04,000\nGeneral Kenobi\n\n"
                           "3\n00:00:05,000 --> 00:00:06,500\nYou are a bold one\n"_s;

class EditAlignDialogTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        LibraryRoot root;
        root.path = dir.path() + u"/Shows"_s;
        root.type = StoredRootKind::fromText(u"TV Shows"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, root));
        // The file holds only the word "video", not media; playback is replaced, so nothing has to
        // decode it.
        video = test::writeFile(root.path, u"Show/Season 01/Show S01E01.mkv"_s, "video");
    }
    void TearDown() override {
        // The dialog goes first because its environment holds the threads' runner and the
        // database. The threads are closed next, so that no background work is left when the
        // database closes.
        dialog.reset();
        threads.close();
        (void)closeLibraryDatabase(database);
    }

    // The sidecar and the review row start with the same text. The format is set only on the
    // returned copy, not in the stored row, so a test can hand the dialog a format of its choice.
    SubtitleReviewItem storedItem(const QString& content, const QString& format = u"srt"_s) {
        test::writeFile(QFileInfo(video).path(), u"Show S01E01.en.srt"_s, content.toUtf8());
        GeneratedReviewItem generated;
        generated.status = ReviewStatus::Pending;
        generated.language = u"en"_s;
        generated.sidecarFileName = u"Show S01E01.en.srt"_s;
        generated.subtitleContent = content;
        generated.videoPath = video;
        generated.downloadedAt = QDateTime::currentDateTimeUtc();
        // Confidences are keyed by start time in milliseconds: 1000 and 3000 match the first two
        // cues of kThreeCues, and the third cue has none.
        generated.segmentConfidenceJson = uR"([{"start_ms":1000,"confidence":0.5},{"start_ms":3000,"confidence":0.95}])"_s;
        auto id = database->run([&](DbSession& session) { return addGeneratedReviewItem(session, generated); });
        EXPECT_TRUE(id);
        SubtitleReviewItem item = readItem(id.value_or(0));
        item.format = format;
        return item;
    }
    SubtitleReviewItem readItem(qint64 id) {
        // The answer is nested: the outer level says whether the database call worked, the inner
        // one whether a row with this id exists. If either is missing, the caller gets a default
        // item instead of a null access.
        auto read = database->run([&](DbSession& session) { return subtitleReviewItemById(session, id); });
        return read && *read ? **read : SubtitleReviewItem{};
    }
    void open(const SubtitleReviewItem& item) {
        EditAlignEnvironment environment;
        environment.runInBackground = threads.runner();
        environment.database = database;
        // Ownership of the playback goes to the dialog. The fixture keeps a raw pointer to steer
        // it, which is valid only while the dialog keeps the object.
        environment.playback = [this](const QString&, const QString&, QWidget*) {
            auto made = std::make_unique<RecordingPlayback>();
            playback = made.get();
            return made;
        };
        // No FFmpeg program is offered; the test of Fix common problems relies on this when it
        // expects the silence pass to be skipped.
        environment.ffmpeg = [] { return std::optional<QString>(); };
        // Each delay is noted and its callback runs at once, inside the call, so timed steps need
        // no real waiting and `waits` holds the delays in the order they were asked for.
        environment.schedule = [this](std::chrono::milliseconds delay, QObject*, std::function<void()> fire) {
            waits.push_back(delay.count());
            fire();
        };
        dialog = std::make_unique<EditAlignDialog>(item, environment);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    template <class T>
    T* child(const QString& name) {
        // A missing child is reported as a failure but nullptr is still returned, because ASSERT
        // macros cannot be used in a function that returns a value.
        T* found = dialog->findChild<T*>(name);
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
    // The field holds `text` as typed, and Return commits it.
    void type(QLineEdit* field, const QString& text) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Answers the next "Fix these?" with the button of this text.
    void answerFixThese(const QString& choice) {
        // Has to be set up before the fix is started, so that the timer can fire from the event
        // loop while the question is open. It looks every 20 ms and ignores modal widgets with
        // another object name.
        auto* poll = new QTimer(dialog.get());
        QObject::connect(poll, &QTimer::timeout, [poll, choice] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != u"fix-these-dialog"_s) return;
            for (QPushButton* candidate : modal->findChildren<QPushButton*>()) {
                if (candidate->text() == choice) {
                    // Stopped before the click, so that a timeout during the handling of the click
                    // cannot press the button again.
                    poll->stop();
                    candidate->click();
                }
            }
        });
        poll->start(20);
    }

    QTemporaryDir dir;
    test::BackgroundThreads threads;
    std::shared_ptr<LibraryDatabase> database;
    QString video;
    std::unique_ptr<EditAlignDialog> dialog;
    RecordingPlayback* playback = nullptr;
    std::vector<qint64> waits;
};

TEST_F(EditAlignDialogTest, TheCueUnderThePlayheadIsShownAndFollowsTyping) {
    open(storedItem(kThreeCues));
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(child<QLabel>(u"editor-active-cue"_s)->isVisible(), false);
    playback->playTo(3'500'000);
    EXPECT_EQ(dialog->activeIndex(), 1);
    auto* overlay = child<QLabel>(u"editor-active-cue"_s);
    EXPECT_EQ(overlay->text(), u"General Kenobi"_s);
    // The overlay follows the edit without a new playback position, and shows the text with the
    // spaces at both ends removed.
    child<QPlainTextEdit>(u"cue-text-1"_s)->setPlainText(u"  General Kenobi!  "_s);
    EXPECT_EQ(overlay->text(), u"General Kenobi!"_s);
    EXPECT_GT(dialog->revision(), 0);
    playback->playTo(4'000'000);  // the end is outside the cue
    EXPECT_EQ(dialog->activeIndex(), -1);
    EXPECT_FALSE(overlay->isVisible());
    // The jump seeks to the shown start.
    dialog->setAlignmentOffset(0.25);
    auto* jump = child<EditAlignCueRow>(u"cue-row-2"_s)->findChild<QToolButton*>();
    ASSERT_NE(jump, nullptr);
    jump->click();
    ASSERT_FALSE(playback->seeks.empty());
    // The third cue starts at 5 s and the offset is 0.25 s, so it is shown at 5.25 s and the seek
    // is to 5250 ms.
    EXPECT_EQ(playback->seeks.back(), 5250);
}

TEST_F(EditAlignDialogTest, TypedTimesAndOffsetsLandOrSayWhyNot) {
    open(storedItem(kThreeCues));
    auto* offset = child<QLineEdit>(u"offset-field"_s);
    // A decimal comma and a trailing "s" are accepted. The first cue starts at 1 s, so with 1.5 s
    // added its field shows 00:02.500.
    type(offset, u"1,5s"_s);
    EXPECT_EQ(dialog->alignmentOffset(), 1.5);
    EXPECT_EQ(child<QLineEdit>(u"cue-in-0"_s)->text(), u"00:02.500"_s);
    // Text that is no number leaves the offset alone, and the field goes back to the current value
    // with two decimals.
    type(offset, u"soon"_s);
    EXPECT_EQ(offset->text(), u"1.50"_s);
    // 45 is held to the upper limit of 30, so the -1 button then gives 29 and not 44.
    type(offset, u"45"_s);
    EXPECT_EQ(dialog->alignmentOffset(), 30.0);
    button(u"-1"_s)->click();
    EXPECT_EQ(dialog->alignmentOffset(), 29.0);
    type(offset, u"-2"_s);

    auto* in = child<QLineEdit>(u"cue-in-0"_s);
    EXPECT_EQ(in->text(), u"00:00.000"_s);  // 1 s less 2 s shows as 0
    // 75 is too large for the seconds part, so the field goes back to the time it showed and the
    // row explains why.
    type(in, u"1:75"_s);
    EXPECT_EQ(in->text(), u"00:00.000"_s);
    auto* row = child<EditAlignCueRow>(u"cue-row-0"_s);
    bool saysNotATime = false;
    for (QLabel* label : row->findChildren<QLabel*>()) {
        saysNotATime |= label->isVisible() && label->text().startsWith(u"'1:75' is not a time."_s);
    }
    EXPECT_TRUE(saysNotATime);
    // Typing the time already shown still counts as an edit: 0 less the offset of -2 moves the
    // start from 1 s to 2 s. A readable time also clears the error left by 1:75.
    type(in, u"00:00.000"_s);
    EXPECT_EQ(dialog->cues()[0].start, 2.0);  // the typed time less the offset
    EXPECT_FALSE(dialog->cues()[0].error.has_value());
}

TEST_F(EditAlignDialogTest, AFormatItCannotReadOffersNothingToSave) {
    // The text is proper WebVTT with one cue, so the empty list comes from the format, not from
    // damaged text.
    open(storedItem(u"WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"_s, u"vtt"_s));
    EXPECT_TRUE(dialog->cues().empty());
    bool saysNoCues = false;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        saysNoCues |= label->isVisible() && label->text() == u"No cues could be parsed from this subtitle."_s;
    }
    EXPECT_TRUE(saysNoCues);
    for (const QString& name : {u"Fix common problems"_s, u"Fit all to reading speed"_s}) {
        EXPECT_FALSE(button(name)->isEnabled()) << name.toStdString();
    }
    EXPECT_FALSE(child<QPushButton>(u"editor-save-changes"_s)->isEnabled());
    EXPECT_FALSE(child<QPushButton>(u"editor-save-approve"_s)->isEnabled());
}

TEST_F(EditAlignDialogTest, ThePlayersOwnSubtitlesAreTurnedOffFourTimesAfterTheFirstFrame) {
    open(storedItem(kThreeCues));
    playback->showFirstFrame();
    // The whole list is compared, so a wait asked for while the dialog was opening would fail this
    // too.
    EXPECT_EQ(waits, (std::vector<qint64>{0, 400, 1200, 2500}));
    EXPECT_EQ(playback->hides, 4);
}

TEST_F(EditAlignDialogTest, FixCommonProblemsChangesTheListOnlyWhenTheUserAgrees) {
    // Three repeats of one line with half a second between them, then a closing phrase. Agreeing
    // to the fix joins the repeats and drops the phrase, so four cues become one.
    const QString stuck = u"1\n00:00:01,000 --> 00:00:02,000\nAgain\n\n"
                          "2\n00:00:02,500 --> 00:00:03,000\nAgain\n\n"
                          "3\n00:00:03,500 --> 00:00:04,000\nAgain\n\n"
                          "4\n00:00:06,000 --> 00:00:07,000\nThanks for watching\n"_s;
    const SubtitleReviewItem item = storedItem(stuck);
    open(item);
    test::LogCapture log;
    answerFixThese(u"Leave it"_s);
    dialog->fixCommonProblems();
    // The call returns with the work still going on, so the busy flag must already be up here.
    EXPECT_TRUE(dialog->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isBusy(); }, 10000));
    EXPECT_EQ(dialog->cues().size(), 4u);
    EXPECT_TRUE(log.contains(u"Fix common problems: silence pass skipped — "_s));

    answerFixThese(u"Fix them"_s);
    dialog->fixCommonProblems();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->cues().size() == 1; }, 10000));
    EXPECT_EQ(dialog->cues()[0].text, u"Again"_s);
    // The name ends in 4 although one cue is left: rows are named by the cue's own number, not by
    // its place, and 0 to 3 belonged to the four loaded cues.
    EXPECT_EQ(child<QLineEdit>(u"cue-in-4"_s)->text(), u"00:01.000"_s);
    // Nothing is stored until a save.
    EXPECT_EQ(readItem(item.id).subtitleContent, stuck);
}

TEST_F(EditAlignDialogTest, SaveAndApproveStoresTheShiftedCuesAndApproves) {
    const SubtitleReviewItem item = storedItem(kThreeCues);
    open(item);
    // The two buttons add up to 1.25 s, so a start of 00:00:01,000 is saved as 00:00:02,250 and
    // the last end, 6.5 s, as 7.75 s.
    button(u"+1"_s)->click();
    button(u"+0.25"_s)->click();
    child<QPlainTextEdit>(u"cue-text-0"_s)->setPlainText(u"Hello there!"_s);
    child<QPushButton>(u"editor-save-approve"_s)->click();
    // The dialog closes itself once the save has gone through, so its disappearance is the signal
    // that the row and the sidecar can be read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000));
    EXPECT_EQ(dialog->editResult(), true);
    const SubtitleReviewItem saved = readItem(item.id);
    EXPECT_EQ(saved.status, ReviewStatus::Approved);
    // Unlike kThreeCues, the saved text has no line break after the last cue.
    const QString expected = u"1\n00:00:02,250 --> 00:00:03,250\nHello there!\n\n"
                             "2\n00:00:04,250 --> 00:00:05,250\nGeneral Kenobi\n\n"
                             "3\n00:00:06,250 --> 00:00:07,750\nYou are a bold one"_s;
    EXPECT_EQ(saved.subtitleContent, expected);
    EXPECT_EQ(test::readFile(QFileInfo(video).path() + u"/Show S01E01.en.srt"_s), expected.toUtf8());
}

// 120 cues of 0.9 s, one a second; every row built and laid out after a
// few turns of the event loop.
void openLongList(EditAlignDialogTest& test) {
    QString many;
    for (int i = 0; i < 120; ++i) {
        many += u"%1\n00:%2:%3,000 --> 00:%2:%3,900\nLine %1\n\n"_s.arg(i + 1)
                    .arg(i / 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    test.open(test.storedItem(many));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test.dialog->findChildren<EditAlignCueRow*>().size() == 120; }, 10000));
    auto* last = test.child<EditAlignCueRow>(u"cue-row-119"_s);
    // The layout counts as settled when two polls in a row find the last row at the same place
    // below the top. Starting at -1 keeps the first poll from passing.
    int lastSeenAt = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const bool settled = last->y() > 0 && last->y() == lastSeenAt;
            lastSeenAt = last->y();
            return settled;
        },
        5000));
}

TEST_F(EditAlignDialogTest, TheListFollowsTheVideoUntilTheUserScrollsAndPicksItUpAgain) {
    // An ASSERT that fails inside a helper leaves only the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(openLongList(*this));
    auto* list = child<QScrollArea>(u"cue-list"_s);
    EXPECT_TRUE(dialog->isFollowing());
    // 100.5 s lies within cue 100, which runs from 100 to 100.9 s.
    playback->playTo(100'500'000);
    EXPECT_EQ(dialog->activeIndex(), 100);
    auto* row = child<EditAlignCueRow>(u"cue-row-100"_s);
    // True as soon as any part of the row shows: its bottom edge is below the top of the viewport
    // and its top edge above the bottom.
    const auto rowInView = [&] {
        const int top = list->verticalScrollBar()->value();
        return row->y() + row->height() > top && row->y() < top + list->viewport()->height();
    };
    ASSERT_TRUE(QTest::qWaitFor(rowInView, 5000));
    // The jump to 0 below stands for the user's hand. Made during the list's own glide, it could
    // be taken for part of that glide, or be undone by its next step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isScrollingToCue(); }, 5000)) << "the list's own scroll ends";
    list->verticalScrollBar()->setValue(0);  // the user scrolls away

    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isFollowing(); }, 2000));
    playback->playTo(101'500'000);  // a cue out of view: following stays off
    EXPECT_FALSE(dialog->isFollowing());
    EXPECT_NE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    // The scroll bar stands at 0, so the row of cue 1, which runs from 1 to 1.9 s, is near the top
    // and visible.
    playback->playTo(1'500'000);  // a cue in view: following is back
    EXPECT_TRUE(dialog->isFollowing());
}

// The list glides the playing cue to 30 % of its height; a cue that comes
// while it still glides to the one before takes the glide over, and the list
// keeps following.
TEST_F(EditAlignDialogTest, TheListGlidesThePlayingCueThirtyPercentDownAndKeepsFollowing) {
    ASSERT_NO_FATAL_FAILURE(openLongList(*this));
    auto* list = child<QScrollArea>(u"cue-list"_s);
    playback->playTo(50'500'000);
    QTest::qWait(90);  // halfway through the 180 ms glide
    playback->playTo(51'500'000);
    auto* row = child<EditAlignCueRow>(u"cue-row-51"_s);
    const auto rowThirtyPercentDown = [&] {
        const int shown = row->y() - list->verticalScrollBar()->value();
        // The product is cut to whole pixels, for example 121.5 to 121 for a height of 405, so one
        // pixel either way is allowed.
        return std::abs(shown - static_cast<int>(list->viewport()->height() * 0.3)) <= 1;
    };
    // Both conditions are needed, because the row can pass the 30 % mark while the glide is still
    // under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isScrollingToCue() && rowThirtyPercentDown(); }, 5000));
    // Delivers events left over from the end of the glide; one that was mistaken for the user's
    // scrolling would switch following off.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isFollowing());
}

TEST_F(EditAlignDialogTest, AFailedSaveKeepsTheEditsOnScreenAndACleanSubtitleHasNothingToFix) {
    const SubtitleReviewItem item = storedItem(kThreeCues);
    open(item);
    const auto titles = [&] {
        QStringList shown;
        for (NoticeBar* bar : NoticeHost::of(dialog.get())->bars()) shown << bar->title();
        return shown;
    };
    dialog->fixCommonProblems();
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles().contains(u"Nothing to fix"_s); }, 10000));
    EXPECT_EQ(dialog->cues().size(), 3u);

    // With the row deleted behind the dialog's back, the save has no review item to update and
    // must fail.
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return session.execute("DELETE FROM subtitle_review_items WHERE id = ?", {item.id},
                               {TableChange{u"subtitle_review_items"_s}});
    }));
    child<QPlainTextEdit>(u"cue-text-2"_s)->setPlainText(u"You are a bold one!"_s);
    child<QPushButton>(u"editor-save-changes"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles().contains(u"Could not save your subtitle edits"_s); }, 10000));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isBusy());
    // The result stays empty, which sets a failed save apart from the true that Save and approve
    // leaves behind.
    EXPECT_FALSE(dialog->editResult().has_value());
    EXPECT_EQ(dialog->cues()[2].text, u"You are a bold one!"_s);
    EXPECT_TRUE(child<QPushButton>(u"editor-save-changes"_s)->isEnabled());
}

}  // namespace
}  // namespace vlx
