/*
 * Turns a transcode profile and an optional size projection into a clickable card. The constructor
 * builds all the content once, with the two free functions supplying the estimate line and the GPU
 * or CPU label; selection and default state are fixed there, so showing another state takes a new
 * card. Clicks change nothing in the card itself, they only call back to the owner. Colours are
 * applied apart from the content, in restyle().
 */
#include "app/media/ui/transcode/profile_estimate_card.h"

#include "app/core/formatters.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

QString projectionLine(const std::optional<ShrinkProjection>& projection) {
    if (!projection) return QStringLiteral("Reading the file…");
    // Zero and negative savings end here too, so the lines below never put their minus sign before
    // a negative number.
    if (projection->savingPercent < 1) return projection->note.value_or(QStringLiteral("No saving"));
    const QString size = formatByteSize(projection->projectedBytes);
    // With a saving of 35 and a best saving of 50 the brackets read "(−35%, and up to −50%)";
    // without a best saving, "(−35%)".
    if (projection->bestSavingPercent) {
        return QStringLiteral("About %1 (−%2%, and up to −%3%), an estimate")
            .arg(size)
            .arg(projection->savingPercent)
            .arg(*projection->bestSavingPercent);
    }
    return QStringLiteral("About %1 (−%2%), an estimate").arg(size).arg(projection->savingPercent);
}

// Asking for GPU use is not enough: the report must also hold a verified encoder for this very
// codec. The codec is tested first because the last condition dereferences it.
bool encodesOnGraphicsCard(const TranscodeProfile& profile, const GpuCapabilityReport& report) {
    return profile.targetVideoCodec && profile.useGpuAcceleration &&
           verifiedHardwareEncoderFor(report, *profile.targetVideoCodec).has_value();
}

ProfileEstimateCard::ProfileEstimateCard(const TranscodeProfile& profile, bool selected, bool isDefault,
                                         const std::optional<ShrinkProjection>& projection,
                                         const GpuCapabilityReport& report, std::function<void()> onSelect,
                                         std::function<void()> onToggleDefault, QWidget* parent)
    : PaintedPanel(parent), selected_(selected), isDefault_(isDefault), onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("profile-card-%1").arg(profile.id));
    setRadius(6);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    const bool gpu = encodesOnGraphicsCard(profile, report);
    QStringList labels{profileCodecLabel(profile)};
    if (!profile.outputContainer.isEmpty()) labels << profile.outputContainer.toUpper();
    if (profile.targetVideoCodec) labels << (gpu ? QStringLiteral("GPU") : QStringLiteral("CPU"));
    auto* first = new QHBoxLayout;
    first->addWidget(toneLabel(profile.name, 12, TextTone::Primary, 600, this, false));
    // The separator closes one bracket and opens the next, so the labels X, MKV and GPU come out
    // as "[X] [MKV] [GPU]".
    first->addWidget(toneLabel(QStringLiteral("[%1]").arg(labels.join(QStringLiteral("] ["))), 10, TextTone::Muted, 400,
                               this, false));
    first->addStretch();
    column->addLayout(first);
    if (profile.description) column->addWidget(toneLabel(*profile.description, 11, TextTone::Secondary, 400, this));
    // Same 1 % limit as in projectionLine(), so the accent tone goes only to lines that state a
    // saving.
    const bool saves = projection && projection->savingPercent >= 1;
    QLabel* estimate = toneLabel(projectionLine(projection), 11, saves ? TextTone::Accent : TextTone::Muted, 600, this);
    estimate->setObjectName(QStringLiteral("profile-card-estimate"));
    column->addWidget(estimate);
    // A profile without a target codec gives an empty string here, which matches none of the
    // names, so it gets no note about the processor.
    const QString codec = profile.targetVideoCodec.value_or(QString()).toLower();
    if (!gpu && (codec == u"h264" || codec == u"avc" || codec == u"hevc" || codec == u"h265")) {
        column->addWidget(toneLabel(QStringLiteral("On the processor, H.264 and HEVC encode more slowly and compress "
                                                   "less well. For the best speed and compression, use a computer "
                                                   "with an NVIDIA, Intel or AMD graphics card."),
                                    10, TextTone::Muted, 400, this));
    }
    row->addLayout(column, 1);
    star_ = new QToolButton(this);
    star_->setText(isDefault_ ? QStringLiteral("★") : QStringLiteral("☆"));
    star_->setAutoRaise(true);
    star_->setToolTip(isDefault_ ? QStringLiteral("This is your default profile. Click to clear.")
                                 : QStringLiteral("Make this the default profile"));
    connect(star_, &QToolButton::clicked, this, [onToggleDefault = std::move(onToggleDefault)] { onToggleDefault(); });
    row->addWidget(star_, 0, Qt::AlignTop);
    // restyle() uses star_, so the hook is created after the star exists.
    new RestyleHook(this, [this] { restyle(); });
}

// Selects on the press, not on the release. The base class call still uses this object after the
// callback, so the owner must not delete the card directly inside onSelect; deleteLater() is fine.
// An empty onSelect_ leaves the card without a selection action.
void ProfileEstimateCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onSelect_) onSelect_();
    PaintedPanel::mousePressEvent(event);
}

// Reads the palette afresh on each run instead of keeping colours. A selected card differs by its
// fill, its border colour and a border of 2 instead of 1.
void ProfileEstimateCard::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(selected_ ? palette.backgroundColor() : palette.subtleSurfaceColor());
    setBorder(selected_ ? palette.accentColor() : palette.borderColor(), selected_ ? 2 : 1);
    setTextTone(star_, isDefault_ ? &AppPalette::accentColor : &AppPalette::textMutedColor);
}

}  // namespace vlx
