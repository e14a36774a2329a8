/*
 * Builds the boxes once from the counts and afterwards only reads them back. Each toggle runs
 * refreshGo, which takes a new choice and enables "Fetch now" only while something is ticked. The
 * dialog starts no work itself: it closes as accepted or rejected, and its opener then asks for
 * the choice.
 */
#include "app/browse/ui/fetch_missing/fetch_missing_dialog.h"

#include "app/core/unavailable_action.h"
#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kRetryIndent = 24;

}  // namespace

FetchMissingDialog::FetchMissingDialog(const FetchMissingCounts& counts, bool online, bool readsFileData,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fetch what is missing"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Fetch what is missing"), 16, TextTone::Primary, 600));
    column->addWidget(toneLabel(fetchMissingIntroText(counts), 13, TextTone::Secondary));

    for (const FetchMissingItem& item : fetchMissingItems(counts)) {
        auto* box = new QCheckBox(fetchMissingItemText(item, online), this);
        box->setObjectName(fetchMissingKey(item.kind));
        // Only file details depend on the build: with readsFileData false, descriptions still
        // gives true, while fileData gives false and its box ends up unticked, disabled and with a
        // tooltip.
        const bool inThisBuild = item.kind != FetchMissingKind::fileData || readsFileData;
        box->setChecked(inThisBuild && fetchMissingItemStartsTicked(item, online));
        box->setEnabled(inThisBuild && fetchMissingItemChangeable(item, online));
        if (!inThisBuild) box->setToolTip(notInThisBuildReason());
        // Connected after setChecked on purpose: a box that starts ticked would otherwise call
        // refreshGo while go_ is still null.
        connect(box, &QCheckBox::toggled, this, &FetchMissingDialog::refreshGo);
        column->addWidget(box);
        // Keeping each box by its kind lets choice work whatever order the items come in.
        switch (item.kind) {
            case FetchMissingKind::descriptions:
                descriptions_ = box;
                break;
            case FetchMissingKind::identify:
                identify_ = box;
                break;
            case FetchMissingKind::fileData:
                fileData_ = box;
                break;
        }
    }
    // Without earlier misses retry_ stays null, which choice reads as not ticked.
    if (counts.earlierMisses > 0) {
        auto* indented = new QHBoxLayout;
        indented->setContentsMargins(kRetryIndent, 0, 0, 0);
        retry_ = new QCheckBox(fetchMissingRetryText(counts.earlierMisses), this);
        retry_->setObjectName(QStringLiteral("fetch-missing-retry"));
        retry_->setEnabled(online);
        connect(retry_, &QCheckBox::toggled, this, &FetchMissingDialog::refreshGo);
        indented->addWidget(retry_);
        column->addLayout(indented);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = secondaryButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    go_ = new PrimaryButton(QStringLiteral("Fetch now"), this);
    go_->setObjectName(QStringLiteral("fetch-missing-go"));
    connect(go_, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    buttons->addWidget(go_);
    column->addLayout(buttons);
    // Sets the first state of "Fetch now"; it has to come after all boxes and the button exist,
    // because it reads them all.
    refreshGo();
}

// The values are positional, so their order has to match FetchMissingChoice. The first three boxes
// are read without a null check: fetchMissingItems has to give an item of each kind.
FetchMissingChoice FetchMissingDialog::choice() const {
    return {descriptions_->isChecked(), identify_->isChecked(), fileData_->isChecked(),
            retry_ != nullptr && retry_->isChecked()};
}

void FetchMissingDialog::refreshGo() {
    go_->setEnabled(choice().any());
}

}  // namespace vlx
