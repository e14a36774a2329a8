// The generation dialogs' model picker and the Add a model dialog, over a real
// downloader and a fake model host on 127.0.0.1.
#include "app/subtitles/ui/speech/asr_model_picker.h"
#include "app/core/file_hash.h"
#include "app/core/settings_store.h"
#include "app/subtitles/speech/add_model_downloads.h"
#include "app/subtitles/speech/gpu_facts.h"
#include "app/subtitles/speech/model_downloader.h"
#include "app/subtitles/speech/model_recommendation.h"
#include "app/subtitles/ui/speech/add_model_dialog.h"
#include "app/ui_kit/choice_controls.h"
#include "tests/support/loopback_http_server.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Builds a Whisper profile with fixed repository fields. An empty url and sha give a model with no
// verified download, which the Add a model dialog must leave out.
vlx::ModelProfile pickerWhisper(const QString& id, const QString& name, const QString& url, const QString& sha) {
    vlx::ModelProfile profile;
    profile.profileId = id;
    profile.displayName = name;
    profile.modelFamily = QStringLiteral("whisper");
    profile.hfRepo = QStringLiteral("test/") + id;
    profile.hfCommit = QStringLiteral("0123");
    profile.hfFile = QStringLiteral("model.bin");
    profile.downloadUrl = url;
    profile.sha256 = sha;
    return profile;
}

// Members are destroyed in reverse order, so the downloads object goes before the downloader it
// refers to, and both go before the settings and the server. Keep that order when adding a member.
class AsrModelPickerTest : public ::testing::Test {
protected:
    AsrModelPickerTest()
        : body(QByteArray(200 * 1024, 'm')), settings(folder.filePath(QStringLiteral("settings.json"))) {
        // The route is set before listen(). The handler reads body when a request comes in, so the
        // served bytes are the ones the digest below is taken from.
        peer.create().Get("/small.bin", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(body.toStdString(), "application/octet-stream");
        });
        EXPECT_TRUE(peer.listen());
        settings.setBool(QStringLiteral("use_online_mode"), true);
        vlx::ModelDownloadEnvironment environment;
        environment.store.modelsRoot = folder.filePath(QStringLiteral("ai/models"));
        // Makes PocketSphinx count as installed with nothing under modelsRoot, which is why the
        // picker starts with one model to offer.
        environment.store.packagedModels = {
            {QStringLiteral("pocketsphinx-en-us"), QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us")}};
        // The fake host is on the loopback address, so the address check has to let it through.
        environment.allowAddress = [](const QString&) { return true; };
        environment.urlBlocked = [](const QString&) { return false; };
        // An empty optional stands for an unknown amount of free space, and the downloads in these
        // tests must go ahead in spite of it.
        environment.freeBytes = [](const QString&) { return std::optional<qint64>(); };
        downloader = std::make_unique<vlx::ModelDownloader>(environment);
        downloads = std::make_unique<vlx::AddModelDownloads>(*downloader, [] {});
        // The tests rely on this order: 0 is the installed shipped model, 1 can be downloaded from
        // the fake host, and 2 has neither address nor digest.
        profiles = {vlx::CuratedModels::shipped().profiles().front(),
                    pickerWhisper(QStringLiteral("whisper-small"), QStringLiteral("Whisper small"),
                                  peer.baseUrl() + QStringLiteral("/small.bin"), vlx::sha256HexDigest(body)),
                    pickerWhisper(QStringLiteral("whisper-large-v3"), QStringLiteral("Whisper large v3"), QString(),
                                  QString())};
        catalogue = vlx::CuratedModels(profiles);
        services.settings = &settings;
        // The work gets a default stop token, which can never ask it to stop. Jobs therefore run
        // to their end, and the destructor has to wait for them.
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            pool.start([work = std::move(work)] { work({}); });
        };
        services.downloader = downloader.get();
        services.addModels = downloads.get();
        services.store = environment.store;
        // The services hold a pointer, so a test that assigns a new catalogue changes what widgets
        // built later will see.
        services.catalogue = &catalogue;
    }
    // Jobs may still be using the store or the downloader, so the pool is drained before the
    // members are destroyed.
    ~AsrModelPickerTest() override { pool.waitForDone(30000); }

    // Waits up to 20 seconds for a named child and returns null, with a failure recorded, if it
    // does not come. Callers check for null before they use the result.
    template <class W>
    W* shown(QWidget& root, const QString& name) {
        W* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Pending deletions run first. Otherwise findChild could return a replaced widget
                // that has the same name and is only waiting to be deleted.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                found = root.findChild<W*>(name);
                return found != nullptr;
            },
            20000))
            << name.toStdString();
        return found;
    }

    QTemporaryDir folder;
    QByteArray body;
    vlx::test::LoopbackHttpServer peer;
    vlx::SettingsStore settings;
    QThreadPool pool;
    std::unique_ptr<vlx::ModelDownloader> downloader;
    std::unique_ptr<vlx::AddModelDownloads> downloads;
    std::vector<vlx::ModelProfile> profiles;
    vlx::CuratedModels catalogue;
    vlx::SpeechPageServices services;
};

TEST_F(AsrModelPickerTest, OffersTheInstalledModelsAndSelectsOneDownloadedThroughAddAModel) {
    vlx::AsrModelPicker picker(services, profiles);
    std::optional<QString> chosen;
    QObject::connect(&picker, &vlx::AsrModelPicker::chosen, [&](const QString& id) { chosen = id; });
    picker.show();
    auto* box = shown<QComboBox>(picker, QStringLiteral("asr-model-choice"));
    ASSERT_NE(box, nullptr);
    // One installed model plus the "Add a model…" entry makes two.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("English (PocketSphinx)"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("Add a model…"));
    // What a model needs is the second line of its entry.
    EXPECT_EQ(box->itemData(0, vlx::kComboDescriptionRole).toString(), vlx::modelNeedsShortText(profiles[0]));

    // The advice depends on the graphics card of the machine running the test, so these texts are
    // checked only where no card could be identified.
    if (vlx::readGpuFingerprint().fingerprint == QStringLiteral("unknown")) {
        // A model not installed stays the dialog's choice while the installed one shows.
        picker.setSelected(QStringLiteral("whisper-large-v3"));
        auto* fit = shown<QWidget>(picker, QStringLiteral("asr-model-fit"));
        ASSERT_NE(fit, nullptr);
        EXPECT_EQ(fit->findChildren<QLabel*>().front()->text(), QStringLiteral("Slow on this hardware"));
        // The box is looked up again after each change of selection, because the picker may have
        // rebuilt it and the old pointer would then dangle.
        box = shown<QComboBox>(picker, QStringLiteral("asr-model-choice"));
        EXPECT_EQ(box->currentText(), QStringLiteral("English (PocketSphinx)"));
        picker.setSelected(QStringLiteral("whisper-small"));
        // The old warning may be waiting for deletion, and would still be found if that were not
        // carried out first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(picker.findChild<QWidget*>(QStringLiteral("asr-model-fit")), nullptr)
            << "a recommended model shows no warning";
        box = shown<QComboBox>(picker, QStringLiteral("asr-model-choice"));
    }

    // "Add a model…" lists what can be downloaded and is not installed.
    box->setCurrentIndex(1);
    // Changing the index in code does not emit activated(), which Qt sends only for a choice by
    // the user, so the test emits it itself.
    Q_EMIT box->activated(1);
    auto* dialog = shown<vlx::AddModelDialog>(picker, QStringLiteral("add-model-dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(560, 720)) << "it opens at its full size, not at the hint of its first body";
    auto* download = shown<QPushButton>(*dialog, QStringLiteral("add-model-action-whisper-small"));
    ASSERT_NE(download, nullptr);
    // PocketSphinx is installed already, so it has no card here.
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("add-model-card-pocketsphinx-en-us")), nullptr);
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("add-model-card-whisper-large-v3")), nullptr)
        << "a model without a verified download is never offered";
    EXPECT_EQ(download->text(), QStringLiteral("Download"));
    EXPECT_FALSE(download->icon().isNull());
    if (vlx::readGpuFingerprint().fingerprint == QStringLiteral("unknown")) {
        // Recommended for a computer without a graphics card: a badge on an accent tint.
        auto* badge = dialog->findChild<QLabel*>(QStringLiteral("add-model-recommended-whisper-small"));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(), QStringLiteral("recommended"));
        EXPECT_TRUE(badge->styleSheet().contains(QStringLiteral(", 0.180);"))) << badge->styleSheet().toStdString();
    }
    // From here the real path runs: the file is fetched from the fake host, checked against its
    // digest and stored, and then the picker emits chosen.
    download->click();

    // The dialog closes by itself with the downloaded model, which becomes the choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.has_value(); }, 30000));
    EXPECT_EQ(*chosen, QStringLiteral("whisper-small"));
    // The file is stored under the profile's id and its hfFile name, below modelsRoot.
    QFile file(services.store.modelsRoot + QStringLiteral("/whisper-small/model.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    // The earlier pointer is dropped because the picker rebuilds its list after a download. The
    // wait looks the box up in every round until it has three entries: PocketSphinx, Whisper small
    // and "Add a model…".
    box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            box = picker.findChild<QComboBox*>(QStringLiteral("asr-model-choice"));
            return box != nullptr && box->count() == 3;
        },
        20000));
    EXPECT_TRUE(box->currentText().startsWith(QStringLiteral("Whisper small")));
}

TEST_F(AsrModelPickerTest, AModelAddedAfterThePickerWasLeftIsNotChosen) {
    vlx::AsrModelPicker picker(services, profiles);
    std::optional<QString> chosen;
    QObject::connect(&picker, &vlx::AsrModelPicker::chosen, [&](const QString& id) { chosen = id; });
    picker.show();
    auto* box = shown<QComboBox>(picker, QStringLiteral("asr-model-choice"));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(1);
    Q_EMIT box->activated(1);
    // A QPointer turns null when its object is deleted, so the test can wait for the dialog to
    // close itself without touching freed memory.
    QPointer<vlx::AddModelDialog> dialog = shown<vlx::AddModelDialog>(picker, QStringLiteral("add-model-dialog"));
    ASSERT_NE(dialog, nullptr);
    auto* download = shown<QPushButton>(*dialog, QStringLiteral("add-model-action-whisper-small"));
    ASSERT_NE(download, nullptr);
    download->click();
    // No events are processed between the click and this line, so an end of the download reported
    // through the event loop finds the picker already hidden.
    picker.hide();

    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 30000));
    // The download itself is not cancelled by leaving the picker; only the choice is withheld.
    ASSERT_TRUE(QFile::exists(services.store.modelsRoot + QStringLiteral("/whisper-small/model.bin")));
    // One more round of events gives a late chosen signal the chance to arrive, so that its
    // absence below means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(chosen.has_value());
}

TEST_F(AsrModelPickerTest, AFailedDownloadShowsItsAdviceAndTryAgain) {
    // The host still serves the whole file, so it is the comparison of digests that fails and not
    // the transfer. The catalogue is rebuilt from the changed profiles before the dialog is made.
    profiles[1].sha256 = QString(64, u'0');
    catalogue = vlx::CuratedModels(profiles);
    vlx::AddModelDialog dialog(services, profiles);
    dialog.show();
    auto* download = shown<QPushButton>(dialog, QStringLiteral("add-model-action-whisper-small"));
    ASSERT_NE(download, nullptr);
    download->click();
    auto* failure = shown<QWidget>(dialog, QStringLiteral("add-model-failure-whisper-small"));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->findChildren<QLabel*>().front()->text(),
              QStringLiteral("Whisper small did not match its published checksum"));
    // The button is fetched again because the card may have been rebuilt to show the failure.
    EXPECT_EQ(shown<QPushButton>(dialog, QStringLiteral("add-model-action-whisper-small"))->text(),
              QStringLiteral("Try again"));
    EXPECT_TRUE(dialog.isVisible()) << "a failure does not close the dialog";
}

// A models folder that cannot be read leaves the picker checking: it neither
// offers a model nor sends the user to download one that may be there.
TEST_F(AsrModelPickerTest, AnInstalledSetThatCannotBeReadKeepsThePickerChecking) {
    QDir().mkpath(folder.filePath(QStringLiteral("ai")));
    // Opening for writing creates a plain file where the models folder should be, so the folder
    // cannot be listed. The temporary QFile closes it at the end of the statement.
    QFile(services.store.modelsRoot).open(QIODevice::WriteOnly);
    vlx::AsrModelPicker picker(services, profiles);
    picker.show();
    // First the background read has to end, then its answer and any deletions are delivered.
    // Without these steps the missing widgets below would only show that the check had not
    // finished.
    ASSERT_TRUE(pool.waitForDone(20000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picker.findChild<QComboBox*>(QStringLiteral("asr-model-choice")), nullptr);
    EXPECT_EQ(picker.findChild<QPushButton*>(QStringLiteral("asr-model-add")), nullptr);
    QStringList texts;
    for (const QLabel* label : picker.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Checking which models are installed…"))) << texts.join(u'|').toStdString();
}

}  // namespace
