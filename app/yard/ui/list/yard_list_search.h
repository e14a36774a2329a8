#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace vlx {

class SwitchingYardState;

// The search box and the type and status filters of the Yard's list. Each
// edit or choice goes to the list's filter at once; a filter changed
// elsewhere (reset, say) shows here.
class YardListSearch : public QWidget {
    Q_OBJECT
public:
    explicit YardListSearch(SwitchingYardState& state, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* filterBox(const QString& name, const QStringList& choices);
    void showFilter();

    SwitchingYardState& state_;
    QLineEdit* search_;
    QComboBox* type_;
    QComboBox* status_;
};

}  // namespace vlx
