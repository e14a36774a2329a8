#pragma once

#include <optional>
#include <string>

namespace vlx::speech {

// The three parts of a PocketSphinx model: the acoustic model folder (the one
// holding "mdef"), the pronunciation dictionary and the word language model.
struct SphinxModel {
    std::string acoustic;
    std::string dictionary;
    std::string language;
};

// Finds the model given as an acoustic model folder. The dictionary (*.dict)
// and language model (*.lm.bin or *.lm, never the phone model) are taken from
// that folder, else from its parent, as the distribution's package lays them
// out. The reason when the folder is not a usable model.
std::optional<std::string> findSphinxModel(const std::string& folder, SphinxModel& model);

// Whether the file begins with the magic number of a whisper (ggml) model.
bool isGgmlModelFile(const std::string& path);

}  // namespace vlx::speech
