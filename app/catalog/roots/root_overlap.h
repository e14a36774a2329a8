#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// How a folder about to be added relates to a root that is already there.
enum class RootOverlap {
    same,              // the same folder
    insideExisting,    // the new folder lies inside the existing root
    containsExisting,  // the new folder holds the existing root
};

struct RootOverlapFinding {
    RootOverlap overlap = RootOverlap::same;
    QString existingPath;  // the existing root's path exactly as stored

    bool operator==(const RootOverlapFinding&) const = default;
};

// The form in which root paths are compared: trimmed, "." and ".." resolved,
// repeated and trailing "/" dropped ("/" itself stays). Letter case is kept:
// on Linux /media/TV and /media/tv are two folders.
QString normaliseRootPath(const QString& path);

// The first stored root (in the order given) that is the new folder, holds it
// or lies inside it; nothing when the new path is empty or no root overlaps.
std::optional<RootOverlapFinding> findRootOverlap(const QString& newPath, const QStringList& existingPaths);

// The refusal the user reads for a finding.
QString rootOverlapMessage(const RootOverlapFinding& finding);

}  // namespace vlx
