/*
 * Lays out one exclusion entry and reports a press of its button through the onRemove callback;
 * the row changes no list itself. It keeps its own copy of the entry, which restyle needs later to
 * choose the icon.
 */
#include "app/catalog/ui/scan_exclusion_row.h"

#include "app/catalog/roots/scan_exclusions_state.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// A pattern leaves the switch and takes the icon returned after it, which also gives the function
// a result on each path.
QStyle::StandardPixmap kindIcon(ScanExclusionKind kind) {
    switch (kind) {
        case ScanExclusionKind::folder:
            return QStyle::SP_DirIcon;
        case ScanExclusionKind::file:
            return QStyle::SP_FileIcon;
        case ScanExclusionKind::pattern:
            break;
    }
    return QStyle::SP_FileDialogContentsView;
}

}  // namespace

ScanExclusionRow::ScanExclusionRow(const ScanExclusionEntry& entry, std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent),
      entry_(entry),
      icon_(new QLabel),
      value_(toneLabel(entry.value, 13, TextTone::Primary)),
      detail_(toneLabel(exclusionDetailLine(entry), 11, TextTone::Secondary)),
      remove_(new QToolButton) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(12);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(value_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    remove_->setToolTip(QStringLiteral("Remove exclusion"));
    remove_->setAutoRaise(true);
    remove_->setCursor(Qt::PointingHandCursor);
    row->addWidget(remove_, 0, Qt::AlignVCenter);
    // The callback is called without a check, so it must not be empty.
    connect(remove_, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    new RestyleHook(this, [this] { restyle(); });
}

// Both icons are drawn as pixmaps in a palette colour at the current pixel ratio, so a change of
// either means drawing them again. That is why the constructor leaves them to the hook.
void ScanExclusionRow::restyle() {
    const AppPalette palette = paletteOf(this);
    const qreal ratio = devicePixelRatioF();
    icon_->setPixmap(
        tintedPixmap(style()->standardIcon(kindIcon(entry_.kind)), palette.textSecondaryColor(), 18, ratio));
    remove_->setIcon(
        QIcon(tintedPixmap(style()->standardIcon(QStyle::SP_TrashIcon), palette.dangerTextColor(), 16, ratio)));
}

}  // namespace vlx
