#pragma once

#include "app/catalog/storage/storage_destination_quick_add.h"
#include "app/core/guarded_continuation.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vlx {

class AppComboBox;

// "Add storage tier" and "Add remote source": a name, a mount path, the kind
// and, for a source, an optional connection string. The add button stores the
// entry through the quick-add service on a worker; the dialog closes only once
// it is stored, and a refusal (no name, a system folder as mount, a database
// error) is shown in the dialog with everything typed kept.
class StorageDestinationDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { tier, remoteSource };

    StorageDestinationDialog(Kind kind, StorageDestinationQuickAdd& service, BackgroundRunner runner,
                             QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    QLineEdit* mountPathBox() const { return mountPath_; }
    QLineEdit* connectionBox() const { return connection_; }  // none for a tier
    AppComboBox* kindBox() const { return kindBox_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* problemLabel() const { return problem_; }

    // While an entry is being stored the dialog stays: closing it then would
    // leave a stored destination that the caller never hears of.
    void reject() override;

Q_SIGNALS:
    // The entry is stored; the dialog closes right after.
    void added();

private:
    void submit();
    void showProblem(const QString& problem);

    Kind kind_;
    StorageDestinationQuickAdd& service_;
    BackgroundRunner runner_;
    QString chosenKind_;
    bool storing_ = false;
    QLineEdit* name_ = nullptr;
    QLineEdit* mountPath_ = nullptr;
    QLineEdit* connection_ = nullptr;
    AppComboBox* kindBox_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* add_ = nullptr;
};

// Open the dialog over `context` and return at once; `onAdded` runs on the UI
// thread after the new tier or source is stored (never after "Cancel", and
// never once `context` is gone), so the caller can refresh its list.
void addStorageTierFromDialog(QWidget* context, StorageDestinationQuickAdd& service, BackgroundRunner runner,
                              std::function<void()> onAdded);
void addRemoteSourceFromDialog(QWidget* context, StorageDestinationQuickAdd& service, BackgroundRunner runner,
                               std::function<void()> onAdded);

}  // namespace vlx
