/*
 * Shows the analysis state as one of five views and switches between them as that state changes.
 * redraw() reads the controller's state, picks a view by a fixed order of checks, and either
 * replaces the content widget or, when results are already on screen, updates them in place.
 * Buttons and the target picker call into the controller, whose stateChanged signal brings control
 * back to redraw(). Queue changes come in through followQueue(), which may ask for a new scan
 * before it redraws. All of this handles widgets and so belongs on the UI thread.
 */
#include "app/media/ui/transcode/transcode_analysis_tab.h"

#include "app/catalog/roots/scan_progress_text.h"
#include "app/core/formatters.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/queue/transcode_queue_state.h"
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"

#include <QDateTime>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

QLabel* analysisLine(const QString& text, QWidget* parent, TextTone tone = TextTone::Secondary, double size = 12) {
    auto* label = toneLabel(text, size, tone, 400, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Returns a widget whose layout already starts with a stretch. The caller adds its content to
// column and then a closing stretch of its own; without that second one the content would sink to
// the bottom. column is an output, and its incoming value is ignored.
QWidget* centredColumn(QWidget* parent, QVBoxLayout*& column) {
    auto* view = new QWidget(parent);
    column = new QVBoxLayout(view);
    column->addStretch();
    return view;
}

QWidget* figure(const QString& value, const QString& caption, QWidget* parent, TextTone tone = TextTone::Primary) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 12, 0);
    column->addWidget(toneLabel(value, 16, tone, 700, box, false));
    column->addWidget(toneLabel(caption, 10, TextTone::Muted, 400, box, false));
    return box;
}

}  // namespace

// analysis is kept as a reference, so the controller has to outlive this tab. The connection has
// the tab as its context object and ends with it. The closing redraw() fills the tab at once,
// without waiting for a first state change.
TranscodeAnalysisTab::TranscodeAnalysisTab(TranscodeAnalysisController& analysis,
                                           std::function<void(const TranscodeEstimate&)> convert,
                                           QueuedJobs queuedJobs, QWidget* parent)
    : QWidget(parent),
      analysis_(analysis),
      convert_(std::move(convert)),
      queuedJobs_(std::move(queuedJobs)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("transcode-analysis-tab"));
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&analysis_, &TranscodeAnalysisController::stateChanged, this, [this] { redraw(); });
    redraw();
}

void TranscodeAnalysisTab::setReport(std::optional<GpuCapabilityReport> report) {
    report_ = std::move(report);
    redraw();
}

void TranscodeAnalysisTab::redraw() {
    const TranscodeAnalysisState& state = analysis_.state();
    // The condition under which the chain of checks below would end in resultsView(), so the two
    // have to be changed together. With 120 candidates and a last scan time, a running rescan
    // still counts as results; with no candidates yet, a running scan gives the progress view.
    const bool showsResults = !(state.isScanning && state.candidates.empty()) && !state.error && !state.notice &&
                              state.lastScanAt;
    if (showsResults && overview_) {
        refreshResults(state);
        logShownResult(state);
        return;
    }
    QWidget* next = nullptr;
    // Both pointers lead into the old content, which is about to go. They are cleared before the
    // next view is built because resultsView() sets them again; left alone, a later redraw could
    // update widgets that are already deleted.
    resultsHeader_ = nullptr;
    overview_ = nullptr;
    // The order decides what wins: a scan without candidates hides an older error or notice, an
    // error hides a notice, and a notice hides results found earlier.
    if (state.isScanning && state.candidates.empty()) {
        next = progressView(state);
    } else if (state.error) {
        next = errorView(state);
    } else if (state.notice) {
        next = noticeView(state);
    } else if (!state.lastScanAt) {
        next = emptyView(state);
    } else {
        next = resultsView(state);
    }
    // Deleted later and not at once, because a click on a button inside the old content, such as
    // the retry button, may have led here while its handler is still running.
    if (content_) content_->deleteLater();
    content_ = next;
    layout_->addWidget(content_);
    logShownResult(state);
}

// Runs after every redraw, so a line equal to the last one is dropped. With 120 files and 2 of
// them queued, repeated redraws log once; queueing a third changes the count and gives a new line.
void TranscodeAnalysisTab::logShownResult(const TranscodeAnalysisState& state) {
    if (state.isScanning || !state.lastScanAt || !state.summary) return;
    QString line = QStringLiteral("%1 files analysed, potential savings %2")
                       .arg(state.candidates.size())
                       .arg(potentialSavingsText(*state.summary));
    if (!state.candidates.empty()) {
        // The two-argument form of arg() fills both places in one pass, so a file name that itself
        // contains %2 is not taken for a placeholder.
        line += QStringLiteral("; first: %1 %2").arg(state.candidates.front().fileName,
                                                    candidateSizeLine(state.candidates.front()));
    }
    // queuedJobs_ may be an empty function, and calling one throws std::bad_function_call; the
    // queue then counts as empty.
    const std::vector<TranscodeJob> jobs = queuedJobs_ ? queuedJobs_() : std::vector<TranscodeJob>{};
    const auto inQueue = std::count_if(state.candidates.begin(), state.candidates.end(), [&](const TranscodeEstimate& e) {
        return transcodeStateLabel(jobs, {}, e.filePath).has_value();
    });
    line += QStringLiteral("; %1 in the queue").arg(inQueue);
    if (line == lastLogged_) return;
    lastLogged_ = line;
    qInfo().noquote() << QStringLiteral("TranscodeAnalysisTab: ") + line;
}

QWidget* TranscodeAnalysisTab::progressView(const TranscodeAnalysisState& state) {
    QVBoxLayout* column = nullptr;
    QWidget* view = centredColumn(this, column);
    column->addWidget(new ProgressRing(32, 3, view), 0, Qt::AlignHCenter);
    column->addWidget(analysisLine(QStringLiteral("Analyzing library… %1 files scanned").arg(state.scannedCount), view));
    column->addStretch();
    return view;
}

QWidget* TranscodeAnalysisTab::errorView(const TranscodeAnalysisState& state) {
    QVBoxLayout* column = nullptr;
    QWidget* view = centredColumn(this, column);
    column->addWidget(analysisLine(QStringLiteral("Could not analyze your library for transcoding"), view,
                                   TextTone::Primary, 15));
    column->addWidget(analysisLine(
        QStringLiteral("Try again. If it keeps failing, copy the details below into a support message."), view));
    column->addWidget(new ErrorDetailsRow(*state.error, 11, 4, view));
    auto* retry = new PrimaryButton(QStringLiteral("Try again"), view);
    connect(retry, &QPushButton::clicked, this, [this] { analysis_.scan(true); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

QWidget* TranscodeAnalysisTab::noticeView(const TranscodeAnalysisState& state) {
    QVBoxLayout* column = nullptr;
    QWidget* view = centredColumn(this, column);
    column->addWidget(analysisLine(QStringLiteral("⚠"), view, TextTone::Warning, 24));
    column->addWidget(analysisLine(QStringLiteral("Files missing — scan incomplete"), view, TextTone::Primary, 15));
    column->addWidget(analysisLine(*state.notice, view));
    auto* rescan = new PrimaryButton(QStringLiteral("Rescan"), view);
    // A running scan reaches this view only when there are candidates already, since redraw()
    // sends one without them to progressView(). The button is then disabled, so it cannot start a
    // second scan.
    rescan->setEnabled(!state.isScanning);
    connect(rescan, &QPushButton::clicked, this, [this] { analysis_.scan(true); });
    column->addWidget(rescan, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

QWidget* TranscodeAnalysisTab::emptyView(const TranscodeAnalysisState& state) {
    QVBoxLayout* column = nullptr;
    QWidget* view = centredColumn(this, column);
    column->addWidget(analysisLine(QStringLiteral("Scan your library to estimate how much space you could save\nby "
                                                  "transcoding to modern codecs."),
                                   view));
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (state.isScanning) row->addWidget(new ProgressRing(14, 2, view));
    auto* scan = new PrimaryButton(state.isScanning ? QStringLiteral("Scanning…") : QStringLiteral("Scan library"), view);
    scan->setObjectName(QStringLiteral("transcode-scan-library"));
    scan->setEnabled(!state.isScanning);
    connect(scan, &QPushButton::clicked, this, [this] { analysis_.scan(true); });
    row->addWidget(scan);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();
    return view;
}

// The header has to stay a direct item of body's layout, because refreshResults() finds that
// layout through the header's parent. Setting resultsHeader_ and overview_ here is also what makes
// later redraws update in place.
QWidget* TranscodeAnalysisTab::resultsView(const TranscodeAnalysisState& state) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    resultsHeader_ = resultsHeader(state);
    column->addWidget(resultsHeader_);
    overview_ = new LibraryConversionOverview(state.candidates, filter_, state.isScanning, convert_, queueStateOf(), body);
    column->addWidget(overview_);
    column->addStretch();
    auto* pane = new ScrollPane(body, this);
    pane->setObjectName(QStringLiteral("transcode-analysis-results"));
    return pane;
}

// Everything above the analysed files: the scan line, the target picker, the
// summary card and the already-in-target note.
QWidget* TranscodeAnalysisTab::resultsHeader(const TranscodeAnalysisState& state) {
    // Built anew on every update of the results, so a control placed here would lose its focus and
    // any text typed into it.
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    if (state.isScanning) {
        auto* row = new QHBoxLayout;
        row->addWidget(new ProgressRing(14, 2, header));
        row->addWidget(toneLabel(checkingAgainLine(state.scannedCount), 11, TextTone::Secondary, 400, header), 1);
        column->addLayout(row);
    }
    column->addWidget(targetPicker(state));
    if (state.summary) column->addWidget(summaryCard(state));
    if (const std::optional<QString> note = alreadyInTargetNote(state.candidates, state.targetCodec)) {
        column->addWidget(toneLabel(*note, 11, TextTone::Secondary, 400, header));
    }
    return header;
}

void TranscodeAnalysisTab::refreshResults(const TranscodeAnalysisState& state) {
    QWidget* header = resultsHeader(state);
    QLayout* column = resultsHeader_->parentWidget()->layout();
    // replaceWidget() hands the old layout item to the caller, hence the delete. The old header
    // widget is not deleted by that and remains a child of body. It goes by deleteLater(), as a
    // choice or click in one of its own controls may have led here.
    delete column->replaceWidget(resultsHeader_, header);
    resultsHeader_->deleteLater();
    resultsHeader_ = header;
    overview_->showCandidates(state.candidates, state.isScanning, queueStateOf());
}

// The queue behind queuedJobs_ has to be up to date before this call, as the rows are redrawn from
// it and not from jobs. Example: job 7 running puts 7 in unfinishedJobs_; the next call, with 7
// completed, finds it there and asks for a scan; a third call no longer finds it. A job first seen
// as completed does not count, so old entries in the queue start no scan.
void TranscodeAnalysisTab::followQueue(const std::vector<TranscodeJob>& jobs) {
    QSet<QString> analysed;
    for (const TranscodeEstimate& candidate : analysis_.state().candidates) {
        analysed.insert(transcodePathKey(candidate.filePath));
    }
    QSet<int> unfinished;
    bool convertedOne = false;
    for (const TranscodeJob& job : jobs) {
        if (isActiveTranscodeStatus(job.status)) {
            unfinished.insert(job.jobNumber);
        } else if (job.status == TranscodeStatus::completed && unfinishedJobs_.contains(job.jobNumber) &&
                   analysed.contains(transcodePathKey(job.inputPath))) {
            convertedOne = true;
        }
    }
    // Jobs that ended in another way, or left the list, drop out here. The set is replaced before
    // scan(), so a call back into followQueue() from there would not count the same job again.
    // Several completions in one call give a single scan.
    unfinishedJobs_ = std::move(unfinished);
    if (convertedOne) analysis_.scan(true);
    redraw();
}

// The returned function holds its own copy of the job list. It shows the queue as it was at this
// call and does not follow later changes, so each redraw of the results hands the overview a new
// one.
LibraryConversionOverview::StateOf TranscodeAnalysisTab::queueStateOf() const {
    const std::vector<TranscodeJob> jobs = queuedJobs_ ? queuedJobs_() : std::vector<TranscodeJob>{};
    return [jobs](const QString& path) { return transcodeStateLabel(jobs, {}, path); };
}

// An unset target and the key "auto" stand for each other: value_or() turns the first into the
// second for display, and the callback turns it back before calling scan().
QWidget* TranscodeAnalysisTab::targetPicker(const TranscodeAnalysisState& state) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QList<ComboOption> items{comboOption(QStringLiteral("auto"), QStringLiteral("Auto (best per file)"))};
    for (const TargetCodecInfo& info : targetCodecTable()) {
        ComboOption item = comboOption(
            info.key, QStringLiteral("%1 — %2%3").arg(info.label, info.tagline, targetPickerSuffix(report_, info.key)));
        item.enabled = !report_ || canEncodeCodec(*report_, info.key);
        items << item;
    }
    AppComboBox* picker = comboBox(state.targetCodec.value_or(QStringLiteral("auto")), items, [this](const QString& value) {
        analysis_.scan(true, value == u"auto" ? std::nullopt : std::optional<QString>(value));
    });
    picker->setObjectName(QStringLiteral("transcode-target-codec"));
    picker->setEnabled(!state.isScanning);
    column->addWidget(settingRow(QStringLiteral("Normalize to:"), picker));
    column->addWidget(toneLabel(targetDescription(state.targetCodec, report_), 11, TextTone::Secondary, 400, box));
    if (const std::optional<QString> warning = targetCodecWarning(state.targetCodec, report_)) {
        QLabel* line = toneLabel(QStringLiteral("⚠ ") + *warning, 11, TextTone::Warning, 400, box);
        line->setObjectName(QStringLiteral("transcode-target-warning"));
        column->addWidget(line);
    }
    return box;
}

QWidget* TranscodeAnalysisTab::summaryCard(const TranscodeAnalysisState& state) {
    const TranscodeAnalysisSummary& summary = *state.summary;
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("transcode-summary-card"));
    auto* column = new QVBoxLayout(card);
    auto* figures = new QHBoxLayout;
    figures->addWidget(figure(formatByteSize(summary.totalCurrentBytes), QStringLiteral("Current size"), card));
    figures->addWidget(figure(formatByteSize(summary.totalEstimatedBytes), QStringLiteral("After transcode"), card));
    QWidget* savings =
        figure(potentialSavingsText(summary), QStringLiteral("Potential savings"), card, TextTone::Success);
    savings->setObjectName(QStringLiteral("transcode-potential-savings"));
    figures->addWidget(savings);
    figures->addWidget(figure(QStringLiteral("%1 / %2").arg(summary.worthwhileCount).arg(summary.fileCount),
                              QStringLiteral("Files to optimize"), card));
    figures->addStretch();

    // The button doubles as the progress display: with 3 of 12 samples done it reads "Measuring
    // 3/12…", as the card is rebuilt on each redraw.
    auto* measure = secondaryButton(state.isSampling ? QStringLiteral("Measuring %1/%2…")
                                                           .arg(state.samplesDone)
                                                           .arg(state.samplesTotal)
                                                     : QStringLiteral("Measure savings"),
                                    card);
    measure->setObjectName(QStringLiteral("transcode-measure-savings"));
    measure->setToolTip(QStringLiteral(
        "Each scan test-encodes the biggest files on its own. This measures every file over 500 MB that has not been "
        "measured yet: six short clips from through the file, with the settings the conversion would use. Runs on "
        "this computer and can take a while on a big library."));
    // Also disabled when no candidate is left to measure. The refresh button below depends on
    // scanning alone, so a sampling pass does not block it.
    measure->setEnabled(!state.isScanning && !state.isSampling && anyCandidateToMeasure(state.candidates));
    connect(measure, &QPushButton::clicked, this, [this] { analysis_.runSamplingPass(true); });
    if (state.isSampling) figures->addWidget(new ProgressRing(14, 2, card));
    figures->addWidget(measure);
    auto* refresh = new QToolButton(card);
    refresh->setIcon(appIcon(QStringLiteral("sync")));
    refresh->setToolTip(state.isScanning ? QStringLiteral("Already checking your library")
                                         : QStringLiteral("Check your library again for files worth converting"));
    refresh->setEnabled(!state.isScanning);
    connect(refresh, &QToolButton::clicked, this, [this] { analysis_.scan(true); });
    figures->addWidget(refresh);
    column->addLayout(figures);

    for (const ResolutionTierSummary& tier : summary.resolutionBreakdown) {
        auto* row = new QHBoxLayout;
        row->addWidget(toneLabel(tierBadge(tier.tier), 10, TextTone::Accent, 600, card, false));
        row->addWidget(toneLabel(tierLine(tier), 11, TextTone::Secondary, 400, card), 1);
        column->addLayout(row);
    }
    if (const std::optional<QString> note = hardwareNoteLine(state.candidates)) {
        QLabel* warning = toneLabel(QStringLiteral("⚠ ") + *note, 11, TextTone::Warning, 400, card);
        warning->setObjectName(QStringLiteral("transcode-hardware-note"));
        column->addWidget(warning);
    }
    // The age is worked out when the card is built and does not count on by itself; it moves with
    // the next redraw.
    if (state.lastScanAt) {
        column->addWidget(toneLabel(QStringLiteral("Last scan: %1 · estimates compare each file's current codec against "
                                                   "the target at the file's own resolution.")
                                        .arg(formatTimeAgo(*state.lastScanAt, QDateTime::currentDateTime())),
                                    10, TextTone::Muted, 400, card));
    }
    return card;
}

}  // namespace vlx
