#pragma once

#include "app/core/net/http_client.h"
#include "app/safety/tools/kept_versions.h"
#include "app/safety/tools/tool_archive.h"
#include "app/safety/tools/tool_feed.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace vlx {
class SettingsStore;
}

namespace vlx::tools {

// Why this build checks no tool updates at all.
inline constexpr auto kNoToolReleaseKey = "this build has no release key, so tool updates are not checked.";

// What an FFmpeg install on demand shows: whether one runs, its status text
// ("downloading and verifying…", "installed") and the last failure's text.
struct FfmpegInstallState {
    bool busy = false;
    QString status;
    std::optional<QString> error;
    bool operator==(const FfmpegInstallState&) const = default;
};

// What the service works with. `programFolder` is the folder of the running
// executable, where the tool folders live; `bundledVersions` names the
// versions this build ships, so no older manifest version replaces them.
struct ToolServiceConfig {
    QString programFolder;
    ToolFeed feed;
    SettingsStore* settings = nullptr;
    // Whether online mode is on now; a service left without it stays offline.
    std::function<bool()> onlineModeOn;
    QList<std::pair<QString, QString>> bundledVersions;
    ExtractionLimits limits;
    qint64 downloadLimit = 1'258'291'200;  // 1,200 MiB
    // Fires when the program closes: a download under way is abandoned, so
    // the close never waits for it.
    std::stop_token stop;
    // Called on the installing thread each time a new FFmpeg has landed, so
    // the library can fill in the facts of files that were indexed without it.
    // It must only start that work, never wait for it.
    std::function<void()> ffmpegInstalled;
    // Hears every change of the FFmpeg install's state, whoever started the
    // install, in order, on the installing thread (the program hands in its
    // `FfmpegInstallFeed`). It must not block.
    std::function<void(const FfmpegInstallState&)> ffmpegStateChanged;
};

// A newer version of a component that waits for the user (automatic tool
// updates are off).
struct PendingToolUpdate {
    QString key;
    QString version;
    bool operator==(const PendingToolUpdate&) const = default;
};

// The outcome of going back (or forward again) to the kept version.
struct SwitchResult {
    bool ok = false;
    QString to;
    QString from;
    bool forward = false;
    QString title;
    QString detail;
    QString extra;
};

// One row of the tools page.
struct ToolComponentRow {
    QString key;
    std::optional<QString> installedVersion;  // none: the version of this build
    bool writable = false;
    std::optional<QString> keptVersion;
    bool keptIntact = false;
};

// The program's own tool binaries (FFmpeg, the speech engine's files): the
// signed manifest, installs with a kept previous version, and the switch
// between the two. Every operation is blocking and runs on a worker; all of
// them take one lock, so an install, a check and a switch never run over
// each other's files. The tools are the program's files, never the user's.
class ToolBinariesService {
public:
    explicit ToolBinariesService(ToolServiceConfig config);

    // The verified manifest, or none (offline, unreachable, unsigned, wrongly
    // signed or malformed).
    std::optional<BinariesManifest> fetchManifest(QString* failure = nullptr) const;

    // Installs the manifest's version of `key` without keeping what it
    // replaces; false when anything refused it.
    bool forceInstall(const QString& key);
    // Installs every component whose manifest version is newer than the
    // recorded one (or the build's own) and not blocked, keeping the replaced
    // files; gives the keys installed. `failure`, when given, gets why no
    // manifest could be taken (left empty when one was, newer or not).
    QStringList checkAndApplyUpdates(QString* failure = nullptr);
    // What checkAndApplyUpdates would install, without installing it.
    QList<PendingToolUpdate> listPendingUpdates();
    // Swaps the kept version of `key` with the installed one.
    SwitchResult rollBack(const QString& key);
    // Fails when the installed-versions record is there but cannot be read.
    Result<QList<ToolComponentRow>> listToolComponents();

    // FFmpeg on demand: 1 when installed, 0 otherwise (also at once, with
    // nothing changed, while an earlier call still runs). Each change of the
    // install's state is also handed to `changed`, on the calling thread, and
    // to the config's `ffmpegStateChanged`. A
    // failure's error text is the network's words when the fetch failed,
    // else a sentence saying what to check.
    int installFfmpegTools(const std::function<void(const FfmpegInstallState&)>& changed = {});
    bool ffmpegInstallBusy() const { return ffmpegBusy_.load(); }
    FfmpegInstallState ffmpegInstallState() const;

    // Whether a signed manifest can be taken at all (this build has a
    // release key); without one nothing is ever fetched.
    bool canFetchSignedTools() const { return !config_.feed.publicKey.isEmpty(); }

    std::optional<QString> installFolderOf(const QString& key) const;
    QString recordFolder() const;

private:
    bool online() const;
    std::optional<QString> blockedVersion(const QString& key) const;
    void recordBlockedVersion(const QString& key, const QString& from, const QString& to, bool& forward);
    std::optional<QString> currentVersionOf(const QString& key) const;
    // The manifest's components that a check would install, in its order.
    std::vector<std::pair<QString, BundledBinary>> wantedUpdates(const BinariesManifest& manifest) const;
    // `failure`, when given, gets the error words of a fetch or install that failed.
    // Why an entry with a Linux package cannot be installed, found before
    // anything is fetched (its log line); none when it can.
    std::optional<QString> installRefusal(const QString& key, const BundledBinary& entry) const;
    bool installEntry(const QString& key, const BundledBinary& entry, bool keepPrevious, QString* failure = nullptr);
    bool forceInstallLocked(const QString& key, QString* failure);
    SwitchResult rollBackLocked(const QString& key);

    ToolServiceConfig config_;
    std::atomic_bool cancelled_{false};
    std::stop_callback<std::function<void()>> onStop_;
    HttpClient http_;
    std::mutex work_;
    std::atomic_bool ffmpegBusy_{false};
    mutable std::mutex ffmpegStateLock_;
    FfmpegInstallState ffmpegState_;
};

}  // namespace vlx::tools
