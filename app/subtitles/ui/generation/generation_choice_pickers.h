#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/generation/generation_offer.h"
#include "app/subtitles/speech/whisper_backend.h"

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

// The speech libraries that open in this install. Blocks on the first call
// of a run (the libraries load): the dialogs ask it off the UI thread.
using EngineBackends = std::function<WhisperBackendSet()>;

// "Subtitle engine unavailable" with what it means, hidden until `backends`,
// asked on `calls`' runner, says this install has no speech library; `then`
// gets the answer too, on the guard's thread. No `backends`: no notice.
void addEngineMissingNotice(QVBoxLayout* layout, const BackgroundCalls& calls, const EngineBackends& backends,
                            std::function<void(const WhisperBackendSet&)> then = {});

}  // namespace vlx
