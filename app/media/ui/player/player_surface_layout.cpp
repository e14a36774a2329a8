/*
 * Creates the widgets inside a VlxPlayerSurface and ties them to it. buildPlayerSurfaceLayout
 * chooses between two columns for comparing and a single picture with subtitle menu, segment
 * strip, transport and volume. The parts keep no playing state of their own: user input calls a
 * method of the surface, and the surface's stateChanged signal makes each part read its values
 * again. In the single-picture layout the position also arrives through the position notifier,
 * which spares the other parts a refresh at every tick. Since the parts hold references to the
 * surface, they live as its descendants.
 */
#include "app/media/ui/player/player_surface_layout.h"

#include "app/media/player/player_time_text.h"
#include "app/media/player/source_segments.h"
#include "app/media/ui/player/mpv_video_output.h"
#include "app/media/ui/player/player_icons.h"
#include "app/media/ui/player/player_status_overlay.h"
#include "app/media/ui/player/segment_skip_bar.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/ui_kit/elided_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The icon takes its colour from the parent's palette when the button is made. The rows call this
// from their initialiser lists, which works because their QWidget base is complete by then.
QToolButton* iconButton(QWidget* parent, PlayerGlyph icon, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(playerIcon(icon, parent->palette().color(QPalette::ButtonText)));
    button->setToolTip(tip);
    return button;
}

void togglePlayback(VlxPlayerSurface& surface) {
    // A control that cannot reach the player leaves it as it is; its status shows why.
    (void)(surface.isPlaying() ? surface.pauseAllPlayers() : surface.playSurface());
}

// Stacks its layers in one grid cell, where widgets added later lie on top: first the video, then
// the status. buildPlayerSurfaceLayout adds the subtitle menu as a third.
QWidget* pictureBox(VlxPlayerSurface& surface, int sourceIndex, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("playerPicture"));
    box->setStyleSheet(QStringLiteral("#playerPicture { background: black; border-radius: 4px; }"));
    auto* layers = new QGridLayout(box);
    layers->setContentsMargins(0, 0, 0, 0);
    // There may be no video output for the source; the box is then black with only the status over
    // it.
    if (MpvVideoOutput* output = surface.videoOutput(sourceIndex)) {
        output->setParent(box);
        output->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layers->addWidget(output, 0, 0);
    }
    layers->addWidget(new PlayerStatusOverlay(surface, sourceIndex, box), 0, 0);
    return box;
}

// The stored segments of the file over the transport row; written while the
// file plays, they appear at once.
SegmentSkipBar* segmentStrip(VlxPlayerSurface& surface) {
    // The callback holds the surface by reference, which is sound because the strip is the
    // surface's child and goes with it. The segments object in turn is a child of the strip.
    auto* strip = new SegmentSkipBar(
        [&surface](qint64 positionMs) { (void)surface.seekSurface(std::chrono::milliseconds(positionMs)); }, &surface);
    auto* segments = new SourceSegments(surface.database(), surface.source(0).path, strip);
    QObject::connect(segments, &SourceSegments::changed, strip,
                     [strip, segments] { strip->setSegments(segments->segments()); });
    const auto follow = [strip, &surface](qint64 positionMs) { strip->setTimeline(surface.durationMs(), positionMs); };
    QObject::connect(&surface.positionNotifier(), &PlayerPositionNotifier::changed, strip, follow);
    // The notifier speaks up only when the position changes. A length that becomes known while the
    // position stays at 0 reaches the strip through stateChanged.
    QObject::connect(&surface, &VlxPlayerSurface::stateChanged, strip, [strip, &surface] {
        strip->setTimeline(surface.durationMs(), surface.positionNotifier().value());
    });
    return strip;
}

}  // namespace

PlayerTransportRow::PlayerTransportRow(VlxPlayerSurface& surface, QWidget* parent)
    : QWidget(parent),
      surface_(surface),
      playPause_(iconButton(this, PlayerGlyph::play, QStringLiteral("Play"))),
      position_(new QLabel(this)),
      slider_(new QSlider(Qt::Horizontal, this)),
      length_(new QLabel(this)) {
    setObjectName(QStringLiteral("playerTransportRow"));
    playPause_->setObjectName(QStringLiteral("playerPlayPause"));
    position_->setObjectName(QStringLiteral("playerPosition"));
    slider_->setObjectName(QStringLiteral("playerPositionSlider"));
    length_->setObjectName(QStringLiteral("playerLength"));
    auto* stepBack = iconButton(this, PlayerGlyph::stepBack, QStringLiteral("Step back one frame"));
    auto* stepForward = iconButton(this, PlayerGlyph::stepForward, QStringLiteral("Step forward one frame"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    for (QWidget* part : {static_cast<QWidget*>(playPause_), static_cast<QWidget*>(stepBack),
                          static_cast<QWidget*>(stepForward), static_cast<QWidget*>(position_)}) {
        row->addWidget(part);
    }
    row->addWidget(slider_, 1);
    row->addWidget(length_);
    connect(playPause_, &QToolButton::clicked, this, [this] { togglePlayback(surface_); });
    connect(stepBack, &QToolButton::clicked, this, [this] { (void)surface_.stepFrame(-1); });
    connect(stepForward, &QToolButton::clicked, this, [this] { (void)surface_.stepFrame(+1); });
    // While the thumb is held, the surface is only told the dragged position; the seek itself
    // waits for the release, so a long drag does not cause a seek for each step.
    connect(slider_, &QSlider::sliderPressed, this, [this] { surface_.setDragging(true); });
    connect(slider_, &QSlider::sliderMoved, this, [this](int value) { surface_.showDraggedPosition(value); });
    // Keys and clicks on the groove move the slider by steps; the player follows at once.
    slider_->setSingleStep(1000);
    // The slider counts in milliseconds: one second for an arrow key, five for a page step.
    slider_->setPageStep(5000);
    connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
        // Thumb drags are left to the pressed, moved and released handlers. For the rest, Qt emits
        // this signal before value() is updated: with an arrow key at 10000, sliderPosition() is
        // already 11000 while value() still says 10000, so the seek must use the former.
        if (action == QAbstractSlider::SliderMove || slider_->isSliderDown()) return;
        (void)surface_.seekSurface(std::chrono::milliseconds(slider_->sliderPosition()));
    });
    connect(slider_, &QSlider::sliderReleased, this, [this] {
        // The drag is ended before the seek, so the surface handles that seek as an ordinary one.
        surface_.setDragging(false);
        (void)surface_.seekSurface(std::chrono::milliseconds(slider_->value()));
    });
    connect(&surface_.positionNotifier(), &PlayerPositionNotifier::changed, this, &PlayerTransportRow::showPosition);
    connect(&surface_, &VlxPlayerSurface::stateChanged, this, &PlayerTransportRow::refresh);
    refresh();
}

// Runs for state changes, such as play, pause or a new length; plain progress goes straight to
// showPosition.
void PlayerTransportRow::refresh() {
    const bool playing = surface_.isPlaying();
    playPause_->setIcon(playerIcon(playing ? PlayerGlyph::pause : PlayerGlyph::play, palette().color(QPalette::ButtonText)));
    playPause_->setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    length_->setText(formatClock(surface_.durationMs()));
    showPosition(surface_.positionNotifier().value());
}

void PlayerTransportRow::showPosition(qint64 positionMs) {
    position_->setText(formatClock(positionMs));
    // While nothing is known the slider still needs a range to draw.
    const int maximum = surface_.durationMs() > 0 ? static_cast<int>(surface_.durationMs()) : 1;
    // The range is set before the value, because QSlider clamps a value to the range it has at
    // that moment; in the other order a position beyond the old maximum would be cut off.
    slider_->setMaximum(maximum);
    // A held thumb is left alone, or playback would pull it out of the user's hand. A position of
    // 5200 in a file of 5000 is shown as 5000. Setting the value here starts no seek, since
    // nothing in this row listens to valueChanged.
    if (!slider_->isSliderDown()) slider_->setValue(static_cast<int>(std::clamp<qint64>(positionMs, 0, maximum)));
}

SourceVolumeRow::SourceVolumeRow(VlxPlayerSurface& surface, int sourceIndex, QWidget* parent)
    : QWidget(parent),
      surface_(surface),
      sourceIndex_(sourceIndex),
      mute_(iconButton(this, PlayerGlyph::volume, QStringLiteral("Mute"))),
      slider_(new QSlider(Qt::Horizontal, this)),
      value_(new QLabel(this)) {
    setObjectName(QStringLiteral("sourceVolumeRow%1").arg(sourceIndex));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 4);
    row->addWidget(mute_);
    // The letter is needed only where two of these rows stand side by side.
    if (surface.isCompareMode()) {
        auto* side = new QLabel(sourceIndex == 0 ? QStringLiteral("A") : QStringLiteral("B"), this);
        side->setObjectName(QStringLiteral("sourceVolumeSide"));
        row->addWidget(side);
    }
    slider_->setRange(0, 100);
    row->addWidget(slider_, 1);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserves room for three digits, so the slider keeps its width when the number goes from 9 to
    // 100.
    value_->setMinimumWidth(value_->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    row->addWidget(value_);
    connect(mute_, &QToolButton::clicked, this,
            [this] { (void)surface_.setSourceMuted(sourceIndex_, !surface_.muted(sourceIndex_)); });
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // valueChanged also fires when refresh moves the slider. If the surface has 42.4, refresh
        // sets 42, and 42 equals the rounded volume, so nothing is sent back; without this test
        // the surface's volume would be overwritten with the rounded one.
        if (value != qRound(surface_.volume(sourceIndex_))) (void)surface_.setSourceVolume(sourceIndex_, value);
    });
    connect(&surface_, &VlxPlayerSurface::stateChanged, this, &SourceVolumeRow::refresh);
    refresh();
}

void SourceVolumeRow::refresh() {
    const bool muted = surface_.muted(sourceIndex_);
    mute_->setIcon(playerIcon(muted ? PlayerGlyph::muted : PlayerGlyph::volume, palette().color(QPalette::ButtonText)));
    mute_->setToolTip(muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    const int volume = qRound(surface_.volume(sourceIndex_));
    if (slider_->value() != volume) slider_->setValue(volume);
    value_->setText(QString::number(volume));
}

SubtitleTrackMenu::SubtitleTrackMenu(VlxPlayerSurface& surface, QWidget* parent)
    : QComboBox(parent), surface_(surface) {
    setObjectName(QStringLiteral("subtitleTrackMenu"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Readable over any picture.
    setStyleSheet(QStringLiteral("QComboBox { background: rgba(0, 0, 0, 160); color: white; padding: 2px 6px; }"));
    // activated is emitted for a choice by the user and not for setCurrentIndex, so refresh cannot
    // switch the subtitle by itself.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant value = itemData(index);
        // "Off" is added without data, so its value is invalid and becomes an empty optional,
        // meaning no subtitle.
        const std::optional<QString> path = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        // The choice is recorded only if the surface reports that the switch worked; a track that
        // could not be selected is not remembered.
        if (surface_.selectSubtitleTrack(0, path)) surface_.recordSelectedSubtitle(0, path);
    });
    connect(&surface_, &VlxPlayerSurface::stateChanged, this, &SubtitleTrackMenu::refresh);
    refresh();
}

void SubtitleTrackMenu::refresh() {
    const std::vector<SubtitleChoice>& choices = surface_.subtitleChoices(0);
    // With one choice or none the menu stays hidden; the "Off" entry added below does not count.
    setVisible(choices.size() > 1);
    const std::optional<QString> selected = surface_.selectedSubtitlePath(0);
    // Clearing and refilling would otherwise announce a change of index at several steps; signals
    // stay blocked until the function returns.
    const QSignalBlocker quiet(this);
    clear();
    for (const SubtitleChoice& choice : choices) addItem(subtitleOptionLabel(choice), choice.path);
    addItem(QStringLiteral("Off"));
    // Without a selection the last entry, "Off", is current: with two choices count() is 3 and the
    // index 2. A selected path that is not in the list gives −1 from findData, which max turns
    // into the first entry.
    setCurrentIndex(selected ? std::max(0, findData(*selected)) : count() - 1);
}

CompareSourceColumn::CompareSourceColumn(VlxPlayerSurface& surface, int sourceIndex, QWidget* parent)
    : QWidget(parent), surface_(surface), sourceIndex_(sourceIndex), position_(new QLabel(this)) {
    setObjectName(QStringLiteral("compareSourceColumn%1").arg(sourceIndex));
    const PlayerSource& source = surface.source(sourceIndex);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* header = new QHBoxLayout;
    auto* side = new QLabel(sourceIndex == 0 ? QStringLiteral("A: ") : QStringLiteral("B: "), this);
    QFont bold = side->font();
    bold.setBold(true);
    side->setFont(bold);
    header->addWidget(side, 0, Qt::AlignTop);
    // The label stands in for the path where there is one; the tooltip gives the path either way.
    auto* name = new ElidedLabel(source.label ? *source.label : source.path, 2, this);
    name->setObjectName(QStringLiteral("compareSourceName"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(12);
    name->setFont(nameFont);
    name->setToolTip(source.path);
    header->addWidget(name, 1);
    QFont small = position_->font();
    small.setPixelSize(10);
    if (source.sizeText && !source.sizeText->isEmpty()) {
        auto* size = new QLabel(QStringLiteral("Size: ") + *source.sizeText, this);
        size->setObjectName(QStringLiteral("compareSourceSize"));
        size->setFont(small);
        header->addWidget(size, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    position_->setFont(small);
    column->addWidget(position_);
    // The stretch of 1 gives the picture all the height that the header, position and volume row
    // leave over.
    column->addWidget(pictureBox(surface, sourceIndex, this), 1);
    column->addWidget(new SourceVolumeRow(surface, sourceIndex, this));
    connect(&surface_, &VlxPlayerSurface::stateChanged, this, &CompareSourceColumn::refresh);
    refresh();
}

// Reads this side's own position and length, as the two files may differ in both. It follows
// stateChanged, because the notifier carries a position for one source only.
void CompareSourceColumn::refresh() {
    position_->setText(QStringLiteral("Position: ") + formatCompareTime(surface_.sidePosition(sourceIndex_)) +
                       QStringLiteral(" / ") + formatCompareTime(surface_.sideDuration(sourceIndex_)));
}

// Call it once per surface, after its sources, trackers and video outputs exist: a widget accepts
// one layout, and the parts read from those objects while they are being built.
void buildPlayerSurfaceLayout(VlxPlayerSurface& surface) {
    auto* layout = new QVBoxLayout(&surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (surface.isCompareMode()) {
        auto* columns = new QHBoxLayout;
        columns->addWidget(new CompareSourceColumn(surface, 0, &surface), 1);
        columns->addWidget(new CompareSourceColumn(surface, 1, &surface), 1);
        layout->addLayout(columns, 1);
        // Comparing ends here, so a surface with two sources gets no transport row, segment strip,
        // subtitle menu or click on the picture to play and pause.
        return;
    }
    QWidget* picture = pictureBox(surface, 0, &surface);
    // The cast holds because pictureBox gives its box a QGridLayout; a change of layout there must
    // be followed here.
    auto* layers = static_cast<QGridLayout*>(picture->layout());
    // Added after the status overlay, the menu lies above it and can be used even while a card is
    // up.
    layers->addWidget(new SubtitleTrackMenu(surface, picture), 0, 0, Qt::AlignTop | Qt::AlignRight);
    if (MpvVideoOutput* output = surface.videoOutput(0)) {
        // A click gets here only while the status overlay lets the pointer through, so not while a
        // card is shown.
        QObject::connect(output, &MpvVideoOutput::clicked, &surface, [&surface] { togglePlayback(surface); });
    }
    layout->addWidget(picture, 1);
    if (surface.showsTransport()) {
        // Stored segments come from the database, so without one there is no strip, and the
        // transport row follows the picture directly.
        if (surface.database()) layout->addWidget(segmentStrip(surface));
        layout->addWidget(new PlayerTransportRow(surface, &surface));
    }
    layout->addWidget(new SourceVolumeRow(surface, 0, &surface));
}

}  // namespace vlx
