#pragma once

#include "app/db/tables/root_kind_words.h"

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

    // Nothing while no choice is checked.
    std::optional<RootKind> selectedKind() const;
    void selectKind(RootKind kind);
    QAbstractButton* choiceFor(RootKind kind) const;
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QButtonGroup* choices_;
    QPushButton* cancel_;
    QPushButton* add_;
};

// Opens the dialog and waits; the chosen kind, or nothing when cancelled.
std::optional<RootKind> askRootKind(QWidget* parent, const QString& path);

}  // namespace vlx
