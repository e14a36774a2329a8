#pragma once

#include "app/ui_kit/app_palette.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One shortcut as the reference lists it: what it does and its keys, named
// and joined by "+" ("Ctrl+Shift+A").
struct KeyboardShortcut {
    QString action;
    QString keys;
};

// The shortcuts of one screen under its title ("Corvanta — Movies").
struct KeyboardShortcutSection {
    QString title;
    std::vector<KeyboardShortcut> shortcuts;
};

// The application's one table of shortcuts, every screen's section in the
// reference's order. Each screen binds its own keys; the table only describes
// them, so a screen that changes a key changes its row here too.
std::vector<KeyboardShortcutSection> applicationShortcutSections();

// "Keyboard shortcuts": every section with its shortcuts in a scrolling body.
// The section titled `chosen` (when there is one) stands first with its title
// in the accent colour; the others keep their order.
class ShortcutReferenceDialog : public QDialog {
    Q_OBJECT
public:
    ShortcutReferenceDialog(std::vector<KeyboardShortcutSection> sections, const std::optional<QString>& chosen,
                            QWidget* parent = nullptr);

    // The sections in the order shown.
    const std::vector<KeyboardShortcutSection>& sections() const { return sections_; }

private:
    std::vector<KeyboardShortcutSection> sections_;
};

// Opens the reference of the application's table over `context`, modal, with
// `section` first; the home shell names none. It deletes itself once closed.
ShortcutReferenceDialog* showShortcutReference(QWidget* context, const std::optional<QString>& section = std::nullopt);

// The colours of a key cap and of the "+" between two caps.
struct KeyCapColours {
    QColor fill;
    QColor border;
    QColor text;
    QColor plus;
};

// A custom colour palette gives the caps its own surface-variant, strong
// border, primary and muted text colours; without one the theme's caps are
// used, tinted towards the accent on light themes.
KeyCapColours keyCapColoursOf(const AppPalette& palette);

// The keys of `keys` as caps in a monospaced face, one cap per part between
// the "+" signs (each trimmed), with a "+" between two caps.
QWidget* keyCapRow(const QString& keys, QWidget* parent = nullptr);

}  // namespace vlx
