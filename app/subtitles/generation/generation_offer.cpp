/*
 * Works out which languages the dialogs offer from the codes the speech profiles list, and words
 * the notes that go with that offer. generationOfferFor filters the fixed language table;
 * offeredLanguage and languageOfferNote then read only its result. Detection and translation are
 * judged from the filtered list, so a language outside the table counts towards neither.
 */
#include "app/subtitles/generation/generation_offer.h"

#include "app/subtitles/generation/generation_defaults.h"

#include <QSet>

#include <algorithm>

namespace vlx {

GenerationOffer generationOfferFor(const std::vector<ModelProfile>& asrProfiles) {
    QSet<QString> heard;
    for (const ModelProfile& profile : asrProfiles) {
        // Validated and best-effort languages count alike. Codes are lowered because the table's
        // are lower case, so a profile's "EN" still matches "en".
        for (const QString& code : profile.languageSupport.validated) heard.insert(code.toLower());
        for (const QString& code : profile.languageSupport.bestEffort) heard.insert(code.toLower());
    }
    GenerationOffer offer;
    for (const auto& language : generationLanguages()) {
        // An empty set, also the result of having no profiles, keeps the whole table. Profiles
        // hearing "ja" and "en" give English, then Japanese, with detection and translation on;
        // "en" alone leaves both off.
        if (heard.isEmpty() || heard.contains(language.first)) offer.languages.push_back(language);
    }
    offer.autoDetect = offer.languages.size() > 1;
    offer.translate = std::any_of(offer.languages.begin(), offer.languages.end(),
                                  [](const auto& language) { return language.first != u"en"; });
    return offer;
}

std::optional<QString> offeredLanguage(const std::optional<QString>& language, const GenerationOffer& offer) {
    // The match is exact, so "auto" is not found here and falls through to the choice below.
    if (language && std::any_of(offer.languages.begin(), offer.languages.end(),
                                [&](const auto& offered) { return offered.first == *language; })) {
        return language;
    }
    // The empty list has to be caught before front(), which is undefined on an empty vector.
    if (offer.autoDetect || offer.languages.empty()) return std::nullopt;
    return offer.languages.front().first;
}

QString languageOfferNote(const GenerationOffer& offer) {
    if (offer.autoDetect) return QStringLiteral("The language spoken in the audio. Auto-detect works well for most files.");
    // One argument fills both places of %1. With no language at all, the general sentence at the
    // end is used.
    if (offer.languages.size() == 1) {
        return QStringLiteral("The speech engine of this build understands %1 only, so the audio has to be in %1.")
            .arg(offer.languages.front().second);
    }
    return QStringLiteral("The language spoken in the audio.");
}

QString translationUnavailableNote() {
    return QStringLiteral("Subtitles come out in the language spoken. This build has no translation engine, so it "
                          "cannot translate them into English.");
}

QString filesAtOnceAdvice(bool engineRunsOnGpu) {
    if (engineRunsOnGpu) {
        return QStringLiteral("Two keeps the machine busy without the files getting in each other's way. Raise it if "
                              "your graphics card is sitting idle; lower it if everything else slows down.");
    }
    return QStringLiteral("Two keeps the machine busy without the files getting in each other's way. The speech "
                          "engine runs on the processor: raise it if the processor has time to spare; lower it if "
                          "everything else slows down.");
}

QString generatedTextReviewNote() {
    return QStringLiteral("The engine's text is a first draft with misheard words. Each subtitle waits in "
                          "Subtitles → Review queue, where \"View & align\" lets you correct its words and timing "
                          "before you approve it.");
}

}  // namespace vlx
