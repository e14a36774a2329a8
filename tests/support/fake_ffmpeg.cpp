/*
 * Writes a shell script that stands in for ffmpeg, logs the arguments of each run and answers by
 * what they contain. The encoder and decoder listings sit in files that the script prints, so
 * changing one leaves the script alone. Encode outcomes are part of the script itself, so setting
 * one writes it again.
 */
#include "tests/support/fake_ffmpeg.h"

#include <QFile>

namespace vlx::test {

namespace {

void writeWhole(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
}

}  // namespace

FakeFfmpeg::FakeFfmpeg() {
    // Empty listings exist from the start, so the script's cat finds its files even when a test
    // sets none.
    setEncoderListing({});
    setDecoderListing({});
    writeScript();
}

QString FakeFfmpeg::path() const {
    return dir_.filePath(QStringLiteral("ffmpeg"));
}

void FakeFfmpeg::setEncoderListing(const QByteArray& listing) {
    writeWhole(dir_.filePath(QStringLiteral("encoders.txt")), listing);
}

void FakeFfmpeg::setDecoderListing(const QByteArray& listing) {
    writeWhole(dir_.filePath(QStringLiteral("decoders.txt")), listing);
}

void FakeFfmpeg::setEncode(const QString& encoder, Encode outcome) {
    encodes_[encoder] = outcome;
    writeScript();
}

void FakeFfmpeg::writeScript() {
    const QString folder = dir_.path();
    // The shell takes the first pattern that matches, so a listing call is answered before the
    // encoder patterns are tried.
    QString script = QStringLiteral(
                         "#!/bin/sh\n"
                         "echo \"$*\" >> '%1/calls.log'\n"
                         "case \"$*\" in\n"
                         "  *-encoders*) cat '%1/encoders.txt'; exit 0;;\n"
                         "  *-decoders*) cat '%1/decoders.txt'; exit 0;;\n")
                         .arg(folder);
    for (auto it = encodes_.cbegin(); it != encodes_.cend(); ++it) {
        // The space after the name keeps "libx264" from matching "libx264rgb", and so the encoder
        // must not be the last argument.
        script += QStringLiteral("  *'-c:v %1 '*) ").arg(it.key());
        switch (it.value()) {
            case Encode::succeed: script += QStringLiteral("exit 0;;\n"); break;
            case Encode::fail: script += QStringLiteral("exit 1;;\n"); break;
            // The ignored TERM is inherited by sleep as well, so the run lasts its 60 seconds
            // unless it is killed outright.
            case Encode::hangIgnoringStop: script += QStringLiteral("trap '' TERM; sleep 60; exit 0;;\n"); break;
        }
    }
    // An encoder without a set outcome ends here and fails.
    script += QStringLiteral("  *) exit 1;;\nesac\n");
    // Changed only between runs: no run reads half a script.
    writeWhole(path(), script.toUtf8());
    // A newly written file is not executable, so the owner's right to run it is set here.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList FakeFfmpeg::calls() const {
    QFile file(dir_.filePath(QStringLiteral("calls.log")));
    // The log appears with the first run; before that there are no calls.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

qsizetype FakeFfmpeg::callsWith(const QString& text) const {
    // Counts the calls that contain the text, case-sensitively, not how often it occurs in them.
    return calls().filter(text).size();
}

}  // namespace vlx::test
