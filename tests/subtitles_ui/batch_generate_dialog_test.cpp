// The "Generate AI subtitles" dialog over a real encrypted library and the
// real generation queue: the picked videos become rows in the order they were
// picked, with the chosen run mode, and "How many at a time" is stored at once.
#include "app/subtitles/ui/generation/batch_generate_dialog.h"
#include "app/browse/ui/video_picker/picker_row_delegate.h"
#include "app/browse/ui/video_picker/picker_rows_model.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_media_items.h"
#include "app/subtitles/generation/generation_offer.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/subtitles/speech/model_catalog.h"
#include "app/subtitles/ui/generation/generate_with_ai_button.h"
#include "tests/catalog/test_database.h"
#include "tests/subtitles_ui/silent_generation_engine.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Tests add library rows and settings first and open the dialog afterwards, since openBatchDialog
// hands over what the fixture holds at that moment.
class BatchGenerateDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        // The current database is state shared by the whole process, so TearDown has to clear it
        // again for the next test.
        setCurrentDatabase(database);
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        // One shipped profile serves the queue, the dialog and the recommendation, so the model id
        // expected in a request is always this one.
        profile = CuratedModels::shipped().profiles().front();
        queue = test::queueThatOnlyQueues(*database, profile);
    }
    // The order matters. The dialog holds plain pointers to the queue and the settings, so it goes
    // first. The queue goes next and the worker threads are closed, and only then is the database
    // they may use closed.
    void TearDown() override {
        dialog.reset();
        queue.reset();
        threads.close();
        if (database) (void)closeLibraryDatabase(database);
        setCurrentDatabase(nullptr);
    }

    // A failed ASSERT in a helper like this leaves only the helper; the test goes on with the
    // failure recorded.
    void addBatchEpisode(const QString& path, int number) {
        LibraryEpisode row;
        row.filePath = path;
        // Takes what follows the last slash, so "/tv/Andor/Season 1/a1.mkv" gives "a1.mkv".
        row.fileName = path.mid(path.lastIndexOf(u'/') + 1);
        row.extension = u"mkv"_s;
        row.showName = u"Andor"_s;
        row.season = 1;
        row.episode = number;
        row.integrityStatus = u"Unknown"_s;
        ASSERT_TRUE(saveLibraryEpisode(*database, row));
    }
    void addBatchFilm(const QString& title) {
        LibraryMovie row;
        row.title = title;
        row.fileName = title + u".mkv"_s;
        row.filePath = u"/films/"_s + row.fileName;
        row.extension = u"mkv"_s;
        ASSERT_TRUE(saveLibraryMovie(*database, row));
    }
    void addHomeVideo(const QString& title) {
        LibraryMediaItem row;
        row.title = title;
        row.fileName = title + u".mp4"_s;
        row.filePath = u"/home videos/"_s + row.fileName;
        row.extension = u"mp4"_s;
        // This type puts the item in the picker's "Home videos" group, which the home video test
        // waits for.
        row.mediaType = u"HomeVideo"_s;
        ASSERT_TRUE(saveLibraryMediaItem(*database, row));
    }
    void openBatchDialog() {
        BatchGenerateDialogServices services;
        // The function is copied into the services, so a test that replaces engineBackends has to
        // do it before this call.
        services.engineBackends = engineBackends;
        services.queue = queue.get();
        services.settings = settings.get();
        services.asrProfiles = {profile};
        services.picker.streams.database = database;
        services.picker.folderLookupRunner = threads.runner();
        services.speech.settings = settings.get();
        services.speech.runInBackground = threads.runner();
        services.speech.store.modelsRoot = dir.filePath(u"models"_s);
        services.speech.catalogue = &CuratedModels::shipped();
        // Recommends the fixture's model only if the dialog asks about it, and nothing otherwise.
        // It captures the fixture, so the dialog must not outlive it.
        services.recommendedModel = [this](const QStringList& ids, std::stop_token) {
            return ids.contains(profile.profileId) ? std::optional(profile.profileId) : std::nullopt;
        };
        dialog = std::make_unique<BatchGenerateDialog>(services);
        dialog->show();
    }
    // Compares the displayed text and returns the first matching row, or -1 if there is none.
    // Group headings are rows too, so they can be found in the same way.
    int batchRowOf(const QString& text) const {
        const PickerRowsModel* model = dialog->picker()->rowsModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row).data(Qt::DisplayRole).toString() == text) return row;
        return -1;
    }
    // The picker fills its list in the background, so a row is waited for before it is clicked.
    bool waitForBatchRow(const QString& text) const {
        return QTest::qWaitFor([&] { return batchRowOf(text) >= 0; }, 10000);
    }
    // The row must be in the list already: for an unknown text batchRowOf gives -1, and there
    // would be no rectangle to click.
    void clickBatchRow(const QString& text) {
        // The picker's layout settles after the last click before this one lands.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QListView* list = dialog->picker()->listView();
        // Scrolling comes before the rectangle is read, because visualRect is relative to the
        // viewport and changes with the scroll position.
        list->scrollTo(dialog->picker()->rowsModel()->index(batchRowOf(text)));
        const QRect rect = list->visualRect(dialog->picker()->rowsModel()->index(batchRowOf(text)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 60, rect.center().y()));
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    ModelProfile profile;
    test::BackgroundThreads threads;
    std::unique_ptr<SubtitleGenerationQueue> queue;
    // By default the engine has the processor alone, so the dialog finds an engine but no graphics
    // card.
    std::function<WhisperBackendSet()> engineBackends = [] { return WhisperBackendSet{WhisperBackend::cpu}; };
    std::unique_ptr<BatchGenerateDialog> dialog;
};

TEST_F(BatchGenerateDialogTest, PickedEpisodesQueueInPickOrderWithTheChosenRunMode) {
    addBatchEpisode(u"/tv/Andor/Season 1/a1.mkv"_s, 1);
    addBatchEpisode(u"/tv/Andor/Season 1/a2.mkv"_s, 2);
    addBatchFilm(u"Heat"_s);
    openBatchDialog();
    ASSERT_TRUE(waitForBatchRow(u"S01E02"_s));
    EXPECT_FALSE(dialog->startButton()->isEnabled()) << "nothing is picked yet";

    // The second episode is picked before the first, so the order of picking differs from the
    // order of the episodes and the queue shows which one was used.
    clickBatchRow(u"S01E02"_s);
    // Each click is waited for through the counter, so that the next one does not land on a list
    // still being updated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->picker()->selectedCount()->text() == u"1 selected"_s; }, 10000));
    EXPECT_EQ(dialog->startButton()->text(), u"Start generating"_s);
    clickBatchRow(u"S01E01"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->picker()->selectedCount()->text() == u"2 selected"_s; }, 10000))
        << dialog->picker()->selectedCount()->text().toStdString();
    // One picked video reads "Start generating"; from the second on the label gives the number of
    // jobs.
    EXPECT_EQ(dialog->startButton()->text(), u"Queue 2 jobs"_s);
    ASSERT_TRUE(dialog->startButton()->isEnabled());

    // "How many at a time" is stored as soon as it is picked.
    QComboBox* filesAtOnce = dialog->filesAtOnceChoice();
    ASSERT_TRUE(filesAtOnce->isVisible());
    EXPECT_EQ(filesAtOnce->currentText(), u"2"_s);
    filesAtOnce->setFocus();
    // One key press moves the choice from 2 to 3. The value is read back before the start button
    // is touched, which shows that picking alone stores it.
    QTest::keyClick(filesAtOnce, Qt::Key_Down);
    EXPECT_EQ(settings->getInt(u"lumaquill_files_at_once"_s), 3);

    dialog->oneAtATimeChoice()->click();
    EXPECT_FALSE(filesAtOnce->isVisible()) << "the count belongs to several at a time";
    dialog->startButton()->click();

    // The rows are copied right after the click and keep the requests as they were queued,
    // whatever the queue does with them later.
    const std::vector<SubtitleGenQueueRow> rows = queue->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].request.displayTitle, u"Andor  S01E02"_s);
    EXPECT_EQ(rows[0].request.videoPath, u"/tv/Andor/Season 1/a2.mkv"_s);
    EXPECT_EQ(rows[1].request.displayTitle, u"Andor  S01E01"_s);
    EXPECT_EQ(rows[0].request.languageCode, u"en"_s) << "the shipped model hears English only";
    EXPECT_EQ(rows[0].request.modelProfileId, profile.profileId);
    // Starting also remembers the model used.
    EXPECT_EQ(settings->getString(u"lumaquill_last_used_model_profile_id"_s), profile.profileId);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // One at a time: the second row waits while the first runs.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The rows are fetched again in every round, as the copy taken above does not follow
            // the queue. The size is checked before the two rows are read.
            const auto now = queue->rows();
            return now.size() == 2 && isFinishedRowStatus(now[0].status) && isFinishedRowStatus(now[1].status);
        },
        30000));
}

TEST_F(BatchGenerateDialogTest, CancelQueuesNothingAndKeepsTheStoredCountAndDefaultsPresetTheChoices) {
    // The stored choices are written before the dialog opens, because it presets its controls from
    // them.
    settings->setString(u"lumaquill_default_run_mode"_s, u"sequential"_s);
    // 9 is above the largest choice. The dialog shows 4, but the stored 9 stays until the user
    // picks a count.
    settings->setInt(u"lumaquill_files_at_once"_s, 9);
    settings->setString(u"lumaquill_default_audio_language"_s, u"fr"_s);
    addBatchFilm(u"Heat"_s);
    openBatchDialog();
    EXPECT_TRUE(dialog->oneAtATimeChoice()->isChecked());
    EXPECT_EQ(dialog->filesAtOnceChoice()->currentText(), u"4"_s) << "a stored count is kept to 1..4";
    ASSERT_TRUE(waitForBatchRow(u"Heat"_s));
    clickBatchRow(u"Heat"_s);
    EXPECT_EQ(dialog->startButton()->text(), u"Start generating"_s);
    // A film is picked at this point, so the empty queue below shows that cancelling drops the
    // selection.
    dialog->reject();
    EXPECT_TRUE(queue->rows().empty());
    EXPECT_EQ(settings->getInt(u"lumaquill_files_at_once"_s), 9) << "nothing but a pick writes the count";

    // This part calls the request builder directly, without a dialog. The group "Movies" must not
    // get into the title, whereas an episode's title starts with the name of its show.
    LibraryPickerItem film;
    film.id = 4;
    film.kind = LibraryPickerItemKind::movie;
    film.label = u"Heat"_s;
    film.group = u"Movies"_s;
    film.path = u"/films/Heat.mkv"_s;
    const auto requests = batchGenerationRequests({film}, {u"fr"_s, false, std::nullopt});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].displayTitle, u"Heat"_s) << "a film is shown by its label alone";
    // The label is worked out from the code "fr"; the caller gives no language name.
    EXPECT_EQ(requests[0].languageLabel, u"French"_s);
    EXPECT_EQ(requests[0].mediaItemId, 4);
}

// Stored defaults of French and translation meet the shipped English-only
// model on the processor: the dialog offers English alone, no detection and
// no translation, says why, and says the text is corrected in review.
TEST_F(BatchGenerateDialogTest, OnlyWhatTheEngineCanDoIsOfferedAndTheRestIsSaid) {
    settings->setString(u"lumaquill_default_audio_language"_s, u"fr"_s);
    settings->setBool(u"lumaquill_translate_to_english"_s, true);
    addBatchFilm(u"Heat"_s);
    openBatchDialog();
    auto* language = dialog->findChild<QComboBox*>(u"generate-language"_s);
    ASSERT_NE(language, nullptr);
    QStringList offered;
    // The whole list is compared, so an extra entry such as language detection would fail the test
    // as surely as French would.
    for (int i = 0; i < language->count(); ++i) offered << language->itemText(i);
    EXPECT_EQ(offered, QStringList{u"English"_s});
    // The translation box is left out altogether and not just disabled; a label explains why.
    EXPECT_EQ(dialog->findChild<QCheckBox*>(u"generate-translate"_s), nullptr);
    // A missing label reads as empty text, so a check for its wording fails instead of following a
    // null pointer.
    auto text = [&](const QString& name) {
        const QLabel* label = dialog->findChild<QLabel*>(name);
        return label ? label->text() : QString();
    };
    EXPECT_TRUE(text(u"generate-language-note"_s).contains(u"English only"_s));
    EXPECT_TRUE(text(u"generate-translate-unavailable"_s).contains(u"no translation engine"_s));
    EXPECT_FALSE(text(u"batch-files-at-once-advice"_s).contains(u"graphics card"_s));
    EXPECT_TRUE(text(u"generate-review-note"_s).contains(u"Review queue"_s));

    ASSERT_TRUE(waitForBatchRow(u"Heat"_s));
    clickBatchRow(u"Heat"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->startButton()->isEnabled(); }, 10000))
        << dialog->picker()->selectedCount()->text().toStdString();
    dialog->startButton()->click();
    ASSERT_EQ(queue->rows().size(), 1u);
    // The stored defaults still say French and translation, so this shows that the request follows
    // the choices on offer and not the settings.
    EXPECT_EQ(queue->rows().front().request.languageCode, u"en"_s) << "not French";
    EXPECT_FALSE(queue->rows().front().request.translate);
}

// The speech libraries load on the first question of a run, so the dialog
// asks it on a worker: until the answer comes nothing is said missing and the
// advice is the processor's.
TEST_F(BatchGenerateDialogTest, TheSpeechLibrariesAreAskedOffTheUiThreadAndTheirAnswerShows) {
    // An empty set means the speech engine is missing. The second set has a graphics backend next
    // to the processor, so only the advice changes.
    const struct {
        WhisperBackendSet backends;
        bool missing;
    } cases[] = {{{}, true}, {{WhisperBackend::vulkan, WhisperBackend::cpu}, false}};
    for (const auto& c : cases) {
        std::promise<void> loaded;
        // Written on the worker and read by the test on the UI thread, hence atomic.
        std::atomic<bool> askedOnUiThread{false};
        // The future is shared because std::function needs a lambda that can be copied, and a
        // plain future can only be moved. The answer is captured by value, while the flag is a
        // local of this round.
        engineBackends = [&, answer = c.backends, done = loaded.get_future().share()] {
            askedOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            done.wait_for(std::chrono::seconds(20));  // bounded: a failed test never hangs
            return answer;
        };
        openBatchDialog();
        const QWidget* notice = dialog->findChild<QWidget*>(u"generate-engine-missing"_s);
        const QLabel* advice = dialog->findChild<QLabel*>(u"batch-files-at-once-advice"_s);
        ASSERT_NE(notice, nullptr);
        ASSERT_NE(advice, nullptr);
        // The worker is held until the promise is set, so these checks see the dialog before any
        // answer and do not depend on timing.
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(advice->text(), filesAtOnceAdvice(false));
        // Lets the worker return its answer, which then reaches the dialog through the event loop.
        loaded.set_value();
        // Each case waits for the one thing that changes in it: the notice if the engine is
        // missing, the advice if there is a graphics backend. Both are then checked, so the other
        // must have stayed as it was.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.missing ? notice->isVisible() : advice->text() == filesAtOnceAdvice(true); }, 10000));
        EXPECT_FALSE(askedOnUiThread);
        EXPECT_EQ(notice->isVisible(), c.missing);
        EXPECT_EQ(advice->text(), filesAtOnceAdvice(!c.missing));
        // The dialog's copy of the lambda refers to askedOnUiThread, so the dialog goes before
        // that local leaves scope.
        dialog.reset();
    }
}

TEST_F(BatchGenerateDialogTest, AHomeVideoIsListedAndQueuedByItsTitle) {
    addHomeVideo(u"Beach day"_s);
    openBatchDialog();
    // The group heading is a row of its own, apart from the video below it.
    ASSERT_TRUE(waitForBatchRow(u"Home videos"_s));
    ASSERT_TRUE(waitForBatchRow(u"Beach day"_s));
    clickBatchRow(u"Beach day"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->startButton()->isEnabled(); }, 10000));
    dialog->startButton()->click();
    ASSERT_EQ(queue->rows().size(), 1u);
    EXPECT_EQ(queue->rows().front().request.videoPath, u"/home videos/Beach day.mp4"_s);
    // The title is shown without the file's extension and without its group.
    EXPECT_EQ(queue->rows().front().request.displayTitle, u"Beach day"_s);
}

TEST(GenerateWithAiButton, IsEnabledOnlyWhileTheMachineCanGenerateAndSaysWhatIsMissing) {
    test::BackgroundThreads threads;
    struct Case {
        GenerationReadiness readiness;
        bool enabled;
        QString toolTipStart;
    };
    // The cases show the rule: without FFmpeg, the first flag, the button stays disabled. With it,
    // either of the other two flags is enough; if both are false the tooltip asks for a
    // speech-recognition model.
    for (const Case& c : {Case{{true, true, false}, true, u"Generate subtitles offline"_s},
                          Case{{true, false, true}, true, u"Generate subtitles offline"_s},
                          Case{{true, false, false}, false, u"Subtitle generation needs a speech-recognition model"_s},
                          Case{{false, true, true}, false, u"FFmpeg is required for subtitle generation"_s}}) {
        int opened = 0;
        // The check runs on a worker and may outlast this round of the loop, so it shares
        // ownership of the counter and the flag instead of referring to locals.
        auto asked = std::make_shared<std::atomic_int>(0);
        auto answer = std::make_shared<std::atomic_bool>(false);
        // The release guard is declared after the button and so is destroyed before it. If an
        // assertion leaves the test early, the waiting worker is let go before the button's
        // destructor runs.
        GenerateWithAiButton button(
            threads.runner(),
            [asked, answer, ready = c.readiness] {
                // The count tells the test that the worker has entered the check, and therefore
                // that the button is in its waiting state.
                ++*asked;
                while (!answer->load()) std::this_thread::yield();
                return ready;
            },
            [&opened](QWidget*) { ++opened; });
        // A failed check must not leave the check waiting for ever.
        const std::shared_ptr<void> release(nullptr, [answer](void*) { answer->store(true); });
        button.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked->load() == 1; }, 10000));
        // The worker spins until answer is set, so the state checked here cannot change under the
        // test.
        EXPECT_FALSE(button.isEnabled()) << "disabled until the check has answered";
        EXPECT_EQ(button.text(), u"Checking…"_s);
        EXPECT_EQ(button.toolTip(), u"Checking prerequisites (FFmpeg)…"_s);
        EXPECT_TRUE(button.findChild<QWidget*>(u"subtitle-manager-generate-ring"_s)->isVisible());
        answer->store(true);
        // The changed label is the sign that the answer has arrived on the UI thread; setting the
        // flag alone does not mean that the button knows.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                return button.text() == u"Generate with AI"_s;
            },
            10000));
        EXPECT_EQ(button.isEnabled(), c.enabled);
        EXPECT_TRUE(button.toolTip().startsWith(c.toolTipStart)) << button.toolTip().toStdString();
        EXPECT_FALSE(button.findChild<QWidget*>(u"subtitle-manager-generate-ring"_s)->isVisible());
        // click() does nothing on a disabled button, so the counter stays at 0 in the cases that
        // cannot generate.
        button.click();
        EXPECT_EQ(opened, c.enabled ? 1 : 0);
    }
    threads.close();
}

}  // namespace
}  // namespace vlx
