/*
 * Builds a dialog that lists shortcut sections, each as a title above a two-column grid, and
 * offers one function that creates and opens it. The constructor settles the section order first
 * and then creates the labels from the reordered member, so sections() and the screen agree.
 * Nothing is rebuilt afterwards.
 */
#include "app/ui_kit/keyboard_shortcuts_dialog.h"

#include "app/ui_kit/basic_controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

KeyboardShortcutsDialog::KeyboardShortcutsDialog(std::vector<KeyboardShortcutSection> sections,
                                                 const std::optional<QString>& first, QWidget* parent)
    : QDialog(parent), sections_(std::move(sections)) {
    // The partition is stable, so the rest keep their order: titles A, B, C with first = C become
    // C, A, B. A title that matches nothing changes nothing.
    if (first) {
        std::stable_partition(sections_.begin(), sections_.end(),
                              [&](const KeyboardShortcutSection& section) { return section.title == *first; });
    }
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Keyboard shortcuts"), 16, TextTone::Primary, 600, this));
    for (const KeyboardShortcutSection& section : sections_) {
        column->addWidget(toneLabel(section.title, 13, TextTone::Primary, 600, this));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(24);
        int row = 0;
        for (const KeyboardShortcut& shortcut : section.shortcuts) {
            grid->addWidget(toneLabel(shortcut.action, 12, TextTone::Secondary, 400, this), row, 0);
            grid->addWidget(toneLabel(shortcut.keys, 12, TextTone::Primary, 600, this), row, 1, Qt::AlignRight);
            ++row;
        }
        column->addLayout(grid);
    }
    QPushButton* close = secondaryButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
}

KeyboardShortcutsDialog* showKeyboardShortcuts(QWidget* context, std::vector<KeyboardShortcutSection> sections,
                                               const std::optional<QString>& first) {
    auto* dialog = new KeyboardShortcutsDialog(std::move(sections), first, context);
    // Closing frees the dialog, so the returned pointer is valid only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and leaves the dialog window-modal; it does not wait as exec() would.
    dialog->open();
    return dialog;
}

}  // namespace vlx
