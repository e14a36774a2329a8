// How fast subtitle files are read and written back: 1,000 generated files
// (SRT, ASS and WebVTT mixed; some in Windows-1252, some UTF-16 with a
// byte-order mark, the rest UTF-8) decoded, their cues read, every timing
// shifted, then encoded in the encoding they came in and written, in files per
// second beside the plain read and write of the same bytes (the floor any
// subtitle tool pays).
#include "app/core/small_helpers.h"
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/subtitles/files/subtitle_shift.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vlx::subtitle_files_bench {
namespace {

using namespace Qt::StringLiterals;

// Also the numerator of both files_per_s counters, so it must equal the number of paths generated.
constexpr int kFiles = 1000;
constexpr int kCuesPerFile = 400;

// Cues start 2.5 s apart and last 2 s, so they never overlap. The start moves by 0 to 6 s with the
// file number: file 6 has its first cue at 6,000 ms and its second at 8,500 ms. The first arg call
// fills all three %1 places at once.
QString srtText(int file) {
    QString text;
    for (int i = 0; i < kCuesPerFile; ++i) {
        const qint64 start = (file % 7) * 1000LL + i * 2500LL;
        text += u"%1\r\n%2 --> %3\r\n<i>Caf\u00E9 line %1</i>\r\nsecond line of cue %1\r\n\r\n"_s.arg(i + 1).arg(
            formatSrtTime(start), formatSrtTime(start + 2000));
    }
    return text;
}

// Hours carry no leading zero and the fraction is in hundredths, cut rather than rounded:
// 3,725,678 ms becomes 1:02:05.67.
QString assTime(qint64 ms) {
    return u"%1:%2:%3.%4"_s.arg(ms / 3'600'000)
        .arg(ms / 60'000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000 / 10, 2, 10, QLatin1Char('0'));
}

QString assText() {
    QString text =
        u"[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
        u"Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"_s;
    for (int i = 0; i < kCuesPerFile; ++i) {
        // Text is the last of the ten fields the Format line names, so the comma after %3 belongs
        // to the text and not to the field list.
        text += u"Dialogue: 0,%1,%2,Default,,0,0,0,,{\\i1}Gr\u00FC\u00DFe %3,\\Nzweite Zeile\n"_s
                    .arg(assTime(i * 2500LL), assTime(i * 2500LL + 2000))
                    .arg(i);
    }
    return text;
}

QString vttText() {
    QString text = u"WEBVTT\n\n"_s;
    for (int i = 0; i < kCuesPerFile; ++i) {
        const qint64 start = i * 2500LL;
        // WebVTT puts a period before the milliseconds where SRT has a comma, hence the second
        // argument.
        text += u"%1 --> %2 align:start\nLine %3\n\n"_s
                    .arg(formatSrtTime(start, u"."_s), formatSrtTime(start + 2000, u"."_s))
                    .arg(i);
    }
    return text;
}

// The 1,000 files: a third of each format; of the SRT files a quarter in
// Windows-1252 and a quarter in UTF-16 LE with its mark.
struct SubtitleFiles {
    // Owns the inputs and outputs on disk; the folder is removed when the static set is destroyed
    // at exit.
    QTemporaryDir dir;
    QStringList paths;
    qint64 bytes = 0;

    SubtitleFiles() {
        QDir().mkpath(dir.filePath(u"in"_s));
        QDir().mkpath(dir.filePath(u"out"_s));
        for (int i = 0; i < kFiles; ++i) {
            QString extension;
            QByteArray content;
            switch (i % 3) {
                case 0:
                    extension = u"srt"_s;
                    // Format goes by i % 3 and encoding by i % 4. These share no factor, so the
                    // SRT files meet every remainder: 0 gives Windows-1252, 9 gives UTF-16, 3 and
                    // 6 give UTF-8.
                    content = writeSubtitleText(srtText(i), i % 4 == 0   ? SubtitleEncoding::cp1252
                                                            : i % 4 == 1 ? SubtitleEncoding::utf16le
                                                                         : SubtitleEncoding::utf8);
                    break;
                case 1:
                    extension = u"ass"_s;
                    content =
                        writeSubtitleText(assText(), i % 2 ? SubtitleEncoding::utf8Bom : SubtitleEncoding::cp1252);
                    break;
                default:
                    extension = u"vtt"_s;
                    content = writeSubtitleText(vttText(), SubtitleEncoding::utf8);
            }
            // The number makes each file name unique, which lets outputFor keep only the name when
            // it maps a path into the out folder.
            const QString path = dir.filePath(u"in/file%1.%2"_s.arg(i, 4, 10, QLatin1Char('0')).arg(extension));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(content);
            bytes += content.size();
            paths << path;
        }
    }
    // Results go to a separate folder so the inputs stay unchanged, and each pass of either
    // benchmark reads the same bytes.
    QString outputFor(const QString& path) const { return dir.filePath(u"out/"_s + QFileInfo(path).fileName()); }
};

// Both benchmarks share this set and ask for it before their timed loops, so generating the files
// is not measured.
SubtitleFiles& files() {
    static SubtitleFiles generated;
    return generated;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

void BM_SubtitleFilesPlainReadWrite(benchmark::State& state) {
    SubtitleFiles& set = files();
    for (auto _ : state) {
        for (const QString& path : set.paths) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("unreadable");
                return;
            }
            writeBytes(set.outputFor(path), file.readAll());
        }
    }
    // The value is for one pass; the library multiplies it by the passes and divides by the time,
    // so 10 passes in 4 s give 2,500 files per second.
    state.counters["files_per_s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MiB"] = double(set.bytes) / (1024 * 1024);
}

void BM_SubtitleFilesReadShiftWrite(benchmark::State& state) {
    SubtitleFiles& set = files();
    qint64 cues = 0;
    for (auto _ : state) {
        cues = 0;
        for (const QString& path : set.paths) {
            // The encoding found here is kept until the write below, so each file goes back out in
            // the encoding it was read in.
            const auto read = readSubtitleFile(path);
            if (!read) {
                state.SkipWithError("unreadable");
                return;
            }
            const QString extension = QFileInfo(path).suffix();
            // The parsed cues are only counted. The shift works on the text itself, so the timing
            // includes both the cue reading and the shift's own pass.
            cues += static_cast<qint64>(readCuesForExtension(read->text, extension).size());
            const ShiftedSubtitleText shifted = shiftSubtitleText(read->text, extension, 1.5);
            writeBytes(set.outputFor(path), writeSubtitleText(shifted.text, read->encoding));
            benchmark::DoNotOptimize(shifted.changedLines);
        }
    }
    state.counters["files_per_s"] = benchmark::Counter(double(kFiles), benchmark::Counter::kIsIterationInvariantRate);
    // The count of the last pass, not a sum; the generated set holds 1,000 × 400 = 400,000 cues.
    state.counters["cues_read"] = double(cues);
}

// Real time, because waiting on the disk uses little processor time and would otherwise drop out
// of the rates.
BENCHMARK(BM_SubtitleFilesPlainReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SubtitleFilesReadShiftWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vlx::subtitle_files_bench
