#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace vlx {

struct CleanupTab {
    int id;
    QString label;
};

// The tabs of the Cleanup page in display order, each with its fixed id.
const std::vector<CleanupTab>& cleanupTabs();
inline constexpr int kPreservedOriginalsTab = 0;
inline constexpr int kMissingFilesTab = 1;
inline constexpr int kTrashTab = 2;
inline constexpr int kUnreadableFilesTab = 3;
inline constexpr int kFolderNamesTab = 4;
inline constexpr int kTmdbMappingTab = 6;

// The tab the Cleanup page shows, kept for the whole session so that coming
// back to the page shows the same tab; another screen opens the page on a tab
// by choosing it first. UI thread only.
class CleanupTabChoice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The chosen id, or the "Folder names" tab for an id no tab has.
    int shownTab() const;
    int chosenId() const { return chosen_; }
    void choose(int id);

Q_SIGNALS:
    void changed(int id);

private:
    int chosen_ = kPreservedOriginalsTab;
};

}  // namespace vlx
