#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vlx {

// How large a confirmation may grow: `small` keeps it within 368 x 756.
enum class SyncDialogSize { regular, small };

// A question with "Cancel" (or `noLabel`) and a primary button; yes only
// through the primary button (Return presses it), any other close is no.
bool askSyncConfirmation(QWidget* parent, const QString& title, const QString& text, const QString& yesLabel,
                         const QString& noLabel = QStringLiteral("Cancel"),
                         SyncDialogSize size = SyncDialogSize::regular);

// The "Shift <group>" dialog: the typed offset as a number, none when
// cancelled or when the text is not a number.
std::optional<double> askGroupShiftOffset(QWidget* parent, const QString& groupLabel, int files);

}  // namespace vlx
