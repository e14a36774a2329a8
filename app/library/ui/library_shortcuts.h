#pragma once

#include "app/ui_kit/keyboard_shortcuts_dialog.h"

#include <vector>

namespace vlx {

inline const QString kMoviesShortcutsTitle = QStringLiteral("Corvanta — Movies");
inline const QString kTvShowsShortcutsTitle = QStringLiteral("Corvanta — TV Shows");

// The keyboard shortcuts of the library pages, one section per page; each
// page opens the reference at its own section.
std::vector<KeyboardShortcutSection> libraryShortcutSections();

}  // namespace vlx
