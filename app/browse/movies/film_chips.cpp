/*
 * Turns the stored HDR, codec and quality-check values of a library file into short chip labels.
 * filmCodecChips only hands a film's fields to codecChips, which decides which chips appear and
 * takes their wording from the three lookup helpers. Each helper keeps its table in a function
 * static, built on the first call and reused after that. qualityVerdictChip works apart from these
 * and maps one verdict to a text and a tone.
 */
#include "app/browse/movies/film_chips.h"

#include <QHash>

namespace vlx {

namespace {

QString hdrChipText(const std::optional<QString>& format) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("DolbyVision"), QStringLiteral("DV")},
        {QStringLiteral("HDR10+"), QStringLiteral("HDR10+")},
        {QStringLiteral("HDR10"), QStringLiteral("HDR10")},
        {QStringLiteral("HLG"), QStringLiteral("HLG")},
    };
    // The format is matched letter for letter, unlike the codecs, so "hdr10" finds no entry and
    // reads plain "HDR", as does a missing format.
    return format ? labels.value(*format, QStringLiteral("HDR")) : QStringLiteral("HDR");
}

QString videoChipText(const QString& codec) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("hevc"), QStringLiteral("HEVC")},  {QStringLiteral("h265"), QStringLiteral("HEVC")},
        {QStringLiteral("h264"), QStringLiteral("H.264")}, {QStringLiteral("avc"), QStringLiteral("H.264")},
        {QStringLiteral("av1"), QStringLiteral("AV1")},    {QStringLiteral("vp9"), QStringLiteral("VP9")},
    };
    // The keys are all in lower case, so the input must be lowered before the lookup: "HEVC" and
    // "h265" both read "HEVC", while "mpeg2" has no entry and reads "MPEG2".
    return labels.value(codec.toLower(), codec.toUpper());
}

QString audioChipText(const QString& codec) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("truehd"), QStringLiteral("TrueHD")}, {QStringLiteral("eac3"), QStringLiteral("DD+")},
        {QStringLiteral("dd+"), QStringLiteral("DD+")},       {QStringLiteral("dts"), QStringLiteral("DTS")},
        {QStringLiteral("dtshd"), QStringLiteral("DTS-HD")},  {QStringLiteral("dts-hd"), QStringLiteral("DTS-HD")},
        {QStringLiteral("dtsx"), QStringLiteral("DTS:X")},    {QStringLiteral("dts:x"), QStringLiteral("DTS:X")},
        {QStringLiteral("aac"), QStringLiteral("AAC")},       {QStringLiteral("ac3"), QStringLiteral("DD")},
        {QStringLiteral("flac"), QStringLiteral("FLAC")},
    };
    return labels.value(codec.toLower(), codec.toUpper());
}

}  // namespace

std::vector<FilmChip> filmCodecChips(const LibraryMovie& film) {
    return codecChips(film.isHdr, film.hdrFormat, film.videoCodec, film.audioCodec);
}

std::vector<FilmChip> codecChips(bool isHdr, const std::optional<QString>& hdrFormat,
                                 const std::optional<QString>& videoCodec, const std::optional<QString>& audioCodec) {
    std::vector<FilmChip> chips;
    if (isHdr) chips.push_back({FilmChipKind::Hdr, hdrChipText(hdrFormat)});
    // A codec stored as an empty string counts as unknown; without the second test it would give a
    // chip with no text.
    if (videoCodec && !videoCodec->isEmpty()) chips.push_back({FilmChipKind::Video, videoChipText(*videoCodec)});
    if (audioCodec && !audioCodec->isEmpty()) chips.push_back({FilmChipKind::Audio, audioChipText(*audioCodec)});
    return chips;
}

std::optional<QualityChip> qualityVerdictChip(const QString& verdict) {
    if (verdict == QLatin1String("unknown")) return std::nullopt;
    if (verdict == QLatin1String("good")) return QualityChip{QStringLiteral("Good"), QualityChipTone::Success};
    if (verdict == QLatin1String("overCompressed"))
        return QualityChip{QStringLiteral("Low quality"), QualityChipTone::Warning};
    if (verdict == QLatin1String("largerThanNeeded"))
        return QualityChip{QStringLiteral("Oversized"), QualityChipTone::Accent};
    return QualityChip{QStringLiteral("?"), QualityChipTone::Muted};
}

}  // namespace vlx
