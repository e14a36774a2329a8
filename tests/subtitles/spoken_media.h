#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx::test {

// One spoken line of a generated clip: when its speech really starts and
// ends, and what is said.
struct SpokenLine {
    double start = 0;
    double end = 0;
    QString text;
};

struct SpokenMedia {
    QString path;
    double duration = 0;
    std::vector<SpokenLine> lines;  // in time order
};

enum class SpeechBed { tone, noise };

// A Matroska file with one AAC audio stream: espeak-ng sentences, `gap` to
// `gap` + 5 s apart (start to start), over a quiet tone or noise bed, for
// `seconds`. The lines' times are measured from the samples themselves
// (where the voice rises above the bed), so they are the truth a subtitle
// cut from the same text should hit. Sentences are made once per text.
std::optional<SpokenMedia> makeSpokenMedia(const QString& folder, const QString& name, double seconds,
                                           SpeechBed bed, unsigned seed, double gap = 3.5);

// An SRT of the lines with each time passed through `timing` (truth → what
// the file says); lines mapped before 0 are left out.
QString srtOfLines(const std::vector<SpokenLine>& lines, const std::function<double(double)>& timing);

}  // namespace vlx::test
