#include "app/track_record/ui/track_record_rows.h"

#include "app/track_record/track_record_screen_texts.h"
#include "app/track_record/ui/track_record_glyphs.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

ElidedLabel* cellText(const QString& text, int lines, const QString& tooltip = {}, bool semiBold = false) {
    auto* label = new ElidedLabel(text, lines);
    label->setToolTip(tooltip);
    // Names and folders differ most at their ends (".mkv" and ".en.srt" of one episode).
    label->setElideMode(Qt::ElideMiddle);
    if (semiBold) {
        QFont font = label->font();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
    }
    return label;
}

QWidget* fixedCell(QWidget* content, int width) {
    content->setFixedWidth(width);
    return content;
}

void addTimeAndSource(QHBoxLayout* line, const TrackRecordEntry& entry, const TrackRecordColumnWidths& widths) {
    line->addWidget(fixedCell(cellText(formatTrackRecordTime(entry.changedAt), 1), widths.date));
    line->addWidget(fixedCell(cellText(entry.source, 1, entry.source), widths.source));
}

// The type badge: a small rounded box, accent-tinted for moves. A label
// wider than its column ("subtitle replaced") goes on a second line rather
// than being cut; one that fits keeps to one line. A type shown as it is
// stored ("subtitle_generate") may break after its underscores.
QLabel* typeBadge(const QString& changeType, int columnWidth) {
    auto* badge = new QLabel(changeTypeBadgeLabel(changeType).replace(u'_', QStringLiteral("_\u200B")));
    badge->setObjectName(QStringLiteral("track-record-badge"));
    badge->setTextFormat(Qt::PlainText);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const bool accent = changeTypeBadgeIsAccent(changeType);
    new RestyleHook(badge, [badge, accent] {
        const AppPalette palette = paletteOf(badge);
        const QColor fill = accent ? withOpacity(palette.accentColor(), 0.2) : palette.surfaceVariantColor();
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; padding: 1px 6px; "
                                            "font-size: 11px; }")
                                 .arg(fill.name(QColor::HexArgb)));
    });
    badge->ensurePolished();
    if (badge->sizeHint().width() > columnWidth) {
        QSizePolicy wrapped(QSizePolicy::Fixed, QSizePolicy::Preferred);
        wrapped.setHeightForWidth(true);
        badge->setSizePolicy(wrapped);
        badge->setWordWrap(true);
        badge->setFixedWidth(columnWidth);
    }
    return badge;
}

// The green undo mark of an undone entry or group.
QLabel* undoneMark(const QString& key, const QString& tooltip) {
    auto* mark = new QLabel;
    mark->setObjectName(key);
    mark->setToolTip(tooltip);
    new RestyleHook(
        mark, [mark] { mark->setPixmap(trackRecordUndoIcon(paletteOf(mark).successColor(), 16).pixmap(16, 16)); });
    return mark;
}

QCheckBox* rowCheck(const QString& key, std::function<void()> onToggle) {
    auto* check = new QCheckBox;
    check->setObjectName(key);
    check->setFocusPolicy(Qt::NoFocus);
    QObject::connect(check, &QCheckBox::clicked, check, [onToggle = std::move(onToggle)] { onToggle(); });
    return check;
}

}  // namespace

int TrackRecordRowWidget::heightFor(const QWidget* context) {
    return QFontMetrics(context->font()).lineSpacing() * 4 + 14;
}

void TrackRecordRowWidget::setTint(Tint tint) {
    tint_ = tint;
    update();
}

void TrackRecordRowWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppPalette palette = paletteOf(this);
    switch (tint_) {
        case Tint::none:
            break;
        case Tint::neutral:
            painter.fillRect(rect(), withOpacity(palette.surfaceVariantColor(), 0.5));
            break;
        case Tint::accent:
            painter.fillRect(rect(), withOpacity(palette.accentColor(), 0.2));
            break;
    }
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.borderColor());
}

TrackRecordEntryRowWidget::TrackRecordEntryRowWidget(const TrackRecordEntry& entry, bool inGroup,
                                                     const TrackRecordColumnWidths& widths,
                                                     std::function<void()> onToggle, QWidget* parent)
    : TrackRecordRowWidget(parent),
      id_(entry.id),
      check_(rowCheck(QStringLiteral("track-record-check-%1").arg(entry.id), std::move(onToggle))) {
    setObjectName(QStringLiteral("track-record-entry-%1").arg(entry.id));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inGroup ? widths.groupInset : widths.inset, 4, 4, 4);
    row->addWidget(fixedCell(check_, widths.check));
    row->addWidget(cellText(entry.sourceDirectory, 2, entry.sourceDirectory), 1);
    row->addWidget(cellText(entry.originalFileName, 2, entry.originalFileName, true), 1);
    auto* newName = new QWidget;
    auto* newLine = new QHBoxLayout(newName);
    newLine->setContentsMargins(0, 0, 0, 0);
    auto* arrow = new QLabel;
    new RestyleHook(
        arrow, [arrow] { arrow->setPixmap(glyphPixmap(Glyph::ArrowRight, paletteOf(arrow).textMutedColor(), 14)); });
    newLine->addWidget(arrow);
    ElidedLabel* newText = cellText(newNameCellText(entry), 2, newNameCellTooltip(entry));
    newText->setObjectName(QStringLiteral("track-record-new-name"));
    newLine->addWidget(newText, 1);
    row->addWidget(newName, 1);
    addTimeAndSource(row, entry, widths);
    auto* badgeCell = new QWidget;
    auto* badgeLine = new QHBoxLayout(badgeCell);
    badgeLine->setContentsMargins(0, 0, 0, 0);
    badgeLine->addWidget(typeBadge(entry.changeType, widths.type), 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(fixedCell(badgeCell, widths.type));
    QWidget* mark = entry.revertedAt ? undoneMark(QStringLiteral("track-record-undone-%1").arg(entry.id),
                                                  QStringLiteral("Undone ") + formatTrackRecordTime(*entry.revertedAt))
                                     : new QWidget;
    row->addWidget(fixedCell(mark, widths.mark));
}

void TrackRecordEntryRowWidget::showSelection(const QSet<qint64>& selection) {
    const bool selected = selection.contains(id_);
    const QSignalBlocker quiet(check_);
    check_->setChecked(selected);
    setTint(selected ? Tint::accent : Tint::none);
}

TrackRecordGroupRowWidget::TrackRecordGroupRowWidget(const TrackRecordListRow& row,
                                                     const TrackRecordColumnWidths& widths,
                                                     std::function<void()> onToggle, std::function<void()> onChevron,
                                                     QWidget* parent)
    : TrackRecordRowWidget(parent),
      ids_(rowEntryIds(row)),
      check_(rowCheck(QStringLiteral("track-record-group-check-") + row.batchId, std::move(onToggle))) {
    setObjectName(QStringLiteral("track-record-group-") + row.batchId);
    check_->setTristate(true);
    const TrackRecordEntry& first = row.entries.front();
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(widths.inset, 4, 4, 4);
    line->addWidget(fixedCell(check_, widths.check));

    auto* chevron = new QToolButton;
    chevron->setObjectName(QStringLiteral("track-record-group-chevron-") + row.batchId);
    chevron->setAutoRaise(true);
    chevron->setFocusPolicy(Qt::NoFocus);
    chevron->setToolTip(groupChevronTooltip(row.expanded));
    const QString chevronIcon = row.expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right");
    new RestyleHook(chevron, [chevron, chevronIcon] {
        chevron->setIcon(QIcon(tintedPixmap(appIcon(chevronIcon), paletteOf(chevron).textSecondaryColor(), 32)));
    });
    connect(chevron, &QToolButton::clicked, this, [onChevron = std::move(onChevron)] { onChevron(); });
    line->addWidget(chevron);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    ElidedLabel* title = cellText(groupTitle(row.entries), 2, {}, true);
    title->setObjectName(QStringLiteral("track-record-group-title"));
    texts->addWidget(title);
    const QString folder = groupFolder(row.entries);
    texts->addWidget(cellText(folder, 2, folder));
    line->addLayout(texts, 3);
    addTimeAndSource(line, first, widths);
    // The count of undone entries goes under the badge, within the column.
    auto* badgeCell = new QWidget;
    auto* badgeLine = new QVBoxLayout(badgeCell);
    badgeLine->setContentsMargins(0, 0, 0, 0);
    badgeLine->setSpacing(2);
    badgeLine->addStretch();
    badgeLine->addWidget(typeBadge(first.changeType, widths.type), 0, Qt::AlignLeft);
    const QString undone = groupUndoneText(row.entries);
    const bool allUndone = std::all_of(row.entries.cbegin(), row.entries.cend(),
                                       [](const TrackRecordEntry& entry) { return entry.revertedAt.has_value(); });
    if (!undone.isEmpty() && !allUndone) {
        QLabel* some = toneLabel(undone, 10, TextTone::Muted, 400, nullptr, false);
        some->setObjectName(QStringLiteral("track-record-group-undone-text"));
        badgeLine->addWidget(some, 0, Qt::AlignLeft);
    }
    badgeLine->addStretch();
    line->addWidget(fixedCell(badgeCell, widths.type));
    QWidget* mark =
        allUndone ? undoneMark(QStringLiteral("track-record-group-undone-") + row.batchId, undone) : new QWidget;
    line->addWidget(fixedCell(mark, widths.mark));
}

void TrackRecordGroupRowWidget::showSelection(const QSet<qint64>& selection) {
    qsizetype selected = 0;
    for (qint64 id : ids_) selected += selection.contains(id) ? 1 : 0;
    const QSignalBlocker quiet(check_);
    check_->setCheckState(selected == 0 ? Qt::Unchecked : selected == ids_.size() ? Qt::Checked : Qt::PartiallyChecked);
    setTint(selected == 0 ? Tint::neutral : Tint::accent);
}

}  // namespace vlx
