/*
 * Shows one combo box per limit on simultaneous work and carries a pick first to the stored
 * settings, then to the running lanes. The rows are built from the lanes' current numbers, not
 * from the settings, so the lanes are the shared state the card follows. A listener registered in
 * the constructor queues a redraw when the lanes report a change, and the destructor removes it. A
 * pick that cannot be stored leaves the lanes alone.
 */
#include "app/automation/ui/pipelines/run_limits_card.h"

#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"

#include <QLabel>
#include <QVBoxLayout>

#include <atomic>
#include <limits>

namespace vlx {

namespace {

// The key serves as the box's object name and as the value pick() branches on.
struct LimitRow {
    const char* key;
    const char* label;
    const char* help;
    const char* lane;  // none: files at once
};

// A new row needs its own branch in pick(): a key that matches neither literal there is stored as
// the subtitle limit.
constexpr LimitRow kLimitRows[] = {
    {"files-at-once", "Files at once", "How many queued files go through a pipeline together. The rest wait their turn.",
     nullptr},
    {"transcodes-at-once", "Transcodes at once",
     "How many videos convert at the same time, in pipelines and in Shrink & Convert.", kTranscodeLane},
    {"subtitle-generations-at-once", "Subtitle generations at once",
     "How many files a pipeline makes subtitles for at the same time. Each one keeps the speech model busy.",
     kSubtitleGenerateLane},
};

// The highest number the lanes keep for the row.
int limitRowMaximum(const LimitRow& row) {
    // Clamping the largest int gives back the upper bound itself, so the boxes follow the lanes'
    // own range.
    constexpr int kAny = std::numeric_limits<int>::max();
    return row.lane ? clampLaneLimit(QString::fromLatin1(row.lane), kAny) : clampFilesAtOnce(kAny);
}

}  // namespace

RunLimitsCard::RunLimitsCard(PipelineLanes& lanes, SettingsStore& settings, QWidget* parent)
    : QFrame(parent), lanes_(lanes), settings_(settings), rows_(new QVBoxLayout) {
    setObjectName(QStringLiteral("pipeline-run-limits"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Pipeline runs"), 15, TextTone::Primary, 600, this));
    column->addWidget(toneLabel(
        QStringLiteral("How much happens at the same time. Files at once is how many files a run you start on the "
                       "Pipelines page works on together. The transcode and subtitle slots are shared by those runs, "
                       "watch folders and schedules, and Shrink & Convert runs as many conversions at once as the "
                       "transcode limit."),
        12, TextTone::Secondary, 400, this));
    column->addLayout(rows_);
    // The lanes tell their listeners on the thread that changed them.
    auto posted = std::make_shared<std::atomic_bool>(false);
    // Several changes in a row cause one redraw: exchange() returns true while a redraw is already
    // queued, and the listener then leaves.
    listener_ = lanes_.listen([post = GuardedPost(this), posted, this] {
        if (posted->exchange(true)) return;
        post([this, posted] {
            // Cleared before the redraw, so a change that lands while the rows are being built
            // queues another one instead of being lost.
            posted->store(false);
            redraw();
        });
    });
    redraw();
}

RunLimitsCard::~RunLimitsCard() {
    // The listener captures this card, so it must not stay registered after it.
    lanes_.unlisten(listener_);
}

void RunLimitsCard::redraw() {
    // takeAt() frees only the layout item's place, not the widget. Deletion is deferred because a
    // failed pick redraws from inside the callback of one of these boxes.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const LimitRow& row : kLimitRows) {
        std::vector<std::pair<QString, QString>> numbers;
        const int maximum = limitRowMaximum(row);
        for (int n = 1; n <= maximum; ++n) numbers.emplace_back(QString::number(n), QString::number(n));
        const QString key = QString::fromLatin1(row.key);
        const int shown = row.lane ? lanes_.laneLimit(QString::fromLatin1(row.lane)) : lanes_.filesAtOnce();
        AppComboBox* box = comboBox(QString::number(shown), comboOptions(numbers),
                                    [this, key](const QString& value) { pick(key, value.toInt()); },
                                    VlxComboWidth::Compact);
        box->setObjectName(key);
        rows_->addWidget(settingRow(QString::fromLatin1(row.label), box));
        rows_->addWidget(toneLabel(QString::fromLatin1(row.help), 11, TextTone::Muted, 400, this));
    }
}

void RunLimitsCard::pick(const QString& key, int value) {
    PipelineLaneSettings stored(settings_);
    bool saved = false;
    if (key == QLatin1StringView("files-at-once")) {
        // Stored first: the live limit changes only after a successful write, so the two stay in
        // step.
        saved = stored.setWorkflowConcurrencyCap(value);
        if (saved) lanes_.setFilesAtOnce(value);
    } else if (key == QLatin1StringView("transcodes-at-once")) {
        saved = stored.setTranscodesAtOnce(value);
        if (saved) lanes_.setLaneLimit(QString::fromLatin1(kTranscodeLane), value);
    } else {
        saved = stored.setSubtitleGenerationsAtOnce(value);
        if (saved) lanes_.setLaneLimit(QString::fromLatin1(kSubtitleGenerateLane), value);
    }
    if (saved || !isVisible()) return;
    TextNoticeOptions options;
    options.next = QStringLiteral("The previous number still applies. Try again.");
    options.error = QStringLiteral("The settings file could not be written.");
    showTextNotice(this, QStringLiteral("Could not save the pipeline run limit"), options);
    // Puts the box back: with the lanes at 2 and a failed pick of 4, it shows 2 again.
    redraw();
}

}  // namespace vlx
