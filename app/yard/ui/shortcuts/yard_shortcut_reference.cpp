/*
 * Opens the shared shortcut reference, passing the Yard's section name converted from UTF-8.
 */
#include "app/yard/ui/shortcuts/yard_shortcut_reference.h"

#include "app/ui_kit/shortcut_reference_dialog.h"

namespace vlx {

void showYardShortcutReference(QWidget* context) {
    showShortcutReference(context, QString::fromUtf8(kYardShortcutSection));
}

}  // namespace vlx
