#pragma once

#include <QString>

#include "app/base/result.h"

#include <optional>
#include <vector>

namespace vlx {

// What the application keeps in its application-data folder, by kind; this
// order is the order in which the kinds are shown.
enum class FootprintKind {
    models,        // "ai/models": downloaded speech and translation models
    artworkCache,  // "cache/poster_art"
    debugReports,  // "debug", "dev_screenshots"
    database,      // "velmora.sqlite" with its "-wal" and "-shm"
    other,         // everything else: preferences, history, small state files
};

inline constexpr FootprintKind kFootprintKinds[] = {FootprintKind::models, FootprintKind::artworkCache,
                                                    FootprintKind::debugReports, FootprintKind::database,
                                                    FootprintKind::other};

// The kind's value name ("artworkCache"), its label and its note, if any.
QString footprintKindName(FootprintKind kind);
QString footprintKindLabel(FootprintKind kind);
std::optional<QString> footprintKindNote(FootprintKind kind);

// Only the artwork cache and the debug reports can be thrown away safely:
// the program rebuilds the one and never reads the other.
bool isClearableFootprintKind(FootprintKind kind);

// The kind of a path relative to the application-data folder ("\" or "/"
// between its parts): a kind's path itself or anything below it.
FootprintKind footprintKindOf(const QString& relativePath);

struct FootprintEntry {
    FootprintKind kind = FootprintKind::other;
    QString label;
    qint64 bytes = 0;
    qint64 fileCount = 0;
    bool clearable = false;
    std::optional<QString> note;

    bool operator==(const FootprintEntry&) const = default;
};

struct FootprintReport {
    std::vector<FootprintEntry> entries;  // one per kind, in kind order
    qint64 totalBytes = 0;
    QString folder;
};

// Measures the application-data folder by kind and clears the kinds that can
// go. Links are never followed, so nothing outside the folder is measured or
// deleted; clearing deletes only the program's own files of that kind, through
// the journalled file layer. Both block on the disk: call them off the UI
// thread.
class AppFootprint {
public:
    explicit AppFootprint(QString appDataFolder);

    // Never fails: a file whose length cannot be read is left out, and a walk
    // that breaks off keeps what it counted (logged).
    FootprintReport measureAppFootprint() const;

    // The bytes freed. Files that cannot be deleted are skipped; only a kind
    // that is not clearable fails ("<kind> is not clearable from here").
    Result<qint64> clearFootprintKind(FootprintKind kind) const;

private:
    qint64 clearArtworkCache() const;
    qint64 clearDebugReports() const;

    QString folder_;
};

}  // namespace vlx
