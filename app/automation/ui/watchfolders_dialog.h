#pragma once

#include "app/automation/ui/watchfolder_add_dialog.h"
#include "app/core/guarded_continuation.h"
#include "app/base/result.h"
#include "app/db/tables/watchfolder_configs.h"

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vlx {

class DatabaseChangeFeed;
class WatchfolderService;

struct WatchfoldersDialogServices {
    WatchfolderService& service;
    BackgroundRunner runInBackground;
    // (id, shown name) of every pipeline template, in list order (blocking).
    std::function<std::vector<std::pair<qint64, QString>>()> listPipelines;
    WatchfolderAddDialog::FolderPicker pickFolder;
    // Routes a watch folder to a pipeline, or to none (blocking, on the table).
    std::function<Result<void>(qint64 id, std::optional<qint64> pipelineTemplateId)> setPipeline = {};
    // The library's change notices: the page is drawn again whenever the
    // watch folders' rows or the pipeline templates change, also when a file
    // handed over updates a folder's count.
    DatabaseChangeFeed* changes = nullptr;
};

// Settings → Library → Watchfolders: the watch folders, each with where its
// files go and whether it is on; "Add watchfolder" asks for the folder, where
// its files go and the pipeline they go through. Adding, switching and
// removing go through the running watch folder service; a folder's pipeline
// is stored on its row, which the service reads again for every file.
class WatchfoldersDialog : public QDialog {
    Q_OBJECT
public:
    explicit WatchfoldersDialog(WatchfoldersDialogServices services, QWidget* parent = nullptr);

    // Adds the watch folder the add dialog asked for.
    void addWatchfolder(const WatchfolderRequest& request);

private:
    void openAddDialog();
    void reload();
    void readFolders();
    void showFolders(const std::vector<WatchfolderConfig>& folders);
    QWidget* folderCard(const WatchfolderConfig& folder);
    void showError(const QString& text);

    WatchfoldersDialogServices services_;
    WatchfolderService& service_;
    BackgroundCalls calls_;
    std::vector<std::pair<qint64, QString>> pipelines_;
    QVBoxLayout* cards_;
    QLabel* error_;
    int generation_ = 0;
};

}  // namespace vlx
