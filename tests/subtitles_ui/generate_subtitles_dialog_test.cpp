// The "Generate subtitles" dialog: its words, the request it hands the queue,
// the readiness check that holds Start and the model it pre-selects, over
// the real generation queue on an encrypted library.
#include "app/subtitles/ui/generation/generate_subtitles_dialog.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/subtitles/generation/subtitle_generation_queue.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/subtitles_ui/silent_generation_engine.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <future>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Checks first the plain functions behind the dialog's words, request, defaults and warning, then
// the dialog itself through a fixture. The fixture hands the dialog its services as callbacks, and
// the `release` promise holds the readiness answer back so that a test can look at the dialog
// before and after it. Each dialog test calls openDialog once, sets `release`, puts a new promise
// in its place and waits with checked(). The new promise is needed because TearDown sets `release`
// again, and a promise can be set only once.
TEST(GenerateSubtitlesDialogWords, TheNoteNamesAtMostThreeSubtitlesAndCountsTheRest) {
    EXPECT_TRUE(existingSubtitlesTitle({}).isEmpty());
    EXPECT_EQ(existingSubtitlesTitle({u"a.srt"_s}), u"This file already has a subtitle"_s);
    EXPECT_EQ(existingSubtitlesText({u"a.srt"_s}),
              u"a.srt. The new subtitle is saved beside it under its own name, so nothing you have is replaced."_s);
    const QStringList four{u"a.srt"_s, u"b.srt"_s, u"c.srt"_s, u"d.srt"_s};
    EXPECT_EQ(existingSubtitlesTitle(four), u"This file already has 4 subtitles"_s);
    // Only the first three names are written out and the rest become a number: four names give 4 -
    // 3 = "1 more". With several names "beside it" also turns into "beside them".
    EXPECT_EQ(existingSubtitlesText(four),
              u"a.srt, b.srt, c.srt and 1 more. The new subtitle is saved beside them "
              u"under its own name, so nothing you have is replaced."_s);
}

TEST(GenerateSubtitlesDialogWords, TheRequestCarriesTheChoicesAndTheDefaultsKeepOnlyKnownModels) {
    const GenerationTarget target{12, u"/tv/Show/S01E01.mkv"_s, u"Show  S01E01"_s, true};
    // No language means the code "auto". The label still reads English because translation is on,
    // so the label follows the output and not the spoken language.
    const SubtitleGenRequest detected = generationRequestFor(target, {std::nullopt, true, u"m"_s});
    EXPECT_EQ(detected.languageCode, u"auto"_s);
    EXPECT_EQ(detected.languageLabel, u"English"_s) << "translated output is English";
    EXPECT_TRUE(detected.translate);
    EXPECT_EQ(detected.mediaItemId, 12);
    // Without translation the label is the name of the chosen language: "de" gives "German".
    EXPECT_EQ(generationRequestFor(target, {u"de"_s, false, {}}).languageLabel, u"German"_s);

    ModelProfile known;
    known.profileId = u"known"_s;
    GenerationDefaults defaults;
    defaults.lastUsedModelProfileId = u"gone"_s;
    defaults.defaultModelProfileId = u"known"_s;
    defaults.defaultAudioLanguage = u"fr"_s;
    // The last-used id "gone" is set but missing from the list of profiles, so the choice stays
    // empty even though the default "known" is listed. Only when there is no last-used id, as
    // after the reset below, does the default count.
    const GenerationChoices choices = choicesFromDefaults(defaults, {known});
    EXPECT_FALSE(choices.modelProfileId) << "a last-used model no longer listed does not fall back to the default";
    EXPECT_EQ(choices.language, u"fr"_s);
    defaults.lastUsedModelProfileId.reset();
    EXPECT_EQ(choicesFromDefaults(defaults, {known}).modelProfileId, u"known"_s);
}

TEST(GenerateSubtitlesDialogWords, AMissingModelWhileOfflineIsNamedBeforeMissingFfmpeg) {
    const QString model = u"AI model not downloaded"_s;
    const QString ffmpeg = u"FFmpeg is needed to generate"_s;
    // The three flags are toolsReady, modelInstalled and online, in that order. A missing model
    // matters only while offline, since {true, false, true} gives no warning. When the tools are
    // missing too, as in {false, false, false}, the model is still the one named.
    const struct {
        GenerationReadiness readiness;
        std::optional<QString> title;
    } cases[] = {
        {{true, true, false}, std::nullopt}, {{true, false, true}, std::nullopt}, {{true, false, false}, model},
        {{false, false, false}, model},      {{false, true, false}, ffmpeg},      {{false, false, true}, ffmpeg},
    };
    for (const auto& c : cases) {
        const auto warning = generationReadinessWarning(c.readiness);
        // Only the first half of the warning, its title, is compared; a readiness without a
        // warning must match the case whose title is empty.
        EXPECT_EQ(warning ? std::optional(warning->first) : std::nullopt, c.title)
            << c.readiness.toolsReady << c.readiness.modelInstalled << c.readiness.online;
    }
}

// Holds one dialog over a real queue, a settings file and a database, all inside a temporary
// folder. The dialog gets plain pointers to the queue and the settings, so both have to outlive
// it.
class GenerateSubtitlesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s));
        profile = CuratedModels::shipped().profiles().front();
        queue = test::queueThatOnlyQueues(*database, profile);
    }
    // The order matters. A readiness check still waiting is let go first, because its wait has no
    // time limit; then the dialog goes, then the worker threads, then the queue, and the database
    // they stand on is closed last.
    void TearDown() override {
        release.set_value();
        dialog.reset();
        threads.close();
        queue.reset();
        (void)closeLibraryDatabase(database);
    }
    // Opens the dialog; its readiness check answers `readiness` once `release` is set.
    void openDialog(GenerationReadiness readiness, std::optional<QString> recommended) {
        GenerateDialogServices services;
        services.queue = queue.get();
        services.settings = settings.get();
        services.asrProfiles = {profile};
        services.speech.settings = settings.get();
        services.speech.runInBackground = threads.runner();
        services.speech.store.modelsRoot = dir.filePath(u"models"_s);
        services.speech.catalogue = &CuratedModels::shipped();
        // A shared future can be copied, so both callbacks below wait on the same signal.
        // get_future works once for each promise, which allows one openDialog for each `release`.
        const std::shared_future<void> released = release.get_future().share();
        services.readiness = [readiness, released] {
            released.wait();
            return readiness;
        };
        services.engineBackends = [this, released] {
            // Notes which thread asked, so that a test can tell whether the question, which may
            // load libraries, was put on the thread of the user interface.
            engineAskedOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // Held back only where a test says so: a held answer takes a worker,
            // and on two processors the pool has no other for the dialog's checks.
            if (holdEngine) released.wait_for(std::chrono::seconds(20));  // bounded: a failed test never hangs
            return engine;
        };
        // This answer does not wait for `release`, so a recommended model can be chosen while the
        // readiness check is still held. The ids are kept to show what was asked, and they stay
        // empty when nobody asked.
        services.recommendedModel = [this, recommended](const QStringList& ids, std::stop_token) {
            askedForRecommendation = ids;
            return recommended;
        };
        dialog = std::make_unique<GenerateSubtitlesDialog>(
            GenerationTarget{5, dir.filePath(u"Heat (1995).mkv"_s), u"Heat"_s, false}, services);
        dialog->show();
    }
    QWidget* warning() const { return dialog->findChild<QWidget*>(u"generate-readiness-warning"_s); }
    // Runs the event loop for up to ten seconds until the button no longer says "Checking…". True
    // means that the check has ended, not that Start is enabled.
    bool checked() const {
        return QTest::qWaitFor([&] { return dialog->startButton()->text() == u"Start generating"_s; }, 10000);
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    ModelProfile profile;
    test::BackgroundThreads threads;
    std::unique_ptr<SubtitleGenerationQueue> queue;
    std::promise<void> release;
    std::optional<QStringList> askedForRecommendation;
    WhisperBackendSet engine{WhisperBackend::cpu};
    bool holdEngine = false;  // the engine's answer waits for `release`
    // Atomic because the engine callback can write it on a worker while the test reads it.
    std::atomic<bool> engineAskedOnUiThread{false};
    std::unique_ptr<GenerateSubtitlesDialog> dialog;
};

TEST_F(GenerateSubtitlesDialogTest, StartWaitsForTheCheckAndStaysOffWithoutAModelWhileOffline) {
    openDialog({true, false, false}, std::nullopt);
    EXPECT_EQ(dialog->startButton()->text(), u"Checking…"_s);
    EXPECT_FALSE(dialog->startButton()->isEnabled());
    release.set_value();
    // The callbacks keep the old promise's state, which is already set, so they stay released. The
    // new promise is there for TearDown to set.
    release = {};
    ASSERT_TRUE(checked());
    // The check has ended, yet Start stays off: the model is not installed and cannot be
    // downloaded while offline.
    EXPECT_FALSE(dialog->startButton()->isEnabled());
    ASSERT_NE(warning(), nullptr);
    EXPECT_TRUE(warning()->isVisible());
    QStringList texts;
    for (const QLabel* label : warning()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"AI model not downloaded"_s)) << texts.join(u" | "_s).toStdString();
}

TEST_F(GenerateSubtitlesDialogTest, OnlineTheRecommendedModelIsPreselectedAndQueued) {
    openDialog({true, false, true}, profile.profileId);
    // The choice arrives while the readiness check is still held, so preselecting does not depend
    // on the check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->choices().modelProfileId.has_value(); }, 10000));
    EXPECT_EQ(askedForRecommendation, QStringList{profile.profileId});
    release.set_value();
    release = {};
    ASSERT_TRUE(checked());
    EXPECT_FALSE(warning()->isVisible());
    ASSERT_TRUE(dialog->startButton()->isEnabled());
    dialog->startButton()->click();
    const std::vector<SubtitleGenQueueRow> rows = queue->rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].request.modelProfileId, profile.profileId);
    EXPECT_EQ(rows[0].request.mediaItemId, 5);
    // Queuing also stores the model as the last used one, under the key that
    // ASavedModelIsKeptAndNoRecommendationIsAsked fills by hand.
    EXPECT_EQ(settings->getString(u"lumaquill_last_used_model_profile_id"_s), profile.profileId);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(GenerateSubtitlesDialogTest, AModelThatCannotBeStoredQueuesNothingAndKeepsTheDialogOpen) {
    openDialog({true, false, true}, profile.profileId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->choices().modelProfileId.has_value(); }, 10000));
    release.set_value();
    release = {};
    ASSERT_TRUE(checked());
    // The settings cannot be locked, so no change of them can be saved.
    const QString lock = settings->filePath() + u".lock"_s;
    ASSERT_TRUE(QDir().mkpath(lock));
    (void)settings->setBool(u"probe"_s, true);
    // Proves that saving really fails before the click; otherwise the test could pass or fail for
    // another reason.
    ASSERT_FALSE(settings->flush());
    dialog->startButton()->click();
    ASSERT_TRUE(QDir(lock).removeRecursively());

    EXPECT_TRUE(queue->rows().empty());
    EXPECT_TRUE(dialog->isVisible());
    // Rejected is also the result of a QDialog that nobody has closed, so it is the visibility
    // check above that shows the dialog is still open.
    EXPECT_EQ(dialog->result(), QDialog::Rejected) << "not accepted";
    EXPECT_TRUE(dialog->startButton()->isEnabled());
    const QList<NoticeBar*> bars = NoticeHost::of(dialog.get())->bars();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0]->title(), u"Could not queue this subtitle"_s);
    QStringList texts;
    for (const QLabel* label : bars[0]->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"Check the file is still where VLX expects it, then start it again from the row."_s))
        << texts.join(u" | "_s).toStdString();
}

// The speech libraries load on the first question of a run: the dialog asks
// it on a worker and says nothing is missing before the answer comes.
TEST_F(GenerateSubtitlesDialogTest, WithoutASpeechLibraryTheDialogSaysJobsWouldFail) {
    engine.clear();
    // Holds the engine's answer back so that the notice can be seen hidden first. Both fields must
    // be set before openDialog, because the callback may run as soon as the dialog exists.
    holdEngine = true;
    openDialog({true, true, false}, std::nullopt);
    const QWidget* notice = dialog->findChild<QWidget*>(u"generate-engine-missing"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    release.set_value();
    release = {};
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 10000));
    EXPECT_FALSE(engineAskedOnUiThread);
    QStringList texts;
    for (const QLabel* label : notice->findChildren<QLabel*>()) texts << label->text();
    // value() gives an empty string when the list is too short, so a missing label fails the
    // comparison instead of reading past the end. The title is expected first and the explanation
    // second.
    EXPECT_EQ(texts.value(0), u"Subtitle engine unavailable"_s);
    EXPECT_TRUE(texts.value(1).startsWith(u"The on-device transcription libraries are missing from this install"_s))
        << texts.join(u" | "_s).toStdString();
    // Once the model picker has looked too, the dialog still says it once.
    const auto shownTexts = [&] {
        QStringList all;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            // Hidden labels are left out, so a notice that exists but is not shown does not count
            // as a second one.
            if (label->isVisible()) all << label->text();
        }
        return all;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Widgets given to deleteLater remain children of the dialog until this event is
            // handled. Without it, labels already replaced could still be found.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return shownTexts().contains(
                u"No speech-recognition model is installed yet, so there is nothing to generate with."_s);
        },
        10000))
        << shownTexts().join(u" | "_s).toStdString();
    EXPECT_EQ(shownTexts().count(u"Subtitle engine unavailable"_s), 1) << shownTexts().join(u" | "_s).toStdString();
}

TEST_F(GenerateSubtitlesDialogTest, ASavedModelIsKeptAndNoRecommendationIsAsked) {
    settings->setString(u"lumaquill_last_used_model_profile_id"_s, profile.profileId);
    // The recommendation differs from the saved model on purpose: if it were asked for and used,
    // the choice below would show "something-else". The model counts as installed, so being
    // offline does not hold Start.
    openDialog({true, true, false}, u"something-else"_s);
    release.set_value();
    release = {};
    ASSERT_TRUE(checked());
    EXPECT_TRUE(dialog->startButton()->isEnabled());
    EXPECT_EQ(dialog->choices().modelProfileId, profile.profileId);
    EXPECT_FALSE(askedForRecommendation.has_value());
}

}  // namespace
}  // namespace vlx
