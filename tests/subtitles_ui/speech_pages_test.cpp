// The AI Models and Lumaquill pages over a real model store: the packaged
// English model, the default model list and the hardware-fit notes.
#include "app/core/clock.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/subtitles/speech/backend_guard.h"
#include "app/subtitles/speech/gpu_facts.h"
#include "app/subtitles/speech/model_catalog.h"
#include "app/subtitles/speech/model_downloader.h"
#include "app/subtitles/speech/model_terms.h"
#include "app/subtitles/ui/speech/ai_models_page.h"
#include "app/subtitles/ui/speech/lumaquill_page.h"
#include "app/subtitles/ui/speech/model_terms_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/media_ui/modal_steps.h"

#include <QCheckBox>
#include <QPushButton>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives the two speech pages as real widgets against a model store, settings file and audit log
// inside a temporary folder. A test adjusts `services` first, then builds a page from it, because
// the page starts reading its models as it is built. The reads run on `pool`, and their results
// reach the page through the event loop, so tests poll with `qWaitFor` for a named widget. They
// then click real buttons and check both the widgets and what landed in the store, the log or on
// disk.
class SpeechPages : public ::testing::Test {
protected:
    // The settings path comes from `folder`, which works because `folder` is declared before
    // `settings` and members are built in declaration order.
    SpeechPages() : settings(folder.filePath(QStringLiteral("settings.json"))) {
        services.settings = &settings;
        // Background work goes to the fixture's own pool so that a test can wait for all of it
        // with `pool.waitForDone`. The default-made stop token handed to the work has no stop
        // source, so the work is never asked to stop.
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            pool.start([work = std::move(work)] { work({}); });
        };
        // The models folder is only named here, not created. Tests that need a downloaded model,
        // or something unreadable in its place, put it there themselves before building the page.
        services.store.modelsRoot = folder.filePath(QStringLiteral("ai/models"));
        // Packaged models are keyed by profile id, and the id has to be the one the catalogue uses
        // for the same model. The tests then expect it to be listed as installed without any file
        // under `modelsRoot`.
        services.store.packagedModels = {
            {QStringLiteral("pocketsphinx-en-us"), QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us")}};
        services.catalogue = &vlx::CuratedModels::shipped();
        services.audit = &audit;
    }
    // The wait has to be in the destructor's body. Members go in reverse order, so `catalogue`,
    // `services` and `settings` must not disappear while a read still uses them: `catalogue` and
    // `services` would go before the pool's own destructor waited. A test's locals are already
    // gone by this point, so work that uses those has to be waited for in the test.
    ~SpeechPages() override { pool.waitForDone(30000); }

    // A catalogue of the given models for the pages; it stays until the
    // page's background reads of it have ended, after the test's own locals.
    void useCatalogue(std::vector<vlx::ModelProfile> profiles) {
        // `services` keeps a plain pointer into the optional, so calling this again would replace
        // the catalogue under any page already built. Call it once, before the page is made.
        catalogue.emplace(std::move(profiles));
        services.catalogue = &*catalogue;
    }

    // Waits until the page has its default-model combo box and returns it, or null after 20
    // seconds, with the failed expectation already recorded. Callers still assert on the pointer,
    // since an `EXPECT` does not stop the test. The page owns the combo box.
    QComboBox* defaultModelPicker(QWidget& page) {
        QComboBox* picker = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // A widget dropped with `deleteLater` is still a child of the page, and
                // `findChild` would still return it. Carrying out the pending deletions first
                // means the lookup sees only what the page currently shows.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                picker = page.findChild<QComboBox*>(QStringLiteral("lumaquill-default-model"));
                return picker != nullptr;
            },
            20000));
        return picker;
    }

    // Declared first, so it is destroyed last: the database, the settings file and the model files
    // live in this folder and are closed or finished with before it is deleted.
    QTemporaryDir folder;
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(folder.path());
    vlx::SystemClock clock;
    // Holds references to the database and the clock, so both have to be declared above it.
    vlx::AuditLog audit{*database, clock};
    vlx::SettingsStore settings;
    QThreadPool pool;
    vlx::SpeechPageServices services;
    // Empty unless a test brings its own catalogue; until then `services.catalogue` points to the
    // shipped one.
    std::optional<vlx::CuratedModels> catalogue;
};

TEST_F(SpeechPages, TheLumaquillDefaultModelListsTheInstalledModel) {
    {
        // This page lives in its own block so that it is gone before the setting is changed below.
        // The second page then has to read the unknown id from the store while it is being built.
        vlx::LumaquillPage page(services);
        QComboBox* picker = defaultModelPicker(page);
        ASSERT_NE(picker, nullptr);
        // Two entries are the fixed "First available" plus the one packaged model; nothing has
        // been downloaded into the temporary folder.
        ASSERT_EQ(picker->count(), 2);
        EXPECT_EQ(picker->itemText(0), QStringLiteral("First available"));
        EXPECT_EQ(picker->itemText(1), QStringLiteral("English (PocketSphinx)"));
        EXPECT_EQ(picker->currentIndex(), 0);
        // As a user's choice arrives.
        picker->setCurrentIndex(1);
        // `setCurrentIndex` alone does not emit `activated`, which Qt reserves for a choice made
        // by the user. Both steps are needed to act out a choice: the index moves first, then the
        // signal is sent by hand.
        Q_EMIT picker->activated(1);
        EXPECT_EQ(settings.getString(QStringLiteral("lumaquill_default_model_profile_id")),
                  QStringLiteral("pocketsphinx-en-us"));
        picker->setCurrentIndex(0);
        Q_EMIT picker->activated(0);
        // Going back to "First available" removes the key rather than storing an empty id, so "no
        // preference" and "a stored id" stay distinct.
        EXPECT_FALSE(settings.getString(QStringLiteral("lumaquill_default_model_profile_id")).has_value());
    }
    // An id the catalogue does not know shows as "First available" and stays stored.
    settings.setString(QStringLiteral("lumaquill_default_model_profile_id"), QStringLiteral("whisper-gone"));
    vlx::LumaquillPage page(services);
    QComboBox* picker = defaultModelPicker(page);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentText(), QStringLiteral("First available"));
    EXPECT_EQ(picker->count(), 2);
    // Checked after the picker is up, which shows that merely displaying the page does not
    // overwrite an id it cannot match.
    EXPECT_EQ(settings.getString(QStringLiteral("lumaquill_default_model_profile_id")), QStringLiteral("whisper-gone"));
}

// With no model downloaded the page points to AI Models; without the way
// there its button is shown disabled with the reason.
TEST_F(SpeechPages, WithoutTheWayToAiModelsItsButtonIsShownDisabled) {
    // With no packaged model and an empty models folder the read finds nothing, which is the state
    // where the page offers the button. It has to be cleared before the page is built.
    services.store.packagedModels = {};
    vlx::LumaquillPage page(services);
    // The picker is used here as the sign that the read is over, since it is absent while the
    // reads are pending. It appears even when no model was found.
    ASSERT_NE(defaultModelPicker(page), nullptr);
    auto* open = page.findChild<QPushButton*>(QStringLiteral("lumaquill-open-ai-models"));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->toolTip(), QStringLiteral("Not part of this build yet"));
}

// While the installed models are still being read no model is known to be
// there: the page says so until the read finds one.
TEST_F(SpeechPages, TheLumaquillSaysNoModelIsDownloadedUntilTheReadFindsOne) {
    // Collects the page's background work instead of running it, which freezes the page in its
    // "still reading" state for as long as the test needs. Declared before the page, so the
    // callback's reference stays valid for the page's whole life.
    std::vector<std::function<void(std::stop_token)>> held;
    vlx::SpeechPageServices holding = services;
    holding.runInBackground = [&held](std::function<void(std::stop_token)> work) { held.push_back(std::move(work)); };
    vlx::LumaquillPage page(holding);
    // Looks the notice up afresh on each call, because the page may have replaced it. A missing
    // notice and one with other text both count as "does not say so".
    const auto saysNoModel = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto* notice = page.findChild<QLabel*>(QStringLiteral("lumaquill-no-model"));
        return notice != nullptr && notice->text().startsWith(QStringLiteral("No speech model is downloaded yet."));
    };
    EXPECT_TRUE(saysNoModel());
    EXPECT_EQ(page.findChild<QComboBox*>(QStringLiteral("lumaquill-default-model")), nullptr);
    // Without this check a page that never asked for a read would only fail later, by running into
    // the timeout.
    ASSERT_FALSE(held.empty());
    // The held work now runs on the pool as it would have from the start. Each function is moved
    // out, so `held` is left with empty functions that must not be called again.
    for (auto& work : held) pool.start([work = std::move(work)] { work({}); });
    ASSERT_NE(defaultModelPicker(page), nullptr);
    EXPECT_FALSE(saysNoModel());
}

// A default the store refuses is not kept: the control shows the value it
// had, and the store holds that one again so the refused value is not
// written later either.
TEST_F(SpeechPages, ADefaultTheStoreRefusesShowsTheValueItHadAgain) {
    // A plain file stands where the settings path needs a folder, so `blocker/settings.json` can
    // never be created. This fails for every user, unlike a permission bit, which an administrator
    // account would pass over.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    vlx::SettingsStore refusing(folder.filePath(QStringLiteral("blocker/settings.json")));
    // Gives the store something to write, so that `flush` has to try the disk. The assertion after
    // it proves the store really refuses before the page is tested on it.
    refusing.setString(QStringLiteral("unrelated"), QStringLiteral("x"));
    ASSERT_FALSE(refusing.flush(std::chrono::seconds(5)));
    vlx::SpeechPageServices failing = services;
    failing.settings = &refusing;
    {
        vlx::LumaquillPage page(failing);
        auto* hold = page.findChild<QCheckBox*>(QStringLiteral("lumaquill-hold"));
        ASSERT_NE(hold, nullptr);
        ASSERT_TRUE(hold->isChecked());
        // The click unticks the box, the write fails and the page ticks it again, all before
        // `click` returns: the next line checks without letting the event loop run.
        hold->click();
        EXPECT_TRUE(hold->isChecked());
        // The store is asked as well as the control, because a box that merely looks right could
        // still leave the refused value waiting in memory for the next write.
        EXPECT_TRUE(vlx::loadGenerationDefaults(refusing).holdThroughSilence);

        auto* runMode = page.findChild<vlx::AppComboBox*>(QStringLiteral("lumaquill-run-mode"));
        ASSERT_NE(runMode, nullptr);
        ASSERT_EQ(runMode->currentIndex(), 0);
        runMode->setCurrentIndex(1);
        Q_EMIT runMode->activated(1);
        EXPECT_EQ(runMode->currentIndex(), 0);
        EXPECT_EQ(vlx::loadGenerationDefaults(refusing).runMode, vlx::LumaquillRunMode::parallel);
        // `refusing` and `failing` belong to this test and are gone before the fixture's
        // destructor waits for the pool. The work is therefore finished here, while they and the
        // page still exist.
        pool.waitForDone(30000);
    }
}

// The shipped model hears English alone and has no translation engine: the
// defaults offer neither detection, another language nor translation, and say
// why, while a stored French default stays stored.
TEST_F(SpeechPages, TheLumaquillDefaultsOfferOnlyWhatTheShippedModelCanDo) {
    // Stored before the page is built, so the page starts from a default its only model cannot
    // serve.
    settings.setString(QStringLiteral("lumaquill_default_audio_language"), QStringLiteral("fr"));
    vlx::LumaquillPage page(services);
    auto* language = page.findChild<QComboBox*>(QStringLiteral("lumaquill-default-language"));
    ASSERT_NE(language, nullptr);
    QStringList offered;
    for (int i = 0; i < language->count(); ++i) offered << language->itemText(i);
    // The whole list is compared, so an added "detect" entry or a second language fails here. No
    // wait comes before it: the language box is expected as soon as the page is built.
    EXPECT_EQ(offered, QStringList{QStringLiteral("English")});
    EXPECT_EQ(settings.getString(QStringLiteral("lumaquill_default_audio_language")), QStringLiteral("fr"));
    const auto* note = page.findChild<QLabel*>(QStringLiteral("lumaquill-language-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(QStringLiteral("English only")));
    EXPECT_EQ(page.findChild<QCheckBox*>(QStringLiteral("lumaquill-translate")), nullptr);
    EXPECT_NE(page.findChild<QLabel*>(QStringLiteral("lumaquill-translate-unavailable")), nullptr);
}

// Makes a catalogue entry for a Whisper model that counts as downloaded once
// `<modelsRoot>/<id>/model.bin` exists. Tests write exactly 100 bytes there to agree with
// `sizeBytes`; change the two together. `licenseUrl` stays unset, which the licence-mark test
// relies on for its second model.
vlx::ModelProfile shippedWhisper(const QString& id, const QString& name) {
    vlx::ModelProfile profile;
    profile.profileId = id;
    profile.displayName = name;
    profile.modelFamily = QStringLiteral("whisper");
    profile.hfRepo = QStringLiteral("test/") + id;
    profile.hfCommit = QStringLiteral("0123");
    profile.hfFile = QStringLiteral("model.bin");
    profile.downloadUrl = QStringLiteral("https://models.example.org/") + id;
    profile.sha256 = QString(64, u'a');
    profile.sizeBytes = 100;
    return profile;
}

// Returns the text shown under a named widget, whether that widget is itself a label or a
// container of labels. Non-empty texts are joined with a bar, so labels "a", "" and "b" give
// "a|b". A missing widget gives an empty string, which fails a comparison with real text but would
// look the same as an empty label.
QString labelTextUnder(QWidget& page, const QString& objectName) {
    auto* holder = page.findChild<QWidget*>(objectName);
    if (holder == nullptr) return {};
    if (auto* label = qobject_cast<QLabel*>(holder)) return label->text();
    QStringList texts;
    for (const QLabel* label : holder->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
    }
    return texts.join(u'|');
}

TEST_F(SpeechPages, AiModelsRowsCarryTheRecommendationAndTheHardwareFit) {
    // The page reads the real graphics stack; the notes below are those of a
    // machine without a card.
    if (vlx::readGpuFingerprint().fingerprint != QStringLiteral("unknown"))
        GTEST_SKIP() << "a graphics card is present";
    // The tests take the shipped catalogue's first profile to be the packaged PocketSphinx model.
    // If that order changes, the wait for `model-installed-pocketsphinx-en-us` below runs out.
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(),
                  shippedWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small")),
                  shippedWhisper(QStringLiteral("whisper-large-v3"), QStringLiteral("Whisper large v3"))});
    vlx::AiModelsPage page(services);
    // The installed mark appears only after the background read, so once it is there the rows have
    // been built and their notes can be read without further waiting.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return page.findChild<QWidget*>(QStringLiteral("model-installed-pocketsphinx-en-us")) != nullptr;
        },
        20000));
    EXPECT_EQ(labelTextUnder(page, QStringLiteral("model-fit-pocketsphinx-en-us")),
              QStringLiteral("Runs comfortably on CPU."));
    EXPECT_EQ(labelTextUnder(page, QStringLiteral("model-recommended-whisper-small")),
              QStringLiteral("recommended for this computer"));
    EXPECT_EQ(labelTextUnder(page, QStringLiteral("model-fit-whisper-small")),
              QStringLiteral("Recommended for your hardware."));
    // The recommendation belongs to one row here: the large model must lack the badge altogether,
    // not just carry a different text.
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("model-recommended-whisper-large-v3")), nullptr);
    EXPECT_TRUE(labelTextUnder(page, QStringLiteral("model-fit-whisper-large-v3"))
                    .startsWith(QStringLiteral("Not recommended on the processor")));
}

// While the installed set is read, each group of the catalogue's models
// says it is checking; the rows come once the read is in.
TEST_F(SpeechPages, EachGroupSaysItIsCheckingUntilTheInstalledSetIsRead) {
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(),
                  shippedWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small"))});
    std::vector<std::function<void(std::stop_token)>> held;
    // Replaces the fixture's runner, so nothing from this page reaches the pool. The test alone
    // decides when a read happens, which keeps the checking state from passing before it can be
    // looked at.
    services.runInBackground = [&held](std::function<void(std::stop_token)> work) { held.push_back(std::move(work)); };
    vlx::AiModelsPage page(services);
    page.show();
    auto* checking = page.findChild<QWidget*>(QStringLiteral("model-installed-checking"));
    ASSERT_NE(checking, nullptr);
    auto* card = qobject_cast<vlx::SettingsSectionCard*>(checking->parentWidget());
    // Climbs from the checking line to the card around it, however many layout widgets lie
    // between. It stops at the first card found, or with null at the top of the page.
    for (QWidget* up = checking->parentWidget(); card == nullptr && up != nullptr; up = up->parentWidget())
        card = qobject_cast<vlx::SettingsSectionCard*>(up);
    ASSERT_NE(card, nullptr);
    QStringList texts;
    for (const QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Essentials — fast, low memory"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Checking installed models…")));
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("model-row-whisper-small")), nullptr);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The held reads run now, and whatever they start after them.
            std::vector<std::function<void(std::stop_token)>> now = std::move(held);
            held.clear();
            for (auto& work : now) work({});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return page.findChild<QWidget*>(QStringLiteral("model-row-whisper-small")) != nullptr;
        },
        20000));
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("model-installed-checking")), nullptr);
}

// With online mode off a warning strip says downloads are blocked and
// turns it on.
TEST_F(SpeechPages, WithOnlineModeOffAWarningStripOffersToTurnItOn) {
    // Turned off before the page is built, so the strip has to come from the page's initial
    // reading of the setting.
    settings.setBool(QStringLiteral("use_online_mode"), false);
    vlx::AiModelsPage page(services);
    // `isVisible` is false for any child of a window that is not shown, so without this the
    // strip's visibility could not be tested.
    page.show();
    auto* strip = page.findChild<vlx::NoticeBar*>(QStringLiteral("ai-models-offline"));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->severity(), vlx::NoticeSeverity::Warning);
    EXPECT_TRUE(strip->title().startsWith(QStringLiteral("Online mode is off — ")));
    QPushButton* enable = nullptr;
    for (QPushButton* button : strip->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Enable online mode")) enable = button;
    }
    ASSERT_NE(enable, nullptr);
    enable->click();
    // Both effects of the click, the stored setting and the hidden strip, are checked with no
    // event processing between, so they have to happen within the click itself.
    EXPECT_TRUE(vlx::readUseOnlineMode(settings));
    EXPECT_FALSE(strip->isVisible());
}

// The row's marks: a green check beside "Installed", Remove in the danger
// colour with the trash icon, Download with its icon, and the open-in-new mark
// only on a licence with an address.
TEST_F(SpeechPages, TheRowsActionsCarryTheirMarks) {
    vlx::ModelProfile small = shippedWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small"));
    // Only this model gets a licence address; the large one keeps none, so the two rows cover both
    // sides of the mark's rule.
    small.licenseUrl = QStringLiteral("https://models.example.org/licence");
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(), small,
                  shippedWhisper(QStringLiteral("whisper-large-v3"), QStringLiteral("Whisper large v3"))});
    const QString file = folder.filePath(QStringLiteral("ai/models/whisper-small/model.bin"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(QByteArray(100, 'w'));
    // Closing writes out Qt's buffer. The page must not look at the file before all 100 bytes are
    // on disk.
    written.close();
    vlx::AiModelsPage page(services);
    page.show();
    QPushButton* remove = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            remove = page.findChild<QPushButton*>(QStringLiteral("model-remove-whisper-small"));
            return remove != nullptr && remove->isVisible();
        },
        20000));
    EXPECT_FALSE(remove->icon().isNull());
    EXPECT_EQ(remove->palette().color(QPalette::ButtonText), vlx::paletteOf(remove).dangerTextColor());

    auto* installed = page.findChild<QWidget*>(QStringLiteral("model-installed-whisper-small"));
    ASSERT_NE(installed, nullptr);
    const QList<QLabel*> parts = installed->findChildren<QLabel*>();
    // The order counts: the first label holds the check picture and the second the word, and the
    // checks below address them by position.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_FALSE(parts[0]->pixmap().isNull());
    EXPECT_EQ(parts[1]->text(), QStringLiteral("Installed"));
    EXPECT_EQ(parts[1]->palette().color(QPalette::WindowText), vlx::paletteOf(installed).contrastOkColor());

    QPushButton* download = nullptr;
    for (QPushButton* button :
         page.findChild<QWidget*>(QStringLiteral("model-row-whisper-large-v3"))->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Download")) download = button;
    }
    ASSERT_NE(download, nullptr);
    EXPECT_FALSE(download->icon().isNull());

    auto* mark = page.findChild<QLabel*>(QStringLiteral("model-licence-mark-whisper-small"));
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->pixmap().isNull());
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("model-licence-mark-whisper-large-v3")), nullptr);
}

TEST_F(SpeechPages, ADownloadedModelIsRemovedOnlyOnceTheQuestionIsAnsweredRemove) {
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(),
                  shippedWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small"))});
    const QString file = folder.filePath(QStringLiteral("ai/models/whisper-small/model.bin"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(QByteArray(100, 'w'));
    written.close();
    vlx::AiModelsPage page(services);
    page.show();
    // Acts out one full round: waits for the row's Remove button, clicks it, checks the question
    // and presses the named answer. The button is looked up on every call, since the page may have
    // rebuilt its rows after the previous answer.
    const auto answer = [&](const QString& button) {
        QPushButton* remove = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                remove = page.findChild<QPushButton*>(QStringLiteral("model-remove-whisper-small"));
                return remove != nullptr;
            },
            20000));
        if (remove == nullptr) return;
        remove->click();
        // The box can be found right after `click` returns, so the question is opened without a
        // nested event loop. A blocking dialog would keep this line from being reached.
        auto* box = page.findChild<QMessageBox*>(QStringLiteral("remove-model-question"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Remove model?"));
        EXPECT_EQ(box->text(), QStringLiteral("This will delete the downloaded file for \"Whisper small\". You can "
                                              "re-download it later."));
        box->findChild<QPushButton*>(button)->click();
    };
    // Reads the logged removals back from the database, blocking until the query has answered.
    // Filtering by operation keeps other entries from affecting the counts.
    const auto removals = [&] {
        vlx::AuditLogFilter filter;
        filter.operation = QStringLiteral("ai_model_uninstall");
        return audit.queryAuditLog(10, filter).result().value();
    };
    answer(QStringLiteral("remove-model-cancel"));
    // A removal started by mistake would run on the pool, so the pool is emptied before the file
    // and the log are checked for having stayed as they were.
    pool.waitForDone(20000);
    EXPECT_TRUE(QFile::exists(file)) << "Cancel keeps the model";
    EXPECT_TRUE(removals().empty()) << "Cancel records nothing";
    answer(QStringLiteral("remove-model-accept"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(file); }, 20000));
    std::vector<vlx::AuditLogEntry> recorded;
    // The log entry is awaited separately from the file's disappearance, since nothing guarantees
    // that both are visible at the same moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(recorded = removals()).empty(); }, 20000));
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_TRUE(recorded.front().details.has_value());
    // Compared as plain text, so the order of the keys and the lack of spaces are part of what is
    // expected.
    EXPECT_EQ(*recorded.front().details,
              QStringLiteral(R"({"profileId":"whisper-small","displayName":"Whisper small"})"));
}

// A catalogue that could not be read says why in place of the models, and
// the rest of the page stays.
TEST_F(SpeechPages, ACatalogueThatCouldNotBeReadSaysWhy) {
    // `useCatalogue` takes a list of profiles and cannot express a failed read, so the catalogue
    // is put in place directly, again before the page is built.
    catalogue.emplace(vlx::CuratedModels::unreadable(QStringLiteral("unexpected end of document")));
    services.catalogue = &*catalogue;
    vlx::AiModelsPage page(services);
    page.show();
    QLabel* failed = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            failed = page.findChild<QLabel*>(QStringLiteral("model-catalog-error"));
            return failed != nullptr;
        },
        20000));
    EXPECT_EQ(failed->text(), QStringLiteral("Could not load the model catalog: unexpected end of document"));
    // Replaced widgets are cleared away before the labels are gathered, so that a text from an
    // earlier state of the page is not counted.
    pool.waitForDone(20000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>()) texts << label->text();
    EXPECT_FALSE(texts.contains(QStringLiteral("No ASR models found in the catalog.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("About AI models"))) << texts.join(u'|').toStdString();
}

// A models folder that cannot be read says so in each model group instead
// of offering every model as not installed.
TEST_F(SpeechPages, AModelsFolderThatCannotBeReadSaysSoInPlaceOfTheRows) {
    QDir().mkpath(folder.filePath(QStringLiteral("ai")));
    // Creates an empty file where the models folder should be; the temporary `QFile` closes it at
    // the end of the statement. A folder that does not exist would not do, as that is simply the
    // state with nothing downloaded.
    QFile(services.store.modelsRoot).open(QIODevice::WriteOnly);
    vlx::AiModelsPage page(services);
    page.show();
    QLabel* failed = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            failed = page.findChild<QLabel*>(QStringLiteral("model-installed-error"));
            return failed != nullptr;
        },
        20000));
    EXPECT_EQ(failed->text(), QStringLiteral("Could not check which models are installed: ") +
                                  QDir::toNativeSeparators(services.store.modelsRoot) +
                                  QStringLiteral(" is not a folder."));
    // Goes through every widget by name prefix, so a row for any model in the catalogue fails the
    // test, not just for one known id.
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        EXPECT_FALSE(widget->objectName().startsWith(QStringLiteral("model-row-"))) << widget->objectName().toStdString();
    }
}

// A download the user stopped part way says how far it got on its row.
TEST_F(SpeechPages, AStoppedDownloadSaysHowFarItGot) {
    vlx::ModelProfile small = shippedWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small"));
    // 1536 MiB divided by 1024 gives the "1.50 GB" expected below, and the 300 MiB received gives
    // "300 MB": the page counts in steps of 1024.
    small.sizeBytes = 1536LL * 1024 * 1024;
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(), small});
    vlx::ModelDownloadEnvironment environment;
    environment.store = services.store;
    vlx::ModelDownloader downloader(environment);
    // Set before the page is built so that the page can connect to it. The downloader is declared
    // before the page and therefore outlives it.
    services.downloader = &downloader;
    vlx::AiModelsPage page(services);
    page.show();
    // The row has to exist before the event is sent, so that there is a place for the line to
    // appear.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page.findChild<QWidget*>(QStringLiteral("model-row-whisper-small")); }, 20000));
    vlx::ModelDownloadEvent stopped;
    stopped.profileId = small.profileId;
    stopped.status = vlx::ModelDownloadStatus::cancelled;
    stopped.received = 300LL * 1024 * 1024;
    stopped.total = small.sizeBytes.value_or(0);
    // The signal is sent by hand, so no transfer takes place and the page sees just the one final
    // event.
    Q_EMIT downloader.event(stopped);
    QLabel* line = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            line = page.findChild<QLabel*>(QStringLiteral("model-stopped-whisper-small"));
            return line != nullptr;
        },
        20000));
    EXPECT_EQ(line->text(), QStringLiteral("Stopped at 300 MB of 1.50 GB. Download carries on from there."));
}

// Both pages show the crash guard's notice as the Subtitle Manager does, in
// its severity and with "Try the GPU again", which resets the guard.
TEST_F(SpeechPages, BothPagesOfferToTryTheGpuAgainAfterCrashes) {
    services.guardPath = folder.filePath(QStringLiteral("guard.json"));
    // A second guard on the same file as the page's. The test sets the crash state up and sees the
    // reset through that file, not through the page's own objects.
    const vlx::WhisperBackendGuard guard(services.guardPath);
    for (const bool models : {true, false}) {
        SCOPED_TRACE(models ? "AI Models" : "Lumaquill");
        // Written anew for each page, because the retry in the previous pass cleared it: Vulkan is
        // blocked and two crashes are counted.
        guard.writeState({{vlx::WhisperBackend::vulkan}, std::nullopt, vlx::WhisperBackend::vulkan, 2, std::nullopt});
        std::unique_ptr<QWidget> page;
        if (models) {
            page = std::make_unique<vlx::AiModelsPage>(services);
        } else {
            page = std::make_unique<vlx::LumaquillPage>(services);
        }
        page->show();
        // The guard's notice, not the online-mode strip.
        const auto guardBar = [&page]() -> vlx::NoticeBar* {
            for (vlx::NoticeBar* each : page->findChildren<vlx::NoticeBar*>()) {
                if (each->objectName() != QStringLiteral("ai-models-offline")) return each;
            }
            return nullptr;
        };
        vlx::NoticeBar* bar = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                bar = guardBar();
                return bar != nullptr && bar->isVisible();
            },
            20000));
        EXPECT_EQ(bar->title(), QStringLiteral("Subtitle generation is paused"));
        EXPECT_EQ(bar->severity(), vlx::NoticeSeverity::Error);
        auto* retry = page->findChild<QPushButton*>(QStringLiteral("speech-guard-retry"));
        ASSERT_NE(retry, nullptr);
        retry->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.readState().crashCount == 0; }, 20000));
        EXPECT_TRUE(guard.readState().blocked.empty());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const auto* shown = guardBar();
                return shown == nullptr || !shown->isVisible();
            },
            20000));
        // Work left over from this page must end before the next pass writes the crash state
        // again; otherwise a late reset could clear it under the second page.
        pool.waitForDone(20000);
    }
}

// A model's name takes one line on its row: a long one is cut, not wrapped.
TEST_F(SpeechPages, ALongModelNameIsCutToOneLine) {
    const QString longName = QStringLiteral("Whisper small, multilingual, distilled and quantised for processors "
                                            "without a graphics card of their own");
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(),
                  shippedWhisper(QStringLiteral("whisper-small"), longName)});
    vlx::AiModelsPage page(services);
    // Narrow enough that the long name cannot fit on one line, whatever the usual font.
    page.resize(520, 700);
    page.show();
    vlx::ElidedLabel* name = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            name = page.findChild<vlx::ElidedLabel*>(QStringLiteral("model-name-whisper-small"));
            // A width is required too, because a label that has not been laid out yet cannot tell
            // whether its text is cut.
            return name != nullptr && name->isVisible() && name->width() > 0;
        },
        20000));
    // Lets pending layout and resize events through, so the measurements below are of the settled
    // row.
    QCoreApplication::processEvents();
    EXPECT_TRUE(name->isElided());
    EXPECT_EQ(name->fullText(), longName);
    // A wrapped name would need at least two lines of height. With a line spacing of 18 pixels,
    // for example, the label has to stay below 36.
    EXPECT_LT(name->height(), 2 * name->fontMetrics().lineSpacing());
}

// A download that failed says so on its row in the error colour, with the
// failure's own text under it to copy.
TEST_F(SpeechPages, AFailedDownloadSaysSoInTheErrorColourWithTheDetail) {
    vlx::ModelProfile small = shippedWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small"));
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(), small});
    vlx::ModelDownloadEnvironment environment;
    environment.store = services.store;
    vlx::ModelDownloader downloader(environment);
    services.downloader = &downloader;
    vlx::AiModelsPage page(services);
    page.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return page.findChild<QWidget*>(QStringLiteral("model-row-whisper-small")); }, 20000));
    vlx::ModelDownloadEvent failed;
    failed.profileId = small.profileId;
    failed.status = vlx::ModelDownloadStatus::errored;
    failed.error = QStringLiteral("HTTP 503 from https://models.example.org/whisper-small");
    Q_EMIT downloader.event(failed);
    QLabel* line = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            line = page.findChild<QLabel*>(QStringLiteral("model-download-failed-whisper-small"));
            return line != nullptr;
        },
        20000));
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("The download did not finish.")));
    // The tone is read from a dynamic property of the label, stored as a number. Comparing it with
    // the enum avoids depending on the colours of the current theme.
    EXPECT_EQ(line->property("vlxTextTone").toInt(), static_cast<int>(vlx::TextTone::Error));
    QStringList texts;
    for (const QLabel* label : page.findChild<QWidget*>(QStringLiteral("model-row-whisper-small"))->findChildren<QLabel*>())
        texts << label->text();
    // An exact match against a whole label: the detail has a label of its own and is not merely
    // part of the sentence above it.
    EXPECT_TRUE(texts.contains(failed.error)) << texts.join(u'|').toStdString();
}

// A removal the disk refuses keeps the model and says so in a notice over
// the page, with the advice; no dialog stops the user.
TEST_F(SpeechPages, ARemovalThatFailsKeepsTheModelAndSaysWhyInANotice) {
    useCatalogue({vlx::CuratedModels::shipped().profiles().front(),
                  shippedWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small"))});
    const QString models = folder.filePath(QStringLiteral("ai/models"));
    const QString file = models + QStringLiteral("/whisper-small/model.bin");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(QByteArray(100, 'w'));
    written.close();
    vlx::AiModelsPage page(services);
    page.show();
    QPushButton* remove = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            remove = page.findChild<QPushButton*>(QStringLiteral("model-remove-whisper-small"));
            return remove != nullptr;
        },
        20000));
    // Once listed, the model's file becomes a folder with something in it and
    // a file takes the name its folder is moved aside to: neither removal
    // path of the model can go through.
    ASSERT_TRUE(QFile::remove(file));
    // Creates `model.bin` as a folder containing `held`. Deleting it as a file fails, and so does
    // removing it as a folder, because it is not empty.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/held")));
    QFile aside(models + QStringLiteral("/whisper-small.removing"));
    ASSERT_TRUE(aside.open(QIODevice::WriteOnly));
    aside.close();
    remove->click();
    auto* box = page.findChild<QMessageBox*>(QStringLiteral("remove-model-question"));
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton*>(QStringLiteral("remove-model-accept"))->click();
    vlx::NoticeBar* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The notice is looked for in the page's notice host, not in the model's row, as it
            // lies over the page.
            const QList<vlx::NoticeBar*> bars = vlx::NoticeHost::of(&page)->bars();
            shown = bars.isEmpty() ? nullptr : bars.first();
            return shown != nullptr;
        },
        20000));
    EXPECT_EQ(shown->title(), QStringLiteral("Could not remove Whisper small"));
    QStringList texts;
    for (const QLabel* label : shown->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("The model is still installed.")))
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(file).isDir()) << "the model stays where it was";
    // Covers both boxes: the question has gone after its answer, and no error dialog has taken its
    // place.
    EXPECT_TRUE(page.findChildren<QMessageBox*>().isEmpty());
}

TEST_F(SpeechPages, TermsAreAgreedToOnlyWhileTheBoxIsTicked) {
    vlx::ModelProfile gemma;
    gemma.profileId = QStringLiteral("gemma-asr");
    gemma.displayName = QStringLiteral("Gemma ASR");
    gemma.license = QStringLiteral("gemma-terms");
    gemma.licenseUrl = QStringLiteral("https://ai.example.org/gemma/terms");
    // Starts as false, so the check at the end also fails if the dialog's step never ran.
    bool acceptWasOffLater = false;
    // Set up before `passTermsStep` is called, because that call does not return until its dialog
    // has been answered; the step below acts on the dialog while it is open.
    vlx::test::ModalSteps steps(
        {{QStringLiteral("model-terms-dialog"), [&](QWidget* dialog) {
              EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Gemma Terms of Use"));
              EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("model-terms-read"))->text(),
                        QStringLiteral("Read the Gemma Terms of Use"));
              EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("model-terms-statement"))
                              ->text()
                              .startsWith(QStringLiteral("Gemma ASR is provided by its author under the Gemma "
                                                         "Terms of Use, not under an open-source licence.")));
              auto* agree = dialog->findChild<QCheckBox*>(QStringLiteral("model-terms-agree"));
              auto* accept = dialog->findChild<QPushButton*>(QStringLiteral("model-terms-accept"));
              EXPECT_FALSE(accept->isEnabled());
              agree->setChecked(true);
              agree->setChecked(false);
              acceptWasOffLater = !accept->isEnabled();
              // Ticked once more because `click` does nothing on a disabled button, and the dialog
              // would then stay open.
              agree->setChecked(true);
              accept->click();
          }}});
    QWidget parent;
    parent.show();
    // Checked first, so that the agreement found afterwards is known to come from this dialog and
    // not from the settings as they began.
    EXPECT_FALSE(vlx::termsAccepted(settings, gemma));
    EXPECT_TRUE(vlx::passTermsStep(&parent, settings, gemma));
    EXPECT_TRUE(steps.done());
    EXPECT_TRUE(acceptWasOffLater) << "unticking disables the agreement again";
    EXPECT_TRUE(vlx::termsAccepted(settings, gemma)) << "recorded for every model under the same terms";
}

}  // namespace
