/*
 * Shows the audit log under its filters and starts its export and wipe. A filter change leads to
 * loadEntries, whose asynchronous answer fills the model and lets showEntries pick the page. A
 * wipe passes through a chain in which each step starts the next: the gate, a question, a typed
 * confirmation, the wipe and a reload. The audit log is fetched again through services_ whenever
 * it is needed instead of being kept, because it can go away while a dialog is open.
 */
#include "app/safety/ui/audit_log_section.h"

#include "app/core/error_wording.h"
#include "app/core/guarded_continuation.h"
#include "app/db/audit_log.h"
#include "app/safety/audit/audit_log_choices.h"
#include "app/safety/ui/audit_log_dialogs.h"
#include "app/safety/ui/audit_log_entries_model.h"
#include "app/safety/ui/security_page_blocks.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace vlx {
namespace {

// One fixed height for the ring, the entries and the empty text, so that the blocks below do not
// jump when the page changes.
constexpr int kListHeight = 260;

// The values are the indexes of the pages in listArea_, so the constructor must insert the pages
// in this same order.
enum ListPage { LoadingPage, EntriesPage, EmptyPage };

QLineEdit* dateBox(const QString& objectName) {
    auto* box = new QLineEdit;
    box->setObjectName(objectName);
    box->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    box->setMaximumWidth(140);
    return box;
}

QWidget* labelled(const QString& caption, QWidget* control) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(toneLabel(caption, 13, TextTone::Secondary, 400, nullptr, false));
    line->addWidget(control);
    return row;
}

// "All" comes first and equals the initial value of operation_, so the starting choice is among
// the options.
QList<ComboOption> operationOptions() {
    std::vector<std::pair<QString, QString>> choices = {{QStringLiteral("All"), QStringLiteral("All")}};
    for (const QString& operation : auditOperationChoices()) choices.emplace_back(operation, operation);
    return comboOptions(choices);
}

}  // namespace

AuditLogSection::AuditLogSection(AuditLogSectionServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("audit-log-section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(toneLabel(QStringLiteral("Audit log"), 15, TextTone::Primary, 600));
    column->addWidget(toneLabel(
        QStringLiteral(
            "Browse, filter, and export the append-only log of destructive and security-relevant operations."),
        13, TextTone::Secondary));

    auto* filters = new QHBoxLayout;
    filters->setSpacing(16);
    // The choice is stored before the load starts, because loadEntries reads operation_ and not
    // the combo box.
    AppComboBox* operation = comboBox(operation_, operationOptions(), [this](const QString& chosen) {
        operation_ = chosen;
        loadEntries();
    });
    operation->setObjectName(QStringLiteral("audit-operation-filter"));
    from_ = dateBox(QStringLiteral("audit-from"));
    to_ = dateBox(QStringLiteral("audit-to"));
    // Each keystroke starts a load: typing 2024-01-05 starts ten, and loadGeneration_ makes sure
    // that only the newest one fills the list.
    connect(from_, &QLineEdit::textChanged, this, [this] { loadEntries(); });
    connect(to_, &QLineEdit::textChanged, this, [this] { loadEntries(); });
    filters->addWidget(labelled(QStringLiteral("Operation:"), operation));
    filters->addWidget(labelled(QStringLiteral("From (YYYY-MM-DD):"), from_));
    filters->addWidget(labelled(QStringLiteral("To (YYYY-MM-DD):"), to_));
    filters->addStretch(1);
    column->addLayout(filters);

    listArea_ = new QStackedWidget;
    listArea_->setObjectName(QStringLiteral("audit-list-area"));
    listArea_->setFixedHeight(kListHeight);
    auto* ringPage = new QWidget;
    auto* ringColumn = new QVBoxLayout(ringPage);
    auto* ring = new ProgressRing(24, 3);
    ring->setObjectName(QStringLiteral("audit-loading"));
    ringColumn->addWidget(ring, 0, Qt::AlignCenter);
    model_ = new AuditLogEntriesModel(this);
    list_ = new QTreeView;
    list_->setObjectName(QStringLiteral("audit-entries"));
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    // Lets the view measure one row and reuse its height instead of measuring them all.
    list_->setUniformRowHeights(true);
    list_->setHeaderHidden(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setFrameShape(QFrame::NoFrame);
    list_->header()->setStretchLastSection(true);
    // Time and operation take the width of their contents, and the path, as the last section, gets
    // what is left and is elided on the right.
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    QLabel* empty = toneLabel(QStringLiteral("No entries found."), 13, TextTone::Muted);
    empty->setObjectName(QStringLiteral("audit-empty"));
    empty->setAlignment(Qt::AlignCenter);
    listArea_->insertWidget(LoadingPage, ringPage);
    listArea_->insertWidget(EntriesPage, list_);
    listArea_->insertWidget(EmptyPage, empty);
    // This page stays up when there is no audit log, since loadEntries then returns before it
    // shows the ring.
    listArea_->setCurrentIndex(EmptyPage);
    column->addWidget(listArea_);

    auto* actions = new QHBoxLayout;
    QPushButton* exportButton = secondaryButton(QStringLiteral("Export JSON"));
    exportButton->setObjectName(QStringLiteral("audit-export"));
    connect(exportButton, &QPushButton::clicked, this, &AuditLogSection::exportLog);
    QPushButton* wipeButton = secondaryButton(QStringLiteral("Wipe all"));
    wipeButton->setObjectName(QStringLiteral("audit-wipe"));
    connect(wipeButton, &QPushButton::clicked, this, &AuditLogSection::wipeLog);
    // Export needs only the hook for the log, while a wipe also needs the PIN check. The test is
    // on the hooks, not on whether a database is open now, so a click can still find no log.
    OfferedAction::backedBy(services_.openAuditLog).applyTo(*exportButton, QString());
    OfferedAction::backedByAll(services_.openAuditLog, services_.confirmWithPin).applyTo(*wipeButton, QString());
    actions->addWidget(exportButton);
    actions->addWidget(wipeButton);
    actions->addStretch(1);
    column->addLayout(actions);

    // The palette is read inside the lambda and not captured, so each run uses the colours of that
    // moment.
    new RestyleHook(this, [this, wipeButton] {
        const AppPalette palette = paletteOf(this);
        listArea_->setStyleSheet(
            QStringLiteral("#audit-list-area { border: 1px solid %1; border-radius: 6px; }"
                           "#audit-entries::item { border-bottom: 1px solid %1; padding: 4px 6px; }")
                .arg(cssColor(palette.borderColor())));
        wipeButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(palette.errorTextColor())));
    });

    // Has to come last: it reads both date boxes and switches listArea_, which must exist by then.
    loadEntries();
}

const std::vector<AuditLogEntry>& AuditLogSection::entries() const {
    return model_->entries();
}

void AuditLogSection::loadEntries() {
    AuditLog* audit = services_.openAuditLog ? services_.openAuditLog() : nullptr;
    // Without a log the list keeps what it shows, no generation is used up and loadFinished is not
    // emitted.
    if (audit == nullptr) return;
    loading_ = true;
    listArea_->setCurrentIndex(LoadingPage);
    // Numbers the loads so that late answers can be told apart. If loads 4 and 5 are both running,
    // loadGeneration_ is 5: the answer to 4 is dropped whether it comes first or last, and only
    // the answer to 5 reaches the model.
    const quint64 generation = ++loadGeneration_;
    const AuditLogFilter filter = auditFilterOf(operation_, from_->text(), to_->text());
    continueOnThreadOf(this, audit->queryAuditLog(kAuditSectionLimit, filter),
                       [this, generation](const DbResult<std::vector<AuditLogEntry>>& found) {
                           // A dropped answer must not clear loading_ or emit loadFinished,
                           // because the end of the newer load does both.
                           if (generation != loadGeneration_) return;
                           loading_ = false;
                           if (found) {
                               model_->setEntries(*found);
                           } else {
                               // A failed query leaves the model as it was, so showEntries returns
                               // to the former entries, or to the empty page if there were none.
                               qWarning().noquote()
                                   << QStringLiteral("AuditLog query failed: ") + found.error().message;
                           }
                           showEntries();
                           Q_EMIT loadFinished();
                       });
}

void AuditLogSection::showEntries() {
    listArea_->setCurrentIndex(model_->entries().empty() ? EmptyPage : EntriesPage);
}

void AuditLogSection::exportLog() {
    // This only decides whether asking makes sense. The pointer is not kept, as the database may
    // close while the dialog is open; the handler asks for it again.
    if (!services_.openAuditLog || services_.openAuditLog() == nullptr) return;
    AuditLogQuestion* question = auditExportQuestion(services_.exportFolders, this);
    connect(question, &QDialog::finished, this, [this, question](int result) {
        if (result != QDialog::Accepted) return;
        // Uses the same resolver and folders as the note under the box, so the file goes where the
        // dialog said it would.
        const std::optional<QString> path = resolveAuditExportPath(question->boxText(), services_.exportFolders);
        if (!path) return;
        AuditLog* audit = services_.openAuditLog();
        if (audit == nullptr) return;
        // The path is copied into the continuation, which runs after this handler and its local
        // path are gone.
        continueOnThreadOf(this, exportAuditLogToFile(*audit, *path),
                           [this, path = *path](const Result<void>& written) {
                               if (written) {
                                   showSuccessNotice(this, QStringLiteral("Audit log exported to ") + path);
                                   return;
                               }
                               qWarning().noquote()
                                   << QStringLiteral("security_settings: audit log export failed: ") + written.error();
                               notifyFailure(QStringLiteral("Export failed"),
                                             QStringLiteral("Could not export the audit log"), written.error());
                           });
    });
    question->open();
}

// Only starts the chain: nothing is deleted until the gate allows it and both dialogs are
// accepted.
void AuditLogSection::wipeLog() {
    // Without the gate nothing may pass it.
    if (!services_.confirmWithPin) return;
    // The gate's prompt runs its own event loop, in which the page may close:
    // the check is a copy, so it outlives the section while it runs.
    const ProtectedActionCheck check = services_.confirmWithPin;
    // Becomes null when the section is destroyed, so an answer from the gate that comes later is
    // ignored instead of reaching a deleted widget.
    const QPointer<AuditLogSection> section(this);
    check(this, QStringLiteral("wipe the audit log"), QStringLiteral("The audit log was not wiped"),
          [section](bool allowed) {
              if (allowed && section) section->askWipeQuestion();
          });
}

void AuditLogSection::askWipeQuestion() {
    AuditLogQuestion* question = auditWipeQuestion(this);
    // The second question opens only on acceptance; Cancel or closing the dialog ends the chain
    // here.
    connect(question, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted) askWipeConfirmation();
    });
    question->open();
}

void AuditLogSection::askWipeConfirmation() {
    AuditLogQuestion* confirmation = auditWipeConfirmation(this);
    connect(confirmation, &QDialog::finished, this, [this, confirmation](int result) {
        // Acceptance is not enough, since the button works with any text: the typed word must pass
        // wipeConfirmed too. Otherwise the dialog closes and nothing is wiped.
        if (result == QDialog::Accepted && wipeConfirmed(confirmation->boxText())) wipe();
    });
    confirmation->open();
}

// Must be reached only through askWipeConfirmation, as it asks nothing itself. The log is looked
// up here because the database may have closed during the questions.
void AuditLogSection::wipe() {
    AuditLog* audit = services_.openAuditLog ? services_.openAuditLog() : nullptr;
    if (audit == nullptr) return;
    continueOnThreadOf(this, audit->wipeAuditLog(), [this](const DbResult<int>& wiped) {
        if (wiped) {
            showSuccessNotice(this, QStringLiteral("Audit log wiped."));
            // Reads the log again under the current filters instead of clearing the model, so the
            // list shows what the database holds after the wipe.
            loadEntries();
            return;
        }
        qWarning().noquote() << QStringLiteral("security_settings: audit log wipe failed: ") + wiped.error().message;
        notifyFailure(QStringLiteral("Wipe failed"), QStringLiteral("Could not wipe the audit log"),
                      wiped.error().message);
    });
}

// Both the export and the wipe report failures here, after logging the raw error themselves.
void AuditLogSection::notifyFailure(const QString& title, const QString& sentence, const QString& reason) {
    // The sentence says in plain words what went wrong where the error is a
    // known kind; the error itself stays below it.
    showTextNotice(this, title, {reason, std::chrono::seconds(8), withErrorDetail(sentence, reason)});
}

}  // namespace vlx
