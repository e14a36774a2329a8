#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vlx {

// The dialog "Factory reset": what the reset clears and what it leaves, with
// `leadText` above it. True only for "Continue"; "Cancel" and any other way of
// closing it are no.
bool askFactoryReset(QWidget* parent, const QString& leadText = {});

// The dialog "Confirm factory reset": "Reset app data" is enabled only while
// the box reads RESET (letter case and surrounding blanks aside).
class ConfirmFactoryResetDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfirmFactoryResetDialog(QWidget* parent = nullptr);

    QLineEdit* confirmationBox() const { return box_; }
    QPushButton* resetButton() const { return reset_; }

private:
    QLineEdit* box_;
    QPushButton* reset_;
};

// Shows ConfirmFactoryResetDialog; true only for "Reset app data".
bool confirmFactoryReset(QWidget* parent);

}  // namespace vlx
