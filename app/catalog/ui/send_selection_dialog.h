#pragma once

#include <QDialog>
#include <QSet>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;

namespace vlx {

class FileCheckRow;

// "Select files to send": the user picks which of the given files go to the
// Switching Yard. Every file starts ticked; "Send" is offered while at least
// one is.
class SendSelectionDialog : public QDialog {
    Q_OBJECT

public:
    explicit SendSelectionDialog(QStringList paths, QWidget* parent = nullptr);

    // The ticked paths, in the order they were given.
    QStringList chosenPaths() const;

    const std::vector<FileCheckRow*>& rows() const { return rows_; }
    QPushButton* sendButton() const { return send_; }

private:
    void setAllTicked(bool ticked);
    void showCounts();

    QStringList paths_;
    QSet<QString> chosen_;
    QLabel* title_;
    std::vector<FileCheckRow*> rows_;
    QPushButton* send_;
};

}  // namespace vlx
