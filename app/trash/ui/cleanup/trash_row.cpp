/*
 * Builds one row of the trash list: a card with the name, origin and deletion line on the left and
 * the restore and delete buttons on the right. The constructor makes the buttons first, since
 * rowContent places them in the card that becomes the row's content. Tap and toggle go to the
 * SelectableCheckRow base, the two button actions to the buttons themselves.
 */
#include "app/trash/ui/cleanup/trash_row.h"

#include "app/trash/cleanup/trash_view_texts.h"
#include "app/trash/trash_listing.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QToolButton* rowButton(const QIcon& icon, const QString& key, const QString& tooltip, std::function<void()> onPressed) {
    auto* button = new QToolButton;
    button->setObjectName(key);
    button->setIcon(icon);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    // The button is also the connection's context, so the callback is released together with it.
    QObject::connect(button, &QToolButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
    return button;
}

QWidget* rowContent(const TrashEntry& entry, int retentionDays, const QDateTime& now, QToolButton* restore,
                    QToolButton* remove) {
    auto* card = new QWidget;
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(8, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(entry.name(), 2);
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    texts->addWidget(name);
    auto* origin = new ElidedLabel(trashOriginLine(entry), 2);
    // With no recorded origin the line takes the placeholder colour; the restore button stays
    // enabled and differs only in its tooltip.
    if (entry.originalPath.isEmpty()) origin->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(origin);
    texts->addWidget(toneLabel(trashDeletedLine(entry, retentionDays, now), 11, TextTone::Muted));
    line->addLayout(texts, 1);
    line->addWidget(restore, 0, Qt::AlignVCenter);
    line->addWidget(remove, 0, Qt::AlignVCenter);
    return card;
}

}  // namespace

// Each member of actions is moved out once, the first two into the base, which is built before
// restore_ and delete_.
TrashRow::TrashRow(const TrashEntry& entry, int retentionDays, const QDateTime& now, bool selected, bool busy,
                   Actions actions, QWidget* parent)
    : SelectableCheckRow(selected, std::move(actions.onTap), std::move(actions.onToggle), nullptr,
                         QStringLiteral("trash-check-") + entry.path, parent),
      restore_(rowButton(appIcon(QStringLiteral("sync")), QStringLiteral("trash-restore-") + entry.path,
                         entry.originalPath.isEmpty() ? QStringLiteral("No record of where this came from")
                                                      : QStringLiteral("Put the file back where it was"),
                         std::move(actions.onRestore))),
      delete_(rowButton(appIcon(QStringLiteral("trash")), QStringLiteral("trash-delete-") + entry.path,
                        QStringLiteral("Delete for good"), std::move(actions.onDelete))) {
    setContent(rowContent(entry, retentionDays, now, restore_, delete_));
    setBusy(busy);
    // Tints the trash icon with the palette's danger colour in place of the plain icon set by
    // rowButton.
    new RestyleHook(this, [this] {
        delete_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), paletteOf(this).dangerTextColor(), 32)));
    });
}

void TrashRow::setBusy(bool busy) {
    restore_->setEnabled(!busy);
    delete_->setEnabled(!busy);
}

int TrashRow::heightFor(const QWidget* context) {
    // The height comes from the font alone and needs no row: at a line spacing of 16 it is 16 * 5
    // + 32 = 112.
    const QFontMetrics metrics(context->font());
    return metrics.lineSpacing() * 5 + 32;
}

}  // namespace vlx
