/*
 * Shows the configured watchfolders as cards and passes changes made on them to the watchfolder
 * service or the pipeline setter. Data runs one way: reload() reads the pipeline names,
 * readFolders() the folders, and showFolders() rebuilds the cards from both. Every change made
 * here, successful or not, ends in reload(), as do the service's signal and relevant database
 * changes, so a card is never patched in place. Results of changes also go to showError(), where a
 * success clears the previous message.
 */
#include "app/automation/ui/watchfolders_dialog.h"

#include "app/automation/pipeline_screens/watchfolder_paths.h"
#include "app/automation/triggers/watchfolder_service.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

// The initialisers after services_ read from it and not from the moved-from parameter, so
// services_ has to be initialised before service_ and calls_.
WatchfoldersDialog::WatchfoldersDialog(WatchfoldersDialogServices services, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      service_(services_.service),
      calls_(this, services_.runInBackground),
      cards_(nullptr),
      error_(toneLabel(QString(), 11, TextTone::Primary)) {
    setWindowTitle(QStringLiteral("Watchfolders"));
    setMaximumSize(900, 700);
    resize(880, 480);
    auto* column = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(toneIconLabel(appIcon(QStringLiteral("folder")), 20, TextTone::Secondary));
    titleRow->addWidget(toneLabel(QStringLiteral("Watchfolders"), 18, TextTone::Primary, 600), 1);
    auto* add = secondaryButton(QStringLiteral("Add watchfolder"));
    add->setObjectName(QStringLiteral("watchfolders-add"));
    titleRow->addWidget(add);
    auto* close = secondaryButton(QStringLiteral("Close"));
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    error_->hide();
    new RestyleHook(error_, [this] { setTextColour(error_, paletteOf(error_).errorTextColor()); });
    column->addWidget(error_);
    auto* body = new QWidget;
    cards_ = new QVBoxLayout(body);
    cards_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ScrollPane(body), 1);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, &WatchfoldersDialog::openAddDialog);
    connect(&service_, &WatchfolderService::watchesChanged, this, &WatchfoldersDialog::reload);
    // The feed is optional. Both tables matter: one holds the folders, the other the pipeline
    // names that the cards show. Without the feed, a renamed pipeline appears only at the next
    // reload.
    if (services_.changes) {
        connect(services_.changes, &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
            if (tables.contains(QStringLiteral("watchfolder_configs")) ||
                tables.contains(QStringLiteral("pipeline_templates")))
                reload();
        });
    }
    reload();
}

// An empty text hides the line, so handlers can pass their result straight in: the error on
// failure, nothing on success.
void WatchfoldersDialog::showError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

// Hands over the pipelines as last read. Opened before the first read is back, the dialog offers
// just the entry for no pipeline; a later reload does not change a dialog already open.
void WatchfoldersDialog::openAddDialog() {
    auto* dialog = new WatchfolderAddDialog(pipelines_, services_.pickFolder, services_.runInBackground, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // A cancelled dialog does not emit accepted(), so it adds nothing. The request is read before
    // the deferred deletion of the dialog takes place.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (dialog->request()) addWatchfolder(*dialog->request());
    });
    dialog->open();
}

// The service does the adding and answers through a future; the result is handled on the dialog's
// thread, because it changes widgets.
void WatchfoldersDialog::addWatchfolder(const WatchfolderRequest& request) {
    continueOnThreadOf(this,
                       service_.addWatchfolder(request.source, request.destination, request.autoRename,
                                               request.pipelineTemplateId),
                       [this](const Result<WatchfolderConfig>& added) {
                           showError(added ? QString()
                                           : QStringLiteral("The watch folder was not added: ") + added.error());
                           if (added) {
                               showClosableNotice(this, QStringLiteral("Watchfolder added"),
                                                  QStringLiteral("Now watching ") + added->sourcePath,
                                                  NoticeSeverity::Success);
                           }
                           reload();
                       });
}

// Two steps in sequence: the folder read starts from the callback of the pipeline read. Without
// listPipelines the first step is skipped and pipelines_ keeps what it has.
void WatchfoldersDialog::reload() {
    // The pipelines' names first: the cards name the pipeline of each folder.
    if (services_.listPipelines) {
        calls_.run<std::vector<std::pair<qint64, QString>>>(
            [list = services_.listPipelines](std::stop_token) { return list(); },
            [this](const std::vector<std::pair<qint64, QString>>& pipelines) {
                pipelines_ = pipelines;
                readFolders();
            });
        return;
    }
    readFolders();
}

void WatchfoldersDialog::readFolders() {
    // Reads overlap when rows change quickly: only the latest is drawn.
    const int generation = ++generation_;
    continueOnThreadOf(this, service_.allWatchFolderConfigs(),
                       [this, generation](const Result<std::vector<WatchfolderConfig>>& folders) {
                           if (generation != generation_) return;
                           // A failed read leaves the old cards in place beneath the error.
                           if (!folders) return showError(folders.error());
                           showFolders(*folders);
                       });
}

void WatchfoldersDialog::showFolders(const std::vector<WatchfolderConfig>& folders) {
    // Deleting a layout item leaves its widget alive, so the widget is released separately; the
    // stretch at the end has none, hence the check. deleteLater() lets a control on the old card
    // finish a signal it may still be handling.
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    if (folders.empty()) {
        cards_->addWidget(toneLabel(QStringLiteral("No watchfolders configured."), 14, TextTone::Primary, 600));
        cards_->addWidget(toneLabel(QStringLiteral("Add a folder to auto-process new files."), 12, TextTone::Secondary));
    }
    for (const WatchfolderConfig& folder : folders) cards_->addWidget(folderCard(folder));
    // Takes the remaining height, so a few cards stay at the top at their natural size. It is
    // removed with the other items at the next redraw.
    cards_->addStretch(1);
    qInfo().noquote() << QStringLiteral("Watchfolders: showing %1").arg(folders.size());
}

// Builds one card from a snapshot of the folder. Its handlers capture the id or a copy of the
// folder, never the card, as a reload may replace the card while an answer is pending.
QWidget* WatchfoldersDialog::folderCard(const WatchfolderConfig& folder) {
    const qint64 id = folder.id;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("watchfolder-card"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(card);
    auto* top = new QHBoxLayout;
    top->addWidget(toneIconLabel(appIcon(QStringLiteral("folder")), 18,
                                 folder.enabled ? TextTone::Accent : TextTone::Muted, card));
    // A long folder path gives way in its middle instead of widening the card past the dialog.
    auto* source = new ElidedLabel(folder.sourcePath, 1, card);
    source->setElideMode(Qt::ElideMiddle);
    source->setFont(fontOfSize(13, QFont::DemiBold));
    source->setToolTip(folder.sourcePath);
    setTextTone(source, TextTone::Primary);
    top->addWidget(source, 1);
    auto* toggle = new QCheckBox(card);
    toggle->setObjectName(QStringLiteral("watchfolder-switch-") + QString::number(id));
    toggle->setAccessibleName(QStringLiteral("Watch this folder"));
    // Set before toggled is connected further down; the other way round, drawing an enabled folder
    // would count as a click and write to the service.
    toggle->setChecked(folder.enabled);
    top->addWidget(toggle);
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("watchfolder-delete-") + QString::number(id));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Delete watchfolder"));
    remove->setAutoRaise(true);
    top->addWidget(remove);
    column->addLayout(top);
    if (folder.destinationRootPath && !folder.destinationRootPath->isEmpty())
        column->addWidget(toneLabel(QStringLiteral("Destination: ") + *folder.destinationRootPath, 11, TextTone::Secondary, 400, card));
    const QStringList tags = watchfolderTags(folder);
    if (!tags.isEmpty()) column->addWidget(toneLabel(tags.join(QStringLiteral("  ·  ")), 11, TextTone::Muted, 400, card));
    // The folder's own template id goes in beside the known pipelines, and the same list then
    // decides which entry is shown as selected.
    const auto offered = watchfolderPipelineEntries(pipelines_, folder.pipelineTemplateId);
    QList<ComboOption> entries{comboOption(QString(), QStringLiteral("None — auto-rename only"))};
    for (const auto& [pipelineId, name] : offered) entries << comboOption(QString::number(pipelineId), name);
    const auto shown = shownWatchfolderPipeline(offered, folder.pipelineTemplateId);
    // No shown pipeline gives the empty string, the value of the "None" entry, so that entry is
    // selected.
    const QString current = shown ? QString::number(*shown) : QString();
    AppComboBox* pipeline = comboBox(current, entries, [this, id, current](const QString& value) {
        // Choosing the entry already shown writes nothing, and neither does any choice when no
        // setter is provided.
        if (value == current || !services_.setPipeline) return;
        // An empty value removes the routing; "3" routes the folder to template 3.
        const std::optional<qint64> routed = value.isEmpty() ? std::nullopt : std::optional<qint64>(value.toLongLong());
        calls_.run<Result<void>>([set = services_.setPipeline, id, routed](std::stop_token) { return set(id, routed); },
                                 [this](const Result<void>& done) {
                                     showError(done ? QString() : done.error());
                                     // After a refused change this rebuilds the card, which puts
                                     // the box back on the stored pipeline.
                                     reload();
                                 });
    }, VlxComboWidth::Fill);
    pipeline->setObjectName(QStringLiteral("watchfolder-pipeline-") + QString::number(id));
    column->addWidget(settingRow(QStringLiteral("Pipeline:"), pipeline));
    // The switch moves at the click, before the service has answered. The reload afterwards draws
    // the stored state, so a refused change moves it back.
    connect(toggle, &QCheckBox::toggled, this, [this, id](bool on) {
        continueOnThreadOf(this, service_.setWatchfolderEnabled(id, on), [this](const Result<void>& done) {
            showError(done ? QString() : done.error());
            reload();
        });
    });
    // Copies the whole folder, since the question's text describes it. The text is made at the
    // click, with the pipeline names known then, not those from when the card was built.
    connect(remove, &QToolButton::clicked, this, [this, folder] {
        ConfirmQuestion question;
        question.title = QStringLiteral("Remove watchfolder?");
        question.text = watchfolderRemovalText(folder, pipelines_);
        question.accept = QStringLiteral("Remove");
        question.destructive = true;
        question.boxName = QStringLiteral("watchfolder-remove-question");
        question.cancelName = QStringLiteral("watchfolder-remove-cancel");
        question.acceptName = QStringLiteral("watchfolder-remove-confirm");
        const qint64 id = folder.id;
        // Deletion starts from the question's callback. It needs just the id, so it does not
        // matter if the card has been redrawn while the question was open.
        openConfirmQuestion(this, question, [this, id] {
            continueOnThreadOf(this, service_.deleteWatchfolder(id), [this](const Result<void>& done) {
                showError(done ? QString() : done.error());
                reload();
            });
        });
    });
    return card;
}

}  // namespace vlx
