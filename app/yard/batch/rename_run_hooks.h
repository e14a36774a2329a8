#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/settings/naming_settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

class SettingsStore;

// The settings a rename run reads once at its start.
struct RenameRunSettings {
    NamingSettingsSnapshot naming{
        QStringLiteral("Plex"),  QStringLiteral("Plex"),      QStringLiteral("en"), {}, true, false, true,
        QStringLiteral("first"), QStringLiteral("as_matched")};
    bool renameSubtitlesWithVideo = true;
    bool autoEmbedAfterRename = false;
    bool autoWriteNfoAfterRename = false;
    bool autoRescanServersAfterRename = false;
};

// The run's settings as the user set them.
RenameRunSettings readRenameRunSettings(const SettingsStore& settings);

// What a finished run tells the user's notifications.
struct RenameRunNotice {
    QString event;  // "renameBatchComplete" or "renameError"
    int renamed = 0;
    int failed = 0;
    int total = 0;
    QString firstError;  // for "renameError": the first line of the first failed item's message, or "unknown"
};

// Raises the notice through the process's notification hook: "renamed",
// "failed", "total" for "renameBatchComplete"; "failed", "total",
// "firstError" for "renameError".
void raiseRenameRunNotice(const RenameRunNotice& notice);

// The neighbours of a rename run that other parts of the program provide. Each
// may be left empty: the run then does without it. They are called from the
// run's worker thread.
struct RenameRunHooks {
    // The settings of the run; without it the defaults above.
    std::function<RenameRunSettings()> readSettings;
    // The compliance view forgets the old paths of the renamed files.
    std::function<void(const QStringList& oldPaths)> dropComplianceEntries;
    // Media servers rescan after a run that renamed something (when the
    // setting asks for it); not waited for.
    std::function<void()> refreshServersAfterRename;
    // Usage statistics: "tv", "movie" or "unknown".
    std::function<void(const QString& kind)> countRenameUsage;
    // Writes the item's facts into the renamed file (".mkv", ".mp4", ".m4v").
    std::function<void(const QString& path, const MediaItem& item)> embedMetadata;
    // Writes an NFO file beside the renamed video; only called when no NFO
    // has that name yet, so a user's own NFO is never written over.
    std::function<void(const QString& videoPath, const MediaItem& item, const QString& showName)> writeEpisodeNfo;
    std::function<void(const QString& videoPath, const MediaItem& item, const QString& title,
                       const std::optional<QString>& year)>
        writeMovieNfo;
};

}  // namespace vlx
