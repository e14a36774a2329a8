/*
 * Decides for each file a walk meets whether it becomes a new Yard item, and records the result in
 * the shared intake state. Path checks come first, then the hash and size reads, and the full
 * comparison runs only for files whose hash is already known. Each admitted file joins the known
 * paths and hashes, so files later in the walk are checked against it too.
 */
#include "app/yard/intake/intake_entry.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/file_hash.h"
#include "app/yard/intake/within_limit.h"

#include <QFileInfo>

namespace vlx {
namespace {

// The first file the Yard knows with the same bytes as `path`, or nothing.
std::optional<QString> sameBytesAs(const QString& path, const QStringList& holders, std::chrono::milliseconds limit) {
    // The limit applies to each pair, so three holders can take up to three times as long. A
    // holder that cannot be compared is passed over like a different one.
    for (const QString& holder : holders) {
        if (holder == path || !QFileInfo(holder).isFile()) continue;
        if (compareFileContentsWithin(path, holder, limit) == ContentMatch::Same) return holder;
    }
    return std::nullopt;
}

}  // namespace

void admitIntakeFile(IntakeState& state, const QString& file, bool direct, const IntakeEntryLimits& limits) {
    if (rejectPathReason(file) || !isSafeVideoPath(file)) {
        if (direct) ++state.counters.notVideo;
        return;
    }
    const QString canonical = canonicalLibraryPath(file);
    if (state.known.paths.contains(canonical)) {
        ++state.counters.already;
        return;
    }
    // Hash and size are waited for separately, so with the default limits an unresponsive drive
    // can hold up one file for about 120 seconds.
    const auto hash = runWithinLimit<QString>([canonical](std::stop_token) { return computeFileHash(canonical); },
                                              limits.hashAndSize);
    const auto size = runWithinLimit<qint64>([canonical](std::stop_token) { return QFileInfo(canonical).size(); },
                                             limits.hashAndSize);
    // An empty optional means the limit passed. The file is not added to the known paths, so
    // meeting it again tries it again.
    if (!hash || !isComparableHash(*hash) || !size) {
        ++state.counters.unreadable;
        return;
    }
    MediaItem row = pendingYardItemAt(state.known.libraryRoots, canonical);
    row.fileHash = *hash;
    row.fileSize = *size;
    const auto holders = state.known.hashes.constFind(*hash);
    const std::optional<QString> original =
        holders == state.known.hashes.constEnd() ? std::nullopt : sameBytesAs(canonical, *holders, limits.compare);
    if (original) {
        row.status = YardStatus::Duplicate;
        row.errorLog = QStringLiteral("Duplicate file hash detected.");
        state.duplicateOf.insert(canonical, *original);
    }
    state.rows.push_back(row);
    // Of two equal new files in one folder, the first stays pending and the second finds it here
    // and becomes its duplicate.
    state.known.add(canonical, *hash);
}

IntakeEntryCallback switchingYardIntakeEntry(const IntakeEntryLimits& limits) {
    return [limits](const QString& file, bool direct, IntakeState& state) {
        admitIntakeFile(state, file, direct, limits);
    };
}

}  // namespace vlx
