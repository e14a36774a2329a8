/*
 * Shows how complete the stored file data is, and starts, stops and follows the pass that updates
 * it. Clicks act on the pass alone; what the panel shows comes from render(), which runs when the
 * counts or the pass change, builds view_ from both and copies it into the widgets. Colours are
 * set separately in restyle(), which reads the latest view_, so a palette change needs no new
 * view. The counts are first loaded when the panel is first shown.
 */
#include "app/catalog/ui/file_data_panel.h"

#include "app/catalog/media/file_data_counts.h"
#include "app/catalog/scan/file_enrichment.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// There is no default case, so a compiler's switch warning can point out a tone that is added
// later and not handled here. The secondary tone leaves the switch and takes the final return.
QColor colourOf(FileDataTone tone, const AppPalette& palette) {
    switch (tone) {
        case FileDataTone::primary:
            return palette.textPrimaryColor();
        case FileDataTone::error:
            return palette.errorTextColor();
        case FileDataTone::green:
            return palette.successColor();
        case FileDataTone::amber:
            return palette.warningTextColor();
        case FileDataTone::secondary:
            break;
    }
    return palette.textSecondaryColor();
}

QLabel* lineLabel(const char* name) {
    QLabel* label = plainLabel(QString());
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

}  // namespace

// counts_ is built from services_ and not from the parameter, which has been moved from by then.
// This needs services_ to be initialised first, and the order of the members in the class decides
// that, not the order of this list.
FileDataPanel::FileDataPanel(FileDataPanelServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      counts_(new FileDataCountsState(services_.database, services_.enrichment, this)),
      countsLine_(lineLabel("FileDataCounts")),
      unreadable_(lineLabel("FileDataUnreadable")),
      idle_(new QWidget),
      updateMissing_(new PrimaryButton(QString())),
      updateAll_(secondaryButton(QString())),
      lastRun_(lineLabel("FileDataLastRun")),
      progress_(new QWidget),
      bar_(new QProgressBar),
      stop_(secondaryButton(QStringLiteral("Stop"))),
      progressLine_(new ElidedLabel(QString(), 2)) {
    setObjectName(QStringLiteral("FileDataPanel"));
    updateMissing_->setObjectName(QStringLiteral("FileDataUpdateMissing"));
    updateAll_->setObjectName(QStringLiteral("FileDataUpdateAll"));
    bar_->setObjectName(QStringLiteral("FileDataProgress"));
    bar_->setTextVisible(false);
    stop_->setObjectName(QStringLiteral("FileDataStop"));
    progressLine_->setObjectName(QStringLiteral("FileDataProgressLine"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(toneIconLabel(appIcon(QStringLiteral("media")), 18, TextTone::Accent));
    header->addWidget(toneLabel(QStringLiteral("File data"), 14, TextTone::Primary, 600), 1);
    column->addLayout(header);
    column->addWidget(toneLabel(QStringLiteral("Codec, bitrate, frame rate, HDR and the track list are read from each "
                                               "file when it is indexed and checked daily in the background. Update "
                                               "them here when you want the gaps filled now, or after replacing files "
                                               "in place."),
                                13, TextTone::Secondary));
    column->addWidget(countsLine_);
    column->addWidget(unreadable_);

    // The buttons with the last-run line and the progress row sit in containers of their own, so
    // render() can swap one group for the other with two visibility calls.
    auto* idleColumn = new QVBoxLayout(idle_);
    idleColumn->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(updateMissing_);
    buttons->addWidget(updateAll_);
    buttons->addStretch(1);
    idleColumn->addLayout(buttons);
    idleColumn->addWidget(lastRun_);
    column->addWidget(idle_);

    auto* progressColumn = new QVBoxLayout(progress_);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    auto* barRow = new QHBoxLayout;
    barRow->addWidget(bar_, 1);
    barRow->addWidget(stop_);
    progressColumn->addLayout(barRow);
    progressColumn->addWidget(progressLine_);
    column->addWidget(progress_);

    connect(updateMissing_, &QPushButton::clicked, this, [this] { startPass(true); });
    connect(updateAll_, &QPushButton::clicked, this, [this] { startPass(false); });
    // The click changes nothing on the panel itself; the buttons come back when a render finds
    // that the pass is no longer running.
    connect(stop_, &QPushButton::clicked, this, [this] { services_.enrichment.stop(); });
    connect(counts_, &FileDataCountsState::changed, this, &FileDataPanel::render);
    // The pass announces its state from its own threads.
    connect(&services_.enrichment, &FileEnrichment::stateChanged, this, &FileDataPanel::render, Qt::QueuedConnection);
    new RestyleHook(this, [this] { restyle(); });
    // Fills the widgets before the panel is first shown; the counts have not been requested at
    // this point.
    render();
}

void FileDataPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the panel reappears, and the flag limits this load to the
    // first. A panel that is never shown asks for no counts.
    if (!countsRequested_) {
        countsRequested_ = true;
        counts_->load();
    }
}

// The flag tells the two buttons apart: true comes from updateMissing_, false from updateAll_. The
// panel is not touched here; it turns to the progress row when the pass announces its new state.
void FileDataPanel::startPass(bool onlyMissing) {
    enrichFileDataOn(services_.runInBackground, services_.enrichment, onlyMissing);
}

// Reads the state of the pass afresh instead of taking it from the signal, so a queued signal that
// arrives late still leads to the current state being shown.
void FileDataPanel::render() {
    view_ = fileDataPanelView(counts_->phase(), counts_->counts(), services_.enrichment.state());
    countsLine_->setText(view_.counts.text);
    unreadable_->setVisible(view_.unreadable.has_value());
    // Cleared when there is nothing to report, so the hidden label keeps no outdated text.
    unreadable_->setText(view_.unreadable ? view_.unreadable->text : QString());
    idle_->setVisible(!view_.running);
    progress_->setVisible(view_.running);
    updateMissing_->setText(view_.updateMissingLabel);
    updateMissing_->setEnabled(view_.updateMissingEnabled);
    updateAll_->setText(view_.updateAllLabel);
    updateAll_->setEnabled(view_.updateAllEnabled);
    lastRun_->setVisible(view_.lastRun.has_value());
    lastRun_->setText(view_.lastRun ? view_.lastRun->text : QString());
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, which stands for
    // a progress not known yet. At 40 percent the range is 0 to 100 and the value 40; without a
    // percentage both calls get 0.
    bar_->setRange(0, view_.progressPercent ? 100 : 0);
    bar_->setValue(view_.progressPercent.value_or(0));
    progressLine_->setFullText(view_.progressLine);
    // The tones are part of the view, so a new view can need other colours even though the palette
    // is the same.
    restyle();
}

void FileDataPanel::restyle() {
    const AppPalette palette = paletteOf(this);
    setTextColour(countsLine_, colourOf(view_.counts.tone, palette));
    // An absent line is hidden and has no tone to read; it gets its colour from the render that
    // brings it back.
    if (view_.unreadable) setTextColour(unreadable_, colourOf(view_.unreadable->tone, palette));
    if (view_.lastRun) setTextColour(lastRun_, colourOf(view_.lastRun->tone, palette));
    setTextColour(progressLine_, palette.textSecondaryColor());
}

}  // namespace vlx
