// The sections of a server's block on the Match Checker page, and the show
// groups of its two grouped sections.

#include "app/match_audit/match_checker.h"
#include "app/match_audit/match_checker_state.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/ui/match_checker_view.h"
#include "app/servers/server_records.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/elided_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace vlx {

namespace {

// A fold toggle sized to its glyph, and square at the least. Styles give a
// push button with text the least width of a worded one, which drew the
// toggle as wide as the filter buttons; its size is asked as for a button
// without text.
class FoldToggleButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // The height is the ordinary push button hint, so the toggle stands as tall as a plain button.
    // The width is what the style asks for around the glyph alone, raised to that height when
    // smaller: a natural width of 18 with a height of 24 gives 24 by 24, and a natural width of 30
    // gives 30 by 24.
    QSize sizeHint() const override {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QSize glyph = fontMetrics().size(Qt::TextShowMnemonic, text());
        // The glyph is measured before this, so emptying the option's text takes away the style's
        // wording rule but not the room for the glyph.
        option.text.clear();
        const QSize natural = style()->sizeFromContents(QStyle::CT_PushButton, &option, glyph, this);
        const int height = QPushButton::sizeHint().height();
        return {std::max(natural.width(), height), height};
    }
    // Making the minimum equal to the hint keeps a tight layout from squeezing the toggle below
    // its glyph.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// Neutral leaves the switch and falls to the muted tone at the end. With no default case, a
// compiler that warns about unhandled enum values points out a colour added later without a tone.
TextTone auditSectionTone(match_audit::AuditSectionColour colour) {
    switch (colour) {
        case match_audit::AuditSectionColour::red:
            return TextTone::Error;
        case match_audit::AuditSectionColour::orange:
            return TextTone::Warning;
        case match_audit::AuditSectionColour::neutral:
            break;
    }
    return TextTone::Muted;
}

}  // namespace

// The button keeps the fold state it was drawn with and never changes its own glyph. A click runs
// the caller's toggle, which must change the remembered fold, and then rebuild() draws a new
// button from it. The name has to be unique among the toggles, because the keyboard focus is
// handed on by name.
QPushButton* MatchCheckerView::foldToggle(const QString& name, bool folded, const QString& openTip,
                                          const QString& foldTip, std::function<void()> toggle) {
    QPushButton* button = new FoldToggleButton(folded ? QStringLiteral("▸") : QStringLiteral("▾"));
    // Lets Enter press the toggle while it has the keyboard, as Space does.
    button->setAutoDefault(true);
    button->setObjectName(name);
    button->setToolTip(folded ? openTip : foldTip);
    button->setAccessibleName(folded ? openTip : foldTip);
    connect(button, &QPushButton::clicked, this, [this, button, name, folded, toggle = std::move(toggle)] {
        toggle();
        // The captured value is the state before the click, so a section that was folded is logged
        // as opened.
        qInfo().noquote() << u"MatchCheckerView: \"" + name + (folded ? u"\" opened" : u"\" folded");
        // This has to be read before rebuild(), which replaces the list and with it the button
        // that holds the focus. The old button can still turn up among the children afterwards, so
        // the search below skips it by its pointer.
        const bool hadKeyboard = button->hasFocus();
        rebuild();
        // The list is made again: the keyboard stays on the same toggle.
        if (!hadKeyboard) return;
        for (QPushButton* again : findChildren<QPushButton*>(name))
            if (again != button) again->setFocus(Qt::TabFocusReason);
    });
    return button;
}

QWidget* MatchCheckerView::sectionHeader(const QString& serverName, const match_audit::AuditListSection& section,
                                         std::size_t issues, bool folded) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 0);
    // The fold is keyed by server name and section title together, so the same section on two
    // servers folds separately. The click handler copies both strings because it runs long after
    // the references passed in here may have gone.
    row->addWidget(foldToggle(u"auditSectionFold-" + match_audit::AuditListFolds::sectionKey(serverName, section.title),
                              folded, QStringLiteral("Show this section"), QStringLiteral("Fold this section"),
                              [this, serverName, title = section.title] { folds_.toggleSection(serverName, title); }));
    row->addWidget(toneLabel(QStringLiteral("●"), 12, auditSectionTone(section.colour), 400, nullptr, false));
    row->addWidget(toneLabel(QStringLiteral("%1 (%2)").arg(section.title).arg(issues), 13, TextTone::Primary, 600,
                             nullptr, false));
    auto* subtitle = new ElidedLabel(section.subtitle, 1);
    setTextTone(subtitle, TextTone::Muted);
    // The stretch factor gives the subtitle whatever width the toggle, dot and title leave over.
    row->addWidget(subtitle, 1);
    return header;
}

// All issues passed in must belong to one server, since the server name is taken from the first.
// The shown count belongs to the caller and runs on from call to call, so the card limit covers
// the sections together and not each one alone.
void MatchCheckerView::addSection(const match_audit::AuditListSection& section,
                                  const std::vector<ServerMatchIssue>& issues,
                                  const match_audit::MatchCheckerState& state, std::size_t& shown) {
    if (issues.empty()) return;
    const bool busy = state.scanning || state.fixing;
    const QString& serverName = issues.front().serverName;
    const bool folded = folds_.sectionFolded(serverName, section.title);
    list_->addWidget(sectionHeader(serverName, section, issues.size(), folded));
    // Leaving here keeps the count as it was, so a folded section uses up none of the card limit.
    if (folded) return;
    const auto addCard = [&](const ServerMatchIssue& issue) {
        // The count goes up even when no card is made. If the limit were 3, five issues would give
        // three cards and leave the count at 5, which tells the caller how many cards were wanted.
        if (shown++ < kShownCards) list_->addWidget(issueCard(issue, state, busy));
    };
    if (!section.groupedByShow) {
        std::for_each(issues.begin(), issues.end(), addCard);
        return;
    }
    // The default looks at the size of the whole section, not of one group, so the groups of a
    // section start out alike.
    const bool openByDefault = issues.size() <= match_audit::kOpenGroupsUpTo;
    for (const auto& [show, group] : match_audit::issuesByShow(issues)) {
        // A show with this few issues gets its cards directly, without a header, and so cannot be
        // folded.
        if (group.size() <= match_audit::kUngroupedShowIssues) {
            std::for_each(group.begin(), group.end(), addCard);
            continue;
        }
        const QString key = group.front().serverName + u'|' + section.title + u'|' + show;
        // There is no entry until the user first clicks the group's toggle; after that the stored
        // value, true for open, wins over the default even if the section grows or shrinks.
        const bool open = showGroupFold_.value(key, openByDefault);
        list_->addWidget(groupHeader(key, show, group, section, open, busy));
        if (open) std::for_each(group.begin(), group.end(), addCard);
    }
}

QWidget* MatchCheckerView::groupHeader(const QString& groupKey, const QString& show,
                                       const std::vector<ServerMatchIssue>& issues,
                                       const match_audit::AuditListSection& section, bool open, bool busy) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 4);
    QPushButton* toggle = secondaryButton(open ? QStringLiteral("▾") : QStringLiteral("▸"));
    toggle->setObjectName(u"server-issue-group-toggle-" + show);
    toggle->setToolTip(open ? QStringLiteral("Fold this show") : QStringLiteral("Show each one"));
    // Stores the opposite of the state this header was drawn with; the rebuild then makes a header
    // that carries the new state.
    connect(toggle, &QPushButton::clicked, this, [this, groupKey, open] {
        showGroupFold_.insert(groupKey, !open);
        rebuild();
    });
    row->addWidget(toggle);
    row->addWidget(toneLabel(show, 13, TextTone::Primary, 600, nullptr, false));
    row->addWidget(toneLabel(match_audit::groupCountText(static_cast<int>(issues.size()), section.noun), 12,
                             TextTone::Accent, 600, nullptr, false));
    QPushButton* copy = secondaryButton(QStringLiteral("Copy"));
    copy->setToolTip(QStringLiteral("Copy title"));
    connect(copy, &QPushButton::clicked, this,
            [this, show] { copyToClipboardWithNotice(this, show, QStringLiteral("title")); });
    row->addWidget(copy);
    row->addStretch(1);
    // The count only decides whether the button exists. The click passes on the whole group,
    // including issues that are not pushable.
    const auto fixable = std::count_if(issues.begin(), issues.end(), std::mem_fn(&ServerMatchIssue::isPushable));
    if (fixable > 0) {
        QPushButton* fix = secondaryButton(u"Fix " + show + u" on " + servers::serverLabel(issues.front().serverType));
        fix->setObjectName(u"server-issue-group-fix-" + show);
        fix->setMaximumWidth(260);
        fix->setEnabled(!busy);
        // The issues are copied into the handler, so it does not depend on the caller's vector
        // still being there at the click.
        connect(fix, &QPushButton::clicked, this, [this, show, issues] { fixAuditIssuesOf(show, issues); });
        row->addWidget(fix);
    }
    return header;
}

}  // namespace vlx
