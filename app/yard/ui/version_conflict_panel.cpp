/*
 * Shows one VersionConflictState as three alternating blocks: a busy row, an offer to compare and
 * the finished comparison. The constructor builds all three once; later only visibility, texts,
 * table cells and styling change. Button clicks go to the state, and its `changed` signal leads
 * back to redraw(), which picks the block, rebuilds the table if there is a comparison and ends in
 * restyle(). The verdict is not stored here: texts, icon and colours each derive it anew from the
 * state's two scores.
 */
#include "app/yard/ui/version_conflict_panel.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/views/version_conflict_state.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The `similar` case leaves the switch for the neutral colour after it. There is no default case,
// so a compiler that checks switches can point out a verdict added later.
QColor verdictColour(const AppPalette& palette, VersionVerdict verdict) {
    switch (verdict) {
        case VersionVerdict::thisBetter:
            return palette.positiveTintColor();
        case VersionVerdict::existingBetter:
            return palette.cautionTintColor();
        case VersionVerdict::similar:
            break;
    }
    return palette.neutralStatColor();
}

// Uses the same cases as verdictColour(); the two must stay in step, because restyle() draws this
// glyph in that colour.
Glyph verdictGlyph(VersionVerdict verdict) {
    switch (verdict) {
        case VersionVerdict::thisBetter:
            return Glyph::Success;
        case VersionVerdict::existingBetter:
            return Glyph::Warning;
        case VersionVerdict::similar:
            break;
    }
    return Glyph::Info;
}

// Empty while the state holds no comparison, so callers must check or know that there is one.
// Scores of 71.5 for this file and 64.0 for the existing one give `thisBetter`.
std::optional<VersionVerdict> verdictOf(const VersionConflictState& state) {
    if (!state.comparison()) return std::nullopt;
    return versionVerdict(versionScore(state.comparison()->thisFile), versionScore(state.comparison()->existing));
}

}  // namespace

// The panel keeps a reference, so `state` must outlive it. The connections have the panel as their
// context object and end with it.
VersionConflictPanel::VersionConflictPanel(VersionConflictState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("version-conflict-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    busy_ = new QWidget(this);
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    ring_ = new ProgressRing(16, 2, busy_);
    busyText_ = toneLabel(QStringLiteral("Analyzing quality..."), 12, TextTone::Secondary, 400, busy_);
    busyText_->setObjectName(QStringLiteral("version-analyzing"));
    busyRow->addWidget(ring_);
    busyRow->addWidget(busyText_, 1);
    column->addWidget(busy_);

    offer_ = new QWidget(this);
    auto* offerColumn = new QVBoxLayout(offer_);
    offerColumn->setContentsMargins(0, 0, 0, 0);
    auto* offerRow = new QHBoxLayout;
    attention_ = new QLabel(offer_);
    offerText_ = toneLabel(QStringLiteral("Different version of the same episode exists at the destination."), 12,
                           TextTone::Primary, 400, offer_);
    compare_ = secondaryButton(QStringLiteral("Compare quality"), offer_);
    compare_->setObjectName(QStringLiteral("version-compare"));
    // The click only asks the state; the panel itself changes when the state reports back through
    // `changed`.
    connect(compare_, &QPushButton::clicked, this, [this] { state_.compareVersions(); });
    offerRow->addWidget(attention_);
    offerRow->addWidget(offerText_, 1);
    offerRow->addWidget(compare_);
    offerColumn->addLayout(offerRow);
    note_ = toneLabel(QStringLiteral("No destination path is known for this file yet, so there is nothing to compare "
                                     "against."),
                      11, TextTone::Muted, 400, offer_);
    note_->setObjectName(QStringLiteral("version-no-destination"));
    offerColumn->addWidget(note_);
    // Made without text or tone: redraw() fills in the text, and restyle() sets font and colour.
    error_ = plainLabel({}, offer_);
    error_->setWordWrap(true);
    error_->setObjectName(QStringLiteral("version-error"));
    offerColumn->addWidget(error_);
    column->addWidget(offer_);

    comparison_ = new QFrame(this);
    // The style sheet in restyle() selects the frame by this name, so the two must be changed
    // together.
    comparison_->setObjectName(QStringLiteral("version-comparison"));
    auto* comparisonColumn = new QVBoxLayout(comparison_);
    auto* verdictRow = new QHBoxLayout;
    verdictIcon_ = new QLabel(comparison_);
    verdict_ = plainLabel({}, comparison_);
    verdict_->setObjectName(QStringLiteral("version-verdict"));
    verdictRow->addWidget(verdictIcon_);
    verdictRow->addWidget(verdict_, 1);
    comparisonColumn->addLayout(verdictRow);
    table_ = new QGridLayout;
    // Label, this file, existing file: 2 : 3 : 3.
    table_->setColumnStretch(0, 2);
    table_->setColumnStretch(1, 3);
    table_->setColumnStretch(2, 3);
    comparisonColumn->addLayout(table_);
    dismiss_ = secondaryButton(QStringLiteral("Dismiss"), comparison_);
    dismiss_->setObjectName(QStringLiteral("version-dismiss"));
    connect(dismiss_, &QPushButton::clicked, this, [this] { state_.dismiss(); });
    comparisonColumn->addWidget(dismiss_, 0, Qt::AlignRight);
    column->addWidget(comparison_);

    connect(&state_, &VersionConflictState::changed, this, [this] { redraw(); });
    new RestyleHook(this, [this] { restyle(); });
    // The state may already hold a comparison or an error, which no signal would announce again.
    // This comes last because redraw() touches the widgets made above.
    redraw();
}

// Leaves exactly one of the three blocks visible: busy while comparing, else the comparison if
// there is one, else the offer.
void VersionConflictPanel::redraw() {
    const bool comparing = state_.comparing();
    // A running comparison wins over a result the state may still hold, so an old table is not
    // shown beside the busy row.
    const bool compared = !comparing && state_.comparison().has_value();
    busy_->setVisible(comparing);
    offer_->setVisible(!comparing && !compared);
    comparison_->setVisible(compared);
    compare_->setEnabled(state_.canCompare());
    // The note and the error are children of the offer block, so they can be seen only while that
    // block is shown.
    note_->setVisible(!state_.targetPath());
    error_->setVisible(state_.comparisonError().has_value());
    error_->setText(state_.comparisonError().value_or(QString()));
    // Has to run before restyle(), which gives the freshly made value labels their font and
    // colour.
    if (compared) showComparison();
    restyle();
}

// Needs a comparison in the state, as both it and its verdict are dereferenced unchecked; redraw()
// calls this only when there is one.
void VersionConflictPanel::showComparison() {
    // Taking an item out hands it to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted. The remaining items move up, hence index 0 each time.
    while (QLayoutItem* item = table_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const VersionComparison& comparison = *state_.comparison();
    verdict_->setText(versionVerdictText(*verdictOf(state_)));
    const QStringList heads = {QString(), QStringLiteral("This file"), QStringLiteral("Existing")};
    for (int column = 0; column < heads.size(); ++column) {
        table_->addWidget(toneLabel(heads[column], 11, TextTone::Muted, 600, comparison_, false), 0, column);
    }
    // These pointers went stale when the loop above deleted the labels; restyle() must not meet
    // them.
    values_.clear();
    // Grid row 0 holds the headings, so the facts start at 1.
    int line = 1;
    for (const VersionComparisonRow& row : versionComparisonRows(comparison.thisFile, comparison.existing)) {
        table_->addWidget(toneLabel(row.label, 11, TextTone::Secondary, 400, comparison_, false), line, 0);
        const QStringList values = {row.thisValue, row.existingValue};
        for (int side = 0; side < values.size(); ++side) {
            QLabel* value = plainLabel(values[side], comparison_);
            // The first fact's labels become "version-value-1-0" for this file and
            // "version-value-1-1" for the existing one.
            value->setObjectName(QStringLiteral("version-value-%1-%2").arg(line).arg(side));
            table_->addWidget(value, line, side + 1);
            values_.push_back(value);
        }
        ++line;
    }
}

// Can run at any time after construction, with or without a comparison: without one, the value
// loop has nothing to do and the verdict's styling is skipped.
void VersionConflictPanel::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    const int icon = px(scale.scaleByBlend(16));
    attention_->setPixmap(glyphPixmap(Glyph::Warning, palette.cautionIconColor(), icon, devicePixelRatioF()));
    error_->setFont(fontOfSize(scale.scaleByBlend(11)));
    setTextColour(error_, palette.dangerTextColor());
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(px(scale.scaleByBlend(11)));
    for (QLabel* value : values_) {
        value->setFont(mono);
        setTextColour(value, palette.textPrimaryColor());
    }
    verdict_->setFont(fontOfSize(scale.scaleByBlend(13), QFont::DemiBold));
    const std::optional<VersionVerdict> verdict = verdictOf(state_);
    // What follows is coloured by the verdict. Without one the comparison frame is hidden, so its
    // old styling does not show.
    if (!verdict) return;
    const QColor colour = verdictColour(palette, *verdict);
    verdictIcon_->setPixmap(glyphPixmap(verdictGlyph(*verdict), colour, icon, devicePixelRatioF()));
    setTextColour(verdict_, colour);
    QColor fill = colour;
    // The background is the verdict's colour at 8% opacity; the border keeps `colour` unchanged.
    fill.setAlphaF(0.08);
    // A QLabel is itself a QFrame, so a selector without the object name would also draw the
    // border and fill around each label inside.
    comparison_->setStyleSheet(QStringLiteral("QFrame#version-comparison { border: 1px solid %1; border-radius: %2px; "
                                              "background: %3; }")
                                   .arg(cssColor(colour))
                                   .arg(px(scale.scaleByBlend(8)))
                                   .arg(cssColor(fill)));
}

}  // namespace vlx
