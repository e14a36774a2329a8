#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vlx {

class Clock;
class SettingsStore;

enum class ScanExclusionKind { folder, file, pattern };
enum class ScanExclusionSource { removeAndIgnore, typed, other };

// One file, folder or keyword that library scans leave out.
struct ScanExclusionEntry {
    QString value;  // never empty
    ScanExclusionKind kind = ScanExclusionKind::pattern;
    ScanExclusionSource source = ScanExclusionSource::other;
    qint64 addedAt = 0;  // epoch milliseconds; 0 when unknown

    bool operator==(const ScanExclusionEntry&) const = default;
};

QString scanExclusionKindName(ScanExclusionKind kind);        // "folder", "file", "pattern"
QString scanExclusionSourceName(ScanExclusionSource source);  // "removeAndIgnore", "typed", "other"
// "ScanExclusionKind.folder", "ScanExclusionSource.typed"
QString toString(ScanExclusionKind kind);
QString toString(ScanExclusionSource source);
// "ScanExclusionEntry(<label>: <value> @<addedAt>)"
QString toString(const ScanExclusionEntry& entry);

// "Folder", "Typed folder", "Folder from Remove and ignore", ...
QString exclusionLabel(const ScanExclusionEntry& entry);
// The local time it was added; nothing when unknown.
std::optional<QDateTime> exclusionAddedDate(const ScanExclusionEntry& entry);

// A path as exclusions compare it: "." and ".." resolved, repeated separators
// dropped, letter case kept (Linux file names differ by case).
QString exclusionPathKey(const QString& path);
// The path key followed by "/".
QString exclusionFolderKey(const QString& path);
// What makes two entries the same: typed and other entries compare by their
// text in lower case, Remove-and-ignore entries by their path or folder key.
QString exclusionKey(const ScanExclusionEntry& entry);

// The kind a typed text most likely means.
ScanExclusionKind guessExclusionKind(const QString& text);

// The stored JSON form and back. Unusable elements are dropped; text that is
// not JSON gives no entries and a log line, JSON that is not a list gives none.
std::vector<ScanExclusionEntry> parseScanExclusionEntries(const QString& stored);
QString scanExclusionsToJson(const std::vector<ScanExclusionEntry>& entries);

// The exclusion list kept in the settings under "cvn_scan_exclusion_entries",
// a settings document of its own. Every call reads the list afresh; changes
// are serialised within the process. A change that reports whether it was
// saved waits for the disk (at most 15 s): call it off the UI thread. A change
// that was not saved stays in the list in memory and is saved once the
// settings can be written again.
class ScanExclusions {
public:
    ScanExclusions(SettingsStore& settings, const Clock& clock);

    // The entries, after moving the lists of earlier versions into the list.
    std::vector<ScanExclusionEntry> loadScanExclusions();
    bool saveScanExclusionEntries(const std::vector<ScanExclusionEntry>& entries);
    // Appends the entries not yet listed (by key); yields those it added, or
    // nothing when the list could not be saved.
    std::optional<std::vector<ScanExclusionEntry>> addScanExclusions(const std::vector<ScanExclusionEntry>& entries);
    // The entry a typed text makes: trimmed, its kind guessed, added now;
    // nothing when blank. Looks at the disk (is it a folder?).
    std::optional<ScanExclusionEntry> typedScanExclusion(const QString& text) const;
    // The entry added for a typed text; nothing when blank or already listed.
    std::optional<ScanExclusionEntry> addTypedScanExclusion(const QString& text);
    // Drops every entry with the same key, kind and source.
    void removeScanExclusion(const ScanExclusionEntry& entry);
    // Drops every entry whose value's key (made by `keyOf`) is among the keys
    // of `paths`. Yields false when the list could not be saved.
    bool removeExclusionsByKey(const QStringList& paths, QString (*keyOf)(const QString&));

private:
    std::vector<ScanExclusionEntry> loadLocked();
    // Stores the list and waits until it is on disk.
    bool save(const std::vector<ScanExclusionEntry>& entries);
    qint64 nowMs() const;

    SettingsStore& settings_;
    const Clock& clock_;
    std::mutex mutex_;
};

// The test a scan makes for each path, built from the entries at its start.
class ScanExclusionMatcher {
public:
    static ScanExclusionMatcher build(const std::vector<ScanExclusionEntry>& entries);

    bool isExcluded(const QString& path) const;

private:
    QSet<QString> exactFileKeys_;
    std::vector<QString> folderPrefixes_;
    // Terms match anywhere in the lower-case path; "*" stands for any run of
    // characters and "?" for one, separators included.
    std::vector<QString> plainTerms_;
    std::vector<std::u32string> wildcardTerms_;
};

}  // namespace vlx
