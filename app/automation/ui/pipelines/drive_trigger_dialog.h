#pragma once

#include "app/automation/pipeline_screens/drive_trigger_rules.h"
#include "app/core/guarded_continuation.h"
#include "app/base/result.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

// "When a drive is attached": the user picks the removable drive a drive
// trigger waits for, and a folder on it. The drives are listed on the runner
// when the dialog opens and on Refresh; nothing is stored here, the trigger
// card stores what Save returns.
class DriveTriggerDialog : public QDialog {
    Q_OBJECT
public:
    // A folder picker with a title, starting in a folder.
    using FolderPicker = std::function<void(QWidget* parent, const QString& title, const QString& start,
                                            std::function<void(const QString&)> picked)>;
    struct Services {
        BackgroundRunner runInBackground;
        // Blocking: the attached removable partitions.
        std::function<std::vector<RemovableDrive>()> listDrives;
        FolderPicker pickFolder;
    };
    explicit DriveTriggerDialog(Services services, QWidget* parent = nullptr);

    // The drive and folder of Save; none before it.
    const std::optional<DriveTriggerChoice>& choice() const { return choice_; }
    void refresh();

private:
    void redraw();
    void fillBody(QWidget* content);
    QWidget* driveRow(const RemovableDrive& drive, QWidget* parent);
    void select(const RemovableDrive& drive);
    void chooseFolder();

    Services services_;
    BackgroundCalls calls_;
    std::optional<Result<std::vector<RemovableDrive>>> drives_;  // none while listing
    std::optional<RemovableDrive> selected_;
    QString folder_;
    std::optional<QString> error_;
    std::optional<DriveTriggerChoice> choice_;
    QVBoxLayout* body_ = nullptr;
    QPushButton* save_ = nullptr;
};

// Opens the dialog window-modal over `parent`; `chosen` hears Save's choice.
void chooseTriggerDrive(QWidget* parent, DriveTriggerDialog::Services services,
                        std::function<void(const DriveTriggerChoice&)> chosen);

}  // namespace vlx
