#pragma once

#include <QString>

class QWidget;

namespace vlx {

// Copies `text` to the clipboard and then, only if `context` is still shown,
// confirms it with the success notice "Copied <label>" for 3.5 s. Every copy
// action of the screens goes through here, so they all confirm alike.
void copyToClipboardWithNotice(QWidget* context, const QString& text, const QString& label);

}  // namespace vlx
