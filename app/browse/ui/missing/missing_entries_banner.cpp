/*
 * Shows a warning bar that follows a shared summary of missing files. The summary's changed signal
 * drives follow(), which throws the old bar away and builds a new one when unscheduled entries
 * remain. The removal button asks for confirmation, then runs the scheduling in the background and
 * reports the outcome as a notice. On success it reloads the summary, and that is how the bar
 * catches up with the new state.
 */
#include "app/browse/ui/missing/missing_entries_banner.h"

#include "app/browse/missing/missing_entries_texts.h"
#include "app/browse/missing/missing_summary_state.h"
#include "app/catalog/ui/library_notices.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

MissingEntriesBanner::MissingEntriesBanner(MissingEntriesBannerServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("missing-entries-banner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&services_.summary, &MissingSummaryState::changed, this, &MissingEntriesBanner::follow);
    // Called once by hand because the summary may have been loaded before this banner was
    // connected, and no signal would come for that.
    follow();
}

// The bar's title is fixed when it is made, so a new count makes a new bar.
void MissingEntriesBanner::follow() {
    const std::optional<MissingSummary>& summary = services_.summary.summary();
    // A summary that has not been loaded counts as zero, which keeps the banner hidden.
    unscheduled_ = summary ? summary->unscheduled : 0;
    setVisible(unscheduled_ > 0);
    delete bar_;
    // Cleared before the early return below, so the member does not keep pointing at the deleted
    // bar.
    bar_ = nullptr;
    if (unscheduled_ == 0) return;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // Reading the summary is valid here: a count other than zero can only have come from a present
    // one.
    auto* body = toneLabel(missingBannerBody(unscheduled_, summary->scheduled), 12, TextTone::Primary);
    body->setObjectName(QStringLiteral("missing-banner-body"));
    body->setWordWrap(true);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    auto* investigate = secondaryButton(QStringLiteral("Investigate"));
    investigate->setObjectName(QStringLiteral("missing-banner-investigate"));
    connect(investigate, &QPushButton::clicked, this, [this] {
        if (services_.onInvestigate) services_.onInvestigate();
    });
    buttons->addWidget(investigate);
    auto* remove = secondaryButton(missingBannerRemoveLabel(unscheduled_));
    remove->setObjectName(QStringLiteral("missing-banner-remove"));
    connect(remove, &QPushButton::clicked, this, [this] { confirmScheduleAllMissing(unscheduled_); });
    buttons->addWidget(remove);
    buttons->addStretch();
    column->addLayout(buttons);
    bar_ = new NoticeBar({missingBannerTitle(unscheduled_), content, NoticeSeverity::Warning, true, false}, {});
    bar_->setObjectName(QStringLiteral("missing-banner-bar"));
    layout()->addWidget(bar_);
}

// The count serves the wording of the question alone. scheduleAll takes no number, so what it
// changes can differ from what was asked about.
void MissingEntriesBanner::confirmScheduleAllMissing(int count) {
    const ScheduleAllQuestion question = scheduleAllMissingQuestion(count);
    QPointer<MissingEntriesBanner> alive(this);
    // The modal question can let other events run, so the banner may be gone or hidden when it
    // returns. The guard is tested before isVisible(), which would otherwise be called on a
    // destroyed widget.
    if (!services_.confirm(this, question.title, question.body, question.confirmLabel) || !alive || !isVisible())
        return;
    // The worker gets its own copy of the function and does not touch the widget from the
    // background.
    calls_.run<DbResult<int>>([schedule = services_.scheduleAll](std::stop_token) { return schedule(); },
                              [this](const DbResult<int>& scheduled) {
                                  if (!scheduled) {
                                      LibraryNoticeText failed;
                                      failed.level = LibraryNoticeLevel::error;
                                      failed.title = QStringLiteral("Could not schedule the removal");
                                      failed.errorText = scheduled.error().message;
                                      showLibraryNotice(this, failed);
                                      return;
                                  }
                                  LibraryNoticeText done;
                                  done.level = LibraryNoticeLevel::success;
                                  // Reports the number of rows actually changed, not the count
                                  // shown in the question.
                                  done.title = scheduledForRemovalTitle(*scheduled);
                                  done.body = scheduledForRemovalBody();
                                  showLibraryNotice(this, done);
                                  services_.summary.reload();
                              });
}

}  // namespace vlx
