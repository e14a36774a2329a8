/*
 * Shows the conversion candidates as kind cards, filter controls and a list of rows that grows as
 * the user scrolls. Each change of filter or data ends in redraw(), which rebuilds cards and rows
 * from candidates_ and filter_, while the name field and the sort box are built once and stay.
 * visible_ holds indexes into candidates_, so the two have to be renewed together. Ticked photos
 * are remembered by path in selectedPhotos_, apart from the widgets, and so survive a rebuild.
 * Photo conversion goes through two hooks, and its controls appear only while the convert hook is
 * filled.
 */
#include "app/media/ui/transcode/library_conversion_overview.h"

#include "app/core/formatters.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vlx {

// The answer is the reason why a photo cannot be converted, or no value when it can. The static
// inside the function gives all callers the same hook and creates it on first use, so it does not
// depend on the order in which globals are set up.
AreaHook<std::optional<QString>(const TranscodeEstimate& row)>& photoUnconvertibleHook() {
    static AreaHook<std::optional<QString>(const TranscodeEstimate& row)> hook;
    return hook;
}

// Whether this hook is filled decides if photos get ticks, a bar and a "Convert…" button at all.
AreaHook<void(QWidget* over, const std::vector<TranscodeEstimate>& rows)>& convertPhotosHook() {
    static AreaHook<void(QWidget * over, const std::vector<TranscodeEstimate>& rows)> hook;
    return hook;
}

// A kind that is not named here gets the accent colour.
QColor conversionKindColour(const QString& kind, const AppPalette& palette) {
    if (kind == u"tv") return palette.amberAccentColor();
    if (kind == u"home") return palette.cautionTintColor();
    if (kind == u"photo") return palette.positiveTintColor();
    return palette.accentColor();
}

namespace {

// A card drawn in its kind's colour while it is the chosen filter, with that
// colour on its border while hovered.
void colourKindCard(QPushButton* card, const QString& kind) {
    const AppPalette palette = paletteOf(card);
    const QString colour = conversionKindColour(kind, palette).name();
    card->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 8px 12px; }"
                                       "QPushButton:hover { border-color: %2; }"
                                       "QPushButton:checked { border: 2px solid %2; color: %2; }")
                            .arg(palette.borderColor().name(), colour));
}

}  // namespace

// A file that is not worth converting shows its present size alone, without a target or the
// "measured" mark.
QString candidateSizeLine(const TranscodeEstimate& estimate) {
    if (estimate.notWorthwhile) {
        return QStringLiteral("%1 · not worth converting").arg(formatByteSize(estimate.currentSizeBytes));
    }
    // The percentage is rounded to a whole number, halves away from zero: 42.5 reads as −43%. The
    // last percent sign has no digit after it and stays in the text as it is.
    QString line =
        QStringLiteral("%1 → %2 (−%3%)")
            .arg(formatByteSize(estimate.currentSizeBytes), formatByteSize(estimate.estimatedTargetSizeBytes))
            .arg(std::lround(estimate.estimatedSavingsPercent));
    if (estimate.measuredSavingsBytes) line += QStringLiteral(" · measured");
    return line;
}

LibraryConversionOverview::LibraryConversionOverview(std::vector<TranscodeEstimate> candidates,
                                                     ConversionFilter& filter, bool analysisRunning,
                                                     std::function<void(const TranscodeEstimate&)> transcode,
                                                     StateOf stateOf, QWidget* parent)
    : QWidget(parent),
      candidates_(std::move(candidates)),
      filter_(filter),
      running_(analysisRunning),
      transcode_(std::move(transcode)),
      stateOf_(std::move(stateOf)) {
    setObjectName(QStringLiteral("conversion-candidates"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* cardBox = new QWidget(this);
    cards_ = new WrappingRowLayout(cardBox);
    layout->addWidget(cardBox);

    controls_ = new QWidget(this);
    auto* controls = new QHBoxLayout(controls_);
    controls->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLineEdit(controls_);
    name->setObjectName(QStringLiteral("conversion-name-filter"));
    name->setPlaceholderText(QStringLiteral("Filter by file name…"));
    // The text is set before the signal is connected. The other way round, a remembered filter
    // would call redraw() while rows_ does not exist yet.
    name->setText(filter_.name);
    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Only the stored filter is trimmed; the field keeps what was typed, so a space between
        // two words can be entered. Since redraw() leaves this field alone, the cursor stays in
        // place while typing.
        filter_.name = text.trimmed();
        redraw();
    });
    controls->addWidget(name, 1);
    controls->addWidget(toneLabel(QStringLiteral("Sort"), 11, TextTone::Secondary, 400, controls_, false));
    // The sort order travels through the combo box as a text key and is turned back in its
    // callback. In both directions anything other than size and name means the biggest saving
    // first.
    const QString sort = filter_.sort == ConversionSort::size   ? QStringLiteral("size")
                         : filter_.sort == ConversionSort::name ? QStringLiteral("name")
                                                                : QStringLiteral("saving");
    controls->addWidget(comboBox(sort,
                                 comboOptions({{QStringLiteral("saving"), QStringLiteral("Biggest saving first")},
                                               {QStringLiteral("size"), QStringLiteral("Largest file first")},
                                               {QStringLiteral("name"), QStringLiteral("Name A–Z")}}),
                                 [this](const QString& value) {
                                     filter_.sort = value == u"size"   ? ConversionSort::size
                                                    : value == u"name" ? ConversionSort::name
                                                                       : ConversionSort::saving;
                                     redraw();
                                 }));
    layout->addWidget(controls_);
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    redraw();
}

// Replaces the data but keeps the filter, the ticked photos and the controls, so an analysis that
// is still running can deliver new lists without undoing the user's choices.
void LibraryConversionOverview::showCandidates(std::vector<TranscodeEstimate> candidates, bool analysisRunning,
                                               StateOf stateOf) {
    candidates_ = std::move(candidates);
    running_ = analysisRunning;
    stateOf_ = std::move(stateOf);
    redraw();
}

// Rebuilds everything below and above the filter controls. The order matters: visible_ must be
// renewed before the photo bar, the empty row and the first rows, as they all read it.
void LibraryConversionOverview::redraw() {
    for (QLayout* layout : {cards_, static_cast<QLayout*>(rows_)}) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            // The widgets are deleted later because a card or checkbox that is being removed here
            // may be the one whose click started this redraw.
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
    }
    // The totals come from all candidates and not from the filtered ones, so choosing a card or
    // typing a name does not change the numbers on the cards.
    for (const ConversionKindTotals& totals : conversionKindTotals(candidates_)) {
        const KindCardText text = kindCardText(totals, running_);
        // A button takes a single ampersand as the mark of a shortcut key, so ampersands in the
        // text have to be made literal.
        auto* card =
            new QPushButton(literalAmpersands(QStringLiteral("%1\n%2\n%3").arg(text.number, text.title, text.line)));
        card->setObjectName(QStringLiteral("conversion-kind-%1").arg(totals.kind));
        card->setCheckable(true);
        card->setChecked(filter_.kind == totals.kind);
        colourKindCard(card, totals.kind);
        connect(card, &QPushButton::clicked, this, [this, kind = totals.kind] {
            // A second click on the chosen card takes the filter off: with "tv" chosen, "tv" leads
            // to no kind and "home" leads to "home". The button's own checked state does not
            // matter, since redraw() makes new cards from filter_.kind.
            filter_.kind = filter_.kind == kind ? std::nullopt : std::optional<QString>(kind);
            redraw();
        });
        cards_->addWidget(card);
    }
    const int littleToGain = littleToGainCount(candidates_, filter_.kind);
    auto* extra = new QWidget;
    auto* extraRow = new QHBoxLayout(extra);
    extraRow->setContentsMargins(0, 0, 0, 0);
    // With no kind chosen the comparison holds as well, so the checkbox is missing only in the
    // photo view.
    if (filter_.kind != u"photo") {
        auto* everything = new QCheckBox(showEverythingLabel(filter_.showEverything, littleToGain), extra);
        everything->setObjectName(QStringLiteral("conversion-show-everything"));
        // Set before connecting, so that restoring the state does not call redraw() from within
        // itself.
        everything->setChecked(filter_.showEverything);
        connect(everything, &QCheckBox::toggled, this, [this](bool on) {
            filter_.showEverything = on;
            redraw();
        });
        extraRow->addWidget(everything);
    }
    if (filter_.kind) {
        auto* every = secondaryButton(QStringLiteral("Show every kind"), extra);
        connect(every, &QPushButton::clicked, this, [this] {
            filter_.kind.reset();
            redraw();
        });
        extraRow->addWidget(every);
    }
    extraRow->addStretch();
    rows_->addWidget(extra);

    visible_ = visibleConversionCandidates(candidates_, filter_);
    const std::vector<std::size_t>& visible = visible_;
    // The old bar has just been removed. A null selectAll_ tells showPhotoSelection() that there
    // is no bar, and photoBar() sets it again if one is built.
    selectAll_ = nullptr;
    // The empty selection is enough here, as only the number of visible photos is asked for.
    if (convertPhotosHook().filled() && photoSelectionCount(candidates_, visible, {}).visible > 0) {
        rows_->addWidget(photoBar());
    }
    if (visible.empty()) rows_->addWidget(emptyRow(littleToGain));
    // Only the first step of rows is built now, plus another if the view is already near its end;
    // scrolling brings the rest.
    built_ = 0;
    buildMoreRows();
    buildRowsNearTheEnd();
}

// Adds the next kRowsPerStep rows, or fewer when the list ends sooner. built_ counts the rows made
// so far and is also the position in visible_ where the next call goes on.
void LibraryConversionOverview::buildMoreRows() {
    const std::size_t end = std::min(visible_.size(), built_ + kRowsPerStep);
    for (; built_ < end; ++built_) rows_->addWidget(row(candidates_[visible_[built_]]));
}

// Adds one step when less than or exactly one page is left below the view. With a maximum of 2000
// and a page of 600 that begins at 1400; a list that fits has a maximum of 0 and passes at once.
// Each step makes the range grow, which brings the next check, until the rows run out or the end
// is far enough away.
void LibraryConversionOverview::buildRowsNearTheEnd() {
    if (!followed_ || built_ >= visible_.size()) return;
    if (followed_->value() >= followed_->maximum() - followed_->pageStep()) buildMoreRows();
}

// The scroll area is looked for when the widget is shown, because it may not have been placed in
// one at construction. The nearest one above is followed from then on, and without a match the
// next show tries again.
void LibraryConversionOverview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (followed_) return;
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(above)) {
            followed_ = area->verticalScrollBar();
            // A range that grew with new rows is checked again, so a short
            // list fills the view and a long one stops a page ahead.
            connect(followed_, &QScrollBar::valueChanged, this, &LibraryConversionOverview::buildRowsNearTheEnd);
            connect(followed_, &QScrollBar::rangeChanged, this, &LibraryConversionOverview::buildRowsNearTheEnd);
            // The signals tell about later changes only, so the present position is checked once
            // by hand.
            buildRowsNearTheEnd();
            return;
        }
    }
}

// The one row shown when nothing is visible, with a busy mark while it waits
// on the analysis and a done mark when the answer is that nothing would shrink.
QWidget* LibraryConversionOverview::emptyRow(int littleToGain) {
    // The same totals feed the choice of mark and the text, so the two describe the same state.
    const std::array<ConversionKindTotals, 4> totals = conversionKindTotals(candidates_);
    auto* empty = new QWidget;
    auto* line = new QHBoxLayout(empty);
    line->setContentsMargins(0, 0, 0, 0);
    if (conversionEmptyStillChecking(filter_, totals, running_)) {
        empty->setObjectName(QStringLiteral("conversion-empty-checking"));
        line->addWidget(new ProgressRing(14, 2, empty));
    } else {
        empty->setObjectName(QStringLiteral("conversion-empty-done"));
        auto* done = new QLabel(empty);
        done->setPixmap(glyphPixmap(Glyph::Success, paletteOf(this).successColor(), 16, devicePixelRatioF()));
        line->addWidget(done);
    }
    line->addWidget(toneLabel(conversionEmptyText(filter_, totals, littleToGain, running_), 12, TextTone::Muted), 1);
    return empty;
}

// Builds the bar with the select-all box, the convert button and the hint. All three have to exist
// before showPhotoSelection() fills in their texts and states.
QWidget* LibraryConversionOverview::photoBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("conversion-photo-bar"));
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    selectAll_ = new QCheckBox(bar);
    selectAll_->setObjectName(QStringLiteral("conversion-photo-select-all"));
    selectAll_->setTristate(true);
    // The box's own cycle through the three states is ignored: a click ticks
    // every shown photo unless all of them are ticked already. A photo that
    // cannot be converted is never ticked, so it does not keep the box from
    // clearing.
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        const bool someLeft = std::any_of(visible_.begin(), visible_.end(), [this](std::size_t index) {
            const TranscodeEstimate& candidate = candidates_[index];
            return candidate.kind == u"photo" && !selectedPhotos_.contains(candidate.filePath) &&
                   !photoUnconvertibleHook()(candidate);
        });
        tickVisiblePhotos(someLeft);
    });
    line->addWidget(selectAll_);
    convertSelected_ = new PrimaryButton(QString(), bar);
    convertSelected_->setObjectName(QStringLiteral("conversion-photos-convert"));
    connect(convertSelected_, &QPushButton::clicked, this, [this] {
        std::vector<TranscodeEstimate> photos;
        // Going through visible_ leaves out photos that were ticked earlier but are now hidden by
        // the filter. They stay in selectedPhotos_ and count again once they are shown.
        for (const std::size_t index : visible_) {
            const TranscodeEstimate& candidate = candidates_[index];
            if (candidate.kind == u"photo" && selectedPhotos_.contains(candidate.filePath)) photos.push_back(candidate);
        }
        if (!photos.empty()) convertPhotosHook()(this, photos);
    });
    line->addWidget(convertSelected_);
    photoHint_ = toneLabel(kPhotoSelectionHint, 11, TextTone::Muted, 400, bar);
    line->addWidget(photoHint_, 1);
    showPhotoSelection();
    return bar;
}

// Brings the bar in line with the selection; selectAll_ stands for the whole bar, so without it
// there is nothing to do.
void LibraryConversionOverview::showPhotoSelection() {
    if (!selectAll_) return;
    const PhotoSelectionCount count = photoSelectionCount(candidates_, visible_, selectedPhotos_);
    // Zero is tested first, so no ticks always means an empty box. With five photos visible, two
    // ticked give the partial state and five the full one.
    selectAll_->setCheckState(count.selected == 0               ? Qt::Unchecked
                              : count.selected == count.visible ? Qt::Checked
                                                                : Qt::PartiallyChecked);
    selectAll_->setText(photoSelectionLabel(count));
    convertSelected_->setText(convertPhotosButtonText(count.selected));
    convertSelected_->setEnabled(count.selected > 0);
    photoHint_->setVisible(count.selected == 0);
}

// Ticks or clears every shown photo that can be converted, in place: the
// rows stay, so the keyboard stays where it was.
void LibraryConversionOverview::tickVisiblePhotos(bool on) {
    for (const std::size_t index : visible_) {
        const TranscodeEstimate& candidate = candidates_[index];
        if (candidate.kind != u"photo") continue;
        if (!on) {
            selectedPhotos_.remove(candidate.filePath);
        } else if (!photoUnconvertibleHook()(candidate)) {
            selectedPhotos_.insert(candidate.filePath);
        }
    }
    for (QCheckBox* tick : findChildren<QCheckBox*>(QStringLiteral("conversion-candidate-photo-check"))) {
        // Without the blocker each changed box would run its toggled handler and recount and log
        // the selection; this way it happens once, after the loop.
        const QSignalBlocker quiet(tick);
        tick->setChecked(selectedPhotos_.contains(tick->property("filePath").toString()));
    }
    showPhotoSelection();
    logPhotoSelection();
}

void LibraryConversionOverview::logPhotoSelection() const {
    qInfo().noquote() << QStringLiteral("LibraryConversionOverview: %1")
                             .arg(photoSelectionLabel(photoSelectionCount(candidates_, visible_, selectedPhotos_)));
}

// Builds one row: the tick for photos, the texts, the sizes, the saving badge and finally the
// action that fits the file's kind and state.
QWidget* LibraryConversionOverview::row(const TranscodeEstimate& e) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("conversion-candidate"));
    row->setProperty("filePath", e.filePath);
    auto* line = new QHBoxLayout(row);
    const bool photo = e.kind == u"photo";
    // The reason is asked for only when photos can be converted at all. It then disables the tick
    // and the button, and can take the place of the recommendation text.
    const std::optional<QString> blocker =
        photo && convertPhotosHook().filled() ? photoUnconvertibleHook()(e) : std::nullopt;
    if (photo && convertPhotosHook().filled()) {
        auto* tick = new QCheckBox(row);
        tick->setObjectName(QStringLiteral("conversion-candidate-photo-check"));
        tick->setProperty("filePath", e.filePath);
        tick->setAccessibleName(e.fileName);
        // Restored before the signal is connected, so building a row does not count as a change of
        // the selection.
        tick->setChecked(selectedPhotos_.contains(e.filePath));
        tick->setEnabled(!blocker);
        connect(tick, &QCheckBox::toggled, this, [this, path = e.filePath](bool on) {
            if (on) {
                selectedPhotos_.insert(path);
            } else {
                selectedPhotos_.remove(path);
            }
            showPhotoSelection();
            logPhotoSelection();
        });
        line->addWidget(tick);
    }
    auto* text = new QVBoxLayout;
    QLabel* name = toneLabel(e.fileName, 12, TextTone::Primary, 600, row, false);
    name->setToolTip(e.filePath);
    text->addWidget(name);
    text->addWidget(toneLabel(candidateDetailsLine(e), 10, TextTone::Muted, 400, row, false));
    if (const std::optional<QString> recommended = recommendedLine(e)) {
        text->addWidget(toneLabel(*recommended, 11, TextTone::Accent, 400, row, false));
    } else {
        // The blocker goes before the general recommendation, so a photo that cannot be converted
        // says why.
        text->addWidget(toneLabel(blocker.value_or(e.recommendation), 11,
                                  e.notWorthwhile ? TextTone::Muted : TextTone::Accent, 400, row));
    }
    if (!e.notWorthwhile && e.hardwareNote) {
        text->addWidget(toneLabel(QStringLiteral("⚠ ") + *e.hardwareNote, 10, TextTone::Accent, 400, row, false));
    }
    line->addLayout(text, 1);

    auto* sizes = new QVBoxLayout;
    auto* current =
        toneLabel(formatBytesOrDash(static_cast<double>(e.currentSizeBytes)), 11, TextTone::Primary, 600, row, false);
    current->setAlignment(Qt::AlignRight);
    sizes->addWidget(current);
    // Each line is optional and is left out when it has no value, so the column can be shorter for
    // some files. The basis of the estimate is held back when no conversion is suggested.
    const std::pair<std::optional<QString>, TextTone> extras[] = {
        {targetSizeLine(e), TextTone::Success},
        {usualRangeLine(e), TextTone::Secondary},
        {e.notWorthwhile ? std::nullopt : e.estimateBasis, TextTone::Muted}};
    for (const auto& [extra, tone] : extras) {
        if (!extra) continue;
        QLabel* label = toneLabel(*extra, 10, tone, 400, row, false);
        label->setAlignment(Qt::AlignRight);
        sizes->addWidget(label);
    }
    line->addLayout(sizes);
    // A measured saving in the accent colour, an estimated one in green.
    const TextTone badgeTone = e.notWorthwhile          ? TextTone::Muted
                               : e.measuredSavingsBytes ? TextTone::Accent
                                                        : TextTone::Success;
    QLabel* badge = toneLabel(savingBadgeText(e), 12, badgeTone, 700, row, false);
    badge->setObjectName(QStringLiteral("conversion-candidate-saving"));
    line->addWidget(badge);

    // Photos end here in either case and never reach the "Transcode" button below.
    if (photo) {
        if (!convertPhotosHook().filled()) return row;
        auto* convert = secondaryButton(QStringLiteral("Convert…"), row);
        convert->setObjectName(QStringLiteral("conversion-candidate-convert-photo"));
        if (blocker) {
            convert->setEnabled(false);
            convert->setToolTip(*blocker);
        }
        // The candidate is captured by value because showCandidates() can replace candidates_
        // before the click. The button converts this one photo, whatever is ticked.
        connect(convert, &QPushButton::clicked, this, [this, e] { convertPhotosHook()(this, {e}); });
        line->addWidget(convert);
        return row;
    }
    // The state function may be empty, which counts as no state. A file that has one shows it on a
    // disabled button instead of a second start, even if it is not worth converting.
    if (const std::optional<QString> state = stateOf_ ? stateOf_(e.filePath) : std::nullopt) {
        auto* busy = secondaryButton(*state, row);
        busy->setObjectName(QStringLiteral("conversion-candidate-state"));
        busy->setEnabled(false);
        busy->setToolTip(QStringLiteral("Already converting. Follow it under Queue or Processing."));
        line->addWidget(busy);
    } else if (!e.notWorthwhile) {
        auto* start = new PrimaryButton(QStringLiteral("Transcode"), row);
        start->setObjectName(QStringLiteral("conversion-candidate-convert"));
        start->setToolTip(e.recommendation);
        // Captured by value for the same reason as the photo above, so the click passes on the
        // estimate that this row shows.
        connect(start, &QPushButton::clicked, this, [this, e] { transcode_(e); });
        line->addWidget(start);
    }
    return row;
}

}  // namespace vlx
