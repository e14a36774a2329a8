/*
 * Shows either a hint for an empty subtitle list or a row with its counts, batch progress and
 * buttons. setState derives the whole view from one state value and does not store it, so callers
 * pass the complete state each time. Clicks go straight to the callbacks in actions_. Only
 * loadedOnce_ carries over between calls, to limit firstShownWithItems to one call.
 */
#include "app/subtitles/ui/subtitle_list_header.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

SubtitleListHeader::SubtitleListHeader(SubtitleListHeaderActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    empty_ = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->addWidget(toneLabel(QStringLiteral("No library items with subtitles found."), 14, TextTone::Primary,
                                     600, empty_));
    emptyLayout->addWidget(toneLabel(QStringLiteral("Auto-fetch subtitles first, then return here to align timing."),
                                     13, TextTone::Secondary, 400, empty_));
    layout->addWidget(empty_);

    row_ = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row_);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    count_ = new QLabel(row_);
    analyzed_ = new QLabel(row_);
    setTextTone(analyzed_, TextTone::Success);
    needSync_ = new QLabel(row_);
    setTextTone(needSync_, &AppPalette::amberAccentColor);
    progress_ = new QLabel(row_);
    ring_ = new ProgressRing(14, 2, row_);
    trackRecord_ = secondaryButton(QStringLiteral("Open Track Record"), row_);
    trackRecord_->setToolTip(
        QStringLiteral("See every subtitle offset you've applied — restore from .bak if a fix needs reverting."));
    analyzeAll_ = secondaryButton(QStringLiteral("Analyze all"), row_);
    applyAll_ = new PrimaryButton(QStringLiteral("Apply all fixes"), row_);
    for (QWidget* part : std::initializer_list<QWidget*>{count_, analyzed_, needSync_, progress_, ring_}) {
        rowLayout->addWidget(part);
    }
    rowLayout->addStretch();
    rowLayout->addWidget(trackRecord_);
    rowLayout->addWidget(analyzeAll_);
    rowLayout->addWidget(applyAll_);
    layout->addWidget(row_);
    connect(trackRecord_, &QPushButton::clicked, this, [this] {
        // An action left unset makes the click do nothing; calling an empty std::function would
        // throw.
        if (actions_.openTrackRecord) actions_.openTrackRecord();
    });
    connect(analyzeAll_, &QPushButton::clicked, this, [this] {
        if (actions_.analyzeAll) actions_.analyzeAll();
    });
    connect(applyAll_, &QPushButton::clicked, this, [this] {
        if (actions_.applyAllFixes) actions_.applyAllFixes();
    });
    // Starts from the default state, so visibility and enabled flags agree before the first real
    // one arrives.
    setState({});
}

void SubtitleListHeader::setState(const SubtitleListHeaderState& state) {
    empty_->setVisible(state.items == 0);
    row_->setVisible(state.items > 0);
    count_->setText(QStringLiteral("%1 items with subtitles").arg(state.items));
    analyzed_->setText(QStringLiteral("%1 analyzed").arg(state.analyzed));
    // A count of zero is hidden instead of shown as "0 analyzed"; the sync count does the same.
    analyzed_->setVisible(state.analyzed > 0);
    needSync_->setText(QStringLiteral("%1 need sync").arg(state.needSync));
    needSync_->setVisible(state.needSync > 0);
    progress_->setVisible(state.batch.has_value());
    ring_->setVisible(state.batch.has_value());
    // A batch of 3 and 12 reads "3 / 12". Without a batch the old text stays in the label, which
    // is hidden by then.
    if (state.batch) progress_->setText(QStringLiteral("%1 / %2").arg(state.batch->first).arg(state.batch->second));
    const bool idle = !state.batch;
    // Needs no running batch, at least one item and FFmpeg. The tooltip below depends on FFmpeg
    // alone, so it does not explain the other two cases.
    analyzeAll_->setEnabled(idle && state.items > 0 && state.ffmpegAvailable);
    analyzeAll_->setToolTip(state.ffmpegAvailable
                                ? QStringLiteral("Analyze timing for every subtitle in the list.")
                                : QStringLiteral("Install FFmpeg first (see the banner above) to analyze."));
    // Applying does not look at ffmpegAvailable: an idle list with one item in need of sync is
    // enough.
    applyAll_->setEnabled(idle && state.needSync > 0);
    // The flag is set before the timer is started, so another setState in the meantime can't queue
    // a second call. With no callback set the flag stays false. Passing this as the timer's
    // context drops the call if the header is destroyed first.
    if (state.items > 0 && !loadedOnce_ && actions_.firstShownWithItems) {
        loadedOnce_ = true;
        // After the frame that shows the items.
        QTimer::singleShot(0, this, [this] { actions_.firstShownWithItems(); });
    }
}

}  // namespace vlx
