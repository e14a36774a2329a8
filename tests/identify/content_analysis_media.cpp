/*
 * Makes the small media files and scripts the content analysis tests run on, so that no sample
 * media has to be stored. Both clip makers build an argument list and hand it to runFfmpeg, and
 * the subtitle maker calls the caption maker when it needs a picture with text.
 */
#include "tests/identify/content_analysis_media.h"

#include "app/core/process_runner.h"
#include "tests/support/fixtures.h"

#include <QFile>
#include <QTemporaryDir>

namespace vlx::test {

// The options in front keep a test from hanging or stopping: -nostdin stops ffmpeg from reading
// the terminal, and -y overwrites an existing file without asking.
bool runFfmpeg(const QStringList& arguments) {
    const ProcessRunner runner;
    const ProcessRequest request(
        QStringLiteral("/usr/bin/ffmpeg"),
        QStringList{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} +
            arguments,
        std::chrono::seconds(60));
    return runner.run(request).succeeded();
}

bool makeClipWithSubtitles(const QString& path, const QStringList& lines, const QString& caption) {
    // Removed when the method returns. The subtitle file and the caption clip inside are read by
    // ffmpeg before that.
    QTemporaryDir scratch;
    QString srt;
    for (int i = 0; i < lines.size(); ++i) {
        // Cues alternate between second 0 and second 1, so a list of any length fits a 2 s clip:
        // the third line starts at 0 again. The line is filled in last, so a percent sign in it is
        // not taken for a place marker. The italic tags give the readers markup to strip.
        srt += QStringLiteral("%1\n00:00:0%2,000 --> 00:00:0%2,900\n<i>%3</i>\n\n").arg(i + 1).arg(i % 2).arg(lines[i]);
    }
    const QString subtitles = writeFile(scratch.path(), QStringLiteral("lines.srt"), srt.toUtf8());
    QString picture = QStringLiteral("testsrc2=size=160x90:rate=10:duration=2");
    if (!caption.isEmpty()) {
        picture = scratch.filePath(QStringLiteral("caption.mkv"));
        if (!makeClipWithCaption(picture, caption, 3)) return false;
    }
    // The generated test picture is not a file and needs "-f lavfi" before its -i. The caption
    // clip is a file, and those options would make ffmpeg read its path as a filter.
    const QStringList input =
        caption.isEmpty() ? QStringList{QStringLiteral("-f"), QStringLiteral("lavfi")} : QStringList{};
    return runFfmpeg(input + QStringList{QStringLiteral("-i"), picture, QStringLiteral("-i"), subtitles,
                                         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                         QStringLiteral("ultrafast"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                                         path});
}

bool makeClipWithCaption(const QString& path, const QString& text, int seconds) {
    // The text goes between single quotes in the filter as it is, so it must not hold a quote
    // itself.
    const QString caption =
        QStringLiteral(
            "drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf:text='%1':fontsize=40:"
            "fontcolor=black:x=(w-text_w)/2:y=(h-text_h)/2")
            .arg(text);
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("color=c=white:size=640x360:rate=5:duration=%1").arg(seconds),
                      QStringLiteral("-vf"), caption, QStringLiteral("-c:v"), QStringLiteral("libx264"),
                      QStringLiteral("-preset"), QStringLiteral("ultrafast"), path});
}

QString writeScript(const QString& folder, const QString& name, const QString& body) {
    const QString path = writeFile(folder, name, (QStringLiteral("#!/bin/sh\n") + body + QLatin1Char('\n')).toUtf8());
    // Mode 755. Without the execute bits the script could not be started as a program, and the
    // first line names the shell that runs it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

}  // namespace vlx::test
