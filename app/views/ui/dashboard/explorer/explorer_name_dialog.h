#pragma once

#include <QDialog>

class QLineEdit;

namespace vlx {

// Asks for the name of a saved view: the given title, a box of at most 60
// characters ("Name this view") filled with `name` and focused, "Cancel" and
// the given confirm button (always enabled; Enter confirms too).
class ExplorerNameDialog : public QDialog {
    Q_OBJECT
public:
    ExplorerNameDialog(const QString& title, const QString& confirm, const QString& name, QWidget* parent = nullptr);

    QString name() const;
    QLineEdit* nameBox() const { return box_; }

private:
    QLineEdit* box_;
};

}  // namespace vlx
