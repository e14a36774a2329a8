#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// Why a watched folder cannot be relied on, in the order the screens rank them.
enum class FolderProblem { driveMissing, folderMissing, noAccess, notAnswering, emptyButIndexed };

// "StorageProblem.driveMissing" and so on, for log lines.
QString folderProblemName(FolderProblem problem);

// The outcome of checking one watched folder.
struct FolderCheckResult {
    QString path;
    QString labels;  // "Library folder, Watch folder destination"
    std::optional<FolderProblem> problem;
    std::optional<QString> message;  // the probe's own words ("System message")
    bool onNetwork = false;
    std::optional<QString> anchor;  // the mount folder or share root whose absence means the drive is gone
    qint64 indexedCount = 0;        // indexed library files under the folder; 0 when it answered

    bool operator==(const FolderCheckResult&) const = default;
};

// Files that a service left alone because their folder cannot be reached, per
// folder in the order first met.
class SkippedFilesTally {
public:
    // Counts one more file under the folder of `result`; yields the count before.
    int add(const FolderCheckResult& result);
    int total() const;
    bool isEmpty() const { return entries_.empty(); }
    const std::vector<std::pair<FolderCheckResult, int>>& entries() const { return entries_; }

private:
    std::vector<std::pair<FolderCheckResult, int>> entries_;
};

}  // namespace vlx
