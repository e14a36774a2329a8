/*
 * Draws the home screen's tool cards from the layout state and rebuilds them each time the state
 * reports a change. redraw() drops the old body widget and builds a new one: a row of card buttons
 * with the customize command below, or a notice with that command when nothing is shown. A card
 * paints itself from its title and its HomeToolCard, runs `open` on a click and hands the Left and
 * Right keys to a callback that moves the focus along the row. The state is held by reference, so
 * it must outlive the widget.
 */
#include "app/views/ui/home_cards/home_tool_cards.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/home_cards/home_card_layout_state.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace vlx {
namespace {

// A large card that opens its tool: its icon, title and one line on what it
// is for, on a raised surface; a button, so the keyboard reaches it.
class ToolCardButton : public QPushButton {
public:
    // `step` moves the keyboard to the card before (-1) or after (+1) this one.
    ToolCardButton(const QString& title, const HomeToolCard& card, std::function<void(int step)> step)
        : title_(title), card_(card), step_(std::move(step)) {
        setObjectName(card.objectName);
        setAccessibleName(title);
        setAccessibleDescription(card.description);
        setToolTip(card.description);
        setCursor(Qt::PointingHandCursor);
        setMinimumSize(px(200), px(120));
        // With a Fixed vertical policy the height from sizeHint() is the card's height, while the
        // cards share the width of the row.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The handler keeps its own copy of `open`; an empty one makes the click do nothing.
        connect(this, &QPushButton::clicked, this, [open = card.open] {
            if (open) open();
        });
    }

    // As tall as its text needs at the card's narrowest, so no line is cut
    // at any width the row gives it.
    QSize sizeHint() const override { return {px(200), neededHeight(minimumWidth())}; }

private:
    // Adds up what paintEvent() stacks: two margins, the icon band, the title line, a gap and the
    // wrapped description. If px(n) gives n, a title 20 high and a text 45 high need 32 + 38 + 20
    // + 4 + 45 = 139; a text of 15 needs 109 and the card stays at 120. A changed offset must
    // change in both methods.
    int neededHeight(int width) const {
        const int margin = px(16);
        const QFontMetrics title(fontOfSize(16, QFont::DemiBold));
        const QFontMetrics body(fontOfSize(12));
        // The height of 100000 is only room to wrap in, and max(1, …) keeps the width positive
        // when the margins use it up.
        const QRect text = body.boundingRect(QRect(0, 0, std::max(1, width - 2 * margin), 100000),
                                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, card_.description);
        return std::max(px(120), 2 * margin + px(38) + title.height() + px(4) + text.height());
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Plain arrows stop here because QPushButton has its own focus moves for them. Other keys,
        // such as Space to press the card, still go to the base class. `step_` is called
        // unchecked, so it must not be empty.
        if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            step_(event->key() == Qt::Key_Left ? -1 : 1);
            return;
        }
        QPushButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        const AppPalette palette = paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One pixel in on each side, so the focus outline, 2 wide and centred on the path, is not
        // clipped by the widget's edge.
        const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(frame, 12, 12);
        painter.fillPath(path, underMouse() ? palette.hoverSurfaceColor() : palette.surfaceColor());
        painter.setPen(QPen(hasFocus() ? palette.accentColor() : palette.borderColor(), hasFocus() ? 2 : 1));
        painter.drawPath(path);

        const int margin = px(16);
        painter.drawPixmap(margin, margin,
                           tintedPixmap(card_.icon, palette.accentColor(), px(28), devicePixelRatioF()));
        QRect text = rect().adjusted(margin, margin + px(38), -margin, -margin);
        painter.setFont(fontOfSize(16, QFont::DemiBold));
        painter.setPen(palette.textPrimaryColor());
        const QFontMetrics titleMetrics(painter.font());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                         titleMetrics.elidedText(title_, Qt::ElideRight, text.width()));
        text.setTop(text.top() + titleMetrics.height() + px(4));
        painter.setFont(fontOfSize(12));
        painter.setPen(palette.textSecondaryColor());
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, card_.description);
    }

private:
    QString title_;
    HomeToolCard card_;
    std::function<void(int)> step_;
};

}  // namespace

HomeToolCards::HomeToolCards(HomeCardLayoutState& state, std::map<QString, HomeToolCard> cards, QWidget* parent)
    : QWidget(parent), state_(state), cards_(std::move(cards)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Loaded before the connection is made, so a change signalled by the load itself starts no
    // extra redraw; the call below draws the first body.
    state_.load();
    connect(&state_, &HomeCardLayoutState::changed, this, &HomeToolCards::redraw);
    redraw();
}

void HomeToolCards::customize() {
    // The dialog gets a copy of the card map, so its icon lookup does not depend on this widget.
    // An unknown id gives an empty icon.
    openCustomizeHomeCardsDialog(this, state_, [cards = cards_](const QString& id) {
        const auto found = cards.find(id);
        return found == cards.end() ? QIcon() : found->second.icon;
    });
}

void HomeToolCards::redraw() {
    if (body_ != nullptr) {
        // Hidden now, so it takes no room beside the new body, but deleted only from the event
        // loop: the redraw may come from a click on a button inside this very body.
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget;
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const HomeCardLayout shown = shownHomeCards(state_.layout());
    if (shown.empty()) {
        column->addWidget(toneLabel(QStringLiteral("All cards are hidden."), 14, TextTone::Secondary));
        QPushButton* open = secondaryButton(QStringLiteral("Customize dashboard"));
        open->setObjectName(QStringLiteral("home-customize-cards"));
        connect(open, &QPushButton::clicked, this, &HomeToolCards::customize);
        column->addWidget(open, 0, Qt::AlignLeft);
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(px(16));
        // Shared by the callbacks of the whole row: the first card's callback is made while the
        // list is still empty and must see the cards added later. A QPointer turns null when its
        // button is deleted.
        auto buttons = std::make_shared<std::vector<QPointer<QWidget>>>();
        for (const HomeCardLayoutEntry& entry : shown) {
            const auto card = cards_.find(entry.id);
            // Layout entries without a card are skipped, and `position` counts buttons made, not
            // entries. With A, X, B and no card for X, A is 0 and B is 1, so Right on A reaches B.
            if (card == cards_.end()) continue;
            const int position = static_cast<int>(buttons->size());
            auto* button = new ToolCardButton(homeCardTitle(entry.id), card->second, [buttons, position](int step) {
                const int next = position + step;
                // The focus does not wrap: Left on card 0 gives -1 and Right on the last of three
                // gives 3, and both are ignored.
                if (next < 0 || next >= static_cast<int>(buttons->size())) return;
                if (QWidget* target = (*buttons)[static_cast<std::size_t>(next)]) target->setFocus(Qt::TabFocusReason);
            });
            buttons->emplace_back(button);
            row->addWidget(button);
        }
        column->addLayout(row);
        QPushButton* command = secondaryButton(QStringLiteral("Customize dashboard cards"));
        command->setObjectName(QStringLiteral("home-customize-cards"));
        connect(command, &QPushButton::clicked, this, &HomeToolCards::customize);
        column->addWidget(command, 0, Qt::AlignLeft);
    }
    // The body was made without a parent; adding it to the layout gives it this widget as its
    // owner.
    layout()->addWidget(body_);
}

}  // namespace vlx
