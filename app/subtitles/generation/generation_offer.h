#pragma once

#include "app/subtitles/speech/model_catalog.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// What the generation dialogs offer, judged from the speech models this
// build can run, so nobody picks a choice the engine would ignore or refuse.
struct GenerationOffer {
    // (code, name) of `generationLanguages` that a model hears, in that order.
    std::vector<std::pair<QString, QString>> languages;
    // Only with more than one language to tell apart.
    bool autoDetect = false;
    // Only when a model hears a language other than English: one that hears
    // English alone has nothing to translate into it.
    bool translate = false;
};

// Profiles that name no language at all leave every choice offered.
GenerationOffer generationOfferFor(const std::vector<ModelProfile>& asrProfiles);

// A stored or earlier language choice (none: detect it) kept within the
// offer: an offered language stays, else detection when offered, else the
// first language offered.
std::optional<QString> offeredLanguage(const std::optional<QString>& language, const GenerationOffer& offer);

// The note under the language picker.
QString languageOfferNote(const GenerationOffer& offer);
// Said in place of "Translate to English" when it is not offered.
QString translationUnavailableNote();
// The advice beside "How many at a time"; the graphics card is named only
// when the engine can run on one.
QString filesAtOnceAdvice(bool engineRunsOnGpu);
// What the user does with what the engine wrote before it is approved.
QString generatedTextReviewNote();

}  // namespace vlx
