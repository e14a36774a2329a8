#pragma once

#include "app/base/result.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vlx {

// The parts of a sidecar's name: Show.2.en.forced.srt is the stem "Show",
// copy index 2, language "en", the flag "forced" and the extension ".srt".
struct SubtitleNameFacts {
    QString stem;
    QString extension;                // lower case with its point; empty without one
    std::optional<QString> language;  // one of the 28 codes of the language table
    QStringList flags;                // "forced", "sdh", "cc", "hi", in that order
    std::optional<int> copyIndex;     // 2 or more
    bool operator==(const SubtitleNameFacts&) const = default;
};

// "SubtitleNameFacts(stem: Show, language: en, flags: [forced], copyIndex: null, extension: .srt)".
QString textForm(const SubtitleNameFacts& facts);

// Takes a sidecar's base name apart (a path's folders are ignored). With the
// stem of the video it belongs to, a copy index before or after the language
// is recognised too.
SubtitleNameFacts parseSubtitleName(const QString& fileNameOrPath,
                                    const std::optional<QString>& videoStem = std::nullopt);

// The two-letter code a language code or alias (three-letter code, English or
// native name) stands for, compared in lower case; none for anything else.
std::optional<QString> knownLanguageCode(const QString& word);

// "subs", "subtitles", "sub" in any case, blanks around ignored.
bool isSubtitleFolderName(const QString& name);

// The name this sidecar gets beside a video with `newStem`; none when the
// facts hold no language.
std::optional<QString> sidecarNameForStem(const SubtitleNameFacts& facts, const QString& newStem);

// Whether `language`, trimmed and lower-cased, is a language tag that can
// stand in a file name: letters and digits in parts of 1 to 8, joined by "-".
bool isSafeLanguageTag(const QString& language);

// The language part a convention writes: trimmed and lower-cased; under
// "kodi" a two-letter code becomes its ISO 639-2/B code. Empty stays empty;
// anything that is not a language tag ("../x", "a/b") becomes "und", so a
// tag from a container can never lead a name out of its folder.
QString conventionLanguageCode(const QString& language, const QString& convention);

// "<video stem>[.<n>][.<language>][.forced].<extension>", n written from 2.
QString buildSidecarName(int copyNumber, bool forced, const QString& extension, const QString& language,
                         const QString& convention, const QString& videoPath);

// The language trimmed and lower-cased; "und" when that is empty or not a
// language tag.
QString languageOrUnd(const std::optional<QString>& language);

// The full path of the first sidecar name beside the video (copy numbers 1
// to 999, "plex_standard") where neither a file, a folder nor a link stands.
// Fails when all are taken, and when the name would be longer than a file
// name can be. Looks at the disk; the name is free only at that moment, so a
// writer still creates it exclusively.
Result<QString> freeSidecarName(const QString& extension, const QString& language, const QString& videoPath,
                                bool forced = false);

// How a subtitle codec is written as a separate file: copied or converted to
// SRT, and the extension (without point). None for DVD picture subtitles.
struct SidecarFormat {
    bool convert = false;
    QString extension;
    bool operator==(const SidecarFormat&) const = default;
};
std::optional<SidecarFormat> sidecarFormatForCodec(const QString& codec);

// Whether `name` continues `stem`: longer, a point right after the stem, and
// the stem's letters equal ignoring case (SHOW.nfo continues "show").
bool continuesStem(const QString& name, const QString& stem);

// A subtitle's rename that follows its renamed video.
struct RelatedSubtitleRename {
    QString sourcePath;
    QString targetPath;
    QString relationKind;
    std::optional<QString> note;  // "language: en, forced"
    bool operator==(const RelatedSubtitleRename&) const = default;
};

// The target of a related subtitle when its video now lives at `newBasePath`
// (path without extension): the language from the relation's metadata
// ("language"), else from the name; ".forced" when the metadata says so or the
// path holds ".forced". A metadata language that is no language tag is not
// used. None for a subtitle without extension.
std::optional<RelatedSubtitleRename> relatedSubtitleTarget(const QString& newBasePath, const QString& subtitlePath,
                                                           const QString& relationKind, const QVariantMap& metadata);

}  // namespace vlx
