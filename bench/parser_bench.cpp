// How fast file names are read: every scanned file passes through the parser, so a library of
// tens of thousands of files must parse in well under a second, and no single name may take
// pathological time.
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/path_text.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/names/word_segmentation.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>

#include <chrono>
#include <random>

namespace vlx::parser_bench {
namespace {

struct NamedPath {
    QString fileName;
    QString path;
};

const QStringList kShows{
    QStringLiteral("Breaking Bad"),
    QStringLiteral("The Office (US)"),
    QStringLiteral("Doctor Who (2005)"),
    QStringLiteral("The 100"),
    QStringLiteral("1923"),
    QStringLiteral("Dual Survival"),
    QStringLiteral("Game of Thrones"),
    QStringLiteral("Law & Order SVU"),
    QStringLiteral("Mr. Robot"),
    QStringLiteral("Amélie's Garden"),
    QStringLiteral("Les Revenants"),
    QStringLiteral("進撃の巨人"),
    QStringLiteral("Четыре сезона"),
    QStringLiteral("Star Trek Discovery"),
    QStringLiteral("Planet Earth II"),
    QStringLiteral("Extended Family"),
    QStringLiteral("24"),
    QStringLiteral("House of the Dragon"),
};

const QStringList kFilms{
    QStringLiteral("Heat"),
    QStringLiteral("2012"),
    QStringLiteral("1917"),
    QStringLiteral("Blade Runner"),
    QStringLiteral("The Matrix"),
    QStringLiteral("Far Runner 2049"),
    QStringLiteral("Amélie"),
    QStringLiteral("Spider-Man Far From Home"),
    QStringLiteral("2001 A Space Odyssey"),
    QStringLiteral("Crouching Tiger, Hidden Dragon"),
    QStringLiteral("Léon The Professional"),
    QStringLiteral("千と千尋の神隠し"),
};

const QStringList kReleaseTags{
    QStringLiteral("720p.HDTV.x264-GRP"),
    QStringLiteral("1080p.WEB-DL.DDP5.1.H.264-NTb"),
    QStringLiteral("2160p.BluRay.REMUX.HEVC.DTS-HD.MA.5.1-FGT"),
    QStringLiteral("WEBRip.x265.10bit-PSA"),
    QStringLiteral("PROPER.1080p.AMZN.WEB-DL"),
    QStringLiteral(""),
};

const QStringList kEditions{QStringLiteral(""), QStringLiteral(" Directors Cut"), QStringLiteral(" Extended"),
                            QStringLiteral(" IMAX Edition"), QStringLiteral(" Remastered")};

QString dotted(const QString& text) {
    return QString(text).replace(u' ', u'.');
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

NamedPath withFolder(const QString& folder, const QString& fileName) {
    return {fileName, folder + fileName};
}

// A mixed library: release-named and hand-named episodes, season folders with and without a
// show folder, multi-episode files, films with years, editions and release tags, on Windows
// and POSIX paths. Fixed seed: every run parses the same names.
std::vector<NamedPath> generatedLibrary(int count) {
    std::mt19937 random(20260314);
    const auto pick = [&](const QStringList& list) { return list[int(random() % list.size())]; };
    std::vector<NamedPath> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString show = pick(kShows);
        const int season = int(random() % 12) + 1;
        const int episode = int(random() % 24) + 1;
        const QString tag = pick(kReleaseTags);
        const QString se = QStringLiteral("S") + twoDigits(season) + QStringLiteral("E") + twoDigits(episode);
        const QString posixShow = QStringLiteral("/srv/media/TV Shows/") + show + QStringLiteral("/Season ") +
                                  QString::number(season) + QStringLiteral("/");
        const QString windowsShow = QStringLiteral(R"(D:\Media\TV\)") + show + QStringLiteral(R"(\Season )") +
                                    twoDigits(season) + QStringLiteral(R"(\)");
        switch (i % 10) {
            case 0:
                names.push_back(withFolder(posixShow, dotted(show) + u'.' + se + u'.' + tag + QStringLiteral(".mkv")));
                break;
            case 1:
                names.push_back(withFolder(windowsShow, show + QStringLiteral(" - ") + QString::number(season) + u'x' +
                                                            twoDigits(episode) + QStringLiteral(" - The Episode.mkv")));
                break;
            case 2:
                names.push_back(withFolder(posixShow, twoDigits(episode) + QStringLiteral(" - Chapter Title.mp4")));
                break;
            case 3:
                names.push_back(withFolder(
                    QStringLiteral("/downloads/"),
                    dotted(show) + u'.' + se + u'-' + twoDigits(episode + 1) + u'.' + tag + QStringLiteral(".mkv")));
                break;
            case 4:
                names.push_back(
                    withFolder(QStringLiteral(R"(E:\dl\)"),
                               show + u' ' + QString::number(season) + twoDigits(episode) + QStringLiteral(".avi")));
                break;
            case 5:
                names.push_back(
                    withFolder(QStringLiteral("/srv/media/TV Shows/Season 3/"),
                               QStringLiteral("Episode ") + QString::number(episode) + QStringLiteral(".mkv")));
                break;
            default: {
                const QString film = pick(kFilms);
                const int year = 1950 + int(random() % 75);
                const QString name = dotted(film) + u'.' + QString::number(year) + dotted(pick(kEditions)) + u'.' +
                                     tag + QStringLiteral(".mkv");
                names.push_back(
                    withFolder(i % 2 ? QStringLiteral("/srv/media/Movies/") : QStringLiteral(R"(D:\Films\)"), name));
                break;
            }
        }
    }
    return names;
}

// With VLX_PARSER_BENCH_NAMES set, the library's paths are written to that file, one a line, so
// that bench/parser_vs_python.py can time another parser on the very same names.
void writeNamesForComparison(const std::vector<NamedPath>& names) {
    const QByteArray target = qgetenv("VLX_PARSER_BENCH_NAMES");
    if (target.isEmpty()) return;
    QFile file(QString::fromLocal8Bit(target));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    for (const NamedPath& n : names) file.write(n.path.toUtf8() + '\n');
}

const std::vector<NamedPath>& library() {
    static const std::vector<NamedPath> names = [] {
        std::vector<NamedPath> generated = generatedLibrary(20000);
        writeNamesForComparison(generated);
        return generated;
    }();
    return names;
}

void BM_ParseMixedLibrary(benchmark::State& state) {
    const std::vector<NamedPath>& names = library();
    for (auto _ : state) {
        for (const NamedPath& n : names) benchmark::DoNotOptimize(vlx::parseMediaName(n.fileName, n.path));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}
BENCHMARK(BM_ParseMixedLibrary)->Unit(benchmark::kMillisecond);

// The video names of the scan's own bench tree (bench/scan_bench.cpp), in its walk's order:
// episodes in season folders, then films with a year in their own folders. Each is guessed
// and then read as the guessed kind, as the scan's file indexer does.
std::vector<NamedPath> scanTreeVideos() {
    const QString root = QStringLiteral("/srv/bench/Library/");
    std::vector<NamedPath> names;
    for (int show = 0; show < 200; ++show) {
        const QString name = QStringLiteral("Show %1").arg(show, 3, 10, QLatin1Char('0'));
        for (int season = 1; season <= 4; ++season) {
            const QString folder = root + QStringLiteral("TV/%1/Season %2/").arg(name).arg(season);
            for (int episode = 1; episode <= 25; ++episode) {
                names.push_back(withFolder(folder, QStringLiteral("%1.S%2E%3.mkv")
                                                       .arg(name)
                                                       .arg(season, 2, 10, QLatin1Char('0'))
                                                       .arg(episode, 2, 10, QLatin1Char('0'))));
            }
        }
    }
    for (int film = 0; film < 2000; ++film) {
        const int year = 1950 + film % 70;
        names.push_back(withFolder(root + QStringLiteral("Movies/Film %1 (%2)/").arg(film).arg(year),
                                   QStringLiteral("Film.%1.%2.1080p.mkv").arg(film).arg(year)));
    }
    return names;
}

void BM_ReadScanTreeNames(benchmark::State& state) {
    static const std::vector<NamedPath> names = scanTreeVideos();
    for (auto _ : state) {
        for (const NamedPath& n : names) {
            benchmark::DoNotOptimize(vlx::parseAs(vlx::guessMediaKind(n.fileName, n.path), n.fileName, n.path));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}
BENCHMARK(BM_ReadScanTreeNames)->Unit(benchmark::kMillisecond);

// Times every name on its own and reports the slowest one (its time and the name). The patterns
// are compiled on their first use, once for the life of the process; a pass over the names
// before the clock starts keeps that out of the figure.
void BM_SlowestSingleName(benchmark::State& state) {
    const std::vector<NamedPath>& names = library();
    for (const NamedPath& n : names) benchmark::DoNotOptimize(vlx::parseMediaName(n.fileName, n.path));
    double slowestMicros = 0;
    QString slowest;
    for (auto _ : state) {
        for (const NamedPath& n : names) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(vlx::parseMediaName(n.fileName, n.path));
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            if (micros > slowestMicros) {
                slowestMicros = micros;
                slowest = n.fileName;
            }
        }
    }
    state.counters["slowest_us"] = slowestMicros;
    state.SetLabel(slowest.toStdString());
}
BENCHMARK(BM_SlowestSingleName)->Unit(benchmark::kMillisecond)->Iterations(3);

QString pathologicalName(int which) {
    switch (which) {
        case 0:  // a long run of digits
            return QStringLiteral("1").repeated(5000) + QStringLiteral(".mkv");
        case 1:  // a long run of dotted numbers
            return QStringLiteral("12.").repeated(1700) + QStringLiteral("mkv");
        case 2:  // digits and dashes, like an endless range
            return QStringLiteral("1-").repeated(2500) + QStringLiteral(".mkv");
        case 3:  // unclosed brackets before release words
            return QStringLiteral("(").repeated(2500) + QStringLiteral("1080p ").repeated(400) + QStringLiteral(".mkv");
        case 4:  // 5,000 characters of words around a marker
            return QStringLiteral("Word ").repeated(1000) + QStringLiteral("S01E01 ") +
                   QStringLiteral("Title ").repeated(800) + QStringLiteral(".mkv");
        case 5:  // white space before a marker
            return QStringLiteral(" ").repeated(5000) + QStringLiteral("S01E01.mkv");
        case 6:  // an endless list of crossed episodes
            return QStringLiteral("Show 1x03") + QStringLiteral(" - x04").repeated(800) + QStringLiteral(".mkv");
        case 7:  // season words with ranges and counts, none closing
            return QStringLiteral("Seasons 1 & 2 of ").repeated(300) + QStringLiteral(".mkv");
        case 8:  // a title followed by nothing but release tags
            return QStringLiteral("Title") + QStringLiteral(" FRENCH Dual 3D").repeated(400) + QStringLiteral(".mkv");
        case 9:  // separators and half-written site names
            return QStringLiteral(".-").repeated(2000) + QStringLiteral("[www.site").repeated(200) +
                   QStringLiteral(".mkv");
        case 10:  // bracket groups after a number, as an anime release without end
            return QStringLiteral("Show 14") + QStringLiteral(" (DVD) [A1B2C3D4]").repeated(300) +
                   QStringLiteral(".mkv");
        case 11:  // year seasons and counters run together
            return QStringLiteral("S2011E01 2011x02 3 of 9 ").repeated(200) + QStringLiteral(".mkv");
        default:  // a hash-like name in a release folder
            return QStringLiteral("3f9a8c21").repeated(600) + QStringLiteral(".mkv");
    }
}

constexpr int kPathologicalNames = 13;

void BM_PathologicalName(benchmark::State& state) {
    const QString name = pathologicalName(int(state.range(0)));
    const QString path = QStringLiteral("/srv/media/Release.Name.2009.720p.BluRay/Season 1/") + name;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vlx::parseMediaName(name, path));
        benchmark::DoNotOptimize(vlx::parseMediaName(name, path, vlx::MediaKind::TV));
        benchmark::DoNotOptimize(vlx::parseMediaName(name, path, vlx::MediaKind::Movie));
    }
    state.SetLabel(QStringLiteral("%1 characters").arg(name.size()).toStdString());
}
BENCHMARK(BM_PathologicalName)->DenseRange(0, kPathologicalNames - 1)->Unit(benchmark::kMicrosecond);

// The slowest of the adversarial names read once each, the kind guess and both readings
// together, and the worst time per 100 characters among them.
void BM_WorstAdversarialName(benchmark::State& state) {
    double slowestMicros = 0;
    double worstPerHundred = 0;
    QString slowest;
    for (auto _ : state) {
        for (int which = 0; which < kPathologicalNames; ++which) {
            const QString name = pathologicalName(which);
            const QString path = QStringLiteral("/srv/media/Release.Name.2009.720p.BluRay/Season 1/") + name;
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(vlx::parseMediaName(name, path));
            benchmark::DoNotOptimize(vlx::parseMediaName(name, path, vlx::MediaKind::TV));
            benchmark::DoNotOptimize(vlx::parseMediaName(name, path, vlx::MediaKind::Movie));
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            worstPerHundred = std::max(worstPerHundred, micros * 100.0 / double(name.size()));
            if (micros > slowestMicros) {
                slowestMicros = micros;
                slowest = QStringLiteral("case %1, %2 characters").arg(which).arg(name.size());
            }
        }
    }
    state.counters["slowest_us"] = slowestMicros;
    state.counters["worst_us_per_100_chars"] = worstPerHundred;
    state.SetLabel(slowest.toStdString());
}
BENCHMARK(BM_WorstAdversarialName)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TitleSimilarity30(benchmark::State& state) {
    const QString a = QStringLiteral("The Curious Case Of Benjamin B");
    const QString b = QStringLiteral("Curious Kase of Benjamen Butto");
    for (auto _ : state) benchmark::DoNotOptimize(vlx::titleSimilarity(a, b));
}
BENCHMARK(BM_TitleSimilarity30);

void BM_SegmentToken30(benchmark::State& state) {
    const QString token = QStringLiteral("thelostkingdomofthedarkforests");
    for (auto _ : state) benchmark::DoNotOptimize(vlx::segmentToken(token));
}
BENCHMARK(BM_SegmentToken30);

}  // namespace

}  // namespace vlx::parser_bench
