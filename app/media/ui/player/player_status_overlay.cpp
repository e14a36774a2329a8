/*
 * Builds the message that lies over a source's picture from the state of that source's load
 * tracker. Signals from the tracker and from the surface both lead to rebuild, which sums up what
 * should be visible in a text key and replaces the content widget only when that key differs from
 * the one stored on it. Loading and sound without picture get a plain symbol with a white title,
 * trouble gets a card from statusCard, and a picture that is showing gets nothing or a buffering
 * ring.
 */
#include "app/media/ui/player/player_status_overlay.h"

#include "app/media/player/player_load_tracker.h"
#include "app/media/player/player_status_texts.h"
#include "app/media/ui/player/player_icons.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace vlx {
namespace {

QLabel* whiteTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("playerStatusTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

// Returns a scroll area, so long details can be scrolled when the picture is small. The colours
// come from the parent's palette, so the parent must already exist with the right theme.
QWidget* statusCard(const PlayerLoadTracker& tracker, VlxPlayerLoadPhase phase, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("playerStatusCard"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMaximumWidth(460);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const AppPalette palette = paletteOf(parent);
    auto* card = new QWidget(scroll);
    card->setObjectName(QStringLiteral("playerStatusCardBody"));
    // The rule names the body by its object name; without that selector the background and border
    // would also apply to the labels inside.
    card->setStyleSheet(
        QStringLiteral("#playerStatusCardBody { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(palette.surfaceColor().name(), palette.borderColor().name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    auto* head = new QHBoxLayout;
    // A slow file is still being opened, so it keeps a turning ring; the other phases that use a
    // card get the warning symbol.
    if (phase == VlxPlayerLoadPhase::slow) {
        head->addWidget(new ProgressRing(16, 2, card));
    } else {
        auto* icon = new QLabel(card);
        icon->setPixmap(card->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(18, 18));
        head->addWidget(icon);
    }
    QLabel* title = toneLabel(playerStatusTitle(tracker), 13, TextTone::Primary, 600, card);
    title->setObjectName(QStringLiteral("playerStatusTitle"));
    head->addWidget(title, 1);
    column->addLayout(head);
    if (const std::optional<QString> hint = playerStatusHint(tracker)) {
        QLabel* hintLabel = toneLabel(*hint, 12, TextTone::Secondary, 400, card);
        hintLabel->setObjectName(QStringLiteral("playerStatusHint"));
        column->addWidget(hintLabel);
    }
    auto* details = new ErrorDetailsRow(playerStatusDetails(tracker), 11, 8, card);
    details->setObjectName(QStringLiteral("playerStatusDetails"));
    column->addWidget(details);
    // Handed over only once its layout is filled: QScrollArea wants the layout in place before
    // setWidget, and it owns the card from here on.
    scroll->setWidget(card);
    return scroll;
}

}  // namespace

// The surface is kept by reference and must outlive the overlay, and its tracker for this index
// must exist already, since the constructor connects to it and builds the first content.
PlayerStatusOverlay::PlayerStatusOverlay(VlxPlayerSurface& surface, int sourceIndex, QWidget* parent)
    : QWidget(parent), surface_(surface), sourceIndex_(sourceIndex) {
    setObjectName(QStringLiteral("playerStatusOverlay%1").arg(sourceIndex));
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    connect(&surface_.tracker(sourceIndex_), &PlayerLoadTracker::changed, this, &PlayerStatusOverlay::rebuild);
    connect(&surface_, &VlxPlayerSurface::stateChanged, this, &PlayerStatusOverlay::rebuild);
    rebuild();
}

void PlayerStatusOverlay::rebuild() {
    const PlayerLoadTracker& tracker = surface_.tracker(sourceIndex_);
    const VlxPlayerLoadPhase phase = playerLoadPhase(tracker);
    // In compare mode each overlay is told that nothing plays.
    const bool playing = !surface_.isCompareMode() && surface_.isPlaying();
    // The key holds everything that may change the content. Buffering during playback adds
    // "+ring", so the ring comes and goes while the phase stays the same. The >= relies on the
    // order in which VlxPlayerLoadPhase lists its values: phases from notFound on add their
    // details, so a changed detail text renews the card.
    const QString key = playerLoadPhaseText(phase) + (playing && tracker.showBuffering() ? u"+ring" : u"") +
                        (phase >= VlxPlayerLoadPhase::notFound ? playerStatusDetails(tracker) : QString());
    // Signals that change nothing visible stop here; otherwise each one would recreate the widgets
    // and start the ring's turn afresh.
    if (content_ && content_->property("statusKey").toString() == key) return;
    if (content_) {
        // deleteLater acts only when control is back in the event loop, so the old content is
        // hidden now to keep it from showing together with its successor.
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
    }
    const bool takesPointer = phase == VlxPlayerLoadPhase::notFound || phase == VlxPlayerLoadPhase::failed ||
                              phase == VlxPlayerLoadPhase::slow;
    // Set again at each rebuild, because the same overlay may go from a ring that lets clicks
    // through to a card whose details need them, and back.
    setAttribute(Qt::WA_TransparentForMouseEvents, !takesPointer);
    auto* content = new QWidget(this);
    content->setProperty("statusKey", key);
    content->setAttribute(Qt::WA_TransparentForMouseEvents, !takesPointer);
    auto* column = new QVBoxLayout(content);
    column->setAlignment(Qt::AlignCenter);
    switch (phase) {
        case VlxPlayerLoadPhase::loading: {
            auto* ring = new ProgressRing(40, 3, content);
            ring->setAccessibleName(QStringLiteral("Loading"));
            column->addWidget(ring, 0, Qt::AlignHCenter);
            column->addWidget(whiteTitle(QStringLiteral("Loading…"), content));
            break;
        }
        case VlxPlayerLoadPhase::showing:
            // Without buffering the content stays an empty widget, which still carries the key for
            // the next comparison.
            if (playing && tracker.showBuffering()) {
                auto* circle = new QWidget(content);
                // The numbers belong together: a radius of 22 is half of 44, which makes a circle,
                // and margins of 10 on both sides leave exactly 24 for the ring.
                circle->setFixedSize(44, 44);
                circle->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 140); border-radius: 22px;"));
                auto* inner = new QVBoxLayout(circle);
                inner->setContentsMargins(10, 10, 10, 10);
                auto* ring = new ProgressRing(24, 2, circle);
                ring->setAccessibleName(QStringLiteral("Buffering"));
                inner->addWidget(ring);
                column->addWidget(circle, 0, Qt::AlignHCenter);
            }
            break;
        case VlxPlayerLoadPhase::soundOnly: {
            auto* icon = new QLabel(content);
            icon->setPixmap(playerIcon(PlayerGlyph::volume, palette().color(QPalette::WindowText)).pixmap(32, 32));
            icon->setAlignment(Qt::AlignCenter);
            column->addWidget(icon);
            column->addWidget(whiteTitle(playerStatusTitle(tracker), content));
            break;
        }
        case VlxPlayerLoadPhase::notFound:
        case VlxPlayerLoadPhase::failed:
        case VlxPlayerLoadPhase::slow:
            column->addWidget(statusCard(tracker, phase, content));
            break;
    }
    layout()->addWidget(content);
    content_ = content;
}

}  // namespace vlx
