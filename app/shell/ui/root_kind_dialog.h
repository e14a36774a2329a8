#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QButtonGroup;

namespace vlx {

// "What is in "<folder>"?": the user picks what a media folder holds. Starts
// with the kind the folder's name suggests.
class RootKindDialog : public QDialog {
    Q_OBJECT
public:
    explicit RootKindDialog(const QString& path, QWidget* parent = nullptr);

    QString selectedKind() const;
    void selectKind(const QString& kind);

private:
    QButtonGroup* choices_;
};

// Opens the dialog and waits; the chosen kind, or nothing when cancelled.
std::optional<QString> askRootKind(QWidget* parent, const QString& path);

}  // namespace vlx
