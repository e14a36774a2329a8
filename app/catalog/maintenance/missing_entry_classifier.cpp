/*
 * Judges where the file of one missing entry went by trying rules from the strongest evidence to
 * the weakest. classifyMissingEntry looks into an index of the files found in the roots, first by
 * size and content, then by name, then by size and type, and at last lists the entry's old folder.
 * The first rule that concludes builds the finding through foundAt or concluded, which fill in the
 * new path and name. The index and the hash cache are shared by the entries of a run, and the
 * cache grows as candidates are hashed.
 */
#include "app/catalog/maintenance/missing_entry_classifier.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/maintenance_row_ops.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/file_hash.h"
#include "app/core/path_helpers.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace vlx {

// Edit distance with two rows instead of the full table. "s01e01" and "s01e02" differ by one
// substitution over six characters, which gives 1/6, about 0.17.
double nameDistance(const QString& a, const QString& b) {
    if (a == b) return 0.0;
    if (a.isEmpty() || b.isEmpty()) return 1.0;
    std::vector<int> previous(static_cast<std::size_t>(b.size()) + 1);
    std::vector<int> current(previous.size());
    // Row zero: making the first j characters of `b` out of nothing takes j insertions.
    for (std::size_t j = 0; j < previous.size(); ++j) previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // After the swap `previous` holds the row just computed, so its last element is the full
        // distance when the loop ends.
        std::swap(previous, current);
    }
    return static_cast<double>(previous.back()) / static_cast<double>(std::max(a.size(), b.size()));
}

namespace {

// Text beginning with "hash_error_" stands for a failed hash, both in a row and in the result of
// computeFileHash. Letting it through would allow two failures to compare as equal content.
bool isUsableHash(const std::optional<QString>& hash) {
    return hash && !hash->isEmpty() && !hash->startsWith(QLatin1String("hash_error_"));
}

const std::optional<QString>& cachedHash(const QString& path, CandidateHashCache& hashes) {
    auto found = hashes.find(path);
    if (found == hashes.end()) {
        const QString hash = computeFileHash(path);
        // A failure is cached as nothing, so an unreadable candidate is not tried again for the
        // next entry. References into a std::map stay valid when more files are added.
        found = hashes.emplace(path, isUsableHash(hash) ? std::optional<QString>(hash) : std::nullopt).first;
    }
    return found->second;
}

QString stemOf(const QString& name) {
    const QString extension = fileExtension(name);
    return name.left(name.size() - extension.size()).toLower();
}

SmartPurgeFinding concluded(const MissingEntryFacts& entry, SmartPurgeStatus status, const QString& path,
                            const QString& name) {
    return {entry.kind, entry.id, entry.filePath, canonicalLibraryPath(path), entry.fileName, name, status};
}

SmartPurgeFinding foundAt(const MissingEntryFacts& entry, SmartPurgeStatus status, const QString& path) {
    // The name is taken from the path as spelled on disk, because the index is searched with
    // lower-case names.
    return concluded(entry, status, path, lastSegmentOfPath(resolveOnDiskCase(path)));
}

// A name shared by several files, or a file whose size differs, is no proof
// that this is the entry's file: generic names ("S01E01.mkv") recur across
// shows.
bool nameAloneProvesMove(const MoveCandidateIndex& index, const QString& lowerName, const QString& path,
                         const MissingEntryFacts& entry, const ScanFileSystem& fileSystem) {
    const auto count = index.nameCount.find(lowerName);
    if (count != index.nameCount.end() && count->second > 1) return false;
    // Without a recorded size there is nothing to contradict the name, so a name that occurs once
    // is enough. The same holds below when the facts of the file cannot be read.
    if (!entry.fileSize || *entry.fileSize <= 0) return true;
    const std::optional<FileFacts> facts = fileSystem.fileFacts(path);
    return !facts || facts->size == *entry.fileSize;
}

std::optional<SmartPurgeFinding> renamedInPlace(const MissingEntryFacts& entry, const QString& oldFolder,
                                                const ScanFileSystem& fileSystem) {
    if (!fileSystem.isFolder(oldFolder)) return std::nullopt;
    const auto entries = fileSystem.listFolder(oldFolder);
    if (!entries) return std::nullopt;
    std::vector<QString> names;
    for (const FsEntry& listed : *entries) {
        if (listed.type != FsEntryType::file) continue;
        if (qualifiesBesideMissingFile(oldFolder + QLatin1Char('/') + listed.name, entry.fileName)) {
            names.push_back(listed.name);
        }
    }
    if (names.empty()) return std::nullopt;
    const QString oldStem = stemOf(entry.fileName);
    // Stems are compared without extension and in lower case. On a tie min_element keeps the
    // first, so the folder's listing order decides.
    const auto closest = std::min_element(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        return nameDistance(oldStem, stemOf(a)) < nameDistance(oldStem, stemOf(b));
    });
    // A single qualifying file is accepted however different its name is. Among several, the best
    // must be closer than half: 3 edits over 6 characters give 0.5 and are refused.
    if (names.size() > 1 && nameDistance(oldStem, stemOf(*closest)) >= 0.5) return std::nullopt;
    return concluded(entry, SmartPurgeStatus::renamed, oldFolder + QLatin1Char('/') + *closest, *closest);
}

}  // namespace

SmartPurgeFinding classifyMissingEntry(const MoveCandidateIndex& index, const MissingEntryFacts& entry,
                                       CandidateHashCache& hashes, const ScanFileSystem& fileSystem) {
    const QString oldFolder = QFileInfo(entry.filePath).path();
    const bool usableHash = isUsableHash(entry.fileHash);
    QStringList sizeCandidates;
    if (entry.fileSize && *entry.fileSize >= 1) {
        if (const auto found = index.bySize.find(*entry.fileSize); found != index.bySize.end()) {
            sizeCandidates = found->second;
        }
    }
    if (usableHash) {
        for (const QString& candidate : sizeCandidates) {
            // `entry.fileHash` has a value here, so a candidate that could not be hashed, cached
            // as nothing, does not match.
            if (cachedHash(candidate, hashes) == entry.fileHash) {
                return foundAt(entry, SmartPurgeStatus::moved, candidate);
            }
        }
    }
    const QString lowerName = entry.fileName.toLower();
    if (const auto named = index.byName.find(lowerName); named != index.byName.end()) {
        const QString& path = named->second;
        // A match in the old folder itself is no move and is left to the rules below. Both sides
        // are brought to the canonical form so that spelling alone does not make them differ.
        if (canonicalLibraryPath(QFileInfo(path).path()) != canonicalLibraryPath(oldFolder)) {
            const bool moved = nameAloneProvesMove(index, lowerName, path, entry, fileSystem);
            return foundAt(entry, moved ? SmartPurgeStatus::moved : SmartPurgeStatus::renamed, path);
        }
    }
    // With a usable hash, the files of this size have already been compared by content and none
    // matched, so size is no longer evidence.
    if (!usableHash) {
        QStringList sameType;
        for (const QString& candidate : sizeCandidates) {
            if (qualifiesBySize(candidate, entry.fileName)) sameType << candidate;
        }
        // Two or more files of the same size and type are ambiguous, and the search goes on to the
        // old folder.
        if (sameType.size() == 1) return foundAt(entry, SmartPurgeStatus::renamed, sameType.front());
    }
    if (auto renamed = renamedInPlace(entry, oldFolder, fileSystem)) return *renamed;
    return {entry.kind,     entry.id,     entry.filePath,           std::nullopt,
            entry.fileName, std::nullopt, SmartPurgeStatus::missing};
}

}  // namespace vlx
