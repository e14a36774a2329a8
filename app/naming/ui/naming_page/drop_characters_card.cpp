/*
 * Edits the set of characters dropped from generated names, kept as one string in characters_. The
 * group boxes and the free field both compute a new whole set from that string and pass it to
 * storeCharacters, which hands it to the store and redraws. refresh() brings the boxes and the
 * example line in step with the set, and reads the settings again once no store is pending.
 */
#include "app/naming/ui/naming_page/drop_characters_card.h"

#include "app/naming/settings/drop_character_groups.h"
#include "app/naming/settings/naming_settings.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vlx {

// The initialisers depend on member order: characters_ is read from the settings first, and the
// free field then takes its starting text from it.
DropCharactersCard::DropCharactersCard(const SettingsStore& settings, Store store, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      store_(std::move(store)),
      characters_(naming_settings::dropCharacters(settings)),
      other_(new QLineEdit(otherDropCharacters(characters_))),
      after_(toneLabel(QString(), 12, TextTone::Primary)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        toneLabel(QStringLiteral(
                      "Removed from every name VLX generates, in the Switching Yard and in Corvanta's compliance "
                      "suggestions alike. Characters Windows cannot use in a filename (: * ? \" < > | / \\) are always "
                      "removed."),
                  12, TextTone::Secondary));

    auto* boxes = new QWidget;
    auto* row = new WrappingRowLayout(boxes);
    const std::vector<DropCharacterGroup>& groups = dropCharacterGroups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        auto* box = new QCheckBox(literalAmpersands(dropGroupLabel(groups[i])));
        box->setObjectName(QStringLiteral("naming-drop-group-%1").arg(i));
        // clicked comes from the user's action and not from setChecked, so the updates in
        // refresh() do not start another store.
        connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) {
            storeCharacters(dropCharactersWithGroup(characters_, dropCharacterGroups()[i], ticked));
        });
        groups_.push_back(box);
        row->addWidget(box);
    }
    column->addWidget(boxes);

    other_->setObjectName(QStringLiteral("naming-drop-other"));
    other_->setPlaceholderText(QStringLiteral("Type each character to drop, no separators"));
    // textEdited likewise skips changes made by code. The field is not rewritten while the user
    // types, which keeps the cursor in place.
    connect(other_, &QLineEdit::textEdited, this,
            [this](const QString& text) { storeCharacters(dropCharactersFromField(characters_, text)); });
    column->addWidget(toneLabel(QStringLiteral("Other characters"), 12, TextTone::Primary, 600));
    column->addWidget(other_);

    QLabel* before = toneLabel(dropCharactersBeforeLine(), 12, TextTone::Muted);
    before->setTextFormat(Qt::PlainText);
    column->addWidget(before);
    after_->setObjectName(QStringLiteral("naming-drop-after"));
    after_->setTextFormat(Qt::PlainText);
    column->addWidget(after_);
    refresh();
}

void DropCharactersCard::storeCharacters(const QString& characters) {
    characters_ = characters;
    // Counted before the call, because the store may report its end at once. With two quick
    // changes the count goes to 2; the first end leaves 1 and keeps the local set, the second
    // reaches 0 and the settings are read again.
    ++storing_;
    store_(characters, [this] {
        --storing_;
        refresh();
    });
    refresh();
}

void DropCharactersCard::refresh() {
    if (storing_ == 0) characters_ = naming_settings::dropCharacters(settings_);
    const std::vector<DropCharacterGroup>& groups = dropCharacterGroups();
    // Boxes and groups are matched by index, so the group list must keep the size and order it had
    // in the constructor.
    for (std::size_t i = 0; i < groups.size(); ++i) groups_[i]->setChecked(dropGroupTicked(groups[i], characters_));
    after_->setText(dropCharactersAfterLine(characters_));
}

}  // namespace vlx
