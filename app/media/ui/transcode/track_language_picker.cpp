/*
 * Shows an ordered list of language codes as removable chips plus a drop-down for adding one more.
 * User actions never alter the widget directly: each handler builds a complete new list from kept_
 * and hands it to changed_. The display moves only when showLanguages is called, which stores the
 * list, rebuilds the chips through chipFor and refills the drop-down. Position 0 matters, because
 * that chip is the default.
 */
#include "app/media/ui/transcode/track_language_picker.h"

#include "app/library/chosen_names/name_choices.h"
#include "app/media/transcode/surgery/tracks_tab_model.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

TrackLanguagePicker::TrackLanguagePicker(const QString& title, const QString& kindNoun, const QString& help,
                                         std::function<void(const QStringList&)> changed, QWidget* parent)
    : QWidget(parent), kindNoun_(kindNoun), help_(help), changed_(std::move(changed)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(toneLabel(title, 13, TextTone::Primary, 600, this));
    auto* line = new QHBoxLayout;
    chips_ = new QHBoxLayout;
    line->addLayout(chips_);
    offer_ = new QComboBox(this);
    offer_->setObjectName(QStringLiteral("track-language-offer"));
    line->addWidget(offer_);
    line->addStretch(1);
    column->addLayout(line);
    note_ = toneLabel(help_, 11, TextTone::Muted, 400, this);
    column->addWidget(note_);
    // activated fires for a user's choice only, so the clearing and index changes in showLanguages
    // do not come back here as an added language.
    connect(offer_, &QComboBox::activated, this, [this](int index) {
        const QString code = offer_->itemData(index).toString();
        if (code.isEmpty()) return;
        changed_(QStringList(kept_) << code);
    });
}

void TrackLanguagePicker::showLanguages(const QStringList& kept, const QStringList& offered) {
    kept_ = kept;
    while (QLayoutItem* item = chips_->takeAt(0)) {
        // A chip's own button may have led to this call through changed_, so the widget is deleted
        // later, once its click signal has finished. The layout item sends no signals and can go
        // at once.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    for (int i = 0; i < kept.size(); ++i) chips_->addWidget(chipFor(kept[i], i));
    offer_->clear();
    for (const QString& code : offered) offer_->addItem(languageChoiceText(code), code);
    offer_->setPlaceholderText(kept.isEmpty() ? QStringLiteral("Choose a language") : QStringLiteral("Add a language"));
    // Filling a combo box selects its first entry by itself. Index -1 undoes that, so the
    // placeholder shows and the first language can still be picked.
    offer_->setCurrentIndex(-1);
    offer_->setEnabled(!offered.isEmpty());
    const AppPalette palette = paletteOf(this);
    if (kept.isEmpty()) {
        note_->setText(QStringLiteral("No languages kept: every %1 track would be dropped.").arg(kindNoun_));
        setTextColour(note_, palette.warningTextColor());
    } else {
        note_->setText(help_);
        setTextColour(note_, palette.textMutedColor());
    }
}

QWidget* TrackLanguagePicker::chipFor(const QString& code, int position) {
    auto* chip = new QWidget(this);
    chip->setObjectName(u"track-language-chip-" + code);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 2, 2, 2);
    const AppPalette palette = paletteOf(this);
    auto* name = new QLabel(position == 0 ? languageName(code) + u" · default" : languageName(code), chip);
    if (position == 0) setTextColour(name, palette.accentColor());
    row->addWidget(name);
    if (position > 0) {
        auto* first = new QToolButton(chip);
        first->setText(QStringLiteral("↑"));
        first->setObjectName(QStringLiteral("make-first"));
        first->setToolTip(QStringLiteral("Make this the first choice"));
        connect(first, &QToolButton::clicked, this, [this, code] {
            // Works on a copy and moves the code to the front: with en, de, fr kept, the arrow on
            // fr reports fr, en, de.
            QStringList reordered = kept_;
            reordered.removeAll(code);
            reordered.prepend(code);
            changed_(reordered);
        });
        row->addWidget(first);
    }
    auto* remove = new QToolButton(chip);
    remove->setText(QStringLiteral("×"));
    remove->setObjectName(QStringLiteral("stop-keeping"));
    remove->setToolTip(u"Stop keeping " + languageName(code));
    connect(remove, &QToolButton::clicked, this, [this, code] {
        QStringList fewer = kept_;
        fewer.removeAll(code);
        changed_(fewer);
    });
    row->addWidget(remove);
    // The selector is the chip's object name, so the border is drawn around the chip and not
    // around the label and buttons inside it.
    chip->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; }")
                            .arg(chip->objectName(), (position == 0 ? palette.accentColor() : palette.borderColor()).name()));
    return chip;
}

}  // namespace vlx
