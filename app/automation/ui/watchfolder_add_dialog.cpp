/*
 * Builds the form for a new watchfolder and turns its fields into a WatchfolderRequest. add()
 * copies the fields into a request, has the folders checked on the background runner, and either
 * shows the error and stays open or stores the request and accepts. The caller reads request()
 * once the dialog is accepted; after a cancel it is empty. Nothing is added to the watchfolders
 * here.
 */
#include "app/automation/ui/watchfolder_add_dialog.h"

#include "app/automation/pipeline_screens/watchfolder_paths.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

WatchfolderAddDialog::WatchfolderAddDialog(std::vector<std::pair<qint64, QString>> pipelines, FolderPicker pickFolder,
                                           BackgroundRunner runInBackground, QWidget* parent)
    : QDialog(parent), pickFolder_(std::move(pickFolder)), calls_(this, std::move(runInBackground)) {
    setObjectName(QStringLiteral("watchfolder-add-dialog"));
    setWindowTitle(QStringLiteral("Add watchfolder"));
    setMinimumWidth(520);
    auto* column = new QVBoxLayout(this);
    // Adds a caption, a path field and its browse button to the column and returns the field. The
    // button's object name is derived from the field's, for example
    // "watchfolder-add-source-browse".
    const auto folderField = [this, column](const QString& caption, const QString& hint, const QString& name,
                                            const QString& pickTitle) {
        column->addWidget(new QLabel(caption, this));
        auto* line = new QHBoxLayout;
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        field->setPlaceholderText(hint);
        line->addWidget(field, 1);
        QPushButton* browse = secondaryButton(QStringLiteral("Browse…"), this);
        browse->setObjectName(name + QStringLiteral("-browse"));
        connect(browse, &QPushButton::clicked, this, [this, field, pickTitle] {
            // Without a picker the button does nothing and the path has to be typed.
            if (!pickFolder_) return;
            // The picker may answer after the dialog has been closed and its fields destroyed,
            // hence the guarded pointer. An empty answer keeps the text already in the field.
            QPointer<QLineEdit> target(field);
            pickFolder_(this, pickTitle, [target](const QString& folder) {
                if (target && !folder.isEmpty()) target->setText(folder);
            });
        });
        line->addWidget(browse);
        column->addLayout(line);
        return field;
    };
    source_ = folderField(QStringLiteral("Source directory (monitored)"), QStringLiteral("/path/to/watch"),
                          QStringLiteral("watchfolder-add-source"), QStringLiteral("Choose a watch folder"));
    destination_ = folderField(QStringLiteral("Destination Root (optional — relocate after rename)"),
                               QStringLiteral("/path/to/media"), QStringLiteral("watchfolder-add-destination"),
                               QStringLiteral("Choose where its files go"));
    column->addWidget(new QLabel(QStringLiteral("Pipeline (optional — runs the full template on every new file)"), this));
    // Template ids travel as text in the combo box, and the empty string stands for no pipeline.
    QList<ComboOption> options{comboOption(QString(), QStringLiteral("None — auto-rename only"))};
    for (const auto& [id, name] : pipelines) options << comboOption(QString::number(id), name);
    pipeline_ = comboBox(QString(), options, [this](const QString& value) {
        // An empty value clears the choice; "7" becomes id 7. chosenPipeline_ starts empty, which
        // matches the entry selected at the start.
        chosenPipeline_ = value.isEmpty() ? std::nullopt : std::optional<qint64>(value.toLongLong());
    }, VlxComboWidth::Fill);
    pipeline_->setObjectName(QStringLiteral("watchfolder-add-pipeline"));
    column->addWidget(pipeline_);
    autoRename_ = new QCheckBox(QStringLiteral("Auto-rename matching files without review"), this);
    autoRename_->setObjectName(QStringLiteral("watchfolder-add-auto-rename"));
    column->addWidget(autoRename_);
    error_ = toneLabel(QString(), 12, TextTone::Error, 400, this);
    error_->setObjectName(QStringLiteral("watchfolder-add-error"));
    error_->setTextFormat(Qt::PlainText);
    error_->hide();
    column->addWidget(error_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("watchfolder-add-cancel"));
    // The action role does not make the button box emit accepted(), so a click leads to add(),
    // which decides whether the dialog closes.
    add_ = buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::ActionRole);
    add_->setObjectName(QStringLiteral("watchfolder-add-confirm"));
    add_->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, &WatchfolderAddDialog::add);
    column->addWidget(buttons);
}

void WatchfolderAddDialog::add() {
    const QString source = keptWatchfolderPath(source_->text());
    // A blank source closes the dialog as a cancel would, with no error and no request.
    if (source.trimmed().isEmpty()) {
        reject();
        return;
    }
    const QString destination = keptWatchfolderPath(destination_->text());
    // A destination of nothing but spaces becomes an empty string, which means no relocation and
    // skips its check below.
    const WatchfolderRequest request{source, destination.trimmed().isEmpty() ? QString() : destination,
                                     chosenPipeline_, autoRename_->isChecked()};
    // One look at a time; the fields may change meanwhile, the request does not.
    add_->setEnabled(false);
    calls_.run<Result<void>>(
        [request](std::stop_token) {
            Result<void> checked = checkWatchfolderPath(request.source);
            // The destination is looked at only after the source has passed, so one error is shown
            // at a time, the source's first.
            if (checked && !request.destination.isEmpty()) checked = checkWatchfolderPath(request.destination);
            return checked;
        },
        [this, request](const Result<void>& checked) {
            add_->setEnabled(true);
            if (!checked) {
                error_->setText(checked.error());
                error_->show();
                return;
            }
            // Must be set before accept(), because accept() emits accepted() and the opener reads
            // request() in that handler.
            request_ = request;
            accept();
        });
}

}  // namespace vlx
