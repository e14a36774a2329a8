/*
 * Adds the shared controls of the generation dialogs to a layout the caller supplies: language,
 * translation, a review note and a notice about the engine. None of them stores a choice; each
 * picker starts from the value passed in and reports changes through its callback, so the caller
 * holds the state. What is shown follows the offer, except for the engine notice, which waits for
 * an answer fetched in the background.
 */
#include "app/subtitles/ui/generation/generation_choice_pickers.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Stands for "no language chosen" inside the combo box only. It is turned back into an absent
// value before `onChanged` runs, so callers never receive the text "auto" from the picker.
constexpr auto kPickerAutoDetect = "auto";

QString translateHintText(bool translate) {
    return translate ? QStringLiteral(
                           "The model will translate non-English audio into English subtitles (great for "
                           "foreign films).")
                     : QStringLiteral(
                           "Subtitles are produced in the audio's own language. Tick the box to translate "
                           "foreign audio into English.");
}

}  // namespace

QLabel* generationCaptionLabel(const QString& text, QWidget* parent) {
    return toneLabel(text, 12, TextTone::Secondary, 600, parent);
}

void addLanguagePicker(QVBoxLayout* layout, const GenerationOffer& offer, const std::optional<QString>& value,
                       std::function<void(std::optional<QString>)> onChanged) {
    // The new labels are parented to the widget that owns the layout. `parentWidget()` is null
    // until the layout is installed on a widget, so install it before calling the functions here.
    QWidget* parent = layout->parentWidget();
    std::vector<std::pair<QString, QString>> languages;
    if (offer.autoDetect) languages.emplace_back(QString::fromLatin1(kPickerAutoDetect), QStringLiteral("Auto-detect"));
    languages.insert(languages.end(), offer.languages.begin(), offer.languages.end());
    layout->addWidget(generationCaptionLabel(QStringLiteral("Audio language"), parent));
    AppComboBox* language = comboBox(value.value_or(QString::fromLatin1(kPickerAutoDetect)), comboOptions(languages),
                                     [onChanged = std::move(onChanged)](const QString& picked) {
                                         // With entries "auto", "en" and "de", picking "de"
                                         // reports "de", while picking "auto" reports
                                         // `std::nullopt`.
                                         if (picked == QLatin1String(kPickerAutoDetect)) {
                                             onChanged(std::nullopt);
                                         } else {
                                             onChanged(picked);
                                         }
                                     });
    language->setObjectName(QStringLiteral("generate-language"));
    layout->addWidget(language);
    QLabel* note = toneLabel(languageOfferNote(offer), 11, TextTone::Muted, 400, parent);
    note->setObjectName(QStringLiteral("generate-language-note"));
    note->setWordWrap(true);
    layout->addWidget(note);
}

void addTranslatePicker(QVBoxLayout* layout, const GenerationOffer& offer, bool value,
                        std::function<void(bool)> onChanged) {
    QWidget* parent = layout->parentWidget();
    layout->addWidget(generationCaptionLabel(QStringLiteral("Output"), parent));
    // Without translation on offer there is no box, so `onChanged` is never called and the
    // caller's own value stays as it was.
    if (!offer.translate) {
        QLabel* note = toneLabel(translationUnavailableNote(), 11, TextTone::Muted, 400, parent);
        note->setObjectName(QStringLiteral("generate-translate-unavailable"));
        note->setWordWrap(true);
        layout->addWidget(note);
        return;
    }
    auto* translate = new QCheckBox(QStringLiteral("Translate to English"), parent);
    translate->setObjectName(QStringLiteral("generate-translate"));
    // Set before the signal is connected, so showing the starting value does not call `onChanged`.
    translate->setChecked(value);
    QLabel* hint = toneLabel(translateHintText(value), 11, TextTone::Muted, 400, parent);
    hint->setWordWrap(true);
    // The hint is the context object, so the connection ends when the hint is destroyed and the
    // captured pointer is not used after that. The caller hears of the change before the hint's
    // words are switched.
    QObject::connect(translate, &QCheckBox::toggled, hint, [hint, onChanged = std::move(onChanged)](bool on) {
        onChanged(on);
        hint->setText(translateHintText(on));
    });
    layout->addWidget(translate);
    layout->addWidget(hint);
}

void addReviewNote(QVBoxLayout* layout) {
    QLabel* note = toneLabel(generatedTextReviewNote(), 11, TextTone::Secondary, 400, layout->parentWidget());
    note->setObjectName(QStringLiteral("generate-review-note"));
    note->setWordWrap(true);
    layout->addWidget(note);
}

void addEngineMissingNotice(QVBoxLayout* layout, const BackgroundCalls& calls, const EngineBackends& backends,
                            std::function<void(const WhisperBackendSet&)> then) {
    // Returning here also means that `then` is not called, so a caller must not wait for it when
    // it passes no `backends`.
    if (!backends) return;
    QWidget* parent = layout->parentWidget();
    auto* notice = new QFrame(parent);
    notice->setObjectName(QStringLiteral("generate-engine-missing"));
    notice->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(notice);
    column->addWidget(toneLabel(QStringLiteral("Subtitle engine unavailable"), 12, TextTone::Primary, 600, notice));
    QLabel* text = toneLabel(
        QStringLiteral("The on-device transcription libraries are missing from this install, so generation cannot "
                       "run — jobs will fail with an error instead of producing subtitles. Reinstall Velmora (or "
                       "restore the engine libraries next to the app) to enable it."),
        11, TextTone::Secondary, 400, notice);
    text->setWordWrap(true);
    column->addWidget(text);
    // Hidden before it joins the layout, so the warning does not show while the answer is still
    // pending.
    notice->hide();
    layout->addWidget(notice);
    // `backends` is copied into the worker because this function returns before the answer exists.
    // The handler holds a plain pointer to the notice, so the notice has to live as long as the
    // object that guards `calls`.
    calls.run<WhisperBackendSet>([backends](std::stop_token) { return backends(); },
                                 [notice, then = std::move(then)](const WhisperBackendSet& set) {
                                     notice->setVisible(set.empty());
                                     // `then` runs whether or not the set is empty, after the
                                     // notice has been updated.
                                     if (then) then(set);
                                 });
}

}  // namespace vlx
