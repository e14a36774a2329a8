/*
 * Draws one transcode job as a card and turns clicks on it into calls that carry the job's number.
 * The constructor builds the whole widget tree once; showJob() then fills in texts and shows or
 * hides parts, while restyle() applies the colours, fonts and icons that depend on the palette.
 * shown_ keeps the last job given to showJob(), and the copy buttons and the chip's colour read
 * from it. Requests to change a job leave through actions_, and their outcome comes back as a
 * later showJob() call.
 */
#include "app/media/ui/transcode/transcode_queue_row.h"

#include "app/media/transcode/queue/transcode_queue_view.h"
#include "app/trash/trash_service.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Sets no icon, because icon colours come from the palette: a button made here also needs its own
// setIcon() line in restyle(). The tooltip doubles as the accessible name, since an icon alone
// gives a screen reader nothing to speak.
QToolButton* queueRowIconButton(const QString& tooltip, const QString& key, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setObjectName(key);
    button->setAutoRaise(true);
    return button;
}

// The secondary tone leaves the switch and shares the final return, which also catches a value
// outside the enum. With no default case, a compiler that warns about unhandled enumerators can
// point here when a tone is added.
QColor queueChipColour(TranscodeChipTone tone, const AppPalette& palette) {
    switch (tone) {
    case TranscodeChipTone::accent: return palette.accentColor();
    case TranscodeChipTone::success: return palette.successColor();
    case TranscodeChipTone::failure: return palette.dangerTextColor();
    case TranscodeChipTone::muted: return palette.textMutedColor();
    case TranscodeChipTone::secondary: break;
    }
    return palette.textSecondaryColor();
}

const QString kHdrLostText = QStringLiteral(
    "HDR not kept: converted to SDR, because this computer has no graphics card that can encode HEVC.");

}  // namespace

// The callbacks in actions_ are called without a check, so the caller has to fill all six: calling
// an empty std::function throws.
TranscodeQueueRow::TranscodeQueueRow(const TranscodeJob& job, TranscodeQueueRowActions actions, QWidget* parent)
    : PaintedPanel(parent), jobNumber_(job.jobNumber), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("transcode-queue-row-%1").arg(jobNumber_));
    setRadius(8);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    select_ = new QCheckBox(this);
    select_->setAccessibleName(QStringLiteral("Select job"));
    // Listens to clicked rather than toggled, because showJob() calls setChecked() on each update.
    // That call emits toggled but not clicked, so a refresh cannot come back as a selection
    // request.
    connect(select_, &QCheckBox::clicked, this, [this](bool on) { actions_.select(jobNumber_, on); });
    name_ = new ElidedLabel(QString(), 2, this);
    copy_ = queueRowIconButton(QStringLiteral("Copy file path"), QStringLiteral("transcode-queue-copy-path"), this);
    // The path is read from shown_ at the moment of the click, so the copy matches the job as last
    // shown and not as it was when the row was built.
    connect(copy_, &QToolButton::clicked, this,
            [this] { copyToClipboardWithNotice(this, shown_.inputPath, QStringLiteral("file path")); });
    profile_ = toneLabel(QString(), 12, TextTone::Muted, 400, this, false);
    detail_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this, false);
    load_ = toneLabel(QString(), 12, TextTone::Muted, 400, this, false);
    load_->setObjectName(QStringLiteral("transcode-queue-load"));
    chip_ = new QLabel(this);
    chip_->setObjectName(QStringLiteral("transcode-queue-status"));
    cancel_ = queueRowIconButton(QStringLiteral("Cancel this job"), QStringLiteral("transcode-queue-cancel"), this);
    connect(cancel_, &QToolButton::clicked, this, [this] { actions_.cancel(jobNumber_); });
    remove_ = queueRowIconButton(QStringLiteral("Remove from queue"), QStringLiteral("transcode-queue-remove"), this);
    connect(remove_, &QToolButton::clicked, this, [this] { actions_.remove(jobNumber_); });
    line->addWidget(select_);
    line->addWidget(name_, 1);
    line->addWidget(copy_);
    line->addWidget(profile_);
    line->addWidget(detail_);
    line->addWidget(load_);
    line->addWidget(chip_);
    line->addWidget(cancel_);
    line->addWidget(remove_);
    column->addLayout(line);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    column->addWidget(progress_);
    // The error text and its copy button share one container, so a single setVisible() in
    // showJob() hides both and a job without an error leaves no empty line in the card.
    errorLine_ = new QWidget(this);
    auto* errorRow = new QHBoxLayout(errorLine_);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    error_ = new ElidedLabel(QString(), 4, errorLine_);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copyError_ = queueRowIconButton(QStringLiteral("Copy error"), QStringLiteral("transcode-queue-copy-error"), errorLine_);
    connect(copyError_, &QToolButton::clicked, this,
            [this] { copyToClipboardWithNotice(this, shown_.errorMessage.value_or(QString()), QStringLiteral("error")); });
    errorRow->addWidget(error_, 1, Qt::AlignTop);
    errorRow->addWidget(copyError_, 0, Qt::AlignTop);
    column->addWidget(errorLine_);
    hdrLost_ = new QWidget(this);
    hdrLost_->setObjectName(QStringLiteral("transcode-hdr-lost-%1").arg(jobNumber_));
    auto* hdrLine = new QHBoxLayout(hdrLost_);
    hdrLine->setContentsMargins(0, 0, 0, 0);
    hdrIcon_ = new QLabel(hdrLost_);
    hdrText_ = new QLabel(kHdrLostText, hdrLost_);
    hdrText_->setWordWrap(true);
    hdrLine->addWidget(hdrIcon_);
    hdrLine->addWidget(hdrText_, 1);
    column->addWidget(hdrLost_);
    // Has to run before the first showJob() and restyle(), which both use the strip's widgets
    // without a null check.
    column->addWidget(makePartialStrip());
    new RestyleHook(this, [this] { restyle(); });
    showJob(job, false, std::nullopt);
    // showJob() restyles just when the status differs from that of the default-made shown_. A
    // first job with that same status would otherwise stay without colours and icons, so the
    // constructor styles once more in any case.
    restyle();
}

QWidget* TranscodeQueueRow::makePartialStrip() {
    partial_ = new PaintedPanel(this);
    partial_->setObjectName(QStringLiteral("transcode-queue-partial"));
    partial_->setRadius(6);
    auto* line = new QHBoxLayout(partial_);
    line->setContentsMargins(10, 6, 10, 6);
    partialText_ = toneLabel(QString(), 12, TextTone::Primary, 400, partial_);
    // Caps the text at two lines of the row's own font plus 4 pixels: a line spacing of 16 gives
    // 16 * 2 + 4 = 36. The cap is worked out once, when the strip is built.
    partialText_->setMaximumHeight(fontMetrics().lineSpacing() * 2 + 4);
    deletePartial_ = new DangerButton(QString(), [this] { actions_.deletePartial(jobNumber_); }, partial_);
    deletePartial_->setObjectName(QStringLiteral("transcode-queue-delete-partial"));
    keepPartial_ = secondaryButton(QString(), partial_);
    keepPartial_->setObjectName(QStringLiteral("transcode-queue-keep-partial"));
    connect(keepPartial_, &QPushButton::clicked, this, [this] { actions_.keepPartial(jobNumber_); });
    revealPartial_ =
        queueRowIconButton(QStringLiteral("Open containing folder"), QStringLiteral("transcode-queue-reveal"), partial_);
    revealPartial_->setText(QStringLiteral("Open"));
    connect(revealPartial_, &QToolButton::clicked, this, [this] { actions_.revealPartial(jobNumber_); });
    line->addWidget(partialText_, 1);
    line->addWidget(deletePartial_);
    line->addWidget(keepPartial_);
    line->addWidget(revealPartial_);
    return partial_;
}

// Safe to repeat with the same job, as each part is set from the arguments alone. Optional parts
// are hidden when their value is absent, so nothing from an earlier state stays visible.
void TranscodeQueueRow::showJob(const TranscodeJob& job, bool selected,
                                const std::optional<EncoderLoadVerdict>& load) {
    const bool running = job.status == TranscodeStatus::running;
    select_->setVisible(!running);
    // A running job is shown unticked even if the caller passes it as selected, in step with the
    // hidden box.
    select_->setChecked(selected && !running);
    name_->setFullText(transcodeJobShownName(job));
    name_->setToolTip(job.inputPath);
    // A profile id of 0 or more marks a custom profile; a negative id marks a built-in one.
    const bool custom = job.profileId >= 0;
    profile_->setText(custom ? job.profileName + QStringLiteral(" (custom)") : job.profileName);
    profile_->setToolTip(custom ? QStringLiteral("A profile you made in Profiles") : QStringLiteral("Built-in profile"));
    const TranscodeJobStatusView status = transcodeJobStatusView(job);
    detail_->setText(status.detail.value_or(QString()));
    detail_->setVisible(status.detail.has_value());
    load_->setVisible(load.has_value());
    load_->setText(load ? load->shortText() : QString());
    load_->setToolTip(load ? load->explanation : QString());
    chip_->setText(status.label);
    cancel_->setVisible(running);
    remove_->setVisible(!running);
    progress_->setVisible(running);
    // The fraction is cut to whole percent, then clamped: 0.427 shows as 42, 0.999 as 99 and 1.2
    // as 100, so the bar fills up no earlier than at 1.0.
    progress_->setValue(qBound(0, static_cast<int>(job.progress * 100.0), 100));
    error_->setFullText(job.errorMessage.value_or(QString()));
    errorLine_->setVisible(job.errorMessage.has_value());
    hdrLost_->setVisible(job.hdrLost);
    partial_->setVisible(job.partialOutputPath.has_value());
    // The strip's texts need the path, so they are left as they were while there is none; the
    // strip is hidden then.
    if (job.partialOutputPath) {
        const PartialOutputStripView strip = partialOutputStripView(job, isInTrashFolder(*job.partialOutputPath));
        partialText_->setText(strip.text);
        deletePartial_->setText(strip.deleteLabel);
        keepPartial_->setText(strip.keepLabel);
        keepPartial_->setToolTip(strip.keepTooltip);
    }
    // The order matters here: the comparison needs the old shown_, while restyle() takes the
    // chip's tone from the new one. Updates that change just the progress skip the restyling.
    const bool toneChanged = job.status != shown_.status;
    shown_ = job;
    if (toneChanged) restyle();
}

// Reads shown_ for the chip, so it can run at any time after construction without being given a
// job.
void TranscodeQueueRow::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.surfaceColor());
    setBorder(palette.borderColor(), 1);
    name_->setFont(fontOfSize(13, QFont::DemiBold));
    // The alpha in the style sheet counts from 0 to 255, and 0.15 * 255 = 38.25, hence 38.
    const QColor chip = queueChipColour(transcodeJobStatusView(shown_).tone, palette);
    // The chip's tint: its colour at 15 % opacity.
    chip_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 38); border-radius: 4px; "
                                        "padding: 2px 8px; font-weight: 600; }")
                             .arg(cssColor(chip))
                             .arg(chip.red())
                             .arg(chip.green())
                             .arg(chip.blue()));
    copy_->setIcon(glyphIcon(Glyph::Copy, palette.textSecondaryColor(), 16));
    error_->setFont(fontOfSize(12));
    setTextColour(error_, palette.dangerTextColor());
    copyError_->setIcon(glyphIcon(Glyph::Copy, palette.textMutedColor(), 16));
    cancel_->setIcon(glyphIcon(Glyph::Close, palette.dangerTextColor(), 16));
    remove_->setIcon(glyphIcon(Glyph::Close, palette.textSecondaryColor(), 16));
    revealPartial_->setIcon(glyphIcon(Glyph::ArrowRight, palette.textSecondaryColor(), 16));
    // A label takes a ready-made pixmap, so it has to be drawn for the pixel ratio of the row's
    // screen.
    hdrIcon_->setPixmap(glyphPixmap(Glyph::Warning, palette.cautionIconColor(), 16, devicePixelRatioF()));
    setTextColour(hdrText_, palette.amberAccentColor());
    partial_->setFill(palette.warningBackgroundColor());
    partial_->setBorder(palette.cautionTintColor(), 1);
}

}  // namespace vlx
