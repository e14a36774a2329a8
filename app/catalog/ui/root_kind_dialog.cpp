/*
 * Builds one radio button for each entry of rootKindChoices, checks the one suggested for the
 * folder and reads the choice back once the dialog has closed. What links a button to its kind is
 * the kind's word, kept in the button's "kind" property: choiceFor compares it and selectedKind
 * parses it. askRootKind wraps the exchange in one blocking call.
 */
#include "app/catalog/ui/root_kind_dialog.h"

#include "app/catalog/roots/root_kinds.h"
#include "app/catalog/roots/root_scan_runs.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/ui_scope.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vlx {

RootKindDialog::RootKindDialog(const QString& path, QWidget* parent)
    : QDialog(parent),
      choices_(new QButtonGroup(this)),
      cancel_(secondaryButton(QStringLiteral("Cancel"))),
      add_(new PrimaryButton(QStringLiteral("Add folder"))) {
    const QString title = QStringLiteral("What is in \"%1\"?").arg(rootDisplayName(path));
    setWindowTitle(title);
    setMaximumWidth(520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(toneLabel(title, 16, TextTone::Primary, 600));
    column->addWidget(toneLabel(
        QStringLiteral(
            "VLX sorts every file in this folder by what you pick here. You can change it later in Corvanta → "
            "Library roots (the folder-list icon at the top right)."),
        12, TextTone::Secondary));

    auto* hintRow = new QWidget;
    auto* hintLayout = new QHBoxLayout(hintRow);
    hintLayout->setContentsMargins(0, 0, 0, 0);
    hintLayout->setSpacing(8);
    auto* hintIcon = new QLabel;
    hintLayout->addWidget(hintIcon, 0, Qt::AlignTop);
    hintLayout->addWidget(
        toneLabel(QStringLiteral("Best results: one kind per folder. Point a TV folder at your shows only, a Movies "
                                 "folder at your films only, and Home media at your own photos and videos. VLX then "
                                 "matches each file against the right kind of title. A mixed folder makes VLX guess "
                                 "file by file, and a guess is what leads to corrections later. If one folder holds "
                                 "everything, add its TV, Movies and personal sub-folders separately instead of the "
                                 "whole thing."),
                  12, TextTone::Primary),
        1);
    // Starts transparent because the real colours depend on the palette, which the hook below
    // reads.
    auto* hint = new TintedPanel(Qt::transparent, Qt::transparent, hintRow);
    // Fill, border and icon are set together inside the hook, so each run of it takes the palette
    // and pixel ratio of that moment. Colours set outside it would not follow a change.
    new RestyleHook(hint, [hint, hintIcon] {
        const AppPalette palette = paletteOf(hint);
        hint->setFill(palette.infoBackgroundColor());
        hint->setBorder(palette.borderColor(), 1);
        hintIcon->setPixmap(glyphPixmap(Glyph::Info, palette.infoTextColor(), 16, hint->devicePixelRatioF()));
    });
    column->addWidget(hint);

    for (const RootKindChoice& choice : rootKindChoices()) {
        auto* option = new QWidget;
        auto* optionLayout = new QVBoxLayout(option);
        optionLayout->setContentsMargins(0, 2, 0, 2);
        optionLayout->setSpacing(0);
        auto* radio = new QRadioButton(choice.label);
        // The word stored here must be one that StoredRootKind::fromText accepts, since
        // selectedKind takes the parsed value without checking for an error.
        radio->setProperty("kind", wordText(choice.kind));
        QFont bold = radio->font();
        bold.setBold(true);
        radio->setFont(bold);
        // Each radio button sits in its own option widget, and Qt's automatic exclusivity works
        // among siblings only. The shared group is what unchecks the others when one is picked.
        choices_->addButton(radio);
        optionLayout->addWidget(radio);
        QLabel* description = toneLabel(choice.description, 11, TextTone::Secondary);
        description->setContentsMargins(24, 0, 0, 0);
        optionLayout->addWidget(description);
        column->addWidget(option);
    }
    // Has to follow the loop, as selectKind searches the buttons already in the group.
    selectKind(defaultRootKindFor(path));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, &QDialog::accept);
    // Enter accepts whichever kind is checked, at first the suggested one.
    add_->setDefault(true);
}

std::optional<RootKind> RootKindDialog::selectedKind() const {
    QAbstractButton* checked = choices_->checkedButton();
    if (!checked) return std::nullopt;
    return StoredRootKind::fromText(checked->property("kind").toString()).value();
}

// A kind without a button is ignored and the earlier choice stays checked. If that happens in the
// constructor, nothing is checked and selectedKind is empty until the user picks.
void RootKindDialog::selectKind(RootKind kind) {
    if (QAbstractButton* choice = choiceFor(kind)) choice->setChecked(true);
}

QAbstractButton* RootKindDialog::choiceFor(RootKind kind) const {
    for (QAbstractButton* button : choices_->buttons()) {
        if (button->property("kind").toString() == wordText(kind)) return button;
    }
    return nullptr;
}

// Comes back empty in two cases: the dialog was not accepted, or it was accepted with no choice
// checked. The dialog lives on the stack, so the kind is read before it is destroyed on return.
std::optional<RootKind> askRootKind(QWidget* parent, const QString& path) {
    RootKindDialog dialog(path, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedKind();
}

}  // namespace vlx
