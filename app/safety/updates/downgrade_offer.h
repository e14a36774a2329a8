#pragma once

#include "app/safety/updates/appcast.h"
#include "app/safety/updates/release_download.h"

#include <QList>
#include <QString>

#include <optional>

namespace vlx {
class SettingsStore;
}

namespace vlx::updates {

// Whether a previous version can open the library database as it is now.
enum class DowngradeSchemaVerdict { safe, blocked, unknown };

struct DowngradeOffer {
    QString version;
    AppcastEntry entry;
    DowngradeSchemaVerdict verdict = DowngradeSchemaVerdict::unknown;
};

// The first Linux item in document order that carries a version and a
// signature and is older than the running version.
std::optional<AppcastEntry> pickDowngradeCandidate(const QString& runningVersion, const QList<AppcastEntry>& entries);

// From the versions this machine has run: `safe` when the version recorded a
// schema at least `currentSchema`, `blocked` when it recorded an older one,
// `unknown` without a record (or an unreadable history).
DowngradeSchemaVerdict schemaVerdictFor(const SettingsStore& settings, const QString& version, int currentSchema);

// Reads the channel's feed and gives the version to go back to, or none
// (offline, the feed unreadable, nothing older and signed). Blocking.
std::optional<DowngradeOffer> findDowngradeOffer(const HttpClient& client, const QUrl& feed, const TlsTrust& trust,
                                                 const QString& runningVersion, const SettingsStore& settings,
                                                 int currentSchema, const std::atomic_bool* cancel = nullptr);

// The confirmation's note on the database for the verdict.
QString downgradeCompatibilityNote(const DowngradeOffer& offer);

// Downloads the previous version into the private folder and verifies its
// signature; gives the verified file, or one sentence for the user. Nothing
// is installed or started: the file is the user's to install. Blocking.
Result<QString> downloadPreviousVersion(const HttpClient& client, const ReleaseSource& source,
                                        const DowngradeOffer& offer, const std::atomic_bool* cancel = nullptr);

}  // namespace vlx::updates
