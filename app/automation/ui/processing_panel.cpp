/*
 * Lists background jobs by running, queued and recent, adds reasons for slowness, and offers a
 * button that flips the gate's pause. rebuild() takes fresh data from the sources, lets
 * processingPanelContent() sort it, and replaces all rows instead of updating them. Job and gate
 * signals and a one-second timer share one deferred step, so a burst of them costs one rebuild.
 * The scroll area and the pause button are made once and stay.
 */
#include "app/automation/ui/processing_panel.h"

#include "app/automation/processing/processing_jobs_state.h"
#include "app/automation/ui/processing_job_row.h"
#include "app/core/app_paths.h"
#include "app/core/background_work_gate.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/processing_section_heading.h"
#include "app/ui_kit/ui_scope.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kPanelWidth = 420;
constexpr int kPanelScrollHeight = 520;

enum class PanelTone { primary, secondary, muted };

// Font and colour are set in the hook alone, which looks up palette and scale through the label
// whenever it runs.
QLabel* panelText(const QString& text, double size, PanelTone tone, int weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    new RestyleHook(label, [label, size, tone, weight] {
        const AppPalette palette = paletteOf(label);
        label->setFont(fontOfSize(responsiveScaleOf(label).scaleByBlend(size), weight));
        setTextColour(label, tone == PanelTone::primary     ? palette.textPrimaryColor()
                             : tone == PanelTone::secondary ? palette.textSecondaryColor()
                                                            : palette.textMutedColor());
    });
    return label;
}

}  // namespace

// The values are matched to the snapshot's fields by position, so their order here must follow the
// struct.
WorkGateSnapshot workGateSnapshot(const BackgroundWorkGate& gate) {
    return {gate.isPaused(), gate.playbackHoldCount(), gate.runningJobLabels(), gate.waitingJobLabels()};
}

ProcessingPanel::ProcessingPanel(ProcessingPanelSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)), rows_(nullptr), pause_(new QPushButton) {
    setObjectName(QStringLiteral("ProcessingPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    auto* scroll = new QScrollArea;
    // The body follows the width of the view, so long texts wrap; with the horizontal bar off,
    // anything wider could not be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    rows_ = new QVBoxLayout(body);
    rows_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    pause_->setObjectName(QStringLiteral("ProcessingPauseButton"));
    column->addWidget(pause_);
    setFixedWidth(kPanelWidth);
    scroll->setMaximumHeight(kPanelScrollHeight);

    // The click reads the gate's current state, not the button's text. The text changes later,
    // when the gate's signal brings a rebuild.
    connect(pause_, &QPushButton::clicked, this, [this] {
        if (sources_.gate) sources_.gate->setPaused(!sources_.gate->isPaused());
    });
    // Five signals before the event loop turns lead to one rebuild: the first sets the flag, the
    // others return early. The flag is cleared before rebuild(), so a change reported during it
    // can schedule the next one. With this as context, the timer call is dropped if the panel is
    // destroyed first.
    const auto later = [this] {
        if (rebuildPending_) return;
        rebuildPending_ = true;
        QTimer::singleShot(0, this, [this] {
            rebuildPending_ = false;
            rebuild();
        });
    };
    if (sources_.jobs) connect(sources_.jobs, &ProcessingJobsState::changed, this, later);
    if (sources_.gate) connect(sources_.gate, &BackgroundWorkGate::changed, this, later, Qt::QueuedConnection);
    // The lanes and the ages in the rows move on without a signal.
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, later);
    tick->start(std::chrono::seconds(1));
    rebuild();
}

void ProcessingPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const std::vector<ProcessingJob> jobs = sources_.jobs ? sources_.jobs->jobs() : std::vector<ProcessingJob>{};
    // Gate, lanes and thread counts are left empty because the log line uses nothing but the three
    // job lists.
    const ProcessingPanelContent content = processingPanelContent(jobs, {}, {}, 0, 0);
    QStringList recent;
    for (const ProcessingJob& job : content.recent) recent << job.title;
    qInfo().noquote() << QStringLiteral("ProcessingPanel: %1 running, %2 queued, %3 recent (%4)")
                             .arg(content.running.size())
                             .arg(content.queued.size())
                             .arg(content.recent.size())
                             .arg(recent.join(QStringLiteral(", ")));
}

void ProcessingPanel::rebuild() {
    const std::vector<ProcessingJob> jobs = sources_.jobs ? sources_.jobs->jobs() : std::vector<ProcessingJob>{};
    const WorkGateSnapshot gate = sources_.gate ? workGateSnapshot(*sources_.gate) : WorkGateSnapshot{};
    const ProcessingPanelContent content =
        processingPanelContent(jobs, gate, sources_.lanes ? sources_.lanes() : std::vector<PipelineLaneSnapshot>{},
                               forcedConcurrency(), QThread::idealThreadCount());

    // takeAt() hands the item over, so it is deleted here, after its widget has been read from it.
    // The widgets go through deleteLater() and are destroyed once control is back in the event
    // loop. Spacings and the stretch have no widget and lose just their item.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    rows_->addWidget(panelText(QStringLiteral("Processing"), 14, PanelTone::primary, QFont::DemiBold));
    if (content.nothingRunning) {
        QLabel* nothing = panelText(QStringLiteral("Nothing running."), 12, PanelTone::secondary);
        nothing->setObjectName(QStringLiteral("ProcessingNothingRunning"));
        rows_->addWidget(nothing);
    }
    // The pointers refer to the local content, which lives until the end of this call; the rows
    // copy their job and do not depend on it.
    const std::pair<const char*, const std::vector<ProcessingJob>*> sections[] = {
        {"Running", &content.running}, {"Queued", &content.queued}, {"Recent", &content.recent}};
    for (const auto& [title, list] : sections) {
        // An empty list loses its heading too.
        if (list->empty()) continue;
        rows_->addWidget(processingSectionHeading(QString::fromLatin1(title)));
        for (const ProcessingJob& job : *list) {
            // A null clock is fine here, as the row then falls back to the system clock.
            auto* row = new ProcessingJobRow(job, sources_.clock);
            row->setObjectName(QStringLiteral("ProcessingJobRow"));
            rows_->addWidget(row);
        }
    }
    if (!content.slowReasons.isEmpty()) {
        rows_->addWidget(processingSectionHeading(QStringLiteral("Why it may be slow")));
        for (const QString& reason : content.slowReasons) rows_->addWidget(panelText(reason, 10, PanelTone::secondary));
    }
    rows_->addSpacing(10);
    rows_->addWidget(panelText(QStringLiteral("These start on their own: after a folder is added and on a daily "
                                              "schedule. Nothing here needs a page to be open."),
                               10, PanelTone::muted));
    // Takes up the spare height, so a short list stays at the top.
    rows_->addStretch(1);
    // An empty button text means there is nothing to offer, and the button is hidden.
    pause_->setVisible(!content.pauseButton.isEmpty());
    pause_->setText(content.pauseButton);
    adjustSize();
}

}  // namespace vlx
