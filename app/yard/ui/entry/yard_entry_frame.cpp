/*
 * Puts together the yard page: a notice about files being added, the header, and a stack that
 * shows the introduction, the pipelines side or the smart list. `state_` decides which of the
 * three is shown. The header, the introduction and arriving files report to it, and its signals
 * drive the stack and the header in turn. New ways to switch pages should therefore go through
 * `state_` and not through the stack. The count of incoming files comes from the shared yard state
 * and controls the notice alone, apart from telling `state_` that files have arrived.
 */
#include "app/yard/ui/entry/yard_entry_frame.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_screen_actions.h"
#include "app/yard/ui/entry/yard_header_bar.h"
#include "app/yard/ui/entry/yard_introduction.h"
#include "app/yard/ui/yard_screen_services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

YardEntryFrame::YardEntryFrame(const YardScreenServices& services, YardMode initialMode, QWidget* smartView,
                               QWidget* parent)
    : QWidget(parent), services_(services), state_(initialMode) {
    setObjectName(QStringLiteral("yard-entry-frame"));

    incoming_ = new PaintedPanel(this);
    incoming_->setObjectName(QStringLiteral("yard-incoming-notice"));
    incoming_->setRadius(8);
    auto* incomingRow = new QHBoxLayout(incoming_);
    incomingRow->setContentsMargins(12, 8, 12, 8);
    incomingGlyph_ = new QLabel(incoming_);
    incomingRow->addWidget(incomingGlyph_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    // Starts empty; showIncoming() writes the title from the current count.
    incomingTitle_ = toneLabel({}, 13, TextTone::Primary, 600, incoming_);
    incomingTitle_->setObjectName(QStringLiteral("yard-incoming-title"));
    texts->addWidget(incomingTitle_);
    texts->addWidget(toneLabel(QStringLiteral("They appear below as they are added. You can leave this page; the work "
                                              "carries on."),
                               12, TextTone::Secondary, 400, incoming_));
    incomingRow->addLayout(texts, 1);

    header_ = new YardHeaderBar(services_, this);
    header_->setMode(initialMode);

    stack_ = new QStackedWidget(this);
    introduction_ = new YardIntroduction(services_, stack_);
    // Handed to the pipelines view so that it can switch to the smart list. It goes through
    // `state_`, so the header can follow.
    const auto showSmart = [this] { state_.setMode(YardMode::Smart); };
    // Without a factory a blank widget takes the place, so showContent() has a page to show for
    // that side too.
    pipelines_ = services_.makePipelinesView ? services_.makePipelinesView(stack_, showSmart) : new QWidget(stack_);
    smart_ = smartView;
    adding_ = new YardScreenActions(services_, this);
    stack_->addWidget(introduction_);
    stack_->addWidget(pipelines_);
    // Adding the caller's widget gives it the stack as parent, so from here on the stack owns it.
    stack_->addWidget(smart_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(incoming_);
    column->addWidget(header_);
    column->addWidget(stack_, 1);

    // The header's choice goes to `state_`, and modeChanged below comes back to the header. That
    // return path also covers a mode changed elsewhere, such as by the pipelines view.
    connect(header_, &YardHeaderBar::modeChanged, &state_, &YardEntryState::setMode);
    connect(header_, &YardHeaderBar::introductionRequested, &state_, &YardEntryState::showIntroduction);
    connect(introduction_, &YardIntroduction::dismissed, &state_, &YardEntryState::closeIntroduction);
    connect(introduction_, &YardIntroduction::pipelinesRequested, &state_,
            &YardEntryState::closeIntroductionForPipelines);
    connect(introduction_, &YardIntroduction::folderChosen, adding_,
            [this](const QString& folder) { adding_->addDroppedPaths({folder}); });
    connect(&state_, &YardEntryState::modeChanged, header_, &YardHeaderBar::setMode);
    connect(&state_, &YardEntryState::contentChanged, this, [this] { showContent(); });
    connect(&services_.state, &SwitchingYardState::addingChanged, this, [this] {
        // The signal also comes when the count falls to 0. Then no arrival is reported, but the
        // notice still has to be updated so that it disappears.
        if (services_.state.incomingCount() > 0) state_.filesArrived();
        showIncoming();
    });
    connect(&services_.state, &SwitchingYardState::itemsChanged, this, [this] {
        // An emptied list is not reported, so removing the last item does not count as files being
        // listed.
        if (!services_.state.allItems().empty()) state_.filesListed();
    });

    // The signals report later changes only, so the state at the start has to be drawn by hand.
    showContent();
    showIncoming();
    new RestyleHook(incoming_, [this] { restyleIncoming(); });
}

// Qt sends this event each time the page is shown, for instance after a return from another page;
// the flag lets the first one through.
void YardEntryFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_) return;
    // Set before the timer runs, so a second show event in between cannot queue the work twice.
    shownBefore_ = true;
    // After the first frame, and only if the page is still on view then.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        // Listeners of firstShown run before `state_` is told. The second argument below says
        // whether the yard already has files, either on their way or listed.
        Q_EMIT firstShown();
        state_.pageFirstShown(services_.settings,
                              services_.state.incomingCount() > 0 || !services_.state.allItems().empty());
    });
}

void YardEntryFrame::showContent() {
    // The smart list is the starting value, so its case has nothing to set.
    QWidget* shown = smart_;
    const char* what = "the list";
    switch (state_.content()) {
        case YardPageContent::Introduction:
            shown = introduction_;
            what = "the introduction";
            break;
        case YardPageContent::Pipelines:
            shown = pipelines_;
            what = "the pipelines side";
            break;
        case YardPageContent::Smart:
            break;
    }
    stack_->setCurrentWidget(shown);
    qInfo().noquote() << "YardEntryFrame: shows" << what;
}

void YardEntryFrame::showIncoming() {
    const int count = services_.state.incomingCount();
    incomingTitle_->setText(yardAddingItemsTitle(count));
    // At 0 the panel is hidden and the column closes up; a single file is enough to show it.
    incoming_->setVisible(count >= 1);
}

void YardEntryFrame::restyleIncoming() {
    const AppPalette palette = paletteOf(incoming_);
    incoming_->setFill(palette.infoBackgroundColor());
    incoming_->setBorder(palette.borderColor(), 1);
    // The glyph is a bitmap in a fixed colour, so it has to be drawn again whenever the palette
    // changes.
    incomingGlyph_->setPixmap(glyphPixmap(Glyph::Info, palette.infoTextColor(), 18, incoming_->devicePixelRatioF()));
}

}  // namespace vlx
