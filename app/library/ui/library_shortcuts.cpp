#include "app/library/ui/library_shortcuts.h"

namespace vlx {

std::vector<KeyboardShortcutSection> libraryShortcutSections() {
    const KeyboardShortcut help{QStringLiteral("Show keyboard shortcuts"), QStringLiteral("?")};
    const KeyboardShortcut search{QStringLiteral("Focus search box"), QStringLiteral("Ctrl+F")};
    return {{kTvShowsShortcutsTitle,
             {search,
              {QStringLiteral("Open the show in focus"), QStringLiteral("Return")},
              {QStringLiteral("Select every episode listed on a show's page"), QStringLiteral("Ctrl+A")},
              {QStringLiteral("Back to shows"), QStringLiteral("Escape")},
              help}},
            {kMoviesShortcutsTitle,
             {search, {QStringLiteral("Select every movie the filters show"), QStringLiteral("Ctrl+A")}, help}}};
}

}  // namespace vlx
