/*
 * Looks once, at construction, for an earlier version to go back to, and downloads it after a
 * confirmation. Both blocking calls run on the runner, and their results come back to the card's
 * thread as changes to offer_, busy_, downloaded_ and the error text. After each change
 * showOffer() redraws the whole card from these, so no other method decides what is visible.
 */
#include "app/safety/ui/updates/downgrade_card.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::updates {

DowngradeCard::DowngradeCard(DowngradeCardServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      line_(toneLabel({}, 12, TextTone::Secondary, 400, this)),
      reinstall_(new LinkButton({}, this)),
      ring_(new ProgressRing(14, 2, this)),
      busyText_(toneLabel(QStringLiteral("Downloading and verifying…"), 12, TextTone::Muted, 400, this)),
      error_(toneLabel({}, 12, TextTone::Error, 400, this)),
      showFile_(secondaryButton(QStringLiteral("Show the file"), this)) {
    setObjectName(QStringLiteral("downgrade-card"));
    reinstall_->setObjectName(QStringLiteral("downgrade-reinstall"));
    error_->setObjectName(QStringLiteral("downgrade-error"));
    line_->setObjectName(QStringLiteral("downgrade-line"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(line_);
    row->addWidget(reinstall_);
    row->addWidget(ring_);
    row->addWidget(busyText_);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showFile_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(reinstall_, &QPushButton::clicked, this, &DowngradeCard::confirm);
    // path() drops the file name, so the folder is opened and not the package: for /a/b/pkg the
    // file manager gets /a/b.
    connect(showFile_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(downloaded_).path())); });
    // There is no offer yet, so this hides the card until the check brings one.
    showOffer();
    // No offer is looked for offline, nor in a build that takes no updates.
    if (!services_.updatesOn || !services_.updatesOn()) return;
    // An empty callback counts as off. Returning here leaves the card hidden and emits no
    // offerChecked, since no check was begun.
    if (!services_.onlineModeOn || !services_.onlineModeOn()) return;
    // The function is copied into the task, so the worker thread does not reach into the card.
    auto found = resultOnRunner<std::optional<DowngradeOffer>>(
        services_.runner, [find = services_.findOffer](std::stop_token stop) { return find(stop); });
    continueOnThreadOf(this, found, [this](const std::optional<DowngradeOffer>& offer) {
        // Stored before offerChecked goes out, so a listener that calls offer() gets the result of
        // this check.
        offer_ = offer;
        showOffer();
        Q_EMIT offerChecked();
    });
}

void DowngradeCard::showOffer() {
    setVisible(offer_.has_value());
    if (!offer_) return;
    // A blocked verdict is tested first and wins over a finished download.
    const bool blocked = offer_->verdict == DowngradeSchemaVerdict::blocked;
    if (blocked) {
        line_->setText(u"Version " + offer_->version +
                       u" cannot open your current library database, so going back is unavailable.");
    } else if (!downloaded_.isEmpty()) {
        line_->setText(u"Version " + offer_->version + u" was downloaded and verified: " + downloaded_ +
                       u". Install it with your system's package installer, then restart Velmora.");
    } else {
        line_->setText(QStringLiteral("Having trouble with this version?"));
    }
    reinstall_->setText(u"Reinstall " + offer_->version);
    // The link is there only while a download can start. After a failed one, busy_ is false and
    // downloaded_ still empty, so it comes back beside the error for another try; after a success
    // it stays away.
    reinstall_->setVisible(!blocked && !busy_ && downloaded_.isEmpty());
    ring_->setVisible(busy_);
    busyText_->setVisible(busy_);
    error_->setVisible(!error_->text().isEmpty());
    showFile_->setVisible(!downloaded_.isEmpty());
}

void DowngradeCard::confirm() {
    // Repeats the conditions under which the link is hidden, so the question cannot open for a
    // version that must not be offered.
    if (!offer_ || busy_ || offer_->verdict == DowngradeSchemaVerdict::blocked) return;
    ConfirmQuestion question;
    question.title = u"Go back to version " + offer_->version + u"?";
    question.text =
        u"The previous version will be downloaded and verified. Velmora does not install or start it: "
        u"you install it with your system's package installer, then restart Velmora.\n\n" +
        downgradeCompatibilityNote(*offer_) +
        u"\n\nUpdates to the version you are leaving will stop being offered until you check for "
        u"updates manually.";
    question.accept = u"Download " + offer_->version;
    question.boxName = QStringLiteral("downgrade-question");
    // Only the accept callback leads to download(), which tests offer_ and busy_ again because
    // time passes while the question is open.
    openConfirmQuestion(this, question, [this] { download(); });
}

void DowngradeCard::download() {
    if (!offer_ || busy_) return;
    busy_ = true;
    // Removes the message of an earlier failure, which would otherwise stand beside the ring of
    // the new attempt.
    error_->clear();
    showOffer();
    // Function and offer are both copied, so the task owns what it works on.
    auto done = resultOnRunner<Result<QString>>(
        services_.runner,
        [download = services_.download, offer = *offer_](std::stop_token stop) { return download(offer, stop); });
    continueOnThreadOf(this, done, [this](const Result<QString>& path) {
        busy_ = false;
        if (path) {
            downloaded_ = *path;
            // The version being left is not offered straight back.
            if (services_.skipRunningVersion) services_.skipRunningVersion();
            qInfo().noquote() << u"[Downgrade] version " + offer_->version + u" downloaded and verified";
        } else {
            // downloaded_ stays empty here, which is what lets showOffer() bring the link back.
            error_->setText(path.error());
        }
        showOffer();
    });
}

}  // namespace vlx::updates
