#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QPushButton;

namespace vlx {

// "What is in "<folder>"?": the user picks what a media folder holds. Starts
// with the kind the folder's name suggests.
class RootKindDialog : public QDialog {
    Q_OBJECT
public:
    explicit RootKindDialog(const QString& path, QWidget* parent = nullptr);

    QString selectedKind() const;
    void selectKind(const QString& kind);
    // The choice of a stored kind value ("TV", "Movie", "Home", "Media").
    QAbstractButton* choiceFor(const QString& kind) const;
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QButtonGroup* choices_;
    QPushButton* cancel_;
    QPushButton* add_;
};

// Opens the dialog and waits; the chosen kind, or nothing when cancelled.
std::optional<QString> askRootKind(QWidget* parent, const QString& path);

}  // namespace vlx
