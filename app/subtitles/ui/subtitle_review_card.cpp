/*
 * Puts one waiting subtitle on a card and carries out the user's decision on it. Approve and
 * reject take the same route: the buttons go off, a worker calls the review service, and the
 * callback turns the buttons on, emits actionFinished and then shows a notice. The third route
 * opens the editor dialog and takes back the edited item if it was stored without approval. All
 * three start from item_, so it has to follow what the queue holds.
 */
#include "app/subtitles/ui/subtitle_review_card.h"

#include "app/catalog/corvanta_subtitle_settings.h"
#include "app/subtitles/files/review/review_rules.h"
#include "app/subtitles/files/review/subtitle_review_service.h"
#include "app/subtitles/ui/review_editor_entry.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

// `services` is moved from, so calls_ takes its runner from the member services_. That works
// because services_ is declared before calls_ and is therefore built first.
SubtitleReviewCard::SubtitleReviewCard(const SubtitleReviewItem& item, ReviewCardServices services, QWidget* parent)
    : QFrame(parent), item_(item), services_(std::move(services)), calls_(this, services_.editor.runInBackground) {
    setObjectName(QStringLiteral("review-card-%1").arg(item_.id));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(item_.videoFileName, 14, TextTone::Primary, 700, this));
    facts_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this);
    layout->addWidget(facts_);
    preview_ = new QLabel(this);
    // Subtitle text can contain tags such as <i>; plain text shows them as written, where a QLabel
    // would otherwise guess and render them.
    preview_->setTextFormat(Qt::PlainText);
    preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(preview_);
    auto* buttons = new QHBoxLayout;
    approve_ = new PrimaryButton(QStringLiteral("Approve"), this);
    // Qt reads a single "&" in a button's text as the mark of a shortcut key, so it has to be
    // escaped to appear.
    viewAndAlign_ = secondaryButton(literalAmpersands(QStringLiteral("View & align")), this);
    viewAndAlign_->setToolTip(QStringLiteral("Open in the player to fix spelling + timing before approving"));
    reject_ = secondaryButton(QStringLiteral("Reject"), this);
    buttons->addWidget(approve_);
    buttons->addWidget(viewAndAlign_);
    buttons->addWidget(reject_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(approve_, &QPushButton::clicked, this, &SubtitleReviewCard::approve);
    connect(viewAndAlign_, &QPushButton::clicked, this, &SubtitleReviewCard::viewAndAlign);
    connect(reject_, &QPushButton::clicked, this, &SubtitleReviewCard::reject);
    // Fills the labels by the same path as later refreshes, so it has to come after facts_ and
    // preview_ are made.
    showItem(item_);
}

// Refreshes the facts and the preview only. The title and the object name are set once in the
// constructor, so pass a newer state of the same review item, not another one.
void SubtitleReviewCard::showItem(const SubtitleReviewItem& item) {
    item_ = item;
    facts_->setText(reviewCardFactsLine(item_));
    const std::optional<QString> preview = reviewCardPreview(item_.subtitleContent);
    preview_->setText(preview.value_or(QString()));
    // A hidden label takes no room in the layout, so a card without a preview shows no gap.
    preview_->setVisible(preview.has_value());
}

void SubtitleReviewCard::setRunning(bool running) {
    running_ = running;
    approve_->setEnabled(!running);
    viewAndAlign_->setEnabled(!running);
    reject_->setEnabled(!running);
}

void SubtitleReviewCard::approve() {
    // Set before the work starts, so a second click cannot start another action on the same item.
    setRunning(true);
    // Read before the work leaves this thread: the worker gets a plain string and does not touch
    // the settings store.
    const QString server = services_.settings ? readCorvantaSubtitleChoices(*services_.settings).targetServer
                                              : QStringLiteral("plex");
    using Approved = Result<std::optional<ApprovalOutcome>>;
    // The first lambda runs on the worker and captures copies, not `this`; the second one uses the
    // card.
    calls_.run<Approved>(
        [database = services_.editor.database, id = item_.id, server](std::stop_token) {
            return SubtitleReviewService(*database).approveReviewItem(id, server);
        },
        [this](const Approved& approved) {
            // The buttons and the signal come before the visibility check, so a hidden card is
            // also released and its listeners are told. A slot on actionFinished may hide the card
            // but must not delete it on the spot, as the lines below still use it.
            setRunning(false);
            Q_EMIT actionFinished();
            if (!isVisible()) return;
            // This tests whether the call succeeded, not whether there is an outcome: a success
            // may hold none, and approvalNotice gets the optional as it is.
            if (approved) {
                showReviewNotice(this, approvalNotice(*approved));
                return;
            }
            TextNoticeOptions options;
            options.error = approved.error();
            options.next = QStringLiteral(
                "Check the folder beside the video is still reachable and can be written to, then approve it again. If "
                "the file was already changed, Undo in Track Record puts back the version it had before.");
            showTextNotice(this, QStringLiteral("Could not save the approved subtitle"), options);
        });
}

// Keeps the same order of steps as approve(), but needs no server name, and its success holds an
// outcome directly.
void SubtitleReviewCard::reject() {
    setRunning(true);
    calls_.run<Result<RejectionOutcome>>(
        [database = services_.editor.database, id = item_.id](std::stop_token) {
            return SubtitleReviewService(*database).rejectReviewItem(id);
        },
        [this](const Result<RejectionOutcome>& rejected) {
            setRunning(false);
            Q_EMIT actionFinished();
            if (!isVisible()) return;
            if (rejected) {
                showReviewNotice(this, rejectionNotice(*rejected));
                return;
            }
            TextNoticeOptions options;
            options.error = rejected.error();
            options.next = QStringLiteral(
                "Nothing was changed and it is still in the review queue. Check the folder beside the video is "
                "reachable, then reject it again.");
            showTextNotice(this, QStringLiteral("Could not move the generated subtitle to the trash"), options);
        });
}

void SubtitleReviewCard::viewAndAlign() {
    // Sets only the flag and leaves the buttons enabled: open() makes the dialog modal to this
    // window, which keeps clicks off the card meanwhile.
    running_ = true;
    auto* dialog = new EditAlignDialog(item_, services_.editor, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the result is handled here. With `this` as context the connection
    // ends with the card, and the QPointer reads as null if the dialog has already been deleted.
    connect(dialog, &QDialog::finished, this, [this, dialog = QPointer<EditAlignDialog>(dialog)] {
        running_ = false;
        Q_EMIT actionFinished();
        // No result means there is nothing to take over; false brings back the stored edits, and
        // true means the subtitle was approved in the editor.
        if (!dialog || !dialog->editResult()) return;
        // The editor stored its cues in the queue: the next dialog opens on
        // them, not on the item this card began with.
        if (*dialog->editResult() == false) showItem(dialog->item());
        if (*dialog->editResult() && isVisible()) showReviewNotice(this, editorApprovalNotice());
    });
    dialog->open();
}

}  // namespace vlx
