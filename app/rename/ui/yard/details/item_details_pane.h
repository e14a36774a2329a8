#pragma once

#include "app/rename/ui/yard/yard_screen_services.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace vlx {

// The screen's actions the details pane hands its buttons to.
struct ItemDetailsActions {
    std::function<void(qint64)> preview;
    std::function<void(qint64)> compareWithClash;
    std::function<void(qint64)> showRelatedFiles;
    std::function<void()> removeSelected;
    std::function<void()> renameSelected;
};

// The right-hand side of the Switching Yard: the one selected item's facts,
// or what can be done with several selected items.
class ItemDetailsPane : public QWidget {
    Q_OBJECT
public:
    ItemDetailsPane(const YardScreenServices& services, ItemDetailsActions actions, QWidget* parent = nullptr);

    // The ticked ids that are shown; a change of their number starts the pane afresh.
    void setSelection(const QList<qint64>& ids);

private:
    void rebuild();

    YardScreenServices services_;
    ItemDetailsActions actions_;
    QList<qint64> selection_;
    QStackedWidget* pages_;
    QLabel* emptyText_;
    QLabel* notFoundText_;
    QWidget* single_;
    QLabel* fileName_;
    QLabel* status_;
    QLabel* proposed_;
    QWidget* multi_;
    QLabel* multiTitle_;
};

}  // namespace vlx
