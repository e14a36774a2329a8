#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One shortcut as the reference lists it: what it does and its keys.
struct KeyboardShortcut {
    QString action;
    QString keys;
};

// The shortcuts of one screen under its title ("Corvanta — Movies").
struct KeyboardShortcutSection {
    QString title;
    std::vector<KeyboardShortcut> shortcuts;
};

// "Keyboard shortcuts": every section with its shortcuts, the section titled
// `first` (when there is one) at the top and the others in their order.
class KeyboardShortcutsDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardShortcutsDialog(std::vector<KeyboardShortcutSection> sections, const std::optional<QString>& first,
                            QWidget* parent = nullptr);

    // The sections in the order shown.
    const std::vector<KeyboardShortcutSection>& sections() const { return sections_; }

private:
    std::vector<KeyboardShortcutSection> sections_;
};

// Opens the reference over `context`; it deletes itself once closed.
KeyboardShortcutsDialog* showKeyboardShortcuts(QWidget* context, std::vector<KeyboardShortcutSection> sections,
                                               const std::optional<QString>& first = std::nullopt);

}  // namespace vlx
