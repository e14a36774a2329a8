#pragma once

#include "app/db/tables/watchfolder_configs.h"

#include <QDialog>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace vlx {

class WatchfolderService;

// Settings → Library → Watchfolders: the watch folders, each with where its
// files go and whether it is on; "Add watchfolder" picks a folder whose files
// then go to the Switching Yard. Every change goes through the running
// watch folder service.
class WatchfoldersDialog : public QDialog {
    Q_OBJECT
public:
    explicit WatchfoldersDialog(WatchfolderService& service, QWidget* parent = nullptr);

    // Adds a watch folder over `folder` (the folder picker's answer).
    void addWatchfolder(const QString& folder);

private:
    void reload();
    void showFolders(const std::vector<WatchfolderConfig>& folders);
    QWidget* folderCard(const WatchfolderConfig& folder);
    void showError(const QString& text);

    WatchfolderService& service_;
    QVBoxLayout* cards_;
    QLabel* error_;
};

}  // namespace vlx
