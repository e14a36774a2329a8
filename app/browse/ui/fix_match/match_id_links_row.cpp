/*
 * Fills a wrapping row with one small widget per match-id link, each holding an open button and a
 * copy button. setLinks() throws the earlier pairs away and builds new ones, so no state passes
 * from one list to the next. Clicks go to the shared helpers for opening links and copying, with
 * the settings and the opener held since construction.
 */
#include "app/browse/ui/fix_match/match_id_links_row.h"

#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/match_id_link.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace vlx {

// The settings are held by reference and read at click time, so they must outlive the row.
MatchIdLinksRow::MatchIdLinksRow(const SettingsStore& settings, std::function<bool(const QUrl&)> openUrl,
                                 QWidget* parent)
    : QWidget(parent), settings_(settings), openUrl_(std::move(openUrl)) {
    setObjectName(QStringLiteral("match-id-links"));
    new WrappingRowLayout(this);
}

void MatchIdLinksRow::setLinks(const std::vector<MatchIdLink>& links) {
    QLayout* row = layout();
    // takeAt() hands over the layout item but not its widget, so both are disposed of.
    // deleteLater() lets a click on one of these buttons lead back here without destroying the
    // button in mid-signal.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    setVisible(!links.empty());
    for (const MatchIdLink& link : links) {
        auto* pair = new QWidget(this);
        auto* pairLayout = new QHBoxLayout(pair);
        pairLayout->setContentsMargins(0, 0, 0, 0);
        pairLayout->setSpacing(2);
        const QString shortLabel = matchIdSiteShortLabel(link.site);
        auto* open = new LinkButton(matchIdLinkLabel(link), pair);
        open->setObjectName(QStringLiteral("match-id-open-%1-%2").arg(shortLabel).arg(link.id));
        open->setToolTip(matchIdLinkTooltip(link));
        // Built here and copied into the click handler, since `links` belongs to the caller and
        // may be gone by the time of a click.
        const MatchIdChip chip{matchIdSiteFullName(link.site), QString::number(link.id), QUrl(link.address)};
        connect(open, &QPushButton::clicked, this, [this, chip] { openMatchIdLink(this, chip, settings_, openUrl_); });
        auto* copy = new QToolButton(pair);
        copy->setObjectName(QStringLiteral("match-id-copy-%1-%2").arg(shortLabel).arg(link.id));
        copy->setAutoRaise(true);
        // Drawn, not a text glyph: not every font has a copy sign.
        new RestyleHook(copy, [copy] { copy->setIcon(glyphIcon(Glyph::Copy, paletteOf(copy).textSecondaryColor(), 14)); });
        copy->setToolTip(QStringLiteral("Copy the %1 id").arg(shortLabel));
        copy->setAccessibleName(copy->toolTip());
        connect(copy, &QToolButton::clicked, this, [this, id = link.id, shortLabel] {
            copyToClipboardWithNotice(this, QString::number(id), shortLabel + QStringLiteral(" id"));
        });
        pairLayout->addWidget(open);
        pairLayout->addWidget(copy);
        row->addWidget(pair);
    }
}

}  // namespace vlx
