#include "app/subtitles/ui/generation/generation_choice_pickers.h"

#include "app/subtitles/generation/generation_defaults.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr auto kPickerAutoDetect = "auto";

QString translateHintText(bool translate) {
    return translate ? QStringLiteral("The model will translate non-English audio into English subtitles (great for "
                                      "foreign films).")
                     : QStringLiteral("Subtitles are produced in the audio's own language. Tick the box to translate "
                                      "foreign audio into English.");
}

}  // namespace

QLabel* generationCaptionLabel(const QString& text, QWidget* parent) {
    return toneLabel(text, 12, TextTone::Secondary, 600, parent);
}

void addLanguagePicker(QVBoxLayout* layout, const std::optional<QString>& value,
                       std::function<void(std::optional<QString>)> onChanged) {
    QWidget* parent = layout->parentWidget();
    std::vector<std::pair<QString, QString>> languages{{QString::fromLatin1(kPickerAutoDetect), QStringLiteral("Auto-detect")}};
    languages.insert(languages.end(), generationLanguages().begin(), generationLanguages().end());
    layout->addWidget(generationCaptionLabel(QStringLiteral("Audio language"), parent));
    AppComboBox* language = comboBox(value.value_or(QString::fromLatin1(kPickerAutoDetect)), comboOptions(languages),
                                     [onChanged = std::move(onChanged)](const QString& picked) {
                                         if (picked == QLatin1String(kPickerAutoDetect)) {
                                             onChanged(std::nullopt);
                                         } else {
                                             onChanged(picked);
                                         }
                                     });
    language->setObjectName(QStringLiteral("generate-language"));
    layout->addWidget(language);
    layout->addWidget(toneLabel(QStringLiteral("The language spoken in the audio. Auto-detect works well for most "
                                               "files."),
                                11, TextTone::Muted, 400, parent));
}

void addTranslatePicker(QVBoxLayout* layout, bool value, std::function<void(bool)> onChanged) {
    QWidget* parent = layout->parentWidget();
    layout->addWidget(generationCaptionLabel(QStringLiteral("Output"), parent));
    auto* translate = new QCheckBox(QStringLiteral("Translate to English"), parent);
    translate->setObjectName(QStringLiteral("generate-translate"));
    translate->setChecked(value);
    QLabel* hint = toneLabel(translateHintText(value), 11, TextTone::Muted, 400, parent);
    hint->setWordWrap(true);
    QObject::connect(translate, &QCheckBox::toggled, hint, [hint, onChanged = std::move(onChanged)](bool on) {
        onChanged(on);
        hint->setText(translateHintText(on));
    });
    layout->addWidget(translate);
    layout->addWidget(hint);
}

}  // namespace vlx
