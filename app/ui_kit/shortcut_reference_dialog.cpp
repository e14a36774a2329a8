#include "app/ui_kit/shortcut_reference_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

KeyboardShortcut entry(const char* action, const char* keys) {
    return {QString::fromUtf8(action), QString::fromUtf8(keys)};
}

// Restyles the caps and signs of one row from the palette of its scope.
void styleKeyCaps(QWidget* row) {
    const KeyCapColours colours = keyCapColoursOf(paletteOf(row));
    for (QLabel* cap : row->findChildren<QLabel*>(QStringLiteral("keyCap"), Qt::FindDirectChildrenOnly)) {
        cap->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 4px;"
                                          " color: %3; padding: 1px 6px; }")
                               .arg(colours.fill.name(), colours.border.name(), colours.text.name()));
    }
    for (QLabel* plus : row->findChildren<QLabel*>(QStringLiteral("keyCapPlus"), Qt::FindDirectChildrenOnly)) {
        plus->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(colours.plus.name()));
    }
}

}  // namespace

std::vector<KeyboardShortcutSection> applicationShortcutSections() {
    return {
        {QStringLiteral("Switching Yard"),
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

KeyCapColours keyCapColoursOf(const AppPalette& palette) {
    if (palette.customVariant() != nullptr) {
        return {palette.surfaceVariantColor(), palette.strongBorderColor(), palette.textPrimaryColor(),
                palette.textMutedColor()};
    }
    if (palette.isDark()) {
        return {QColor(0x2B2F38), QColor(0x454B57), QColor(0xE6E8EC), QColor(0x9AA0AA)};
    }
    return {palette.accentTintedNeutral(QColor(0xF1F3F5)), palette.accentTintedBorder(QColor(0xCDD2D8), true),
            QColor(0x1F2933), QColor(0x6B7280)};
}

QWidget* keyCapRow(const QString& keys, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("keyCapRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QStringList parts = keys.split(QLatin1Char('+'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            auto* plus = new QLabel(QStringLiteral("+"), row);
            plus->setObjectName(QStringLiteral("keyCapPlus"));
            layout->addWidget(plus);
        }
        auto* cap = new QLabel(parts[i].trimmed(), row);
        cap->setObjectName(QStringLiteral("keyCap"));
        cap->setFont(monospaced);
        layout->addWidget(cap);
    }
    layout->addStretch(1);
    new RestyleHook(row, [row] { styleKeyCaps(row); });
    styleKeyCaps(row);
    return row;
}

ShortcutReferenceDialog::ShortcutReferenceDialog(std::vector<KeyboardShortcutSection> sections,
                                                 const std::optional<QString>& chosen, QWidget* parent)
    : QDialog(parent), sections_(std::move(sections)) {
    // Only an exact title counts; a name no section has changes nothing.
    const auto isChosen = [&](const KeyboardShortcutSection& section) { return chosen && section.title == *chosen; };
    std::stable_partition(sections_.begin(), sections_.end(), isChosen);
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("shortcutReferenceIcon"));
    new RestyleHook(icon, [icon] {
        icon->setPixmap(
            glyphPixmap(Glyph::Keyboard, paletteOf(icon).textPrimaryColor(), 22, icon->devicePixelRatioF()));
    });
    icon->setPixmap(glyphPixmap(Glyph::Keyboard, paletteOf(icon).textPrimaryColor(), 22, devicePixelRatioF()));
    titleRow->addWidget(icon);
    titleRow->addWidget(toneLabel(QStringLiteral("Keyboard shortcuts"), 16, TextTone::Primary, 600, this), 1);
    column->addLayout(titleRow);

    // One grid for every section, so that the descriptions line up.
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 8, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const KeyboardShortcutSection& section : sections_) {
        if (row > 0) grid->setRowMinimumHeight(row++, 6);
        QLabel* heading =
            toneLabel(section.title, 13, isChosen(section) ? TextTone::Accent : TextTone::Secondary, 600, body);
        heading->setObjectName(QStringLiteral("shortcutSectionTitle"));
        grid->addWidget(heading, row++, 0, 1, 2);
        for (const KeyboardShortcut& shortcut : section.shortcuts) {
            grid->addWidget(keyCapRow(shortcut.keys, body), row, 0, Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(toneLabel(shortcut.action, 12, TextTone::Primary, 400, body), row, 1);
            ++row;
        }
    }
    grid->setRowStretch(row, 1);
    auto* scroll = new ScrollPane(body, this);
    scroll->setObjectName(QStringLiteral("shortcutReferenceBody"));
    column->addWidget(scroll, 1);

    QPushButton* close = secondaryButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignRight);
    resize(520, 560);
}

ShortcutReferenceDialog* showShortcutReference(QWidget* context, const std::optional<QString>& section) {
    auto* dialog = new ShortcutReferenceDialog(applicationShortcutSections(), section, context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

}  // namespace vlx
