#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vlx {

// Asks the user where to save a file, without waiting: `chosen` gets the path,
// or an empty text when the user cancelled. It is not called when `parent` is
// gone before the user answers. Tests install one that answers at once.
using SaveFileChooser = std::function<void(QWidget* parent, const QString& title, const QString& suggestedPath,
                                           std::function<void(const QString& path)> chosen)>;

// The platform's save-file dialog, opened as a window-modal sheet over
// `parent`; it asks before replacing an existing file.
SaveFileChooser platformSaveFileChooser();

}  // namespace vlx
