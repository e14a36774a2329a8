#pragma once

#include "app/yard/ui/yard_screen_services.h"

#include <QWidget>

#include <optional>
#include <utility>

class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class ItemDetailsPane;
class YardAddingPanel;
class YardListHeader;
class YardListToolbar;
class YardRowsView;
class YardScreenActions;

// The Switching Yard screen: the list of items with its header row, empty
// states and toolbar, and beside it the details of the ticked items. It reads the Yard's state and hands every command
// to the Yard's operations; files and folders dropped on it are added.
class SwitchingYardPage : public QWidget {
    Q_OBJECT
public:
    explicit SwitchingYardPage(const YardScreenServices& services, QWidget* parent = nullptr);

    // A status banner above the list (the shell's storage warning).
    void addBanner(QWidget* banner);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeNothingMatches();
    void refresh();
    void keepSelectionToShown();
    void showDetails();

    YardScreenServices services_;
    YardScreenActions* actions_;
    YardRowsView* rows_;
    YardListHeader* header_;
    YardListToolbar* toolbar_;
    QStackedWidget* listArea_;
    QVBoxLayout* banners_ = nullptr;
    YardAddingPanel* adding_;
    QWidget* nothingMatches_;
    QWidget* empty_;
    QWidget* detailsColumn_;
    ItemDetailsPane* details_ = nullptr;
    qsizetype detailsIdentity_ = -2;
    // "Fix match…" and "Rename…": a tab of an item's details, handed to the
    // pane once it shows that item.
    std::optional<std::pair<qint64, QString>> tabRequest_;
    bool selectionTrimQueued_ = false;
};

}  // namespace vlx
