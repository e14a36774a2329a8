/*
 * Finds out whether two files hold the same bytes and marks a Yard item whose content another item
 * already holds. The hash only picks candidates; a block-by-block comparison under a time limit
 * decides. An unanswered comparison never counts as a match.
 */
#include "app/yard/intake/content_duplicates.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_hash.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/yard/intake/within_limit.h"

#include <QFile>
#include <QFileInfo>

namespace vlx {
namespace {

constexpr qint64 kCompareBlock = 1024 * 1024;

}  // namespace

bool isComparableHash(const QString& hash) {
    return !hash.isEmpty() && !hash.startsWith(QLatin1String("hash_error_"));
}

ContentMatch compareFileContents(const QString& first, const QString& second, std::stop_token stop) {
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) return ContentMatch::Unreadable;
    // Unequal sizes settle the answer before any block is read.
    if (a.size() != b.size()) return ContentMatch::Different;
    QByteArray blockA(kCompareBlock, Qt::Uninitialized);
    QByteArray blockB(kCompareBlock, Qt::Uninitialized);
    while (true) {
        if (stop.stop_requested()) return ContentMatch::Unreadable;
        const qint64 readA = a.read(blockA.data(), kCompareBlock);
        const qint64 readB = b.read(blockB.data(), kCompareBlock);
        if (readA < 0 || readB < 0) return ContentMatch::Unreadable;
        // A file that grew or shrank while being read is not proven the same.
        if (readA != readB) return ContentMatch::Different;
        // Both files ended together with no difference found. Two files of 2.5 MiB take four reads
        // (1, 1, 0.5 and 0 MiB); two empty files match on the first.
        if (readA == 0) return ContentMatch::Same;
        // Only the bytes just read are compared, since the rest of each buffer is uninitialised or
        // left from the previous block.
        if (std::memcmp(blockA.constData(), blockB.constData(), static_cast<std::size_t>(readA)) != 0) {
            return ContentMatch::Different;
        }
    }
}

ContentMatch compareFileContentsWithin(const QString& first, const QString& second, std::chrono::milliseconds limit) {
    // The paths are captured by value because a comparison past its limit may still be running
    // after this function has returned.
    const auto match = runWithinLimit<ContentMatch>(
        [first, second](std::stop_token stop) { return compareFileContents(first, second, stop); }, limit);
    return match.value_or(ContentMatch::Unreadable);
}

Result<bool> markExactBinaryDuplicate(LibraryDatabase& database, MediaItem& item) {
    if (item.fileHash) return false;
    const QString hash = computeFileHash(item.originalPath);
    // Set before the check below, so the item keeps even a failed hash and a later call with it
    // returns at once.
    item.fileHash = hash;
    if (!isComparableHash(hash)) return false;

    const qint64 id = item.id;
    auto others = database.run([&hash, id](DbSession& session) { return mediaItemsWithSameHash(session, hash, id); });
    if (!others) return tl::make_unexpected(others.error().message);

    const QString ownPath = canonicalLibraryPath(item.originalPath);
    for (const MediaItem& other : *others) {
        // Another row can name this same file, which would otherwise be found to duplicate itself.
        if (canonicalLibraryPath(other.originalPath) == ownPath) continue;
        if (!QFileInfo(other.originalPath).isFile()) continue;
        const ContentMatch match = compareFileContentsWithin(item.originalPath, other.originalPath);
        if (match == ContentMatch::Unreadable) {
            qInfo() << "markExactBinaryDuplicate: could not compare" << item.fileName << "with" << other.fileName;
        }
        // Different and Unreadable both move on to the next candidate, so one file that cannot be
        // read does not hide a real duplicate further on.
        if (match != ContentMatch::Same) continue;
        item.status = YardStatus::Duplicate;
        item.errorLog = QStringLiteral("Exact binary duplicate of: ") + other.fileName;
        if (auto saved = saveMediaItem(database, item); !saved) return tl::make_unexpected(saved.error().message);
        return true;
    }
    return false;
}

}  // namespace vlx
