#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// Every file the program hands to ffmpeg or ffprobe to read goes in through
// localInput, so that neither its name nor its content can make the tool read
// anything else.

// The options that keep the next input (a playlist among the media, a name
// that reads as a web address) from making the tool open anything but local
// files and pipes. FFmpeg takes them for the one input that follows.
QStringList localInputsOnly();

// The file as the tools' name of it: "file:" and the absolute path, so a name
// with a colon never reads as a protocol ("http:", "concat:") and a leading
// "-" never as an option. A relative path is taken from the current folder.
QString mediaInputArgument(const QString& path);

// One input of an ffmpeg or ffprobe run: local files and pipes only, a still
// picture whose name reads as a pattern ("100%done.jpg") named image2's input
// with patterns off so it is read as the one file it is, then "-i" and the
// file. FFmpeg's options for this input alone (a seek, a length,
// a demuxer) go just before these.
QStringList localInput(const QString& path);

}  // namespace vlx
