/*
 * Turns parsed markdown blocks into labels and small row widgets, in two views. Headings are shown
 * as plain text, while bullet and paragraph text becomes escaped HTML through the inline
 * functions. Each view parses its stored text again in rebuild(), which a RestyleHook receives at
 * construction and which returns early when the look is unchanged. A rebuild clears the layout
 * before it adds anything, so old and new blocks do not mix.
 */
#include "app/ui_kit/markdown_views.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/colour_dot.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {
namespace {

QString styledRuns(const QList<InlineRun>& runs, const QColor& plain, const QColor& bold) {
    QString html;
    for (const InlineRun& run : runs) {
        const QColor colour = run.bold ? bold : plain;
        // The three-string arg() fills its places in one pass, so a "%1" inside the run's text is
        // left alone. Escaping makes a "<" show as typed.
        html += QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
                    .arg(colour.name(), run.bold ? QStringLiteral("font-weight:600;") : QString(),
                         run.text.toHtmlEscaped());
    }
    return html;
}

QString paragraph(const QString& body, double fontPixelSize, int lineHeightPercent) {
    // body is inserted as HTML, so callers must have escaped its text already. It goes in last so
    // that percent signs in it are not taken for places to fill.
    return QStringLiteral("<p style=\"margin:0; white-space:pre-wrap; font-size:%1px; line-height:%2%;\">%3</p>")
        .arg(px(fontPixelSize))
        .arg(lineHeightPercent)
        .arg(body);
}

QLabel* richLabel(const QString& html) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setWordWrap(true);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* headingLabel(const QString& text, double size, const QColor& colour) {
    QLabel* label = plainLabel(text);
    label->setWordWrap(true);
    label->setFont(fontOfSize(size, QFont::DemiBold));
    setTextColour(label, colour);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Old blocks go at once: a deferred deletion asked for while the window is
// first shown, before the event loop runs, can be left pending for good, and
// the old blocks would then stay on screen under the new ones.
void clearLayout(QLayout* layout) {
    // takeAt(0) hands over the item and returns null once the layout is empty, which ends the
    // loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deleting a row widget also deletes its children and its own layout, so rows need no
        // walk.
        if (QWidget* widget = item->widget()) delete widget;
        // Deleting a layout does not delete the widgets it places, so a nested layout is emptied
        // first. A spacer has neither widget nor layout, and only the item goes.
        if (QLayout* child = item->layout()) clearLayout(child);
        delete item;
    }
}

}  // namespace

QString changelogInlineText(const QString& line, const AppPalette& palette, double fontPixelSize) {
    // Bold runs stand out by colour as well as weight here: primary against secondary.
    return paragraph(styledRuns(changelogInlineRuns(line), palette.textSecondaryColor(), palette.textPrimaryColor()),
                     fontPixelSize, 100);
}

QString markdownInlineText(const QString& line, const AppPalette& palette, double fontPixelSize) {
    // Both kinds of run get the same colour, so weight alone marks bold; lines are spaced at 145
    // per cent.
    return paragraph(styledRuns(markdownInlineRuns(line), palette.textPrimaryColor(), palette.textPrimaryColor()),
                     fontPixelSize, 145);
}

ChangelogView::ChangelogView(const QString& text, QWidget* parent)
    : QScrollArea(parent), text_(text), column_(new QWidget) {
    // The column follows the viewport's width, so its labels wrap and no sideways scrolling is
    // needed.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(column_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    setWidget(column_);
    new RestyleHook(this, [this] { rebuild(); });
}

void ChangelogView::rebuild() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    // The palette and both scales determine the built widgets, since the text is set once.
    // Returning here keeps the labels, and with them any text the user has selected.
    if (builtPalette_ == palette && builtWidthScale_ == scale.widthScale() &&
        builtHeightScale_ == scale.heightScale()) {
        return;
    }
    builtPalette_ = palette;
    builtWidthScale_ = scale.widthScale();
    builtHeightScale_ = scale.heightScale();
    auto* layout = static_cast<QVBoxLayout*>(column_->layout());
    clearLayout(layout);
    layout->setSpacing(0);
    bool first = true;
    for (const ChangelogBlock& block : changelogBlocks(text_)) {
        switch (block.kind) {
            case ChangelogBlockKind::Heading2:
            case ChangelogBlockKind::Heading3: {
                const bool major = block.kind == ChangelogBlockKind::Heading2;
                // The first block gets no space above it, so a leading heading starts at the
                // column's top edge. Before scaling, a second-level heading gets 14 and a
                // third-level one 10.
                if (!first) layout->addSpacing(px(scale.scaledSpacing(major ? 14 : 10)));
                layout->addWidget(headingLabel(block.text, scale.scaleByBlend(major ? 15 : 13),
                                               major ? palette.accentColor() : palette.textPrimaryColor()));
                layout->addSpacing(px(scale.scaledSpacing(4)));
                break;
            }
            case ChangelogBlockKind::Bullet: {
                auto* row = new QWidget;
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(px(scale.scaledSpacing(6)), px(scale.scaledSpacing(2)), 0,
                                              px(scale.scaledSpacing(2)));
                rowLayout->setSpacing(px(scale.scaledSpacing(8)));
                const double fontSize = scale.scaleByBlend(12);
                auto* dotBox = new QWidget;
                auto* dotLayout = new QVBoxLayout(dotBox);
                // Pushes the dot down from the row's top towards the middle of the first text
                // line: a 12 pixel font gives 6.6, rounded to 7.
                dotLayout->setContentsMargins(0, px(fontSize * 0.55), 0, 0);
                // The diameter is kept at one pixel or more, so the dot does not vanish at small
                // scales.
                dotLayout->addWidget(
                    new ColourDot(palette.textSecondaryColor(), std::max(1, px(scale.scaleByWidth(4)))));
                dotLayout->addStretch();
                rowLayout->addWidget(dotBox, 0, Qt::AlignTop);
                rowLayout->addWidget(richLabel(changelogInlineText(block.text, palette, fontSize)), 1);
                layout->addWidget(row);
                break;
            }
        }
        first = false;
    }
}

MarkdownDocumentView::MarkdownDocumentView(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    new RestyleHook(this, [this] { rebuild(); });
}

void MarkdownDocumentView::rebuild() {
    const AppPalette palette = paletteOf(this);
    // Spacing and heading sizes are fixed numbers in this view, so the responsive scale plays no
    // part in the check.
    if (builtPalette_ == palette) return;
    builtPalette_ = palette;
    // The explicit this is needed because the new local variable hides the layout() method.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    clearLayout(layout);
    // pixelSize() is -1 for a font set in points; QFontInfo then gives the pixel size actually in
    // use.
    const double bodySize = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    for (const MarkdownBlock& block : markdownBlocks(text_)) {
        switch (block.kind) {
            case MarkdownBlockKind::Gap:
                // Each blank line gives its own gap, so two in a row add 16.
                layout->addSpacing(8);
                break;
            case MarkdownBlockKind::Divider: {
                layout->addSpacing(6);
                auto* rule = new QFrame;
                rule->setFrameShape(QFrame::HLine);
                rule->setFixedHeight(1);
                rule->setStyleSheet(
                    QStringLiteral("background: %1; border: none;").arg(cssColor(palette.borderColor())));
                layout->addWidget(rule);
                layout->addSpacing(6);
                break;
            }
            case MarkdownBlockKind::Heading1:
            case MarkdownBlockKind::Heading2:
            case MarkdownBlockKind::Heading3: {
                const double size = block.kind == MarkdownBlockKind::Heading1   ? 18
                                    : block.kind == MarkdownBlockKind::Heading2 ? 15
                                                                                : 14;
                layout->addSpacing(10);
                layout->addWidget(headingLabel(block.text, size, palette.textPrimaryColor()));
                layout->addSpacing(4);
                break;
            }
            case MarkdownBlockKind::Bullet: {
                auto* row = new QWidget;
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(12, 2, 0, 2);
                rowLayout->setSpacing(0);
                // The marker has its own label so that wrapped lines of the bullet align beside it
                // rather than under it.
                QLabel* marker = plainLabel(QStringLiteral("•  "));
                marker->setFont(fontOfSize(bodySize));
                setTextColour(marker, palette.textSecondaryColor());
                rowLayout->addWidget(marker, 0, Qt::AlignTop);
                rowLayout->addWidget(richLabel(markdownInlineText(block.text, palette, bodySize)), 1);
                layout->addWidget(row);
                break;
            }
            case MarkdownBlockKind::Paragraph:
                // Numbered items and table rows arrive here as paragraphs too, with their markers
                // still in the text.
                layout->addWidget(richLabel(markdownInlineText(block.text, palette, bodySize)));
                break;
        }
    }
}

}  // namespace vlx
