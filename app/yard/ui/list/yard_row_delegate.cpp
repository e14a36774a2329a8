/*
 * Draws a row of the list from the model's roles and holds the geometry that this drawing shares
 * with other code. boxesIn() cuts the row into columns, shownLines() wraps and shortens a name to
 * fit its box, and the two tone functions turn tones into colours. The row's data comes from the
 * index; the delegate itself keeps only the row height and the id of the item whose names it
 * leaves out. Code that lays widgets over a row has to use the same helpers with the same widths
 * and line limits, or its text will not sit where the painted text would be.
 */
#include "app/yard/ui/list/yard_row_delegate.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/yard_list_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>

namespace vlx {

// A badge needs three of these colours: paint() calls this for the look's fill, its text and its
// accent dot.
QColor statusToneColour(StatusTone tone, const AppPalette& palette) {
    switch (tone) {
        case StatusTone::Success:
            return palette.successColor();
        case StatusTone::SuccessFill:
            return palette.successBackgroundColor();
        case StatusTone::Warning:
            return palette.warningTextColor();
        case StatusTone::WarningFill:
            return palette.warningBackgroundColor();
        case StatusTone::AmbiguousAccent:
            return palette.ambiguousTextColor();
        case StatusTone::AmbiguousFill:
            return palette.ambiguousBackgroundColor();
        case StatusTone::Information:
            return palette.infoTextColor();
        case StatusTone::InformationFill:
            return palette.infoBackgroundColor();
        case StatusTone::Duplicate:
            return palette.duplicateTextColor();
        case StatusTone::DuplicateFill:
            return palette.duplicateBackgroundColor();
        case StatusTone::VersionConflict:
            return palette.conflictTextColor();
        case StatusTone::VersionConflictFill:
            return palette.conflictBackgroundColor();
        case StatusTone::Error:
            return palette.errorTextColor();
        case StatusTone::ErrorFill:
            return palette.errorBackgroundColor();
        case StatusTone::PrimaryText:
            return palette.textPrimaryColor();
        case StatusTone::MutedText:
            return palette.textMutedColor();
        case StatusTone::Transparent:
            return Qt::transparent;
        case StatusTone::OrangeAccent:
            // The two accents come from colour constants and not from the palette, so a change of
            // theme does not alter them.
            return QColor(QLatin1String(kOrangeAccentColour));
        case StatusTone::PurpleAccent:
            return QColor(QLatin1String(kPurpleAccentColour));
    }
    // The switch has no default, so a compiler can warn when a new tone has no case. An integer
    // from the model that matches no tone ends here.
    return palette.textPrimaryColor();
}

QColor proposalToneColour(ProposalTone tone, const AppPalette& palette) {
    switch (tone) {
        case ProposalTone::Error:
            return palette.dangerTextColor();
        case ProposalTone::Muted:
            return palette.textMutedColor();
        case ProposalTone::Success:
            return palette.contrastOkColor();
    }
    // Tones without a case of their own take the primary text colour.
    return palette.textPrimaryColor();
}

namespace {

constexpr int kColumnGap = 8;

// Uses only the left, top and width of the box and puts each line one font height below the one
// before. A box of height 0 is therefore fine, and paint() passes one for the proposal and the
// note.
void drawLines(QPainter* painter, const QRect& box, const QStringList& lines) {
    const int height = QFontMetrics(painter->font()).height();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        painter->drawText(QRect(box.left(), box.top() + static_cast<int>(i) * height, box.width(), height),
                          Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
}

}  // namespace

YardRowDelegate::Column YardRowDelegate::columnAt(int x, int width) {
    if (x <= kCheckZone) return Column::CheckBox;
    // Here x counts from the row's left edge. Of a width of 858, 34 go to the tick box and 24 to
    // three gaps, which leaves 800: 300 for each name and 200 for the status. An x up to 34 is
    // then the tick box, below 342 the original name, below 650 the proposed name, and the rest
    // the status.
    const int nameWidth = (width - kCheckZone - 3 * kColumnGap) * 3 / 8;
    if (x < kCheckZone + nameWidth + kColumnGap) return Column::Original;
    if (x < kCheckZone + 2 * (nameWidth + kColumnGap)) return Column::Proposed;
    return Column::Status;
}

YardRowDelegate::Boxes YardRowDelegate::boxesIn(const QRect& row) {
    const int columns = row.width() - kCheckZone - 3 * kColumnGap;
    const int nameWidth = columns * 3 / 8;
    const QRect original(row.left() + kCheckZone, row.top() + 6, nameWidth, row.height() - 12);
    // right() is the last pixel inside a QRect. In a row 858 wide at x 0, the original covers 34
    // to 333, the proposed name 341 to 640 and the status 648 to 847.
    const QRect proposed(original.right() + kColumnGap, original.top(), nameWidth, original.height());
    // The status takes what the two names leave, so the pixels lost by rounding 3/8 down go to it.
    const QRect status(proposed.right() + kColumnGap, original.top(), columns - 2 * nameWidth, original.height());
    return {original, proposed, status};
}

QStringList YardRowDelegate::shownLines(const QFont& font, const QString& text, int width, int maxLines) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just the part the layout put
        // there, so that the ellipsis shows that more follows. With maxLines 1 this happens on the
        // first pass.
        if (lines.size() + 1 == maxLines) {
            lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        // The layout breaks between words, so one long word can be wider than the line and needs
        // eliding here too. trimmed() drops the space at the break.
        lines << metrics.elidedText(text.mid(line.textStart(), line.textLength()).trimmed(), Qt::ElideRight, width);
    }
    layout.endLayout();
    return lines;
}

YardRowDelegate::YardRowDelegate(QWidget* view) : QStyledItemDelegate(view), view_(view) {}

QSize YardRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight_};
}

void YardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const AppPalette palette = paletteOf(view_);
    const QRect row = option.rect;
    const bool selected = index.data(YardListModel::SelectedRole).toBool();
    // The pen, brush, font and render hint change below, and restore() undoes them so that they do
    // not leak into what the view paints next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QColor fill = palette.accentColor();
        fill.setAlphaF(0.2F);
        painter->fillRect(row, fill);
    }
    painter->setPen(palette.borderColor());
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    QStyleOptionButton box;
    box.rect = QRect(row.left() + 8, row.center().y() - 8, 16, 16);
    box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
    view_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view_);

    const auto [original, proposed, status] = boxesIn(row);
    const int lineHeight = QFontMetrics(painter->font()).height();
    // The labels over this row already show the names; painting them too would draw the text
    // twice. The tick box and badge are drawn in either case.
    if (index.data(YardListModel::IdRole).toLongLong() != namesShownAbove_) {
        painter->setPen(palette.textPrimaryColor());
        const QStringList nameLines =
            shownLines(painter->font(), index.data(Qt::DisplayRole).toString(), original.width(), 2);
        // Centres the lines: a row 72 high has a box of 60, two lines of 16 leave 28, so the text
        // starts 14 below the box's top.
        drawLines(painter, original.adjusted(0, (original.height() - nameLines.size() * lineHeight) / 2, 0, 0), nameLines);

        const QString note = index.data(YardListModel::NonVideoNoteRole).toString();
        QFont proposalFont = painter->font();
        proposalFont.setItalic(index.data(YardListModel::ProposalItalicRole).toBool());
        // A note uses up one of the two lines, so the proposal and its note together stay within
        // two.
        const QStringList proposalLines = shownLines(proposalFont, index.data(YardListModel::ProposedTextRole).toString(),
                                                       proposed.width(), note.isEmpty() ? 2 : 1);
        const QStringList noteLines =
            note.isEmpty() ? QStringList() : shownLines(painter->font(), note, proposed.width(), 1);
        const int top = proposed.top() + (proposed.height() - (proposalLines.size() + noteLines.size()) * lineHeight) / 2;
        // The proposal may be italic, so the plain font is kept to draw the note and to measure
        // and draw the badge's label.
        const QFont plainFont = painter->font();
        painter->setFont(proposalFont);
        painter->setPen(
            proposalToneColour(static_cast<ProposalTone>(index.data(YardListModel::ProposalToneRole).toInt()), palette));
        drawLines(painter, QRect(proposed.left(), top, proposed.width(), 0), proposalLines);
        painter->setFont(plainFont);
        painter->setPen(palette.textMutedColor());
        drawLines(painter, QRect(proposed.left(), top + proposalLines.size() * lineHeight, proposed.width(), 0), noteLines);
    }

    const StatusLook look = statusLook(static_cast<YardStatus>(index.data(YardListModel::StatusRole).toInt()));
    const QString label = index.data(YardListModel::StatusLabelRole).toString();
    const QFontMetrics metrics(painter->font());
    const int dot = 8;
    // A label 60 wide gives a badge of 92. The text starts 22 from the left, after the dot, and
    // ends 6 from the right, which leaves 64 for the 60 it needs. Only a narrow status column
    // makes the label elide.
    const int badgeWidth = std::min(status.width(), metrics.horizontalAdvance(label) + dot + 24);
    const QRect badge(status.left(), status.center().y() - lineHeight / 2 - 4, badgeWidth, lineHeight + 8);
    QPainterPath shape;
    shape.addRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
    painter->fillPath(shape, statusToneColour(look.fill, palette));
    const QColor textColour = statusToneColour(look.text, palette);
    painter->setPen(Qt::NoPen);
    painter->setBrush(statusToneColour(look.accent, palette));
    painter->drawEllipse(QRect(badge.left() + 8, badge.center().y() - dot / 2, dot, dot));
    painter->setPen(textColour);
    painter->drawText(badge.adjusted(dot + 14, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(label, Qt::ElideRight, badge.width() - dot - 20));
    painter->restore();
}

}  // namespace vlx
