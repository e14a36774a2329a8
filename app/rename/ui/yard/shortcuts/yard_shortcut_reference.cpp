#include "app/rename/ui/yard/shortcuts/yard_shortcut_reference.h"

namespace vlx {

namespace {

KeyboardShortcut entry(const char* action, const char* keys) {
    return {QString::fromUtf8(action), QString::fromUtf8(keys)};
}

}  // namespace

std::vector<KeyboardShortcutSection> applicationShortcutSections() {
    return {
        {QString::fromUtf8(kYardShortcutSection),
         {entry("Select all items", "Ctrl+A"), entry("Approve selected items", "Ctrl+Shift+A"),
          entry("Execute rename for ready items", "Enter"), entry("Clear selection", "Escape"),
          entry("Remove selected items from queue", "Delete")}},
        {QStringLiteral("Corvanta — TV Shows"),
         {entry("Focus search box", "Ctrl+F"), entry("Go back to show list", "Escape")}},
        {QStringLiteral("Corvanta — Movies"), {entry("Focus search box", "Ctrl+F")}},
        {QStringLiteral("Corvanta — Cleanup"),
         {entry("Select all items in active tab", "Ctrl+A"), entry("Clear selection", "Escape"),
          entry("Delete selected items", "Delete")}},
        {QStringLiteral("Track Record"),
         {entry("Select all entries", "Ctrl+A"), entry("Undo last rename", "Ctrl+Z"),
          entry("Clear selection", "Escape"), entry("Delete selected entries", "Delete")}},
        {QStringLiteral("File Index"), {entry("Focus search box", "Ctrl+F"), entry("Clear selection", "Escape")}},
        {QStringLiteral("Dashboard"), {entry("Previous card", "←"), entry("Next card", "→")}},
        {QStringLiteral("General"),
         {entry("Show this shortcut reference", "?"),
          entry("Closes the topmost dialog first. When no dialog is open, Escape behaves per-screen as listed above.",
                "Escape")}},
    };
}

void showYardShortcutReference(QWidget* context) {
    showKeyboardShortcuts(context, applicationShortcutSections(), QString::fromUtf8(kYardShortcutSection));
}

}  // namespace vlx
