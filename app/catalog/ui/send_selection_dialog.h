#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace vlx {

// "Select files to send": the user picks which of the given files go to the
// Switching Yard. Every file starts ticked; "Send" is offered while at least
// one is.
class SendSelectionDialog : public QDialog {
    Q_OBJECT

public:
    explicit SendSelectionDialog(QStringList paths, QWidget* parent = nullptr);

    // The ticked paths, in the order they were given.
    QStringList chosenPaths() const;

    QListWidget* list() const { return list_; }
    QPushButton* sendButton() const { return send_; }

private:
    void setAllTicked(bool ticked);
    void showCounts();

    QStringList paths_;
    QLabel* title_;
    QListWidget* list_;
    QPushButton* send_;
};

}  // namespace vlx
