#pragma once

#include "app/yard/folder_names/folder_name_rules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The last folder-name check as stored.
struct StoredFolderSuggestions {
    QDateTime checkedAt;  // local time
    std::vector<FolderSuggestion> suggestions;
};

// "folder_suggestions.json" in the application-data folder: the last check's
// proposals, so the folder-names screen shows them at once after a restart.
// The file is replaced whole and atomically, so a crash keeps the old list.
class FolderSuggestionStore {
public:
    explicit FolderSuggestionStore(QString filePath);

    // A failure is logged and reported as false; the caller goes on.
    bool write(const QDateTime& checkedAt, const std::vector<FolderSuggestion>& suggestions) const;
    // Nothing when the file is missing, unreadable, damaged, foreign or of a
    // newer version; entries that are not proposals are skipped.
    std::optional<StoredFolderSuggestions> read() const;

private:
    QString filePath_;
};

}  // namespace vlx
