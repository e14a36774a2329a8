/*
 * Builds the card for one file that will not open and keeps its buttons in step with the work
 * going on. The constructor lays out the texts and buttons once; after that setMarks() is the one
 * place that changes button texts and enabled states, so a row can be refreshed without being
 * rebuilt. Whether deletion may be offered is settled at construction from the row's stamp and
 * limits every later setMarks() call.
 */
#include "app/catalog/ui/unreadable/unreadable_file_row.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// An empty onPressed leaves the button visible but unconnected, since calling an empty
// std::function would throw.
QPushButton* rowButton(const QString& label, const QString& key, const QString& tooltip,
                       std::function<void()> onPressed) {
    QPushButton* button = secondaryButton(label);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    if (onPressed)
        QObject::connect(button, &QPushButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
    return button;
}

}  // namespace

// The initializers depend on order: deleteTooltip_ reads deletable_, and deleteOffer_ has to look
// at onDelete before the body moves that callback into the button.
UnreadableFileRow::UnreadableFileRow(const UnreadableRow& row, bool selected, UnreadableRowMarks marks, Actions actions,
                                     QWidget* parent)
    : SelectableCheckRow(selected, std::move(actions.onTap), std::move(actions.onToggle), nullptr,
                         QStringLiteral("unreadable-check-") + unreadableRowKey(row), parent),
      deletable_(!isUnjudgedStamp(row)),
      deleteOffer_(OfferedAction::backedBy(actions.onDelete)),
      deleteTooltip_(deletable_ ? QStringLiteral("Delete this file after you confirm.")
                                : QStringLiteral("The last check could not read this file, so nothing says it is "
                                                 "damaged. Re-check it first.")) {
    const QString key = unreadableRowKey(row);
    setObjectName(QStringLiteral("unreadable-row-") + key);
    auto* card = new QWidget;
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(8, 6, 8, 6);
    line->addWidget(
        toneIconLabel(appIcon(row.isEpisode ? QStringLiteral("tv") : QStringLiteral("movie")), 20, TextTone::Secondary),
        0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(toneLabel(row.fileName, 13, TextTone::Primary, 600));
    auto* path = new ElidedLabel(row.path, 2);
    path->setObjectName(QStringLiteral("unreadable-path-") + key);
    texts->addWidget(path);
    explanation_ = new ElidedLabel(integrityStatusText(row), 2);
    explanation_->setObjectName(QStringLiteral("unreadable-explanation-") + key);
    texts->addWidget(explanation_);
    line->addLayout(texts, 1);
    line->addWidget(rowButton(QStringLiteral("Open folder"), QStringLiteral("unreadable-open-folder-") + key,
                              QStringLiteral("Open the folder this file is in, with the file selected where the "
                                             "system allows it."),
                              std::move(actions.onOpenFolder)),
                    0, Qt::AlignVCenter);
    recheck_ = rowButton(QStringLiteral("Re-check"), QStringLiteral("unreadable-recheck-") + key,
                         QStringLiteral("Try opening this file again."), std::move(actions.onRecheck));
    line->addWidget(recheck_, 0, Qt::AlignVCenter);
    delete_ = rowButton(QStringLiteral("Delete file"), QStringLiteral("unreadable-delete-") + key, deleteTooltip_,
                        std::move(actions.onDelete));
    line->addWidget(delete_, 0, Qt::AlignVCenter);
    setContent(card);
    // Needs recheck_ and delete_ to exist already, as it writes to both.
    setMarks(marks);
    // Damage reads in red; a file the check could not read is told apart in
    // the plain secondary colour, since nothing says it is damaged.
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        const QColor colour = deletable_ ? palette.dangerTextColor() : palette.textSecondaryColor();
        explanation_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));
    });
}

void UnreadableFileRow::setMarks(UnreadableRowMarks marks) {
    // Either kind of work on the row locks both buttons. If both marks are set, deleting wins: the
    // buttons read "Re-check" and "Deleting...", both disabled. viewBusy alone disables them too
    // but leaves their texts unchanged.
    const bool held = marks.rechecking || marks.deleting;
    recheck_->setText(marks.rechecking && !marks.deleting ? QStringLiteral("Checking...") : QStringLiteral("Re-check"));
    delete_->setText(marks.deleting ? QStringLiteral("Deleting...") : QStringLiteral("Delete file"));
    recheck_->setEnabled(!held && !marks.viewBusy);
    // The tooltip is passed each time, so a row that may not be deleted keeps its explanation
    // whatever the marks are.
    deleteOffer_.applyTo(*delete_, deleteTooltip_, deletable_ && !held && !marks.viewBusy);
}

// Works from the context's font, so the height is known before a row exists. With a line spacing
// of 16 it gives 16 * 5 + 32 = 112 pixels; a larger font raises it in step.
int UnreadableFileRow::heightFor(const QWidget* context) {
    const QFontMetrics metrics(context->font());
    return metrics.lineSpacing() * 5 + 32;
}

}  // namespace vlx
