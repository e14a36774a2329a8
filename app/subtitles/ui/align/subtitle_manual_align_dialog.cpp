/*
 * Builds the manual alignment window and keeps its widgets in step with the one offset the
 * controller holds. The slider, the nudge buttons and Reset write that offset; the controller's
 * change signal then refreshes the widgets through rebuild and starts a short timer, whose timeout
 * shows the offset on the player. Releasing the slider skips the timer and shows the final offset
 * at once. The player is optional, so the seek, drag and preview handlers return early when there
 * is none or it is not bound. Two flags cut across all this: busy_ disables the controls, and
 * closed_ stops refreshes and previews.
 */
#include "app/subtitles/ui/align/subtitle_manual_align_dialog.h"

#include "app/subtitles/ui/align/asr_confidence_panel.h"
#include "app/subtitles/ui/align/speech_cue_timeline.h"
#include "app/subtitles/ui/alignment_nudge_button.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

constexpr int kSliderDivisions = 1200;  // 0.05 s a step over -30..+30

// Clamps to the limit, then rounds to the nearest step: 1.25 s becomes 25 with a step of 0.05 s. A
// plain cast would truncate, and 0.15 / 0.05 comes out just under 3 in floating point, so the
// handle would land on 2.
int sliderValueOf(double offset) {
    return static_cast<int>(std::lround(std::clamp(offset, -kManualAlignOffsetLimit, kManualAlignOffsetLimit) /
                                        kManualAlignOffsetStep));
}

// Takes 85 % of the parent's window, at least 600 x 420 and normally 32 px short of the window. A
// 1000 px wide window gives 850; a 500 px one gives 600, wider than the window itself. The inner
// std::max keeps the upper bound from dropping below the lower one, which std::clamp does not
// allow.
QSize dialogSizeFor(const QWidget* parent) {
    const QSize window = parent && parent->window() ? parent->window()->size() : QSize(1280, 900);
    return {std::clamp(static_cast<int>(window.width() * 0.85), 600, std::max(600, window.width() - 32)),
            std::clamp(static_cast<int>(window.height() * 0.85), 420, std::max(420, window.height() - 32))};
}

// The button has no text, so the tip is also its accessible name; without it a screen reader would
// have nothing to announce.
QToolButton* iconButton(const QIcon& icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

// A bar and a triangle pointing at it: the previous or next cue.
QIcon cueSkipIcon(bool next, const QWidget* parent) {
    const QColor colour = paletteOf(parent).textSecondaryColor();
    const QPixmap pixmap = gridGlyphPixmap(16, parent->devicePixelRatioF(), [next, colour](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // The two drawings mirror each other about x = 12: the bar covers 17 to 19 or 5 to 7, and
        // the triangle's tip stops one unit short of it. A change to one shape needs the mirrored
        // change in the other.
        const double bar = next ? 17 : 5;
        painter.drawRect(QRectF(bar, 5, 2, 14));
        painter.drawPolygon(next ? QPolygonF({QPointF(6, 5), QPointF(16, 12), QPointF(6, 19)})
                                 : QPolygonF({QPointF(18, 5), QPointF(8, 12), QPointF(18, 19)}));
    });
    return QIcon(pixmap);
}

// Keeps the dialog's offset in step with the nudge buttons.
class ControllerOffset final : public AlignmentOffsetControl {
public:
    explicit ControllerOffset(SubtitleManualAlignController& controller) : controller_(controller) {}
    double offset() const override { return controller_.offsetSeconds(); }
    void propose(double offset) override { controller_.setOffset(offset); }

private:
    // A plain reference, so the controller must outlive this adapter. The dialog declares
    // controller_ before offsetControl_, and members are destroyed in reverse order, which keeps
    // that true.
    SubtitleManualAlignController& controller_;
};

}  // namespace

// The order of steps matters here. The controller must exist before buildLayout, whose widgets
// take references to it, and the player is created inside buildLayout, so its signal can only be
// connected afterwards.
SubtitleManualAlignDialog::SubtitleManualAlignDialog(ManualAlignDialogSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), calls_(this, setup_.runner) {
    setObjectName(u"manual-align-dialog"_s);
    setModal(true);
    // The values are copied, not moved, out of setup_: buildLayout still reads both paths from it,
    // and the FFmpeg lookup below reads its own function from there.
    ManualAlignSetup model{setup_.subtitlePath, setup_.videoPath, setup_.applyOffset, setup_.segments,
                           setup_.startingOffset, setup_.runner};
    controller_ = std::make_unique<SubtitleManualAlignController>(std::move(model));
    // The starting offset counts as already shown, because buildLayout hands the same value to the
    // playback factory. A change signal that leaves the offset alone therefore starts no preview.
    lastPushedOffset_ = controller_->offsetSeconds();
    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(kPreviewDelay);
    connect(previewTimer_, &QTimer::timeout, this, &SubtitleManualAlignDialog::pushPreview);
    buildLayout();
    // The widgets are refreshed on every change, while schedulePreview compares offsets itself and
    // ignores a change that did not move the offset.
    connect(controller_.get(), &SubtitleManualAlignController::changed, this, [this] {
        rebuild();
        schedulePreview();
    });
    if (playback_) {
        connect(playback_.get(), &AlignPlayback::changed, this, [this] {
            // A duration of 0 is ignored, so a length that was known once is kept if the player
            // later reports none.
            if (playback_->durationSeconds() > 0) videoDurationSeconds_ = playback_->durationSeconds();
            rebuild();
        });
    }
    // The timeline's data loads while the user already works.
    using Found = std::optional<QString>;
    // The lookup blocks, so it goes through calls_ and works on its own copy of the function
    // instead of touching the dialog. An unset function counts as "not found", and the timeline
    // data is requested in both cases.
    calls_.run<Found>([find = setup_.findFfmpeg](std::stop_token) { return find ? find() : Found(); },
                      [this](const Found& ffmpeg) {
                          if (!ffmpeg) {
                              qInfo().noquote() << u"SubtitleManualAlignDialog: FFmpeg unavailable — timeline will "
                                                   "show cue ticks only."_s;
                          }
                          controller_->loadTimelineData(ffmpeg);
                      });
    // The cue, offset and status labels were created empty; this first pass fills them without
    // waiting for a signal.
    rebuild();
}

// Members are destroyed after this body, and child widgets later still, by the base class.
// Disconnecting first keeps a late change signal from running rebuild on a half-destroyed dialog.
SubtitleManualAlignDialog::~SubtitleManualAlignDialog() {
    if (playback_) playback_->disconnect(this);
    controller_->disconnect(this);
}

void SubtitleManualAlignDialog::buildLayout() {
    const QSize size = dialogSizeFor(parentWidget());
    const QSize window = parentWidget() && parentWidget()->window() ? parentWidget()->window()->size() : size;
    setMinimumSize(600, 420);
    setMaximumSize(std::max(600, window.width() - 32), std::max(420, window.height() - 32));
    resize(size);
    // QFileInfo treats a backslash as a separator only on Windows, so separators are unified
    // first: "C:\subs\a.srt" gives "a.srt" everywhere. The temporary QString is needed because
    // replace edits in place and setup_ must keep the original path.
    const QString fileName = QFileInfo(QString(setup_.subtitlePath).replace(u'\\', u'/')).fileName();
    const QString title = u"Manual subtitle alignment — "_s + fileName;
    setWindowTitle(title);

    auto* column = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(toneIconLabel(appIcon(u"subtitles"_s), 16, TextTone::Secondary, this));
    QLabel* heading = toneLabel(title, 14, TextTone::Primary, 700, this, false);
    // Elided for the starting width, less 120 px for the icons beside it. The window title keeps
    // the full name.
    heading->setText(heading->fontMetrics().elidedText(title, Qt::ElideRight, size.width() - 120));
    titleRow->addWidget(heading, 1);
    QToolButton* help = iconButton(appIcon(u"help"_s), u"How this works"_s, this);
    connect(help, &QToolButton::clicked, this, &SubtitleManualAlignDialog::showHelp);
    titleRow->addWidget(help);
    QToolButton* close =
        iconButton(glyphIcon(Glyph::Close, paletteOf(this).textSecondaryColor(), 16), u"Close"_s, this);
    connect(close, &QToolButton::clicked, this, &SubtitleManualAlignDialog::closeFlow);
    close_ = close;
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    // Without a factory playback_ stays null, which the handlers below test for, and the stretch
    // takes up the room the video would have had.
    if (setup_.playback) {
        playback_ = setup_.playback(setup_.videoPath, setup_.subtitlePath, controller_->offsetSeconds(), this);
        column->addWidget(playback_->view(), 1);
    } else {
        column->addStretch(1);
    }
    timeline_ = new SpeechCueTimeline(*controller_, this);
    connect(timeline_, &SpeechCueTimeline::driftBandTapped, this, &SubtitleManualAlignDialog::correctSegment);
    column->addWidget(timeline_);
    driftHint_ = toneLabel(u"Tap a highlighted drift band to shift only that part of the track."_s, 11,
                           TextTone::Muted, 400, this, false);
    column->addWidget(driftHint_);
    auto* cueRow = new QHBoxLayout;
    cueRow->addWidget(toneLabel(u"Current cue:"_s, 11, TextTone::Secondary, 600, this, false));
    cueText_ = toneLabel(QString(), 11, TextTone::Primary, 400, this, false);
    cueText_->setObjectName(u"manual-align-current-cue"_s);
    cueText_->setMinimumWidth(80);
    cueRow->addWidget(cueText_, 1);
    column->addLayout(cueRow);
    // Created only for a subtitle that carries confidence values; otherwise confidence_ stays null
    // and rebuild skips it.
    if (controller_->hasConfidence()) {
        confidence_ = new AsrConfidencePanel(*controller_, this);
        column->addWidget(confidence_);
        qInfo().noquote() << u"SubtitleManualAlignDialog: shows the confidence of %1 recognised segments"_s.arg(
            controller_->segments().size());
    }
    column->addWidget(buildSeekAndOffsetPanel());
    analysisPanel_ = new AudioAnalysisPanel(this);
    connect(analysisPanel_, &AudioAnalysisPanel::analyzeRequested, this, &SubtitleManualAlignDialog::runAnalysis);
    // The panel only reports the click. The flag lives in analysis_, and the panel learns its new
    // value when rebuild passes that state back to it.
    connect(analysisPanel_, &AudioAnalysisPanel::detailToggled, this, [this] {
        analysis_.detailHidden = !analysis_.detailHidden;
        rebuild();
    });
    connect(analysisPanel_, &AudioAnalysisPanel::saveReportRequested, this, [this] { saveReport(); });
    connect(analysisPanel_, &AudioAnalysisPanel::copyLogRequested, this, [this] { copyLog(); });
    column->addWidget(analysisPanel_);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    cancel_ = secondaryButton(u"Cancel"_s, this);
    connect(cancel_, &QPushButton::clicked, this, &SubtitleManualAlignDialog::closeFlow);
    apply_ = secondaryButton(u"Apply"_s, this);
    apply_->setObjectName(u"manual-align-apply"_s);
    connect(apply_, &QPushButton::clicked, this, [this] { apply(false); });
    // While an apply runs the button shows a ring in place of its label.
    auto* ringRow = new QHBoxLayout(apply_);
    ringRow->setContentsMargins(0, 0, 0, 0);
    applyRing_ = new ProgressRing(14, 2, apply_);
    applyRing_->hide();
    ringRow->addWidget(applyRing_, 0, Qt::AlignCenter);
    saveAndClose_ = new PrimaryButton(u"Save and close"_s, this);
    saveAndClose_->setObjectName(u"manual-align-save-and-close"_s);
    connect(saveAndClose_, &QPushButton::clicked, this, [this] { apply(true); });
    for (QPushButton* button : {cancel_, apply_, saveAndClose_}) actions->addWidget(button);
    column->addLayout(actions);
}

QWidget* SubtitleManualAlignDialog::buildSeekAndOffsetPanel() {
    auto* panel = new QWidget(this);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* seek = new QHBoxLayout;
    seek->addWidget(toneLabel(u"Seek:"_s, 11, TextTone::Secondary, 600, panel, false));
    QToolButton* previous = iconButton(cueSkipIcon(false, panel), u"Previous subtitle cue"_s, panel);
    connect(previous, &QToolButton::clicked, this, [this] { seekToCue(false); });
    QPushButton* back = secondaryButton(u"-5 s"_s, panel);
    back->setToolTip(u"Back 5 seconds"_s);
    connect(back, &QPushButton::clicked, this, [this] { seekBy(-5); });
    QPushButton* forward = secondaryButton(u"+5 s"_s, panel);
    forward->setToolTip(u"Forward 5 seconds"_s);
    connect(forward, &QPushButton::clicked, this, [this] { seekBy(5); });
    QToolButton* next = iconButton(cueSkipIcon(true, panel), u"Next subtitle cue"_s, panel);
    connect(next, &QToolButton::clicked, this, [this] { seekToCue(true); });
    // Stored as plain widgets because tool buttons and push buttons are mixed; rebuild only needs
    // to enable and disable them together. The order here is also the order on screen.
    seekButtons_ = {previous, back, forward, next};
    for (QWidget* button : seekButtons_) seek->addWidget(button);
    seek->addStretch();
    seek->addWidget(toneLabel(u"Dragging pauses; resumes on release"_s, 10, TextTone::Muted, 400, panel, false));
    rows->addLayout(seek);

    auto* offset = new QHBoxLayout;
    offset->addWidget(toneLabel(u"Offset:"_s, 11, TextTone::Secondary, 600, panel, false));
    slider_ = new QSlider(Qt::Horizontal, panel);
    slider_->setObjectName(u"manual-align-offset"_s);
    slider_->setAccessibleName(u"Subtitle offset"_s);
    // Zero sits in the middle, so the values run from -600 to 600 and one value is one offset
    // step. The page step of 20 therefore moves the offset by 1 s.
    slider_->setRange(-kSliderDivisions / 2, kSliderDivisions / 2);
    slider_->setPageStep(20);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        controller_->setOffset(snappedAlignmentOffset(value * kManualAlignOffsetStep));
    });
    connect(slider_, &QSlider::sliderPressed, this, &SubtitleManualAlignDialog::sliderGrabbed);
    connect(slider_, &QSlider::sliderReleased, this, &SubtitleManualAlignDialog::sliderReleased);
    offset->addWidget(slider_, 1);
    readOut_ = toneLabel(QString(), 12, TextTone::Primary, 600, panel, false);
    readOut_->setObjectName(u"manual-align-offset-text"_s);
    readOut_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    readOut_->setFixedWidth(80);
    readOut_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    offset->addWidget(readOut_);
    rows->addLayout(offset);

    auto* nudges = new QHBoxLayout;
    offsetControl_ = std::make_unique<ControllerOffset>(*controller_);
    addAlignmentNudgeRow(nudges, *offsetControl_, [this] { controller_->setOffset(0); }, panel);
    // Finds the Reset button by its visible text, so that text must stay equal to the label
    // addAlignmentNudgeRow gives it. If they differ, reset_ stays null and rebuild no longer
    // disables the button while busy.
    for (int i = 0; i < nudges->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(nudges->itemAt(i)->widget());
            button && button->text() == u"Reset"_s) {
            reset_ = button;
        }
    }
    nudges->addStretch();
    status_ = toneLabel(QString(), 11, TextTone::Muted, 400, panel, false);
    status_->setObjectName(u"manual-align-status"_s);
    nudges->addWidget(status_);
    rows->addLayout(nudges);
    return panel;
}

// Writes the current state into the widgets from scratch, so a handler can call it without saying
// what changed. It only reads the controller, which keeps a refresh from causing another change.
void SubtitleManualAlignDialog::rebuild() {
    if (closed_) return;
    const SubtitleManualAlignController& model = *controller_;
    const double offset = model.offsetSeconds();
    const bool ready = model.isAboveApplyThreshold();
    {
        // Without the blocker, setValue would emit valueChanged and write the slider's rounded
        // value back into the controller. An offset of 0.12 s, for example, sits between steps: it
        // shows as 2 and would come back as 0.10 s.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(sliderValueOf(offset));
    }
    slider_->setToolTip(alignmentOffsetText(offset));
    slider_->setEnabled(!busy_);
    readOut_->setText(alignmentOffsetText(offset));
    const TextTone readiness = ready ? TextTone::Success : TextTone::Muted;
    setTextTone(readOut_, readiness);
    // The controller decides when the offset is large enough; the ±0.5 s here is only text and has
    // to be changed along with that threshold.
    status_->setText(ready ? u"Ready to apply"_s : u"Move past ±0.5 s to enable Apply"_s);
    setTextTone(status_, readiness);
    if (reset_) reset_->setEnabled(!busy_);
    for (QWidget* button : seekButtons_) button->setEnabled(!busy_);
    close_->setEnabled(!busy_);
    cancel_->setEnabled(!busy_);
    apply_->setEnabled(!busy_ && ready);
    apply_->setText(busy_ ? QString() : u"Apply"_s);
    // The visible label is empty while an apply runs, so the name is set separately to stay
    // readable for assistive tools.
    apply_->setAccessibleName(u"Apply"_s);
    applyRing_->setVisible(busy_);
    saveAndClose_->setEnabled(!busy_ && ready);

    // With no player the position is 0, so the timeline and the cue line describe the start of the
    // video.
    const double position = playback_ ? playback_->positionSeconds() : 0.0;
    timeline_->setPlayhead(position);
    timeline_->setDuration(videoDurationSeconds_);
    // No analysis result gives an empty list, which clears earlier bands from the timeline and
    // hides the hint, since any_of over nothing is false.
    const std::vector<DriftSegment> bands =
        analysis_.result ? analysis_.result->driftSegments : std::vector<DriftSegment>{};
    timeline_->setDriftSegments(bands);
    driftHint_->setVisible(std::any_of(bands.begin(), bands.end(),
                                       [](const DriftSegment& band) { return band.needsCorrection(); }));
    if (const std::optional<SubtitleCue> cue = model.cueAt(position)) {
        cueText_->setText(cue->text + u"  "_s + cueClockText(cue->start) + u" → "_s + cueClockText(cue->end));
        setLabelTone(cueText_, TextTone::Primary);
        cueText_->setStyleSheet(QString());
    } else {
        cueText_->setText(u"— no cue at this position —"_s);
        setLabelTone(cueText_, TextTone::Muted);
        // A style sheet's slant outlasts the label's restyle of its font.
        cueText_->setStyleSheet(u"font-style: italic;"_s);
    }
    if (confidence_) confidence_->showState();
    analysisPanel_->showState(analysis_, busy_);
}

// Remembers the offset when the timer starts, not when the player is shown it. Starting a running
// single-shot timer restarts it, so nudges at 0, 50 and 100 ms lead to one preview at about 220
// ms, with the last offset.
void SubtitleManualAlignDialog::schedulePreview() {
    if (closed_ || controller_->offsetSeconds() == lastPushedOffset_) return;
    lastPushedOffset_ = controller_->offsetSeconds();
    previewTimer_->start();
}

// Checks the state again because the dialog may have closed, or the player lost its binding, while
// the timer ran.
void SubtitleManualAlignDialog::pushPreview() {
    if (closed_ || !playback_ || !playback_->isBound()) return;
    showPreview("manual-align: offset preview failed: ");
}

// Uses the player without checking it, so callers must first make sure it exists and is bound. If
// 2 s and then 3 s both fail, both are logged but only the first raises a notice; after a success,
// the next failure raises one again.
void SubtitleManualAlignDialog::showPreview(const char* failureLine) {
    Result<void> shown = playback_->previewOffset(lastPushedOffset_);
    // A preview that worked, or the file itself asked for, ends the quiet
    // after a reported failure; only a shifted copy's failure is reported.
    const bool fileItself = std::abs(lastPushedOffset_) < kManualAlignNoPreviewOffset;
    if (shown || fileItself) previewFailureReported_ = false;
    if (shown) return;
    qWarning().noquote() << QString::fromUtf8(failureLine) + shown.error();
    if (closed_ || fileItself || previewFailureReported_) return;
    // Set before the notice appears, so a preview that fails while the notice is up is only
    // logged.
    previewFailureReported_ = true;
    TextNoticeOptions options;
    options.error = shown.error();
    options.next = u"Try a smaller adjustment, or reopen the subtitle track."_s;
    showTextNotice(this, u"Could not apply the subtitle offset"_s, options);
}

void SubtitleManualAlignDialog::sliderGrabbed() {
    if (!playback_ || !playback_->isBound()) return;
    // Remembered so that the release resumes only a video that was playing; one the user had
    // paused stays paused.
    wasPlayingBeforeDrag_ = playback_->isPlaying();
    if (wasPlayingBeforeDrag_) (void)playback_->pause();
}

void SubtitleManualAlignDialog::sliderReleased() {
    if (!playback_ || !playback_->isBound()) return;
    // Stops a preview still waiting from the drag, which would otherwise show the same offset a
    // second time. Recording the offset as pushed also keeps schedulePreview from starting another
    // for it.
    previewTimer_->stop();
    lastPushedOffset_ = controller_->offsetSeconds();
    showPreview("manual-align: final offset apply failed: ");
    if (wasPlayingBeforeDrag_) {
        // Cleared so that the remembered state serves one drag only. The binding is tested again
        // below because the preview and its notice ran in between.
        wasPlayingBeforeDrag_ = false;
        if (playback_->isBound()) (void)playback_->play();
    }
}

void SubtitleManualAlignDialog::seekBy(double seconds) {
    if (busy_ || !playback_ || !playback_->isBound()) return;
    // The duration is 0 while unknown, and seekTargetBy receives it as it is. The player takes
    // whole milliseconds, so 12.3456 s is sent as 12346.
    const double target = seekTargetBy(playback_->positionSeconds(), seconds, videoDurationSeconds_);
    (void)playback_->seekTo(std::llround(target * 1000));
}

void SubtitleManualAlignDialog::seekToCue(bool next) {
    if (busy_ || !playback_ || !playback_->isBound()) return;
    const double position = playback_->positionSeconds();
    const double offset = controller_->offsetSeconds();
    // The cue starts are passed together with the offset being tried, so the jump follows the cues
    // as they are now shifted. No target leaves the player where it is.
    const std::optional<double> target = next ? nextCueTarget(controller_->cueStarts(), offset, position)
                                              : previousCueTarget(controller_->cueStarts(), offset, position);
    if (target) (void)playback_->seekTo(std::llround(*target * 1000));
}

}  // namespace vlx
