/*
 * Lays out one preserved original as an icon, a column of text and three buttons, then colours the
 * parts that depend on the theme in a separate step. The constructor fixes text, tooltips and
 * enabled states from the view it is given and has no way to update them later, so a changed row
 * needs a new widget. Button presses go straight to the view's callbacks.
 */
#include "app/trash/ui/originals/preserved_original_row.h"

#include "app/core/formatters.h"
#include "app/trash/originals/preserved_originals_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Makes a flat icon button with no parent; the layout it is added to hands it to the row widget,
// which then owns it. The key becomes the object name, by which the button can be found.
QToolButton* rowButton(const QIcon& icon, const QString& tooltip, const QString& key, bool enabled,
                       const std::function<void()>& onPressed) {
    auto* button = new QToolButton;
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    button->setObjectName(key);
    button->setEnabled(enabled);
    // The callback is captured by copy because the reference may not outlive this call. An unset
    // callback leaves a button that does nothing when pressed.
    QObject::connect(button, &QToolButton::clicked, button, [onPressed] {
        if (onPressed) onPressed();
    });
    return button;
}

}  // namespace

PreservedOriginalRow::PreservedOriginalRow(PreservedOriginalRowView view, QWidget* parent)
    : QWidget(parent), view_(std::move(view)) {
    // Read from the member, since the parameter has already been moved from.
    const PreservedOriginal& row = view_.row;
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 6, 6, 6);
    line->addWidget(toneIconLabel(appIcon(QStringLiteral("media")), 20, TextTone::Muted), 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* path = toneLabel(row.preservedPath, 13, TextTone::Primary);
    path->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    path->setObjectName(QStringLiteral("preserved-path-%1").arg(row.id));
    text->addWidget(path);
    auto* facts = new QWidget;
    auto* factsRow = new WrappingRowLayout(facts);
    factsRow->addWidget(toneLabel(row.sourceFeature, 12, TextTone::Secondary, 600));
    factsRow->addWidget(toneLabel(formatByteSize(row.sizeBytes), 12, TextTone::Secondary));
    factsRow->addWidget(toneLabel(preservedAgeText(row.createdAt, view_.now), 12, TextTone::Secondary));
    // The mark exists only for a flagged row; otherwise keepMark_ stays null, which restyle() has
    // to check.
    if (row.userMarkedKeep) {
        keepMark_ = plainLabel(QStringLiteral("keep forever"));
        keepMark_->setObjectName(QStringLiteral("preserved-kept-%1").arg(row.id));
        factsRow->addWidget(keepMark_);
    }
    text->addWidget(facts);
    line->addLayout(text, 1);

    if (view_.busy) {
        auto* ring = new ProgressRing(14, 2);
        ring->setObjectName(QStringLiteral("preserved-busy-") + row.preservedPath);
        line->addWidget(ring, 0, Qt::AlignVCenter);
        line->addWidget(toneLabel(QStringLiteral("Working…"), 12, TextTone::Secondary, 400, nullptr, false), 0,
                        Qt::AlignVCenter);
    }
    const bool idle = !view_.busy;
    // The buttons start with empty icons, because their colours depend on the palette; restyle()
    // draws them.
    keepButton_ = rowButton(QIcon(),
                            row.userMarkedKeep ? QStringLiteral("Drop the keep-forever flag")
                                               : QStringLiteral("Keep this file forever (skip auto-purge)"),
                            QStringLiteral("preserved-keep-") + row.preservedPath, idle, view_.onToggleKeep);
    line->addWidget(keepButton_);
    // Restore has one more condition than its neighbours: it needs an idle row and an empty
    // refusal. With a refusal the tooltip gives that reason instead of the action, while keep and
    // delete stay usable.
    restoreButton_ = rowButton(QIcon(),
                               view_.restoreRefusal.isEmpty()
                                   ? QStringLiteral("Restore: replace %1 with this copy").arg(row.originalPath)
                                   : view_.restoreRefusal,
                               QStringLiteral("preserved-restore-") + row.preservedPath,
                               idle && view_.restoreRefusal.isEmpty(), view_.onRestore);
    line->addWidget(restoreButton_);
    auto* remove = rowButton(QIcon(), QStringLiteral("Delete this preserved original now"),
                             QStringLiteral("preserved-delete-") + row.preservedPath, idle, view_.onDelete);
    deleteButton_ = remove;
    line->addWidget(remove);
    // Set up last, because restyle() uses all three buttons without a null check.
    new RestyleHook(this, [this] { restyle(); });
}

// Redraws everything that takes a colour from the palette. It reads the restore button's enabled
// state, so that must be settled before this runs.
void PreservedOriginalRow::restyle() {
    const AppPalette palette = paletteOf(this);
    if (keepMark_) {
        keepMark_->setFont(fontOfSize(12, 600));
        setTextColour(keepMark_, palette.cautionTintColor());
    }
    // Drawn in the theme's colours: the plain icons are black and vanish on
    // the dark theme. A kept copy shows its shield in the accent colour.
    const QColor keepColour = view_.row.userMarkedKeep ? palette.accentColor() : palette.textSecondaryColor();
    keepButton_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("shield")), keepColour, 18, devicePixelRatioF())));
    // A restore that cannot be done looks it: a tinted icon keeps its colour
    // when the button is disabled.
    const QColor restoreColour = restoreButton_->isEnabled() ? palette.textSecondaryColor() : palette.textMutedColor();
    restoreButton_->setIcon(
        QIcon(tintedPixmap(appIcon(QStringLiteral("sync")), restoreColour, 18, devicePixelRatioF())));
    deleteButton_->setIcon(
        QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), palette.dangerTextColor(), 18, devicePixelRatioF())));
}

}  // namespace vlx
