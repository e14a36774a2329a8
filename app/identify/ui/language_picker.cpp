/*
 * Shows an ordered list of language codes as a row of chips and lets the user add, remove or
 * promote one. The constructor makes the lasting widgets once, and rebuild() refills them from the
 * chosen and offered lists. A press works out a whole new list from the current one and passes it
 * to hand(), which stores it, redraws and calls the owner's callback on a later turn of the event
 * loop. setChosen() and setOffered() redraw without calling back, so an owner may use them inside
 * that callback without starting a loop.
 */
#include "app/identify/ui/language_picker.h"

#include "app/identify/chosen_names/language_picker_choices.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

LanguagePicker::LanguagePicker(const QString& title, const QString& helpText, const QString& kindWord,
                               QStringList chosen, QStringList offered, std::function<void(const QStringList&)> changed,
                               QWidget* parent)
    : QWidget(parent),
      helpText_(helpText),
      kindWord_(kindWord),
      chosen_(std::move(chosen)),
      offered_(std::move(offered)),
      changed_(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(title, 13, TextTone::Primary, 600));
    chipsHost_ = new QWidget;
    chips_ = new WrappingRowLayout(chipsHost_);
    column->addWidget(chipsHost_);
    add_ = new QComboBox;
    add_->setObjectName(QStringLiteral("language-add"));
    // `activated` comes from the user's own pick, not from index changes made in code, so
    // refilling the box adds no language. An entry without a code is ignored.
    connect(add_, &QComboBox::activated, this, [this](int index) {
        const QString code = add_->itemData(index).toString();
        if (!code.isEmpty()) hand(appendLanguage(chosen_, code));
    });
    column->addWidget(add_, 0, Qt::AlignLeft);
    help_ = new QLabel;
    help_->setWordWrap(true);
    column->addWidget(help_);
    rebuild();
}

void LanguagePicker::setChosen(const QStringList& chosen) {
    chosen_ = chosen;
    rebuild();
}

void LanguagePicker::setOffered(const QStringList& offered) {
    if (offered == offered_) return;
    offered_ = offered;
    rebuild();
}

void LanguagePicker::hand(const QStringList& changed) {
    // Later: the chip whose button asked is rebuilt away.
    QMetaObject::invokeMethod(
        this,
        [this, changed] {
            // Stored and drawn before the callback runs, so chosen() already returns the new list
            // inside it.
            setChosen(changed);
            if (changed_) changed_(changed);
        },
        Qt::QueuedConnection);
}

void LanguagePicker::rebuild() {
    // takeAt() gives up ownership of the item, and deleting a layout item leaves its widget alive,
    // so both are deleted here.
    while (QLayoutItem* item = chips_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < chosen_.size(); ++i) {
        const QString code = chosen_[i];
        auto* chip = new QWidget;
        chip->setObjectName(QStringLiteral("language-chip-") + code);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(6, 2, 2, 2);
        QString label = chosenLanguageLabel(code);
        if (i == 0) label += QStringLiteral(" · default");
        QLabel* name = toneLabel(label, 12, i == 0 ? TextTone::Accent : TextTone::Primary);
        name->setWordWrap(false);
        row->addWidget(name);
        // The first chip is the default already, so only the later ones get the arrow.
        if (i > 0) {
            auto* first = new QToolButton;
            first->setObjectName(QStringLiteral("language-first-") + code);
            first->setText(QStringLiteral("↑"));
            first->setToolTip(QStringLiteral("Make this the first choice"));
            connect(first, &QToolButton::clicked, this, [this, code] { hand(moveLanguageToFront(chosen_, code)); });
            row->addWidget(first);
        }
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("language-remove-") + code);
        remove->setText(QStringLiteral("×"));
        remove->setToolTip(u"Stop keeping " + chosenLanguageLabel(code));
        connect(remove, &QToolButton::clicked, this, [this, code] { hand(removeLanguage(chosen_, code)); });
        row->addWidget(remove);
        chips_->addWidget(chip);
    }
    const QSignalBlocker quiet(add_);
    add_->clear();
    const auto addable = addableLanguages(offered_, chosen_);
    for (const auto& [code, label] : addable) add_->addItem(label, code);
    add_->setPlaceholderText(languagePickerPlaceholder(chosen_));
    // Filling an empty box can select its first entry; -1 clears that, so the placeholder shows
    // and no language looks picked.
    add_->setCurrentIndex(-1);
    add_->setEnabled(!addable.empty());
    const LanguagePickerHelp help = languagePickerHelp(chosen_, helpText_, kindWord_);
    help_->setText(help.text);
    setTextTone(help_, help.warning ? TextTone::Warning : TextTone::Primary);
}

}  // namespace vlx
