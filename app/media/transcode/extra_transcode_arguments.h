#pragma once

// The extra FFmpeg arguments of a transcode profile are typed by the user or
// come back from a backup, and they are appended to a command line that reads
// one library file and writes one output. An option that adds an input or an
// output, overwrites without asking, or reads or writes a file of its own
// would turn that text into access to any file, so only options that tune the
// encode are taken: an allow-list, not a list of what to refuse.

#include <QString>
#include <QStringList>

namespace vlx {

// What the check makes of the text: the arguments FFmpeg may be given, in
// their order, and one sentence for each piece left out.
struct ExtraTranscodeArguments {
    QStringList accepted;
    QStringList refusals;
};

// Splits the text at spaces (runs of spaces and spaces at either end make no
// empty argument; quote marks mean nothing) and keeps each allowed option with
// its value. Left out, each with a sentence naming it: an option not on the
// list (among them "-i", "-y", "-f", "-filter_complex", "-passlogfile"),
// together with the value that follows it; a piece that is no option (FFmpeg
// would take it as another output file); an allowed option with a missing or
// malformed value, or a filter chain with a filter that is not on the list
// (the file readers "movie" and "subtitles", say), with an option read from a
// file, or with quoting, labels or several chains. A text holding a control
// character gives no arguments at all. The downmix switch's "-ac 2" passes.
// The accepted arguments hold no space, so joined with spaces they pass again
// unchanged.
[[nodiscard]] ExtraTranscodeArguments parseExtraTranscodeArguments(const QString& text);

}  // namespace vlx
