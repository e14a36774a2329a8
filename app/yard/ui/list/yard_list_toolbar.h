#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class SwitchingYardState;
class YardListModel;
class YardScreenActions;

// The bar under the Yard's list: "Approve selected", "Rename selected",
// "Approve all" and "Clear selection" with their counts, "Clear list" in the
// overflow menu, the main button "Rename files", and the hints under them.
class YardListToolbar : public QWidget {
    Q_OBJECT
public:
    YardListToolbar(SwitchingYardState& state, const YardListModel& rows, YardScreenActions& actions,
                    QWidget* parent = nullptr);

    // Reads the counts and the rename flag again.
    void refresh();

private:
    QPushButton* command(const QString& name, void (YardScreenActions::*action)());

    SwitchingYardState& state_;
    const YardListModel& rows_;
    YardScreenActions& actions_;
    QPushButton* approveSelected_;
    QPushButton* renameSelected_;
    QPushButton* approveAll_;
    QPushButton* clearSelection_;
    QToolButton* more_;
    QAction* clearList_;
    QPushButton* renameFiles_;
    QVBoxLayout* hints_;
};

}  // namespace vlx
