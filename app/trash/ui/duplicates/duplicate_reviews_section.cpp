/*
 * Shows how many duplicate groups are marked as intentional and lets the user clear that list. The
 * count is loaded from the settings once, at construction, and kept in count_; showCount() derives
 * both the text and the state of the reset button from it. resetReviews() asks first, clears the
 * stored list and then brings count_ into line, so a change to count_ has to be followed by
 * showCount().
 */
#include "app/trash/ui/duplicates/duplicate_reviews_section.h"

#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/duplicates/duplicate_focus.h"
#include "app/trash/ui/duplicates/duplicate_cleanup_dialogs.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/settings_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

DuplicateReviewsSection::DuplicateReviewsSection(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), count_(int(loadDuplicateAcks(settings).size())) {
    setObjectName(QStringLiteral("duplicate-reviews"));
    countText_ = toneLabel({}, 13, TextTone::Primary, 600);
    countText_->setObjectName(QStringLiteral("duplicate-reviews-count"));
    reset_ = secondaryButton(QStringLiteral("Reset all"));
    reset_->setObjectName(QStringLiteral("duplicate-reviews-reset"));
    connect(reset_, &QPushButton::clicked, this, [this] { resetReviews(); });
    auto* countLine = new QWidget;
    auto* countRow = new QHBoxLayout(countLine);
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->addWidget(countText_, 1);
    countRow->addWidget(reset_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Duplicate reviews"),
        {countLine,
         toneLabel(QStringLiteral("Reset all clears only this hide-from-scan list; your files are not touched."), 12,
                   TextTone::Secondary)}));
    showCount();
}

void DuplicateReviewsSection::showCount() {
    countText_->setText(count_ == 0 ? QStringLiteral("No duplicate groups marked as intentional.")
                                    : QStringLiteral("%1 duplicate group(s) marked as intentional — they're hidden "
                                                     "from future scans.")
                                          .arg(count_));
    reset_->setEnabled(count_ > 0);
}

void DuplicateReviewsSection::resetReviews() {
    // With nothing marked there is nothing to ask about; the button is disabled in that state as
    // well.
    if (count_ == 0) return;
    ConfirmQuestion question;
    question.title = QStringLiteral("Reset duplicate reviews?");
    question.text = QStringLiteral(
                        "%1 duplicate group(s) you marked as intentional will reappear in the next scan. This can't "
                        "be undone — you'd need to mark each one again to hide it.")
                        .arg(count_);
    question.accept = QStringLiteral("Reset all");
    question.tone = QuestionTone::warning;
    question.destructive = true;
    // The page may close while the question is open; the answer still counts.
    SettingsStore& settings = settings_;
    // The question runs while this object may be destroyed, and the guarded pointer then turns
    // null. The settings are reached through the local reference because settings_ could no longer
    // be read through this.
    const QPointer<DuplicateReviewsSection> self(this);
    if (!askToConfirm(this, question)) return;
    // Runs before the check of self, so a confirmed reset is carried out even when the section is
    // gone.
    const bool cleared = clearDuplicateAcks(settings);
    // self has to be tested first: isVisible() is a call on this object and is valid only while it
    // exists.
    if (!self || !isVisible()) return;
    // On failure count_ stays as it was, so the text goes on counting the groups that are still
    // hidden.
    if (!cleared) {
        showTextNotice(this, QStringLiteral("Could not reset duplicate reviews"),
                       nextStep(QStringLiteral("The setting could not be saved; the marked groups stay hidden.")));
        return;
    }
    count_ = 0;
    showCount();
    auto* done = new QMessageBox(QMessageBox::Information, QStringLiteral("Duplicate reviews cleared"),
                                 QStringLiteral("All marked-as-intentional groups will appear again the next time you "
                                                "run a duplicate scan from Corvanta → Duplicates."),
                                 QMessageBox::NoButton, this);
    // open() returns at once and the box outlives this method, so it lives on the heap and deletes
    // itself when closed.
    done->setAttribute(Qt::WA_DeleteOnClose);
    done->setObjectName(QStringLiteral("duplicate-reviews-cleared"));
    done->setTextFormat(Qt::PlainText);
    done->addButton(QStringLiteral("Close"), QMessageBox::AcceptRole);
    done->open();
}

}  // namespace vlx
