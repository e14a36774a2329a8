/*
 * Builds a dialog that plays two files side by side through one controller, with B held at an
 * offset from A. The buttons and the slider send commands to the controller, and its changed
 * signal brings the new state back through followController, which refreshes the controls.
 * Dragging goes through a scrub object that seeks and then reports to showPosition. An optional
 * analysis takes its frames from the player surface through a small adapter, so it has to be
 * destroyed before that adapter. The surface's own state signal drives a separate sequence that
 * applies the requested start position once.
 */
#include "app/media/ui/player/compare_files_dialog.h"

#include "app/browse/compare/compare_analysis_run.h"
#include "app/browse/compare/compare_controls.h"
#include "app/browse/ui/compare/compare_analysis_panel.h"
#include "app/browse/ui/compare/frame_decoding.h"
#include "app/media/player/player_time_text.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/player_icons.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

// Zero counts as positive, so an offset of 0 reads "+0.00 s" and one of -1250 reads "−1.25 s". The
// sign is added by hand to the absolute value in order to use a real minus sign.
QString offsetSecondsText(qint64 offsetMs) {
    return (offsetMs >= 0 ? QStringLiteral("+") : QStringLiteral("−")) +
           QString::number(static_cast<double>(std::abs(offsetMs)) / 1000.0, 'f', 2) + QStringLiteral(" s");
}

// Steps of a second or more are shown in whole seconds by integer division: -1000 gives "−1 s" and
// 100 gives "+100 ms", but 1500 would read "+1 s". Only pass whole seconds from 1000 up.
QString nudgeLabel(qint64 ms) {
    const QString sign = ms < 0 ? QStringLiteral("−") : QStringLiteral("+");
    const qint64 size = std::abs(ms);
    return sign + (size >= 1000 ? QStringLiteral("%1 s").arg(size / 1000) : QStringLiteral("%1 ms").arg(size));
}

QString offsetNudgeTooltip(qint64 ms) {
    const qint64 size = std::abs(ms);
    const QString amount = size >= 1000 ? QStringLiteral("%1 s").arg(size / 1000) : QStringLiteral("%1 ms").arg(size);
    // The sign decides the wording: a negative change makes B earlier, a positive one later.
    return ms < 0 ? QStringLiteral("Pull B %1 earlier (offset)").arg(amount)
                  : QStringLiteral("Push B %1 later (offset)").arg(amount);
}

}  // namespace

// The analysis's view of the two players.
class CompareFilesDialog::FrameSource final : public CompareFrameSource {
public:
    // Keeps a reference to the dialog's pointer instead of a copy, so each call sees the pointer's
    // current value. The dialog must therefore outlive this object, and each method has to allow
    // for null.
    explicit FrameSource(VlxPlayerSurface*& surface) : surface_(surface) {}
    bool isPlaying() const override { return surface_ && surface_->isPlaying(); }
    void pause() override {
        if (surface_) (void)surface_->pauseAllPlayers();
    }
    void play() override {
        if (surface_) (void)surface_->playSurface();
    }
    Result<std::optional<QByteArray>> currentFrame(int player) override {
        // Having no surface is reported as a success without a picture, not as an error.
        if (!surface_) return std::optional<QByteArray>();
        return surface_->screenshotSource(player);
    }

private:
    VlxPlayerSurface*& surface_;
};

CompareFilesDialog::CompareFilesDialog(PlayerFile a, PlayerFile b, bool offerDelete, QWidget* parent)
    : CompareFilesDialog(std::move(a), std::move(b), offerDelete, Start{}, parent) {}

// A start position of 0 or less needs no seek, so it counts as applied from the outset and
// followStart goes straight on to waiting for the first frames.
CompareFilesDialog::CompareFilesDialog(PlayerFile a, PlayerFile b, bool offerDelete, Start start, QWidget* parent)
    : QDialog(parent),
      a_(std::move(a)),
      b_(std::move(b)),
      controller_(new VlxPlayerController(this)),
      offerDelete_(offerDelete),
      start_(start),
      startApplied_(start.positionMs <= 0) {
    setObjectName(QStringLiteral("compareFilesDialog"));
    setWindowTitle(QStringLiteral("Compare files"));
    setMinimumSize(800, 560);
    // 90 % of the window's width and 85 % of its height, within the window less 32.
    if (parent != nullptr) {
        // A parent window of 1920 x 1080 gives 1728 x 918. One of 700 x 500 first limits the
        // dialog to 668 x 468, and expandedTo then brings it back to 800 x 560: the minimum is
        // applied last, so it wins over the parent's size.
        const QSize window = parent->window()->size();
        const QSize wanted(std::max(800, int(window.width() * 0.9)), std::max(560, int(window.height() * 0.85)));
        resize(wanted.boundedTo(window - QSize(32, 32)).expandedTo(minimumSize()));
    }
    auto* column = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(20, 20));
    title->addWidget(icon);
    title->addWidget(toneLabel(QStringLiteral("Compare files"), 15, TextTone::Primary, 600, this), 1);
    QToolButton* closeTop = panelCloseButton([this] { reject(); }, this);
    closeTop->setObjectName(QStringLiteral("compareCloseTop"));
    title->addWidget(closeTop);
    column->addLayout(title);
    column->addWidget(toneLabel(QStringLiteral("Videos start paused. Use B←A or A←B to align, then Play."), 11,
                                TextTone::Secondary, 400, this));
    VlxPlayerSurfaceSettings settings;
    PlayerSource sideB{b_.path(), b_.displayName(), b_.sizeText()};
    // Only B's source carries an offset, because A is the reference that B is measured against.
    sideB.offsetMs = start_.offsetMs;
    settings.sources = {PlayerSource{a_.path(), a_.displayName(), a_.sizeText()}, sideB};
    settings.controller = controller_;
    surface_ = new VlxPlayerSurface(std::move(settings), this);
    connect(surface_, &VlxPlayerSurface::stateChanged, this, &CompareFilesDialog::followStart);
    column->addWidget(surface_, 1);
    // The order matters from here: the analysis takes a reference to the adapter, and the panel
    // further down takes one to the analysis.
    frames_ = std::make_unique<FrameSource>(surface_);
    CompareAnalysisRun::Tools tools;
    tools.decodeFrame = &decodeFramePicture;
    analysis_ = new CompareAnalysisRun(a_.path(), b_.path(), *frames_, std::move(tools), this);
    // The transport and the offset controls keep their controls whole and
    // scroll sideways together when the dialog is narrow.
    auto* rows = new QWidget;
    auto* rowLines = new QVBoxLayout(rows);
    rowLines->setContentsMargins(0, 0, 0, 0);
    rowLines->addWidget(transportRow());
    rowLines->addWidget(offsetRow());
    auto* sideways = new QScrollArea;
    sideways->setObjectName(QStringLiteral("compareControlRows"));
    sideways->setWidget(rows);
    sideways->setWidgetResizable(true);
    sideways->setFrameShape(QFrame::NoFrame);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for the horizontal scroll bar is reserved even while it is hidden. Otherwise its
    // appearance in a narrow dialog would cover part of the rows, which cannot scroll vertically.
    sideways->setFixedHeight(rows->sizeHint().height() + sideways->horizontalScrollBar()->sizeHint().height());
    auto* controls = new QFrame(this);
    controls->setObjectName(QStringLiteral("compareControls"));
    controls->setFrameShape(QFrame::StyledPanel);
    auto* controlRows = new QVBoxLayout(controls);
    controlRows->addWidget(sideways);
    column->addWidget(controls);
    panel_ = new CompareAnalysisPanel(*analysis_, a_, b_, this);
    panel_->setVisible(false);
    column->addWidget(panel_);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("compareClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);
    connect(controller_, &VlxPlayerController::changed, this, &CompareFilesDialog::followController);
    // Fills the controls with the initial state. It uses widgets from both rows and the scrub
    // object, so it can run only after transportRow and offsetRow have built them.
    followController();
}

CompareFilesDialog::~CompareFilesDialog() {
    // The analysis asks the players for frames; it goes before them.
    delete panel_;
    // The panel refers to the analysis and so goes first. Left to their parent, both would be
    // deleted by the base class destructors, after the member frames_ that the analysis refers to
    // had already been destroyed.
    delete analysis_;
}

QWidget* CompareFilesDialog::transportRow() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    playPause_ = new QToolButton(row);
    playPause_->setObjectName(QStringLiteral("comparePlayPause"));
    playPause_->setIcon(playerIcon(PlayerGlyph::play, palette().color(QPalette::ButtonText)));
    connect(playPause_, &QToolButton::clicked, this,
            [this] { (void)(controller_->isPlaying() ? controller_->pause() : controller_->play()); });
    position_ = new QLabel(row);
    position_->setObjectName(QStringLiteral("comparePosition"));
    slider_ = new QSlider(Qt::Horizontal, row);
    slider_->setObjectName(QStringLiteral("compareSlider"));
    slider_->setFixedWidth(240);
    length_ = new QLabel(row);
    length_->setObjectName(QStringLiteral("compareLength"));
    // The scrub object calls this to move the players; a negative position is raised to 0 before
    // the seek.
    scrub_ = new PositionScrub(
        [this](qint64 positionMs) {
            (void)controller_->seek(std::chrono::milliseconds(std::max<qint64>(positionMs, 0)));
        },
        this);
    // sliderMoved comes only from the user's dragging and not from setValue, so the updates made
    // in showPosition do not turn into new seeks. The release passes the final value on
    // separately.
    connect(slider_, &QSlider::sliderMoved, scrub_, [this](int value) { scrub_->onChange(value); });
    connect(slider_, &QSlider::sliderReleased, scrub_, [this] { scrub_->onChangeEnd(slider_->value()); });
    connect(scrub_, &PositionScrub::changed, this, &CompareFilesDialog::showPosition);
    analysisSwitch_ = new QCheckBox(QStringLiteral("Analysis"), row);
    analysisSwitch_->setObjectName(QStringLiteral("compareAnalysis"));
    analysisSwitch_->setToolTip(QStringLiteral("Audio metadata + pixel/color analysis"));
    // Switching on always shows the panel, but whether a run starts also depends on the analysis
    // already held. Switching off hides the panel.
    connect(analysisSwitch_, &QCheckBox::toggled, this, [this](bool on) {
        panel_->setVisible(on);
        if (analysisSwitchStartsRun(on, analysis_->analysis())) analysis_->run();
    });
    line->addWidget(playPause_);
    line->addWidget(position_);
    line->addWidget(slider_);
    line->addWidget(length_);
    line->addWidget(analysisSwitch_);
    if (offerDelete_) {
        for (const auto& [side, choice, file] : {std::tuple{QChar(u'A'), Choice::deleteA, &a_},
                                                 std::tuple{QChar(u'B'), Choice::deleteB, &b_}}) {
            auto* remove = new QPushButton(QStringLiteral("Delete ") + side, row);
            remove->setObjectName(QStringLiteral("compareDelete") + side);
            remove->setEnabled(canDeleteSide(*file));
            // The choice is copied into the handler because the loop's variables are gone by the
            // time of a click. It is stored before accept(), since the handler of the finished
            // signal reads it while the dialog closes.
            connect(remove, &QPushButton::clicked, this, [this, choice = choice] {
                choice_ = choice;
                accept();
            });
            line->addWidget(remove);
        }
    }
    line->addStretch(1);
    return row;
}

QWidget* CompareFilesDialog::offsetRow() {
    // Four groups in one line: A's moves, the offset, sync point and reset,
    // B's nudges.
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    // Returns the group together with its layout: the widget serves as parent for the controls,
    // the layout places them.
    const auto addGroup = [row, line] {
        auto* group = new QWidget(row);
        auto* groupLine = new QHBoxLayout(group);
        groupLine->setContentsMargins(0, 0, 0, 0);
        line->addWidget(group);
        return std::pair{group, groupLine};
    };
    const auto [movesA, movesALine] = addGroup();
    movesALine->addWidget(new QLabel(QStringLiteral("A"), movesA));
    for (const SideNudge& nudge : sideNudges()) {
        // The whole number of milliseconds is used for both the object name and the move, so the
        // name states the step that a click makes.
        const qint64 step = wholeMilliseconds(nudge.amountMs);
        auto* move = new QPushButton(nudge.label, movesA);
        move->setObjectName(QStringLiteral("compareScrubA%1").arg(step));
        move->setToolTip(sideNudgeTooltip(QLatin1Char('A'), nudge.amountMs));
        // A's moves go through the counting method and not straight to the controller, so that
        // Reset can take them back.
        connect(move, &QPushButton::clicked, this, [this, step] { scrubSideAndCount(true, step); });
        movesALine->addWidget(move);
    }
    const auto [offset, offsetLine] = addGroup();
    offset->setToolTip(
        QStringLiteral("How far B leads A. Type a value in milliseconds and press Enter, use the per-side "
                       "nudges to find the same frame on each side then hit \"Set sync point\", or nudge "
                       "the offset with the buttons."));
    offsetLine->addWidget(new QLabel(QStringLiteral("B offset:"), offset));
    offsetBox_ = new QLineEdit(QStringLiteral("0"), offset);
    offsetBox_->setObjectName(QStringLiteral("compareOffset"));
    offsetBox_->setFixedWidth(84);
    // editingFinished comes on Enter and also when the field loses focus, so a typed value is
    // applied either way.
    connect(offsetBox_, &QLineEdit::editingFinished, this, &CompareFilesDialog::applyTypedOffset);
    offsetLine->addWidget(offsetBox_);
    offsetLine->addWidget(new QLabel(QStringLiteral("ms"), offset));
    offsetSeconds_ = new QLabel(offsetSecondsText(0), offset);
    offsetSeconds_->setObjectName(QStringLiteral("compareOffsetSeconds"));
    offsetLine->addWidget(offsetSeconds_);
    const auto [sync, syncLine] = addGroup();
    auto* capture = new QPushButton(QStringLiteral("Set sync point"), sync);
    capture->setObjectName(QStringLiteral("compareSyncPoint"));
    capture->setToolTip(QStringLiteral("Lock current B − A as the offset"));
    connect(capture, &QPushButton::clicked, this, &CompareFilesDialog::clearScrubsAndCapture);
    auto* reset = new QPushButton(QStringLiteral("Reset"), sync);
    reset->setObjectName(QStringLiteral("compareReset"));
    reset->setToolTip(QStringLiteral("Clear offset and snap B back to A"));
    connect(reset, &QPushButton::clicked, this, &CompareFilesDialog::undoScrubsAndReset);
    syncLine->addWidget(capture);
    syncLine->addWidget(reset);
    const auto [nudgesB, nudgesBLine] = addGroup();
    nudgesBLine->addWidget(new QLabel(QStringLiteral("B"), nudgesB));
    // These buttons change the offset itself and are not added to the scrub totals; resetOffset
    // deals with them.
    for (const qint64 change : {-1000LL, -100LL, -10LL, 10LL, 100LL, 1000LL}) {
        auto* nudge = new QPushButton(nudgeLabel(change), nudgesB);
        nudge->setObjectName(QStringLiteral("compareNudge%1").arg(change));
        nudge->setToolTip(offsetNudgeTooltip(change));
        connect(nudge, &QPushButton::clicked, this, [this, change] { (void)controller_->nudgeOffsetMs(change); });
        nudgesBLine->addWidget(nudge);
    }
    line->addStretch(1);
    return row;
}

// Moves one side and adds the step to that side's total. A move the controller did not carry out
// is not counted, so the total stays equal to the distance Reset must go back: moves of 500 and
// -200 leave 300.
void CompareFilesDialog::scrubSideAndCount(bool sideA, qint64 deltaMs) {
    if (!controller_->scrubSide(sideA, deltaMs)) return;
    (sideA ? scrubbedA_ : scrubbedB_) += deltaMs;
}

// The moves have served to find the matching frames and now become part of the offset. Clearing
// the totals keeps a later Reset from winding back moves made before this sync point.
void CompareFilesDialog::clearScrubsAndCapture() {
    scrubbedA_ = 0;
    scrubbedB_ = 0;
    (void)controller_->captureSyncPoint();
}

// Moves each side back by its total, for example by -300 after moves that add up to 300, and only
// then resets the offset. A side with a total of 0 is left alone, and the cleared totals make a
// second Reset move nothing.
void CompareFilesDialog::undoScrubsAndReset() {
    for (const bool sideA : {true, false}) {
        qint64& total = sideA ? scrubbedA_ : scrubbedB_;
        if (total != 0) (void)controller_->scrubSide(sideA, -total);
        total = 0;
    }
    (void)controller_->resetOffset();
}

// The typed text is judged against the current offset, and the outcome can hold a new offset, a
// replacement text for the field, both or neither. The text is set here because followController
// leaves the field alone while it has focus.
void CompareFilesDialog::applyTypedOffset() {
    const OffsetTextOutcome outcome = applyOffsetText(offsetBox_->text(), controller_->offsetMs());
    if (outcome.newOffsetMs) (void)controller_->setOffsetMs(*outcome.newOffsetMs);
    if (outcome.fieldText) offsetBox_->setText(*outcome.fieldText);
}

void CompareFilesDialog::followController() {
    const bool playing = controller_->isPlaying();
    playPause_->setIcon(playerIcon(playing ? PlayerGlyph::pause : PlayerGlyph::play, palette().color(QPalette::ButtonText)));
    playPause_->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    // The scrub tells back through showPosition.
    if (!scrub_->scrubbing()) {
        // During a drag the players' position is not passed on, as it would pull the slider away
        // from the user's hand.
        scrub_->followPlayers(std::chrono::duration_cast<std::chrono::milliseconds>(controller_->position()).count());
    }
    showPosition();
    const qint64 offset = controller_->offsetMs();
    // A field with focus may hold a half-typed number, so it is not overwritten; the seconds
    // beside it are updated regardless.
    if (!offsetBox_->hasFocus() && offsetBox_->text() != QString::number(offset))
        offsetBox_->setText(QString::number(offset));
    offsetSeconds_->setText(offsetSecondsText(offset));
}

// Runs on each state change of the surface and moves forward one stage at a time: wait for both
// durations, seek to the start, wait for both first frames, then log once. After that bothShown_
// makes further calls return at once.
void CompareFilesDialog::followStart() {
    if (!surface_ || bothShown_) return;
    if (!startApplied_) {
        if (surface_->sideDuration(0).count() <= 0 || surface_->sideDuration(1).count() <= 0) return;
        // Set before the seek, so that a state change caused by the seek itself cannot start a
        // second one.
        startApplied_ = true;
        (void)controller_->seek(std::chrono::milliseconds(start_.positionMs));
        return;
    }
    // A first frame on each side is not enough while the surface is still bringing the two into
    // step, so that has to end as well.
    if (surface_->syncRunning() || !surface_->tracker(0).firstFrameShown() || !surface_->tracker(1).firstFrameShown())
        return;
    bothShown_ = true;
    qInfo().noquote() << QStringLiteral("CompareFilesDialog: both sides shown from %1 s of A").arg(start_.positionMs / 1000);
}

// Redraws the slider and the two time labels from the scrub object's position, which is the
// dragged one during a drag and otherwise follows the players.
void CompareFilesDialog::showPosition() {
    const auto ms = [](std::chrono::microseconds value) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(value).count();
    };
    const qint64 longest = PositionScrub::sliderMaximum(ms(controller_->duration()), ms(controller_->durationB()));
    // The maximum is set before the value because a slider cuts its value to its current range; a
    // position beyond the old maximum would otherwise be lost.
    slider_->setMaximum(static_cast<int>(longest));
    const qint64 shown = static_cast<qint64>(std::llround(scrub_->positionMs()));
    // A slider held by the user is not moved. The value is clamped to 0..longest, while the label
    // gets the position as it is: at -40 the slider stands at 0 and the label is given -40.
    if (!slider_->isSliderDown()) slider_->setValue(static_cast<int>(std::clamp<qint64>(shown, 0, longest)));
    position_->setText(formatCompareTime(std::chrono::milliseconds(shown)));
    length_->setText(formatCompareTime(std::chrono::milliseconds(longest)));
}

// Accepting and rejecting both end here, so playback is paused however the dialog closes. An
// unbound controller has no players to pause.
void CompareFilesDialog::done(int result) {
    if (controller_->isBound()) (void)controller_->pause();
    QDialog::done(result);
}

// Returns at once; the answer arrives later through `closed`, if one was given. The dialog deletes
// itself after closing, but that deletion is deferred, so it still exists when the finished
// handler reads its choice.
void openCompareFiles(QWidget* parent, PlayerFile a, PlayerFile b, bool offerDelete,
                      std::function<void(CompareDeleteChoice)> closed) {
    auto* dialog = new CompareFilesDialog(std::move(a), std::move(b), offerDelete, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (closed) {
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [dialog, closed = std::move(closed)] { closed(dialog->choice()); });
    }
    dialog->open();
}

}  // namespace vlx
