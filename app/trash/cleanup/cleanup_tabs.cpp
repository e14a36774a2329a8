/*
 * Holds the fixed tab list and the session's choice among its ids. A choice is stored as given and
 * checked against the list when `shownTab` reads it.
 */
#include "app/trash/cleanup/cleanup_tabs.h"

namespace vlx {

const std::vector<CleanupTab>& cleanupTabs() {
    static const std::vector<CleanupTab> tabs{
        {kPreservedOriginalsTab, QStringLiteral("Preserved originals")},
        {kMissingFilesTab, QStringLiteral("Missing files")},
        {kTrashTab, QStringLiteral("Trash")},
        {kUnreadableFilesTab, QStringLiteral("Unreadable files")},
        {kFolderNamesTab, QStringLiteral("Folder names")},
        {kTmdbMappingTab, QStringLiteral("TMDB mapping")},
    };
    return tabs;
}

int CleanupTabChoice::shownTab() const {
    for (const CleanupTab& tab : cleanupTabs()) {
        // Id 5, for one, is in no tab, so it shows tab 4 while `chosenId` still returns 5.
        if (tab.id == chosen_) return chosen_;
    }
    return kFolderNamesTab;
}

void CleanupTabChoice::choose(int id) {
    if (id == chosen_) return;
    // Stored before the signal, so a slot that reads the choice sees the new id; choosing the same
    // id again emits nothing.
    chosen_ = id;
    Q_EMIT changed(id);
}

}  // namespace vlx
