// How download failures are sorted for the views, and whether subtitle
// generation can run.
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/core/settings_store.h"
#include "app/subtitles/speech/model_download_failure.h"
#include "app/subtitles/speech/model_on_demand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

using vlx::ModelDownloadErrorKind;
using vlx::ModelDownloadFailureKind;

TEST(ModelDownloadFailures, AreSortedByTheErrorFirstThenByTheirWords) {
    // The error may be absent, when only the words of a failure are left to go by.
    struct Case {
        std::optional<vlx::ModelDownloadError> error;
        QString text;
        ModelDownloadFailureKind kind;
    };
    // The code is the system's error number and stays 0 for failures that have none.
    const auto error = [](ModelDownloadErrorKind kind, const QString& text, int code = 0) {
        return std::optional(vlx::ModelDownloadError{kind, text, code});
    };
    // Without an error the words decide, in any letter case, so "LOOKUP" is found too. With one,
    // its kind decides: the text "x" says nothing, yet diskSpace still gives diskFull. For file
    // errors the code decides as well: the same words "cannot write x.partial" give diskFull with
    // ENOSPC or EDQUOT and other with EHOSTDOWN.
    const std::vector<Case> cases{
        {std::nullopt, QStringLiteral("SocketException: connection reset"), ModelDownloadFailureKind::network},
        {std::nullopt, QStringLiteral("failed host LOOKUP for example.org"), ModelDownloadFailureKind::network},
        {std::nullopt, QStringLiteral("Not enough disk space. Needs 2.0 GB free on /, 1.0 GB available."),
         ModelDownloadFailureKind::diskFull},
        {std::nullopt, QStringLiteral("cannot write x.partial: No space left on device"),
         ModelDownloadFailureKind::diskFull},
        {std::nullopt, QStringLiteral("sha256 mismatch — file deleted, please retry"),
         ModelDownloadFailureKind::checksum},
        {std::nullopt, QStringLiteral("Download already running for tiny"), ModelDownloadFailureKind::busy},
        {std::nullopt, QStringLiteral("something else"), ModelDownloadFailureKind::other},
        {error(ModelDownloadErrorKind::file, QStringLiteral("cannot write x.partial"), ENOSPC),
         QStringLiteral("cannot write x.partial"), ModelDownloadFailureKind::diskFull},
        {error(ModelDownloadErrorKind::file, QStringLiteral("cannot write x.partial"), EDQUOT),
         QStringLiteral("cannot write x.partial"), ModelDownloadFailureKind::diskFull},
        // A share that went away is no full disk, whatever another system means by 112.
        {error(ModelDownloadErrorKind::file, QStringLiteral("cannot write x.partial"), EHOSTDOWN),
         QStringLiteral("cannot write x.partial"), ModelDownloadFailureKind::other},
        {error(ModelDownloadErrorKind::file, QStringLiteral("cannot write x.partial"), 13),
         QStringLiteral("cannot write x.partial"), ModelDownloadFailureKind::other},
        {error(ModelDownloadErrorKind::diskSpace, QStringLiteral("x")), QStringLiteral("x"),
         ModelDownloadFailureKind::diskFull},
        {error(ModelDownloadErrorKind::checksum, QStringLiteral("Model m: expected sha256=00, got 11")),
         QStringLiteral("Model m: expected sha256=00, got 11"), ModelDownloadFailureKind::checksum},
        {error(ModelDownloadErrorKind::termsNotAccepted, QStringLiteral("x")), QStringLiteral("x"),
         ModelDownloadFailureKind::terms},
        // The refused address names http but is not a network failure.
        {error(ModelDownloadErrorKind::blockedAddress,
               QStringLiteral("Blocked model download URL (must be http/https to a public host): http://10.0.0.1/m")),
         QStringLiteral("Blocked model download URL (must be http/https to a public host): http://10.0.0.1/m"),
         ModelDownloadFailureKind::other},
        {error(ModelDownloadErrorKind::httpStatus, QStringLiteral("HTTP 503 from x")),
         QStringLiteral("HTTP 503 from x"), ModelDownloadFailureKind::network},
        {error(ModelDownloadErrorKind::stalled, QStringLiteral("model download stalled 4 times")),
         QStringLiteral("model download stalled 4 times"), ModelDownloadFailureKind::network},
    };
    for (const Case& c : cases) {
        // The text is added to the message because the table is walked in a loop and a failure
        // would not otherwise tell which row it came from.
        EXPECT_EQ(vlx::classifyDownloadFailure(c.error, c.text), c.kind) << c.text.toStdString();
    }
    // Space and line breaks around the words are removed before they are kept for display.
    EXPECT_EQ(vlx::downloadFailureOfText(QStringLiteral("  timed out \n")).text, QStringLiteral("timed out"));
    // A checksum failure gets a title of its own, since the download itself went through; a
    // network failure gets the general one.
    EXPECT_EQ(vlx::downloadFailureTitle(ModelDownloadFailureKind::checksum, QStringLiteral("Whisper small")),
              QStringLiteral("Whisper small did not match its published checksum"));
    EXPECT_EQ(vlx::downloadFailureTitle(ModelDownloadFailureKind::network, QStringLiteral("Whisper small")),
              QStringLiteral("Could not download Whisper small"));
}

// A profile made here counts as installed once a model.bin lies in the folder named after its id
// under the models root.
vlx::ModelProfile readinessProfile(const QString& id) {
    vlx::ModelProfile profile;
    profile.profileId = id;
    profile.displayName = id;
    profile.modelFamily = QStringLiteral("whisper");
    profile.hfFile = QStringLiteral("model.bin");
    return profile;
}

TEST(GenerationReadiness, FollowsTheToolsTheChosenModelAndOnlineMode) {
    QTemporaryDir folder;
    vlx::ModelStore store;
    store.modelsRoot = folder.filePath(QStringLiteral("models"));
    // The order matters: "first" is what an unknown default falls back to further down.
    const vlx::CuratedModels catalogue(
        {readinessProfile(QStringLiteral("first")), readinessProfile(QStringLiteral("second"))});
    vlx::SettingsStore settings(folder.filePath(QStringLiteral("settings.json")));
    // Online mode is switched off explicitly, so that at first only a local model can make
    // generation possible.
    settings.setBool(QStringLiteral("use_online_mode"), false);
    // This test needs the real tools in /usr/bin on the machine it runs on; without them
    // toolsReady would be false.
    const vlx::FfmpegLocator tools(std::nullopt, QStringLiteral("/usr/bin"));
    // The folder "empty" is never created, so this locator has nowhere to find a tool.
    const vlx::FfmpegLocator noTools(std::nullopt, folder.filePath(QStringLiteral("empty")));

    auto readiness = vlx::readGenerationReadiness(store, catalogue, settings, tools);
    EXPECT_TRUE(readiness.toolsReady);
    EXPECT_FALSE(readiness.modelInstalled);
    // The tools alone are not enough: there is neither a local model nor online mode.
    EXPECT_FALSE(readiness.canGenerate());

    // An unknown default falls back to the first profile; its file counts.
    settings.setString(QStringLiteral("asr_default_model"), QStringLiteral("gone"));
    // The file goes into the folder of "first", although the setting names "gone".
    ASSERT_TRUE(QDir().mkpath(store.modelsRoot + QStringLiteral("/first")));
    QFile file(store.modelsRoot + QStringLiteral("/first/model.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Readiness is a snapshot of the settings and the disk, so it has to be read again after each
    // change.
    readiness = vlx::readGenerationReadiness(store, catalogue, settings, tools);
    EXPECT_TRUE(readiness.modelInstalled);
    EXPECT_TRUE(readiness.canGenerate());

    // The chosen default is the second, which is missing: online makes up for it.
    settings.setString(QStringLiteral("asr_default_model"), QStringLiteral("second"));
    // The model.bin of "first" is still there, but "second" is in the catalogue, so its own
    // missing file counts and there is no fallback.
    EXPECT_FALSE(vlx::readGenerationReadiness(store, catalogue, settings, tools).modelInstalled);
    settings.setBool(QStringLiteral("use_online_mode"), true);
    readiness = vlx::readGenerationReadiness(store, catalogue, settings, tools);
    EXPECT_TRUE(readiness.online);
    EXPECT_TRUE(readiness.canGenerate());
    // Online mode stands in for the model, not for the tools: without them generation stays
    // impossible.
    EXPECT_FALSE(vlx::readGenerationReadiness(store, catalogue, settings, noTools).canGenerate());
    // An empty catalogue has no first profile to fall back to, so no model counts as installed,
    // whatever lies on the disk.
    EXPECT_FALSE(vlx::readGenerationReadiness(store, vlx::CuratedModels(), settings, tools).modelInstalled);
}

}  // namespace
