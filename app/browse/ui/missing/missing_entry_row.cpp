/*
 * Builds one row of the missing-files list: a card with icon, texts and "Remove", handed to the
 * base row as its content. The entry is read during construction only; afterwards the row works
 * through its button and the callbacks it was given.
 */
#include "app/browse/ui/missing/missing_entry_row.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

MissingEntryRow::MissingEntryRow(const MissingEntry& entry, bool selected, bool busy, TapCallback onTap,
                                 ToggleCallback onToggle, std::function<void()> onRemove, QWidget* parent)
    : SelectableCheckRow(selected, std::move(onTap), std::move(onToggle), nullptr,
                         QStringLiteral("missing-check-") + entry.key(), parent) {
    setObjectName(QStringLiteral("missing-row-") + entry.key());
    auto* card = new QWidget;
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(8, 6, 8, 6);
    // Any kind other than "episode" gets the film icon.
    const bool isEpisode = entry.kind == QLatin1String("episode");
    line->addWidget(
        toneIconLabel(appIcon(isEpisode ? QStringLiteral("tv") : QStringLiteral("movie")), 20, TextTone::Secondary), 0,
        Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(toneLabel(entry.label, 13, TextTone::Primary, 600));
    auto* path = new ElidedLabel(entry.path, 1);
    path->setObjectName(QStringLiteral("missing-path-") + entry.key());
    texts->addWidget(path);
    line->addLayout(texts, 1);
    remove_ = secondaryButton(QStringLiteral("Remove"));
    remove_->setObjectName(QStringLiteral("missing-remove-") + entry.key());
    remove_->setToolTip(QStringLiteral("Remove this library entry. The file is already gone."));
    // `onRemove` must hold a callable: it is called unchecked, and an empty std::function throws.
    connect(remove_, &QPushButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    line->addWidget(remove_, 0, Qt::AlignVCenter);
    setContent(card);
    // Has to follow the creation of `remove_`, which setBusy dereferences.
    setBusy(busy);
}

void MissingEntryRow::setBusy(bool busy) {
    remove_->setEnabled(!busy);
}

// Two text lines plus 32, of which 14 are the card's vertical margins and the gap between the
// texts: a line spacing of 17 gives 66.
int MissingEntryRow::heightFor(const QWidget* context) {
    const QFontMetrics metrics(context->font());
    return metrics.lineSpacing() * 2 + 32;
}

}  // namespace vlx
