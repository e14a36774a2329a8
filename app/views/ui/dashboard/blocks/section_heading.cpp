/*
 * Lays out a heading as a column of two rows: icon, title and trailing widgets above, the indented
 * subtitle below. Fonts and colours go through the dashboard style helpers, while a RestyleHook
 * rescales the subtitle's indent.
 */
#include "app/views/ui/dashboard/blocks/section_heading.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

SectionHeading::SectionHeading(const QString& title, const QIcon& icon, const QString& subtitle,
                               const std::vector<QWidget*>& trailing, bool prominent, QWidget* parent)
    : QWidget(parent), title_(plainLabel(title)), subtitle_(plainLabel(subtitle)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* iconLabel = new QLabel;
    styleDashboardIcon(iconLabel, icon, prominent ? 18 : 15, [](const AppPalette& p) { return p.accentColor(); });
    row->addWidget(iconLabel);
    row->addSpacing(8);
    styleDashboardLabel(title_, prominent ? 20 : 16, 700, [](const AppPalette& p) { return p.textPrimaryColor(); });
    row->addWidget(title_, 1);
    // The title has stretch 1 and these have none, so they sit at the right end in list order.
    // They become children of the heading once the row joins the column.
    for (QWidget* element : trailing) row->addWidget(element);
    column->addLayout(row);
    column->addSpacing(3);
    auto* subtitleRow = new QHBoxLayout;
    subtitleRow->addSpacing(26);
    subtitle_->setWordWrap(true);
    styleDashboardLabel(subtitle_, 11, 400, [](const AppPalette& p) { return p.textMutedColor(); });
    subtitleRow->addWidget(subtitle_, 1);
    column->addLayout(subtitleRow);
    new RestyleHook(this, [this, column, row, subtitleRow] {
        const ResponsiveScale scale = responsiveScaleOf(this);
        row->setSpacing(0);
        column->setSpacing(0);
        // Item 0 must stay the spacer: spacerItem() is null for a widget. Its 26 is the 18 of a
        // prominent icon plus the 8 after it.
        subtitleRow->itemAt(0)->spacerItem()->changeSize(px(scale.scaledSpacing(26)), 0);
        // A layout does not notice a changed spacer until it is invalidated.
        subtitleRow->invalidate();
    });
}

}  // namespace vlx
