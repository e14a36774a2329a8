#pragma once

#include "app/subtitles/generation/generation_offer.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace vlx {

// The section label of the generation dialogs: secondary colour, 12 points, weight 600.
QLabel* generationCaptionLabel(const QString& text, QWidget* parent);

// "Audio language": "Auto-detect" first when offered, then the offered
// languages, with the note beside it. An absent value shows as
// "Auto-detect"; picking it reports absent.
void addLanguagePicker(QVBoxLayout* layout, const GenerationOffer& offer, const std::optional<QString>& value,
                       std::function<void(std::optional<QString>)> onChanged);

// "Output": the "Translate to English" box with the hint of its state under
// it, or, when translation is not offered, the reason in its place.
void addTranslatePicker(QVBoxLayout* layout, const GenerationOffer& offer, bool value,
                        std::function<void(bool)> onChanged);

// The note that what the engine writes is corrected in the review queue.
void addReviewNote(QVBoxLayout* layout);

// "Subtitle engine unavailable" with what it means, when this install has no
// speech library; nothing when it has one.
void addEngineMissingNotice(QVBoxLayout* layout, bool enginePresent);

}  // namespace vlx
