#pragma once

#include <QString>

#include <vector>

namespace vlx::test {

// espeak-ng saying `text` after `leadSeconds` of silence and followed by half
// a second of it, as 16 kHz mono float samples (empty when a tool failed).
std::vector<float> spokenSamples(const QString& folder, const QString& text, double leadSeconds);

// The same speech as a 16 kHz mono 16-bit WAV file; true when it was made.
bool writeSpokenWav(const QString& path, const QString& text, double leadSeconds);

}  // namespace vlx::test
