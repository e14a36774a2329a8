#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace vlx {

class SwitchingYardState;
class YardListModel;
class YardScreenActions;

// The row over the Yard's list: the select-all box and the three sort
// headers "Original name", "Proposed name" and "Status".
class YardListHeader : public QWidget {
    Q_OBJECT
public:
    YardListHeader(SwitchingYardState& state, const YardListModel& rows, YardScreenActions& actions,
                   QWidget* parent = nullptr);

    // Reads the counts and the sort again.
    void refresh();

private:
    QPushButton* addHeader(const QString& text, const QString& key);

    SwitchingYardState& state_;
    const YardListModel& rows_;
    YardScreenActions& actions_;
    QCheckBox* selectAll_;
    QList<QPair<QPushButton*, QString>> headers_;
};

}  // namespace vlx
