#include "app/automation/ui/watchfolders_dialog.h"

#include "app/automation/triggers/watchfolder_service.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

WatchfoldersDialog::WatchfoldersDialog(WatchfoldersDialogServices services, QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      service_(services_.service),
      calls_(this, services_.runInBackground),
      cards_(nullptr),
      error_(toneLabel(QString(), 11, TextTone::Primary)) {
    setWindowTitle(QStringLiteral("Watchfolders"));
    setMaximumSize(900, 700);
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
    body->setMinimumWidth(880);
    cards_ = new QVBoxLayout(body);
    cards_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ScrollPane(body), 1);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, &WatchfoldersDialog::openAddDialog);
    connect(&service_, &WatchfolderService::watchesChanged, this, &WatchfoldersDialog::reload);
    reload();
}

void WatchfoldersDialog::showError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void WatchfoldersDialog::openAddDialog() {
    auto* dialog = new WatchfolderAddDialog(pipelines_, services_.pickFolder, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        if (dialog->request()) addWatchfolder(*dialog->request());
    });
    dialog->open();
}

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
    continueOnThreadOf(this, service_.allWatchFolderConfigs(),
                       [this](const Result<std::vector<WatchfolderConfig>>& folders) {
                           if (!folders) return showError(folders.error());
                           showFolders(*folders);
                       });
}

void WatchfoldersDialog::showFolders(const std::vector<WatchfolderConfig>& folders) {
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    if (folders.empty()) {
        cards_->addWidget(toneLabel(QStringLiteral("No watchfolders configured."), 14, TextTone::Primary, 600));
        cards_->addWidget(toneLabel(QStringLiteral("Add a folder to auto-process new files."), 12, TextTone::Secondary));
    }
    for (const WatchfolderConfig& folder : folders) cards_->addWidget(folderCard(folder));
    cards_->addStretch(1);
    qInfo().noquote() << QStringLiteral("Watchfolders: showing %1").arg(folders.size());
}

QWidget* WatchfoldersDialog::folderCard(const WatchfolderConfig& folder) {
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("watchfolder-card"));
    auto* row = new QHBoxLayout(card);
    auto* text = new QVBoxLayout;
    text->addWidget(toneLabel(folder.sourcePath, 13, TextTone::Primary, 600));
    QString route = QStringLiteral("New files go to the Switching Yard");
    if (folder.pipelineTemplateId) {
        route = QStringLiteral("New files go through (deleted template #%1)").arg(*folder.pipelineTemplateId);
        for (const auto& [id, name] : pipelines_) {
            if (id == *folder.pipelineTemplateId) route = QStringLiteral("New files go through ") + name;
        }
    }
    text->addWidget(toneLabel(route + (folder.enabled ? QStringLiteral(" · On") : QStringLiteral(" · Off")), 11,
                              TextTone::Secondary));
    row->addLayout(text, 1);
    auto* toggle = secondaryButton(folder.enabled ? QStringLiteral("Turn off") : QStringLiteral("Turn on"));
    auto* remove = secondaryButton(QStringLiteral("Remove"));
    row->addWidget(toggle);
    row->addWidget(remove);
    const qint64 id = folder.id;
    const bool enabled = folder.enabled;
    connect(toggle, &QPushButton::clicked, this, [this, id, enabled] {
        continueOnThreadOf(this, service_.setWatchfolderEnabled(id, !enabled), [this](const Result<void>& done) {
            showError(done ? QString() : done.error());
            reload();
        });
    });
    connect(remove, &QPushButton::clicked, this, [this, id] {
        continueOnThreadOf(this, service_.deleteWatchfolder(id), [this](const Result<void>& done) {
            showError(done ? QString() : done.error());
            reload();
        });
    });
    return card;
}

}  // namespace vlx
