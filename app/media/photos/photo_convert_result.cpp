/*
 * Sums a run up in one pass: it counts outcomes, adds up the bytes saved and picks known sentences
 * out of the notes, then joins one sentence per non-zero count. A run with no results gives an
 * empty text, or only the stopped sentence.
 */
#include "app/media/photos/photo_convert_result.h"

#include "app/core/formatters.h"

#include <QRegularExpression>
#include <QStringList>

namespace vlx {

QString photoConvertSummary(const PhotoConvertRun& run, const PhotoConvertSpec& spec) {
    // Recognises the size sentence inside a longer note, for example "Made smaller to fit in 1.5
    // MB." A change in the wording of those notes has to be repeated here.
    static const QRegularExpression fitSentence(
        QStringLiteral("(?:Made|Saved) [^\\n]*? to fit in \\d+(?:\\.\\d)? [KM]B\\."));
    int converted = 0, leftAsIs = 0, failed = 0, damaged = 0;
    qint64 saving = 0;
    QStringList fitNotes;
    for (const PhotoConvertResult& result : run.results) {
        if (result.converted()) {
            ++converted;
            // A picture that grew counts against the total: 5 MB to 3 MB and 1 MB to 2 MB together
            // save 1 MB.
            saving += result.originalBytes.value_or(0) - result.newBytes.value_or(0);
        }
        if (result.leftAsIs) ++leftAsIs;
        if (result.failed()) ++failed;
        const QString note = result.note.value_or(QString());
        // Must match the sentence convertToFile adds, word for word.
        if (result.outputPath && note.contains(QStringLiteral("Part of the picture could not be read."))) ++damaged;
        if (result.outputPath && spec.maxBytes) {
            const QRegularExpressionMatch match = fitSentence.match(note);
            if (match.hasMatch()) fitNotes << match.captured(0);
        }
    }
    QStringList sentences;
    if (converted > 0) {
        QString sentence = QStringLiteral("Converted %1 photo%2").arg(converted).arg(converted == 1 ? QString() : QStringLiteral("s"));
        // Copies leave the originals in place, so a saving is claimed only for replacements.
        if (spec.replaceOriginal && !isIconFormat(spec.format) && saving >= 1)
            sentence += QStringLiteral(", saved ") + formatBytesOrDash(double(saving));
        sentences << sentence + u'.';
    } else if (!run.results.empty()) {
        sentences << QStringLiteral("No photos were converted.");
    }
    if (leftAsIs == 1) sentences << QStringLiteral("1 was left as it is.");
    if (leftAsIs > 1) sentences << QStringLiteral("%1 were left as they are.").arg(leftAsIs);
    if (failed > 0) sentences << QStringLiteral("%1 could not be converted.").arg(failed);
    if (damaged == 1) sentences << QStringLiteral("1 was damaged, so part of its copy is blank.");
    if (damaged > 1) sentences << QStringLiteral("%1 were damaged, so part of each copy is blank.").arg(damaged);
    if (fitNotes.size() == 1) sentences << fitNotes.front();
    // fitNotes is filled only when maxBytes is set, so the limit can be dereferenced here.
    if (fitNotes.size() > 1) {
        sentences << QStringLiteral("%1 were saved at a lower quality or made smaller to fit in %2.")
                         .arg(fitNotes.size())
                         .arg(formatSizeLimit(*spec.maxBytes));
    }
    if (run.stopped) sentences << QStringLiteral("Stopped before the rest.");
    return sentences.join(u' ');
}

}  // namespace vlx
