/*
 * Makes spoken test audio by running two programs in turn: espeak-ng writes a voice file, and
 * ffmpeg resamples it and adds the silence. Both public functions share that path and differ only
 * in the output format they ask for; the one that returns samples also reads its raw file back and
 * deletes it. A tool that fails shows up as false or as an empty vector.
 */
#include "tests/subtitles/speech_clip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <cstring>

namespace vlx::test {
namespace {

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started also ends up here, because waitForFinished returns false
    // for it. After kill() the second wait lets the process end before its QProcess object is
    // destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Converts espeak-ng's voice into `format` at 16 kHz mono.
bool convertSpeech(const QString& output, const QString& text, double leadSeconds, const QStringList& format) {
    // The name is derived from the output path, so clips with different outputs do not share a
    // voice file.
    const QString voice = output + QStringLiteral(".voice.wav");
    if (!runTool(QStringLiteral("/usr/bin/espeak-ng"), {QStringLiteral("-w"), voice, text})) return false;
    // The adelay filter is given whole milliseconds: 1.5 seconds becomes 1500, and all=1 delays
    // every channel.
    const int leadMs = static_cast<int>(leadSeconds * 1000.0);
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-y"),
                          QStringLiteral("-v"),       QStringLiteral("error"),
                          QStringLiteral("-i"),       voice,
                          QStringLiteral("-af"),      QStringLiteral("adelay=%1:all=1,apad=pad_dur=0.5").arg(leadMs),
                          QStringLiteral("-ar"),      QStringLiteral("16000"),
                          QStringLiteral("-ac"),      QStringLiteral("1")};
    // ffmpeg applies output options to the next output file named, so the format has to come
    // before the path.
    arguments << format << output;
    const bool converted = runTool(QStringLiteral("ffmpeg"), arguments);
    QFile::remove(voice);
    return converted;
}

}  // namespace

std::vector<float> spokenSamples(const QString& folder, const QString& text, double leadSeconds) {
    // A random name lets several clips use the same folder.
    const QString raw = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".f32"));
    if (!convertSpeech(raw, text, leadSeconds, {QStringLiteral("-f"), QStringLiteral("f32le")})) return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(raw);
    // The division drops an incomplete last sample, and the copy below takes its size from the
    // vector, so it stays within both buffers. The bytes are little-endian floats and are copied
    // unchanged, which needs a little-endian machine.
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

bool writeSpokenWav(const QString& path, const QString& text, double leadSeconds) {
    return convertSpeech(path, text, leadSeconds, {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
}

}  // namespace vlx::test
