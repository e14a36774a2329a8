#pragma once

#include "app/db/db_error.h"
#include "app/yard/folder_map/folder_map.h"
#include "app/yard/folder_map/folder_map_rows.h"
#include "app/yard/ui/organization/organization_services.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace vlx {

class NameIssuesFeed;
class OrganizationTabChoice;

// The library's folders under their roots, each with its file count and
// badges for its name issues and damaged files; the badges lead to the
// Naming and File integrity tabs, and each folder offers "Organize…". It
// starts with only the folders that have something to fix.
class FolderMapView : public QWidget {
    Q_OBJECT
public:
    FolderMapView(const OrganizationServices& services, OrganizationTabChoice& tabs, NameIssuesFeed& issues,
                  QWidget* parent = nullptr);

    // Reads the folder map again (the damaged files stay as first read).
    void reload();

    const std::optional<FolderMap>& folderMap() const { return map_; }
    const FolderMapScreenState& screenState() const { return state_; }
    void setIssuesOnly(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    void showLoaded(const DbResult<FolderMap>& loaded);
    void redraw();
    QWidget* buildBody();
    QWidget* rootRow(const FolderMapRow& row);
    QWidget* folderRow(const FolderMapRow& row);
    QWidget* detailRow(const FolderMapRow& row);
    void toggleRoot(int root);
    void toggleFolder(const QString& path);
    void organise(const QString& folder);

    const OrganizationServices& services_;
    OrganizationTabChoice& tabs_;
    NameIssuesFeed& issues_;
    BackgroundCalls calls_;
    bool shownOnce_ = false;
    quint64 loadGeneration_ = 0;

    FolderMapScreenState state_;
    std::optional<FolderMap> map_;
    std::optional<QString> loadError_;
    std::vector<DamagedFile> damaged_;

    QLabel* summary_ = nullptr;
    QCheckBox* issuesOnly_ = nullptr;
    QWidget* notCheckedBar_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
};

}  // namespace vlx
