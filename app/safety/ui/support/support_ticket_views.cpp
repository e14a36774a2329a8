/*
 * Builds the widgets that show support tickets, from small status chips to whole thread entries.
 * The free functions take plain ticket data and return a new widget without a parent, so the
 * caller has to place it in a layout or otherwise own it. Colours are set in callbacks handed to
 * RestyleHook, which read the palette when they run and not once at build time. No ticket is kept
 * here: clicks go out through the callbacks passed in, and a changed ticket needs a freshly built
 * widget.
 */
#include "app/safety/ui/support/support_ticket_views.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/tap_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx::support {

namespace {

// The neutral family leaves the switch and shares the final return, so a value outside the listed
// ones is drawn in the primary text colour too.
QColor chipColour(SupportChipColour family, const AppPalette& palette) {
    switch (family) {
    case SupportChipColour::attention:
        return palette.amberAccentColor();
    case SupportChipColour::accent:
        return palette.accentColor();
    case SupportChipColour::done:
        return palette.contrastOkColor();
    case SupportChipColour::muted:
        return palette.textMutedColor();
    case SupportChipColour::neutral:
        break;
    }
    return palette.textPrimaryColor();
}

// Error is the fallback as well as the mapping of the error tone, so a tone without its own case
// would show as a failure and not as a success.
NoticeSeverity severityOf(SupportBannerTone tone) {
    switch (tone) {
    case SupportBannerTone::success:
        return NoticeSeverity::Success;
    case SupportBannerTone::warning:
        return NoticeSeverity::Warning;
    case SupportBannerTone::error:
        break;
    }
    return NoticeSeverity::Error;
}

// A card that opens something (the kit's `TapPanel`), tinted and framed in
// the accent while chosen.
TapPanel* supportClickableCard(std::function<void()> activated, bool selected = false) {
    auto* card = new TapPanel(std::move(activated));
    card->setRadius(6);
    // `selected` is copied into the callback, so the highlight is fixed for the card's life: when
    // the choice changes, the card has to be built again.
    new RestyleHook(card, [card, selected] {
        const AppPalette palette = paletteOf(card);
        QColor tint = palette.accentColor();
        tint.setAlphaF(0.12);
        card->setFrame(selected ? tint : palette.surfaceColor(), selected ? palette.accentColor() : palette.borderColor(),
                       selected ? 2 : 1);
    });
    return card;
}

}  // namespace

SupportStatusChip::SupportStatusChip(const QString& label, QWidget* parent)
    : PaintedPanel(parent), text_(plainLabel(label)) {
    setObjectName(QStringLiteral("support-status-chip"));
    setRadius(9);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->addWidget(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    new RestyleHook(this, [this] { restyle(); });
}

QString SupportStatusChip::label() const { return text_->text(); }

// The colour family is worked out from the text on the label and is not stored, so the wording
// decides the look. An attention label, for example, gets amber text on the same amber at 15 %
// opacity, while a neutral one gets primary text on the surface variant colour.
void SupportStatusChip::restyle() {
    const AppPalette palette = paletteOf(this);
    const SupportChipColour family = supportChipColour(text_->text());
    const QColor colour = chipColour(family, palette);
    // A copy, so that lowering the alpha leaves the text colour as it was.
    QColor tint = colour;
    tint.setAlphaF(0.15);
    setFill(family == SupportChipColour::neutral ? palette.surfaceVariantColor() : tint);
    text_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 11px; font-weight: 600; }").arg(cssColor(colour)));
}

QWidget* supportResultBannerWidget(const SupportResultBanner& banner) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Both lines are optional: with an empty text and no detail the content widget stays empty and
    // the title stands alone.
    if (!banner.text.isEmpty()) column->addWidget(toneLabel(banner.text, 12, TextTone::Primary));
    if (banner.detail) {
        QLabel* detail = toneLabel(u"Details: " + *banner.detail, 10, TextTone::Muted);
        detail->setObjectName(QStringLiteral("support-result-detail"));
        detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(detail);
    }
    auto* bar = new NoticeBar({banner.title, content, severityOf(banner.tone), true, false}, {});
    bar->setObjectName(QStringLiteral("support-result-banner"));
    return bar;
}

QWidget* supportChoiceCard(const QString& title, const QString& text, bool selected, std::function<void()> chosen) {
    TapPanel* card = supportClickableCard(std::move(chosen), selected);
    // The title is drawn by a child label, so the card itself needs a name for screen readers.
    card->setAccessibleName(title);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(toneLabel(title, 14, TextTone::Primary, 600));
    column->addWidget(toneLabel(text, 12, TextTone::Secondary));
    column->addStretch(1);
    return card;
}

QWidget* supportTicketRow(const SupportTicket& ticket, const QDateTime& now, std::function<void()> open) {
    TapPanel* card = supportClickableCard(std::move(open));
    card->setObjectName(QStringLiteral("support-ticket-row"));
    card->setAccessibleName(ticket.title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->addWidget(new SupportStatusChip(ticketStatusLabel(ticket.status)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    auto* title = new ElidedLabel(ticket.title, 2);
    title->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    texts->addWidget(title);
    texts->addWidget(toneLabel(ticketRowSubline(ticket, now), 11, TextTone::Muted));
    // The stretch goes to the texts, which keeps the chip at one edge and the arrow at the other
    // however short the title is.
    row->addLayout(texts, 1);
    row->addWidget(toneIconLabel(appIcon(QStringLiteral("chevron-right")), 16, TextTone::Muted), 0, Qt::AlignVCenter);
    return card;
}

QWidget* supportIssueChip(const SupportIssue& issue, std::function<void(const QString&)> openLink) {
    auto* chip = new PaintedPanel;
    chip->setObjectName(QStringLiteral("support-issue-chip"));
    chip->setRadius(6);
    new RestyleHook(chip, [chip] {
        const AppPalette palette = paletteOf(chip);
        chip->setFill(palette.subtleSurfaceColor());
        chip->setBorder(palette.borderColor(), 1);
    });
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 4, 4, 4);
    row->addWidget(new SupportStatusChip(issueStatusLabel(issue.status)), 0, Qt::AlignVCenter);
    auto* summary = new ElidedLabel(issue.summary, 2);
    summary->setMaximumWidth(320);
    row->addWidget(summary);
    if (issue.ghIssueRef) {
        auto* link = new QToolButton;
        link->setObjectName(QStringLiteral("support-issue-link"));
        link->setAutoRaise(true);
        link->setIcon(appIcon(QStringLiteral("globe")));
        link->setToolTip(QStringLiteral("Tracked publicly on GitHub"));
        link->setAccessibleName(link->toolTip());
        // The connection holds its own copy of the address and the moved callback, so a click
        // still works after `issue` and the arguments of this function are gone.
        QObject::connect(link, &QToolButton::clicked, link,
                         [openLink = std::move(openLink), address = *issue.ghIssueRef] { openLink(address); });
        row->addWidget(link);
    }
    return chip;
}

QWidget* supportThreadEntry(const SupportMessage& message, const QDateTime& now) {
    // Only the exact author value `user` counts as the user's own; another author lands on the
    // other side.
    const bool mine = message.author == u"user";
    auto* holder = new QWidget;
    holder->setObjectName(mine ? QStringLiteral("support-thread-mine") : QStringLiteral("support-thread-theirs"));
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    auto* bubble = new PaintedPanel;
    bubble->setRadius(8);
    new RestyleHook(bubble, [bubble, mine] {
        const AppPalette palette = paletteOf(bubble);
        QColor tint = palette.accentColor();
        tint.setAlphaF(0.12);
        bubble->setFill(mine ? tint : palette.surfaceColor());
        bubble->setBorder(mine ? palette.accentBorderColor() : palette.borderColor(), 1);
    });
    auto* column = new QVBoxLayout(bubble);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(threadAuthorLabel(message.author), 11, TextTone::Primary, 600));
    header->addWidget(toneLabel(supportRelativeTime(message.createdAt, now), 11, TextTone::Muted));
    header->addStretch(1);
    column->addLayout(header);
    QLabel* body = toneLabel(message.body, 13, TextTone::Primary);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body);
    bubble->setMaximumWidth(560);
    if (mine) line->addStretch(1);
    line->addWidget(bubble, 3);
    if (!mine) line->addStretch(1);
    return holder;
}

}  // namespace vlx::support
