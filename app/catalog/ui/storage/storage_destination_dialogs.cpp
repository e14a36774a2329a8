/*
 * Builds one dialog in two forms, for a storage tier or a remote source, and stores what was typed
 * away from the UI thread. submit checks the entry first, then hands the store to the runner and
 * locks the dialog through storing_ and the disabled buttons. The outcome comes back on the
 * dialog's thread, where a failure unlocks the dialog for another try and a success emits added
 * and closes it. The service is held by reference, so it must outlive the dialog and any store
 * still running.
 */
#include "app/catalog/ui/storage/storage_destination_dialogs.h"

#include "app/ui_kit/basic_controls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vlx {
namespace {

QLineEdit* hintedBox(const QString& objectName, const QString& hint) {
    auto* box = new QLineEdit;
    box->setObjectName(objectName);
    box->setPlaceholderText(hint);
    return box;
}

// The value comes first and the label second; the value is what ends up in chosenKind_ and in the
// stored entry.
QList<ComboOption> kindOptions(const std::vector<StorageKindChoice>& kinds) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const StorageKindChoice& kind : kinds) pairs.emplace_back(kind.value, kind.label);
    return comboOptions(pairs);
}

// What a store on the worker gives back to the dialog: nothing, or why not.
using StoreOutcome = std::optional<QString>;

// Drops what was added and keeps only the error. A set optional means failure, even if its text is
// empty, so testing the outcome reads the other way round from testing a Result.
template <class Added>
StoreOutcome outcomeOf(const Result<Added>& added) {
    return added ? StoreOutcome{} : StoreOutcome{added.error()};
}

// The dialog is on the heap and deletes itself on closing; as a child of `context` it also goes
// when that does. The connection has the dialog as its receiver, so it ends with it, and an empty
// onAdded is allowed.
void openDialog(StorageDestinationDialog::Kind kind, QWidget* context, StorageDestinationQuickAdd& service,
                BackgroundRunner runner, std::function<void()> onAdded) {
    auto* dialog = new StorageDestinationDialog(kind, service, std::move(runner), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &StorageDestinationDialog::added, dialog, [onAdded = std::move(onAdded)] {
        if (onAdded) onAdded();
    });
    dialog->open();
}

}  // namespace

StorageDestinationDialog::StorageDestinationDialog(Kind kind, StorageDestinationQuickAdd& service,
                                                   BackgroundRunner runner, QWidget* parent)
    : QDialog(parent), kind_(kind), service_(service), runner_(std::move(runner)) {
    const bool tier = kind == Kind::tier;
    setObjectName(tier ? QStringLiteral("addStorageTierDialog") : QStringLiteral("addRemoteSourceDialog"));
    setWindowTitle(tier ? QStringLiteral("Add storage tier") : QStringLiteral("Add remote source"));
    setMinimumWidth(420);

    name_ = hintedBox(QStringLiteral("destinationName"), tier ? QStringLiteral("e.g. Fast SSD, Archive HDD")
                                                              : QStringLiteral("e.g. NAS Originals, JFS Archive"));
    mountPath_ = hintedBox(QStringLiteral("destinationMountPath"),
                           tier ? QStringLiteral("/mnt/ssd") : QStringLiteral("/mnt/nas"));
    // Set before the combo box is made, which starts from it. The callback then keeps it current,
    // so submit reads chosenKind_ and not the box.
    chosenKind_ = QString::fromLatin1(tier ? kDefaultStorageTierKind : kDefaultRemoteSourceKind);
    kindBox_ = comboBox(chosenKind_, kindOptions(tier ? storageTierKinds() : remoteSourceKinds()),
                        [this](const QString& value) { chosenKind_ = value; });
    kindBox_->setObjectName(QStringLiteral("destinationKind"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), name_);
    if (tier) {
        form->addRow(QStringLiteral("Mount path:"), mountPath_);
        form->addRow(QStringLiteral("Tier type:"), kindBox_);
    } else {
        // Made only for a remote source; for a tier connection_ stays null, so code that uses it
        // must check the kind first.
        connection_ = hintedBox(QStringLiteral("destinationConnection"),
                                QStringLiteral("//server/share, Redis URL, etc."));
        form->addRow(QStringLiteral("Source type:"), kindBox_);
        form->addRow(QStringLiteral("Mount path:"), mountPath_);
        form->addRow(QStringLiteral("Connection string (optional):"), connection_);
    }

    problem_ = toneLabel(QString(), 12, TextTone::Accent);
    problem_->setObjectName(QStringLiteral("destinationProblem"));
    problem_->hide();

    cancel_ = secondaryButton(QStringLiteral("Cancel"));
    cancel_->setObjectName(QStringLiteral("destinationCancel"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    add_ = new PrimaryButton(tier ? QStringLiteral("Add tier") : QStringLiteral("Add source"));
    add_->setObjectName(QStringLiteral("destinationAdd"));
    connect(add_, &QPushButton::clicked, this, &StorageDestinationDialog::submit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addLayout(buttons);
}

// Runs the check on the UI thread, so a refused entry is reported at once and nothing is locked or
// started. Only an entry that passes reaches the worker.
void StorageDestinationDialog::submit() {
    std::function<StoreOutcome()> store;
    Result<void> check;
    if (kind_ == Kind::tier) {
        // The two entry types take their fields in different orders: the kind is third for a tier
        // and second for a source. The values are all strings, so swapping two would still
        // compile.
        const StorageTierEntry entry{name_->text(), mountPath_->text(), chosenKind_};
        check = checkStorageTierEntry(entry);
        // Captures the service and a copy of the entry but not the dialog, so the worker touches
        // no widgets.
        store = [&service = service_, entry] { return outcomeOf(service.addStorageTier(entry)); };
    } else {
        const RemoteSourceEntry entry{name_->text(), chosenKind_, mountPath_->text(), connection_->text()};
        check = checkRemoteSourceEntry(entry);
        store = [&service = service_, entry] { return outcomeOf(service.addRemoteSource(entry)); };
    }
    if (!check) {
        showProblem(check.error());
        return;
    }
    // From here until the outcome arrives a second "Add" can't start and reject does nothing. An
    // earlier problem is hidden so that it isn't taken for the result of this try.
    storing_ = true;
    add_->setEnabled(false);
    cancel_->setEnabled(false);
    problem_->hide();
    // The stop token is ignored, so a store that has begun runs to its end.
    continueOnThreadOf(this, resultOnRunner<StoreOutcome>(runner_, [store](std::stop_token) { return store(); }),
                       [this](const StoreOutcome& failed) {
                           // Unlocked before the outcome is looked at, so that after a failure the
                           // user can correct the entry and add again, or cancel.
                           storing_ = false;
                           add_->setEnabled(true);
                           cancel_->setEnabled(true);
                           if (failed) {
                               showProblem(*failed);
                               return;
                           }
                           // Emitted before accept, so listeners hear of the new entry while the
                           // dialog is still open.
                           Q_EMIT added();
                           accept();
                       });
}

// Escape and the window's close button also end up here, so disabling "Cancel" alone wouldn't keep
// the dialog open. accept doesn't pass through this, which lets a finished store close it.
void StorageDestinationDialog::reject() {
    if (!storing_) QDialog::reject();
}

void StorageDestinationDialog::showProblem(const QString& problem) {
    problem_->setText(problem);
    problem_->show();
}

// Both functions differ only in the kind they pass; the runner and callback are moved on into the
// dialog and its connection.
void addStorageTierFromDialog(QWidget* context, StorageDestinationQuickAdd& service, BackgroundRunner runner,
                              std::function<void()> onAdded) {
    openDialog(StorageDestinationDialog::Kind::tier, context, service, std::move(runner), std::move(onAdded));
}

void addRemoteSourceFromDialog(QWidget* context, StorageDestinationQuickAdd& service, BackgroundRunner runner,
                               std::function<void()> onAdded) {
    openDialog(StorageDestinationDialog::Kind::remoteSource, context, service, std::move(runner),
               std::move(onAdded));
}

}  // namespace vlx
