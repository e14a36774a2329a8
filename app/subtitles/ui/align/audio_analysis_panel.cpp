/*
 * Shows one audio analysis: its progress, its failure, or its result with a log. The widgets are
 * built once in the constructor, and showState sets them from the state it is given, so the panel
 * holds no analysis state of its own. The buttons only emit signals; the work behind them, and the
 * next call of showState, are left to the owner.
 */
#include "app/subtitles/ui/align/audio_analysis_panel.h"

#include "app/subtitles/sync/align/manual_align_rules.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

AudioAnalysisPanel::AudioAnalysisPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("audio-analysis-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Audio analysis (debug)"), 11, TextTone::Primary, 600, this, false));
    header->addStretch();
    toggle_ = new QToolButton(this);
    toggle_->setAutoRaise(true);
    // A click does not fold the detail by itself: it stays as it is until showState brings a
    // changed detailHidden.
    connect(toggle_, &QToolButton::clicked, this, &AudioAnalysisPanel::detailToggled);
    header->addWidget(toggle_);
    ring_ = new ProgressRing(14, 2, this);
    header->addWidget(ring_);
    progressText_ = toneLabel(QString(), 11, TextTone::Secondary, 400, this, false);
    header->addWidget(progressText_);
    analyze_ = secondaryButton(QStringLiteral("Analyze audio (debug)"), this);
    analyze_->setObjectName(QStringLiteral("manual-align-analyze"));
    connect(analyze_, &QPushButton::clicked, this, &AudioAnalysisPanel::analyzeRequested);
    header->addWidget(analyze_);
    column->addLayout(header);

    // Placed outside the foldable detail, so a failure is readable while the detail is hidden.
    error_ = toneLabel(QString(), 10, TextTone::Error, 400, this);
    column->addWidget(error_);

    // The suggestion, note, log and report buttons share this parent, so one setVisible hides them
    // together.
    detail_ = new QWidget(this);
    auto* detail = new QVBoxLayout(detail_);
    detail->setContentsMargins(0, 0, 0, 0);
    suggestion_ = toneLabel(QString(), 11, TextTone::Primary, 400, detail_, false);
    suggestion_->setObjectName(QStringLiteral("manual-align-suggestion"));
    suggestion_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    detail->addWidget(suggestion_);
    note_ = toneLabel(QString(), 10, TextTone::Muted, 400, detail_);
    detail->addWidget(note_);
    log_ = new QPlainTextEdit(detail_);
    log_->setReadOnly(true);
    log_->setMaximumHeight(160);
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    detail->addWidget(log_);
    auto* buttons = new QHBoxLayout;
    QPushButton* save = secondaryButton(QStringLiteral("Save debug report"), detail_);
    save->setIcon(appIcon(QStringLiteral("report")));
    save->setToolTip(QStringLiteral("Save a JSON report with every speech onset, cue start, window vote and "
                                    "threshold — what the sync detector actually saw."));
    connect(save, &QPushButton::clicked, this, &AudioAnalysisPanel::saveReportRequested);
    buttons->addWidget(save);
    QPushButton* copy = secondaryButton(QStringLiteral("Copy debug log"), detail_);
    copy->setIcon(glyphIcon(Glyph::Copy, paletteOf(this).textSecondaryColor(), 16));
    connect(copy, &QPushButton::clicked, this, &AudioAnalysisPanel::copyLogRequested);
    buttons->addWidget(copy);
    buttons->addWidget(
        toneLabel(QStringLiteral("Paste this to support to diagnose a wrong offset."), 10, TextTone::Muted, 400,
                  detail_, false),
        1);
    detail->addLayout(buttons);
    column->addWidget(detail_);
    // Called last because it touches the widgets above; a default state gives the panel its first
    // look.
    showState({}, false);
}

void AudioAnalysisPanel::showState(const AlignAnalysisState& state, bool dialogBusy) {
    toggle_->setIcon(appIcon(state.detailHidden ? QStringLiteral("chevron-right") : QStringLiteral("chevron-down")));
    toggle_->setToolTip(state.detailHidden ? QStringLiteral("Show the analysis detail")
                                           : QStringLiteral("Hide the analysis detail and give the video the room"));
    // The button and the ring take turns: during a run the button is gone, so a second run cannot
    // be asked for here. A busy dialog leaves the button in view but disabled.
    analyze_->setVisible(!state.analyzing);
    analyze_->setEnabled(!dialogBusy);
    ring_->setVisible(state.analyzing);
    progressText_->setVisible(state.analyzing);
    progressText_->setText(analysisProgressText(state.progress));
    error_->setVisible(state.error.has_value());
    error_->setText(QStringLiteral("Analysis failed: ") + state.error.value_or(QString()));
    // The detail needs both a result and an unfolded panel. Without a result the return below
    // leaves the old texts in place, out of sight.
    detail_->setVisible(state.result && !state.detailHidden);
    if (!state.result) return;
    suggestion_->setText(analysisSuggestionLine(*state.result));
    // An empty note is treated like a missing one, so no blank line takes up room.
    const QString note = state.result->note.value_or(QString());
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    // Setting the text drops the reader's selection and cursor, so an unchanged log is left alone
    // when showState runs again.
    if (log_->toPlainText() != state.result->debugLog) log_->setPlainText(state.result->debugLog);
}

}  // namespace vlx
