/*
 * Translates a Speech Boost recipe into an FFmpeg filter graph, into the job kind text stored with
 * a queued fix, and into a label for the user. speechBoostJobKind and parseSpeechBoostSettings are
 * the two directions of one format, so their keys and names must change together. Only the four
 * tunable values travel in that text; the others come from the defaults in the struct. All
 * functions are free of shared state.
 */
#include "app/media/audio/speech_boost.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// Both tables are indexed by the enum's number, so their order must follow AudioEvenOut. These
// names are also written into job kinds: renaming one makes stored jobs fall back to medium.
const char* const kEvenOutNames[] = {"off", "light", "medium", "strong"};
const char* const kEvenOutDisplayNames[] = {"Off", "Light", "Medium", "Strong"};

QString decibels(double value) {
    // Whole values lose their decimals, so 4.0 becomes "4". The bound keeps the cast within the
    // range of qint64.
    if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    // Gives the fewest digits that read back as the same number, so a gain survives the trip
    // through the job kind text unchanged.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Each compand point maps an input level to an output level in dB. Stronger settings lift quiet
// sound further: -60 comes out at -40, -30 or -24. In dynaudnorm, m caps the gain factor at 5, 10
// or 15. With off, the list is empty and the chain simply lacks this step.
QStringList evenOutFilters(AudioEvenOut value) {
    switch (value) {
        case AudioEvenOut::off:
            return {};
        case AudioEvenOut::light:
            return {QStringLiteral("compand=attacks=0.05:decays=0.6:points=-90/-90|-60/-40|-30/-22|0/-9|20/-9"),
                    QStringLiteral("dynaudnorm=p=0.95:m=5:s=20")};
        case AudioEvenOut::medium:
            return {QStringLiteral("compand=attacks=0.05:decays=0.4:points=-90/-90|-60/-30|-30/-15|0/-6|20/-6"),
                    QStringLiteral("dynaudnorm=p=0.95:m=10:s=12")};
        case AudioEvenOut::strong:
            return {QStringLiteral("compand=attacks=0.03:decays=0.3:points=-90/-90|-60/-24|-30/-12|0/-4|20/-4"),
                    QStringLiteral("dynaudnorm=p=0.95:m=15:s=8")};
    }
    return {};
}

bool isLoudnessTarget(int value) {
    return value == -23 || value == -19 || value == -16;
}

}  // namespace

QString audioEvenOutName(AudioEvenOut value) {
    return QLatin1String(kEvenOutNames[static_cast<int>(value)]);
}
QString audioEvenOutDisplayName(AudioEvenOut value) {
    return QLatin1String(kEvenOutDisplayNames[static_cast<int>(value)]);
}

SpeechBoostSettings SpeechBoostSettings::tuned(std::optional<double> dialogueGainDb, std::optional<double> restGainDb,
                                               std::optional<AudioEvenOut> evenOut,
                                               std::optional<int> loudnessTargetLufs) {
    // Starts from the defaults, so an absent argument keeps its default. Values are taken as
    // given; the limits are applied in parseSpeechBoostSettings.
    SpeechBoostSettings settings;
    if (dialogueGainDb) settings.dialogueGainDb = *dialogueGainDb;
    if (restGainDb) settings.restGainDb = *restGainDb;
    if (evenOut) settings.evenOut = *evenOut;
    if (loudnessTargetLufs) settings.loudnessTargetLufs = *loudnessTargetLufs;
    return settings;
}

bool SpeechBoostSettings::isDefault() const {
    // Repeats the initial values of the four tunable fields, so a changed default must be changed
    // here too. The exact comparison works because 2.5 and 0.0 have exact binary forms. The six
    // fixed fields are not looked at.
    return dialogueGainDb == 2.5 && restGainDb == 0.0 && evenOut == AudioEvenOut::medium && loudnessTargetLufs == -19;
}

QString speechBoostFilterChain(const SpeechBoostSettings& s) {
    // The filters run in list order. Low rumble is removed before the compressor can react to it,
    // and loudnorm comes last so that it sets the level after all gains.
    QStringList parts{QStringLiteral("highpass=f=%1").arg(s.highPassHz)};
    parts << evenOutFilters(s.evenOut);
    // A low shelf at 200 Hz and a high shelf at 6000 Hz change what lies around the speech band.
    // At 0 dB they would do nothing and are left out.
    if (s.restGainDb != 0.0) {
        parts << QStringLiteral("bass=g=") + decibels(s.restGainDb) + QStringLiteral(":f=200")
              << QStringLiteral("treble=g=") + decibels(s.restGainDb) + QStringLiteral(":f=6000");
    }
    // With the defaults this gives g=2.5 at 2500 Hz, g=-1 at 300 Hz and
    // loudnorm=I=-19:TP=-2:LRA=11.
    parts << QStringLiteral("equalizer=f=%1:t=q:w=1.4:g=").arg(s.dialogueCentreHz) + decibels(s.dialogueGainDb)
          << QStringLiteral("equalizer=f=%1:t=q:w=1.4:g=").arg(s.lowMidCentreHz) + decibels(s.lowMidGainDb)
          << QStringLiteral("loudnorm=I=%1:TP=%2:LRA=%3")
                 .arg(s.loudnessTargetLufs)
                 .arg(s.truePeakCeilingDb)
                 .arg(s.loudnessRangeTarget);
    return parts.join(QStringLiteral(", "));
}

QStringList speechBoostFilterArgs(const SpeechBoostSettings& settings) {
    return {QStringLiteral("-af"), speechBoostFilterChain(settings)};
}

QString speechBoostJobKind(const SpeechBoostSettings& s) {
    if (s.isDefault()) return QStringLiteral("speech_boost");
    // Dialogue 4, rest -3, strong and -16 give "speech_boost?d=4&o=-3&e=strong&l=-16".
    return QStringLiteral("speech_boost?d=") + decibels(s.dialogueGainDb) + QStringLiteral("&o=") +
           decibels(s.restGainDb) + QStringLiteral("&e=") + audioEvenOutName(s.evenOut) + QStringLiteral("&l=") +
           QString::number(s.loudnessTargetLufs);
}

SpeechBoostSettings parseSpeechBoostSettings(const std::optional<QString>& jobKind) {
    if (!jobKind) return {};
    const qsizetype question = jobKind->indexOf(u'?');
    // The part before the question mark is not checked here; parseAudioFixKind judges it.
    if (question < 0) return {};
    std::optional<double> dialogue;
    std::optional<double> rest;
    std::optional<AudioEvenOut> evenOut;
    std::optional<int> loudness;
    for (const QString& piece : jobKind->mid(question + 1).split(u'&')) {
        const qsizetype equals = piece.indexOf(u'=');
        // Skips pieces without an equals sign and those with an empty key. Unknown keys pass this
        // test but match no branch below.
        if (equals < 1) continue;
        const QString key = piece.left(equals);
        const QString value = piece.mid(equals + 1);
        bool ok = false;
        if (key == QLatin1String("d")) {
            const double number = value.toDouble(&ok);
            // Out-of-range gains move to the nearest limit: d=20 gives 12. When a key is repeated
            // the last one counts, even if unreadable, and then the default returns.
            dialogue =
                ok && std::isfinite(number) ? std::optional<double>(std::clamp(number, -6.0, 12.0)) : std::nullopt;
        } else if (key == QLatin1String("o")) {
            const double number = value.toDouble(&ok);
            // The rest can only be lowered or left alone, so o=3 becomes 0.
            rest = ok && std::isfinite(number) ? std::optional<double>(std::clamp(number, -12.0, 0.0)) : std::nullopt;
        } else if (key == QLatin1String("l")) {
            const int number = value.toInt(&ok);
            // Unlike the gains, a target off the list is not moved to a neighbour: l=-20 is
            // dropped and the default -19 applies.
            loudness = ok && isLoudnessTarget(number) ? std::optional<int>(number) : std::nullopt;
        } else if (key == QLatin1String("e")) {
            // Cleared first so that a later unknown name undoes an earlier valid one, as with the
            // other keys. The comparison is case-sensitive.
            evenOut.reset();
            for (int i = 0; i < 4; ++i) {
                if (value == QLatin1String(kEvenOutNames[i])) evenOut = static_cast<AudioEvenOut>(i);
            }
        }
    }
    return SpeechBoostSettings::tuned(dialogue, rest, evenOut, loudness);
}

std::optional<AudioFixKind> parseAudioFixKind(const std::optional<QString>& jobKind) {
    if (!jobKind) return std::nullopt;
    const qsizetype question = jobKind->indexOf(u'?');
    // Cutting at the question mark makes default and tuned jobs the same kind.
    const QString kind = question < 0 ? *jobKind : jobKind->left(question);
    if (kind == QLatin1String("speech_boost")) return AudioFixKind::speechBoost;
    return std::nullopt;
}

QString speechBoostLabel(const SpeechBoostSettings& s) {
    if (s.isDefault()) return QStringLiteral("Speech Boost");
    // A negative gain brings its own minus sign, so only the plus is added. The values from the
    // job kind example read "Audio tune — dialogue +4 dB, rest -3 dB, even out strong, -16 LUFS".
    QStringList parts{QStringLiteral("dialogue ") + (s.dialogueGainDb >= 0 ? QStringLiteral("+") : QString()) +
                      decibels(s.dialogueGainDb) + QStringLiteral(" dB")};
    if (s.restGainDb != 0.0) parts << QStringLiteral("rest ") + decibels(s.restGainDb) + QStringLiteral(" dB");
    parts << QStringLiteral("even out ") + audioEvenOutDisplayName(s.evenOut).toLower()
          << QString::number(s.loudnessTargetLufs) + QStringLiteral(" LUFS");
    return QStringLiteral("Audio tune — ") + parts.join(QStringLiteral(", "));
}

}  // namespace vlx
