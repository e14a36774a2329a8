#pragma once

#include "app/core/guarded_continuation.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vlx {

class AppComboBox;

// What "Add" of the add dialog asks for.
struct WatchfolderRequest {
    QString source;
    QString destination;  // empty: files stay where they are renamed
    std::optional<qint64> pipelineTemplateId;
    bool autoRename = false;
};

// "Add watchfolder": the watched folder and an optional destination, typed
// or chosen with the folder picker, the pipeline its new files go through
// and the auto-rename choice. "Add" keeps the dialog open, saying why, while
// a folder is not absolute, does not exist or may not be watched; the folders
// are looked at on the background runner, as a mount may hang.
class WatchfolderAddDialog : public QDialog {
    Q_OBJECT
public:
    using FolderPicker = std::function<void(QWidget* parent, const QString& title, std::function<void(const QString&)>)>;
    // `pipelines`: (id, shown name) of every template, in list order.
    WatchfolderAddDialog(std::vector<std::pair<qint64, QString>> pipelines, FolderPicker pickFolder,
                         BackgroundRunner runInBackground, QWidget* parent = nullptr);

    const std::optional<WatchfolderRequest>& request() const { return request_; }

private:
    void add();

    FolderPicker pickFolder_;
    BackgroundCalls calls_;
    QLineEdit* source_;
    QLineEdit* destination_;
    AppComboBox* pipeline_ = nullptr;
    QCheckBox* autoRename_;
    QPushButton* add_;
    QLabel* error_;
    std::optional<qint64> chosenPipeline_;
    std::optional<WatchfolderRequest> request_;
};

}  // namespace vlx
