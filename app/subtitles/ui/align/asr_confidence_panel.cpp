/*
 * Draws the confidence figures of a recognised subtitle and lets the user move the flagging
 * threshold. The constructor builds the fixed widgets once; showState then fills them from the
 * controller and rebuilds the segment rows. The slider and the filter button only set the
 * controller, whose changed signal runs showState. The panel keeps no threshold or filter flag of
 * its own, and one threshold marks the average chip and the rows alike.
 */
#include "app/subtitles/ui/align/asr_confidence_panel.h"

#include "app/subtitles/sync/align/manual_align_rules.h"
#include "app/subtitles/sync/align/segment_confidence.h"
#include "app/subtitles/sync/align/subtitle_manual_align_controller.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {
namespace {

// Twenty steps over 0 to 1, so one step is 0.05 and slider position 13 means a threshold of 0.65.
constexpr int kThresholdSteps = 20;

// Colour text for a style sheet; the alpha given here replaces the colour's own and is printed to
// two decimals, 0.4 as 0.40.
QString rgba(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(alpha));
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alphaF(), 0, 'f', 2);
}

QColor markColour(const AppPalette& palette, ConfidenceMark mark) {
    switch (mark) {
        case ConfidenceMark::ok:
            return palette.successColor();
        case ConfidenceMark::flagged:
            return palette.cautionTintColor();
        case ConfidenceMark::none:
            break;
    }
    return palette.textMutedColor();
}

// Opacity of the tint behind a mark. No mark gives 0, a fully transparent background, while the
// chip's text still has the muted colour.
double markTint(ConfidenceMark mark) {
    switch (mark) {
        case ConfidenceMark::ok:
            return 0.15;
        case ConfidenceMark::flagged:
            return 0.4;
        case ConfidenceMark::none:
            break;
    }
    return 0.0;
}

// The legend's dot in the colour of its lines, again at every change of theme.
QLabel* legendDot(ConfidenceMark mark, const QString& name, QWidget* parent) {
    QLabel* dot = plainLabel(QStringLiteral("●"), parent);
    dot->setObjectName(name);
    // The palette is looked up inside the hook, so each run takes the colours of that moment; a
    // palette captured here would stay the old one.
    new RestyleHook(dot, [dot, mark] {
        dot->setFont(fontOfSize(9));
        setTextColour(dot, markColour(paletteOf(dot), mark));
    });
    return dot;
}

}  // namespace

AsrConfidencePanel::AsrConfidencePanel(SubtitleManualAlignController& controller, QWidget* parent)
    : QWidget(parent), controller_(&controller) {
    setObjectName(QStringLiteral("asr-confidence-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("ASR confidence"), 11, TextTone::Primary, 600, this, false));
    average_ = toneLabel(QString(), 10, TextTone::Primary, 600, this, false);
    average_->setObjectName(QStringLiteral("asr-confidence-average"));
    average_->setContentsMargins(6, 1, 6, 1);
    header->addWidget(average_);
    header->addStretch();
    legendOkDot_ = legendDot(ConfidenceMark::ok, QStringLiteral("asr-legend-ok-dot"), this);
    legendOk_ = toneLabel(QString(), 9, TextTone::Secondary, 400, this, false);
    legendFlagDot_ = legendDot(ConfidenceMark::flagged, QStringLiteral("asr-legend-flag-dot"), this);
    legendFlag_ = toneLabel(QString(), 9, TextTone::Secondary, 400, this, false);
    for (QLabel* part : {legendOkDot_, legendOk_, legendFlagDot_, legendFlag_}) header->addWidget(part);
    column->addLayout(header);

    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(toneLabel(QStringLiteral("Flag below:"), 10, TextTone::Secondary, 400, this, false));
    threshold_ = new QSlider(Qt::Horizontal, this);
    threshold_->setObjectName(QStringLiteral("asr-confidence-threshold"));
    threshold_->setRange(0, kThresholdSteps);
    // The cast comes before the division: 13 / 20 gives 0.65, where integer division would give 0
    // for positions below 20. The controller is held by a QPointer, so it is tested before use.
    connect(threshold_, &QSlider::valueChanged, this, [this](int value) {
        if (controller_) controller_->setConfidenceThreshold(static_cast<double>(value) / kThresholdSteps);
    });
    thresholdRow->addWidget(threshold_, 1);
    thresholdText_ = toneLabel(QString(), 10, TextTone::Primary, 400, this, false);
    thresholdText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    thresholdText_->setFixedWidth(32);
    thresholdText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    thresholdRow->addWidget(thresholdText_);
    filter_ = new QToolButton(this);
    filter_->setObjectName(QStringLiteral("asr-confidence-filter"));
    filter_->setText(QStringLiteral("Low confidence only"));
    filter_->setIcon(appIcon(QStringLiteral("filter")));
    filter_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filter_->setAutoRaise(true);
    connect(filter_, &QToolButton::clicked, this, [this] {
        if (controller_) controller_->toggleLowConfidenceOnly();
    });
    thresholdRow->addWidget(filter_);
    column->addLayout(thresholdRow);

    emptyLine_ = toneLabel(QString(), 10, TextTone::Muted, 400, this, false);
    column->addWidget(emptyLine_);
    auto* scroll = new QScrollArea(this);
    // The list takes at most 160 pixels of height and scrolls beyond that, so many segments do not
    // stretch the panel.
    scroll->setMaximumHeight(160);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    rows_ = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(2);
    scroll->setWidget(rows_);
    column->addWidget(scroll);
    // Connected and shown last, because showState touches the labels, the slider and the row
    // layout made above.
    connect(&controller, &SubtitleManualAlignController::changed, this, &AsrConfidencePanel::showState);
    showState();
}

QWidget* AsrConfidencePanel::segmentRow(const GeneratedSegment& segment, double threshold) {
    const AppPalette palette = paletteOf(this);
    const ConfidenceMark mark = confidenceMark(segment.confidence, threshold);
    auto* row = new QFrame(rows_);
    row->setObjectName(QStringLiteral("asr-segment-row"));
    const QColor border = mark == ConfidenceMark::flagged ? palette.cautionTintColor() : palette.borderColor();
    // The selector names the row because labels are frames too: a plain QFrame rule would also
    // draw the background and border on the labels inside. A flagged row has its tint and border
    // at 0.4, an ok row a tint of 0.15 and a full border.
    row->setStyleSheet(QStringLiteral("QFrame#asr-segment-row { background: %1; border: 0.8px solid %2; "
                                      "border-radius: 4px; }")
                           .arg(rgba(markColour(palette, mark), markTint(mark)),
                                rgba(border, mark == ConfidenceMark::flagged ? 0.4 : 1.0)));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 2, 6, 2);
    QLabel* chip = toneLabel(confidencePercentText(segment.confidence), 9, TextTone::Primary, 600, row, false);
    setTextTone(chip, [mark](const AppPalette& colours) { return markColour(colours, mark); });
    line->addWidget(chip);
    // Segment times are in milliseconds and are passed on in seconds: 83500 becomes 83.5.
    QLabel* times = toneLabel(cueClockText(static_cast<double>(segment.startMs) / 1000.0) + QStringLiteral(" → ") +
                                  cueClockText(static_cast<double>(segment.endMs) / 1000.0),
                              9, TextTone::Muted, 400, row, false);
    times->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    line->addWidget(times);
    QLabel* text = toneLabel(segment.text, 10, TextTone::Primary, 400, row, false);
    // A set minimum replaces the label's own, which would follow the width of its text, so a long
    // line does not force the row wider.
    text->setMinimumWidth(40);
    line->addWidget(text, 1);
    return row;
}

void AsrConfidencePanel::showState() {
    // The controller may be destroyed before the panel, which then keeps what it last showed.
    if (!controller_) return;
    const SubtitleManualAlignController& model = *controller_;
    const AppPalette palette = paletteOf(this);
    const double threshold = model.confidenceThreshold();
    const QString percent = confidencePercentText(threshold);
    if (const std::optional<double> average = model.averageConfidence()) {
        const ConfidenceMark mark = confidenceMark(average, threshold);
        average_->setText(QStringLiteral("avg ") + confidencePercentText(average));
        setChipColours(
            average_, [mark](const AppPalette& colours) { return markColour(colours, mark); },
            [mark](const AppPalette& colours) { return withOpacity(markColour(colours, mark), markTint(mark)); }, 8);
        average_->show();
    } else {
        average_->hide();
    }
    legendOk_->setText(QStringLiteral("≥ %1 ok").arg(percent));
    legendFlag_->setText(QStringLiteral("< %1 flag").arg(percent));
    {
        // Blocked so that showing a value does not set it. A threshold of 0.62 lands on 0.62 * 20
        // = 12.4, rounded to 12; unblocked, valueChanged would send 12 / 20 = 0.60 back to the
        // controller and alter it. The scope ends right after, so the user's own moves are
        // reported again.
        const QSignalBlocker quiet(threshold_);
        threshold_->setValue(static_cast<int>(std::lround(threshold * kThresholdSteps)));
    }
    threshold_->setToolTip(percent);
    thresholdText_->setText(percent);
    const bool filtering = model.lowConfidenceOnly();
    filter_->setToolTip(filtering ? QStringLiteral("Showing low-confidence segments only — tap to show all")
                                  : QStringLiteral("Show only segments below the confidence threshold"));
    // The button is not checkable, so its tint and tooltip are what shows that the filter is on.
    setTextTone(filter_, filtering ? &AppPalette::cautionTintColor : &AppPalette::textMutedColor);

    // A layout item does not own its widget, so both are deleted. The stretch added at the end of
    // the last run is taken out here too; its widget() is null, and deleting null does nothing.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<GeneratedSegment> visible = model.visibleSegments();
    for (const GeneratedSegment& segment : visible) rowsLayout_->addWidget(segmentRow(segment, threshold));
    // Keeps a short list at the top instead of spreading the rows over the height.
    rowsLayout_->addStretch();
    emptyLine_->setVisible(visible.empty());
    emptyLine_->setText(filtering ? QStringLiteral("No segments below %1 — all above threshold.").arg(percent)
                                  : QStringLiteral("No segments available."));
}

}  // namespace vlx
