#pragma once

#include "app/views/dashboard/drilldown/drill_down_list_state.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTableView;
class QToolButton;

namespace vlx {

class DrillDownFileModel;
class DrillDownFolderModel;

// The drill-down file list: the files behind a figure, narrowed by a folder
// tree and a search text and sorted by column. It only reads what it is
// given; closing it discards everything.
class DrillDownDialog : public QDialog {
    Q_OBJECT
public:
    DrillDownDialog(const QString& title, std::vector<DrillDownRow> rows, QWidget* parent = nullptr);

    const DrillDownListState& state() const { return state_; }
    QLineEdit* searchBox() const { return search_; }
    QPushButton* clearFilterButton() const { return clearFilter_; }
    QLabel* countLabel() const { return count_; }
    QToolButton* allFoldersButton() const { return allFolders_; }
    QListView* folderView() const { return folderView_; }
    QTableView* fileView() const { return fileView_; }
    DrillDownFolderModel* folderModel() const { return folderModel_; }
    DrillDownFileModel* fileModel() const { return fileModel_; }

private:
    QWidget* buildTopBar();
    QWidget* buildFolderPane();
    QWidget* buildFileList();
    void clickFolderLine(int row);
    void clickHeader(int section);
    void redraw();
    void restyle();

    DrillDownListState state_;
    QLineEdit* search_ = nullptr;
    QPushButton* clearFilter_ = nullptr;
    QLabel* count_ = nullptr;
    QToolButton* allFolders_ = nullptr;
    QListView* folderView_ = nullptr;
    QTableView* fileView_ = nullptr;
    DrillDownFolderModel* folderModel_ = nullptr;
    DrillDownFileModel* fileModel_ = nullptr;
};

}  // namespace vlx
