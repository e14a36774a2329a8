/*
 * Drives the HDR dialogs, the HDR info tab, the Shrink & Convert screen and the comparison dialog
 * as real widgets and checks what they show and record. PreviewedFilms feeds two of the tests: a
 * cached analysis loaded through the controller, and preview jobs that run a shell script in place
 * of FFmpeg. Those tests start a job, spin the event loop until its future finishes, then look for
 * widgets by object name or notices by text. A flag file beside the script decides whether a run
 * fails. The comparison test instead makes its clips with the installed FFmpeg.
 */
#include "app/media/ui/transcode/hdr_info_tab.h"
#include "app/core/processing_center.h"
#include "app/media/transcode/hdr/hdr_simulation_service.h"
#include "app/media/transcode/hdr/sdr_preview_jobs.h"
#include "app/media/transcode/transcode_analysis_cache.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_analysis_service.h"
#include "app/media/transcode/transcode_analysis_summary.h"
#include "app/media/ui/player/compare_files_dialog.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/media/ui/transcode/hdr_dialogs.h"
#include "app/media/ui/transcode/shrink_convert_screen.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

// Every file is a two-minute HDR10 film.
class HdrFilmProbe final : public MediaProbe {
public:
    // The path is ignored, so the films under /films never have to exist on disk for the probe to
    // answer.
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override {
        MediaQualityReport report;
        report.hdr = HdrFormat::hdr10;
        report.durationSeconds = 120.0;
        return report;
    }
};

// The HDR flag is derived from the optional format, so the two always agree: a film built with
// std::nullopt is a plain one. The sizes agree as well, 4 GB less 1 GB saved giving the 3 GB
// target.
TranscodeEstimate film(const QString& name, std::optional<QString> hdrFormat) {
    TranscodeEstimate e;
    e.filePath = u"/films/"_s + name;
    e.fileName = name;
    e.kind = u"movie"_s;
    e.currentSizeBytes = 4'000'000'000;
    e.estimatedSavingsBytes = 1'000'000'000;
    e.estimatedTargetSizeBytes = 3'000'000'000;
    e.isHdr = hdrFormat.has_value();
    e.hdrFormat = std::move(hdrFormat);
    return e;
}

// Searches every widget of the application, not only the tab under test, so a notice in a separate
// dialog is found too. The text has to match exactly, and a label inside a hidden parent does not
// count.
bool noticeShown(const QString& title) {
    const QList<QWidget*> widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [&](QWidget* widget) {
        const auto* label = qobject_cast<QLabel*>(widget);
        return label && label->isVisible() && label->text() == title;
    });
}

// An analysed library of one HDR film and one plain film, and SDR previews
// made by a stand-in ffmpeg that fails while "fail" lies beside it, else
// writes the clip.
struct PreviewedFilms {
    // Writes the stand-in ffmpeg and its "fail" flag; the flag's path.
    static QString writeTools(const QString& bin) {
        QDir().mkpath(bin);
        // The empty loop over the arguments leaves the last one in "last", which is taken as the
        // output path. The out_time_us line imitates FFmpeg's progress output and reports three
        // seconds done.
        const QString script = test::writeFile(
            bin, u"ffmpeg"_s,
            "#!/bin/sh\nif [ -e \"$(dirname \"$0\")/fail\" ]; then echo 'Invalid data found when processing input' "
            ">&2; exit 1; fi\nfor last; do :; done\necho out_time_us=3000000\necho clip > \"$last\"\n");
        // Without the owner's execute permission the script could not be started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The flag exists from construction on, so previews fail until a test removes it.
        return test::writeFile(bin, u"fail"_s, "1");
    }
    // Runs while the analysis member is being initialised, so it may use only members declared
    // above that one: it writes into dir and hands out the address of probe.
    TranscodeAnalysisServices analysedLibrary() {
        const std::vector<TranscodeEstimate> films{film(u"Bright.mkv"_s, u"hdr10"_s),
                                                   film(u"Plain.mkv"_s, std::nullopt)};
        const QString cacheFile = dir.filePath(u"transcode_analysis_cache.json"_s);
        writeTranscodeAnalysisCache(cacheFile, films, QDateTime::currentDateTime(), summarizeTranscodeEstimates(films),
                                    std::nullopt);
        TranscodeAnalysisServices services;
        services.database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        services.probe = &probe;
        services.cacheFile = cacheFile;
        return services;
    }

    // The order of these members matters. Each initialiser uses those above it: the tools need
    // dir, the analysis needs probe, the simulation needs registry, and the jobs need hdr and
    // center. Destruction runs the other way, so the jobs go first and the directory last.
    QTemporaryDir dir;
    QString failFlag = writeTools(dir.filePath(u"bin"_s));
    HdrFilmProbe probe;
    TranscodeAnalysisController analysis{analysedLibrary()};
    ChildProcesses registry;
    const HdrSimulationService hdr{probe, FfmpegLocator(std::nullopt, dir.filePath(u"bin"_s)),
                                   ProcessRunner(SystemClock::instance(), registry)};
    ProcessingCenter center{QString()};
    int notices = 0;
    // The callback counts reports and captures this, so the object has to stay at the address
    // where it was built.
    SdrPreviewJobs previews{{&hdr, &center, [this](const QString&, const QVariantMap&) { ++notices; }}};
};

// The tab a user reaches: no analysis yet, then the HDR files of the
// analysis; a preview that fails explains itself and can be tried again; a
// ready one whose file has gone says so.
// Without a way to queue the copy, "Make an SDR copy" is shown disabled
// with the reason in both dialogs, never left out.
TEST(HdrDialogs, WithoutTheCopyMakeAnSdrCopyIsOfferedDisabledWithTheReason) {
    HdrAnalysis analysis;
    analysis.kind = HdrFormat::hdr10;
    // Pairs the flag passed to both dialogs with the tooltip expected on the button; an enabled
    // button carries none.
    const std::pair<bool, QString> cases[] = {{true, QString()}, {false, u"Not part of this build yet"_s}};
    for (const auto& [offered, tooltip] : cases) {
        HdrAnalysisDialog analysed(analysis, offered);
        SdrPreviewReadyDialog ready(SdrPreviewClip{}, [] {}, offered);
        for (QPushButton* copy : {analysed.findChild<QPushButton*>(u"hdr-analysis-copy"_s),
                                  ready.findChild<QPushButton*>(u"sdr-preview-ready-copy"_s)}) {
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->isEnabled(), offered);
            EXPECT_EQ(copy->toolTip(), tooltip);
        }
    }
}

TEST(HdrInfoTab, ListsHdrFilesAndFollowsEachPreview) {
    PreviewedFilms films;
    ASSERT_TRUE(films.dir.isValid());
    TranscodeAnalysisController& analysis = films.analysis;
    SdrPreviewJobs& previews = films.previews;
    const int& notices = films.notices;
    QStringList revealed;
    // The reveal callback notes the path and returns false, as if the file could not be shown,
    // which leads to the notice checked at the end.
    HdrInfoTab tab({&analysis, &previews, &films.hdr, {}, [&](const QString& path) {
                        revealed << path;
                        return false;
                    }});
    tab.resize(900, 600);
    tab.show();
    EXPECT_TRUE(noticeShown(u"Run the library analysis first to discover HDR files"_s));

    analysis.loadCachedAnalysis();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.findChildren<QWidget*>(u"hdr-file-row"_s).isEmpty(); }, 10000));
    // Widgets handed to deleteLater stay children until this event is delivered. Flushing it keeps
    // rows of an earlier rebuild out of the count below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget*> rows = tab.findChildren<QWidget*>(u"hdr-file-row"_s);
    // Two films were analysed, so a single row shows that the one without an HDR format is left
    // out.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front()->property("filePath").toString(), u"/films/Bright.mkv"_s);

    const QString path = u"/films/Bright.mkv"_s;
    QFuture<void> failed = previews.start(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.isFinished(); }, 10000));
    // A finished future does not mean the tab has caught up, so the button is awaited separately.
    // Its object name ends in the film's path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.findChild<QPushButton*>(u"sdr-why-"_s + path) != nullptr; }, 5000));
    tab.findChild<QPushButton*>(u"sdr-why-"_s + path)->click();
    EXPECT_TRUE(previews.jobOf(path)->seen);
    EXPECT_TRUE(noticeShown(u"The SDR preview of Bright.mkv failed"_s));

    // The script looks for the flag on each run, so it has to be gone before the retry is clicked.
    QFile::remove(films.failFlag);
    tab.findChild<QToolButton*>(u"sdr-retry-"_s + path)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.findChild<QPushButton*>(u"sdr-show-"_s + path) != nullptr; }, 10000));
    // One report for the failed run and one for the retry that succeeded.
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(previews.jobOf(path)->status, SdrPreviewStatus::ready);
    const QString clip = previews.jobOf(path)->clip->path;
    tab.findChild<QPushButton*>(u"sdr-show-"_s + path)->click();
    EXPECT_EQ(revealed, QStringList{clip});
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"The preview file could not be shown"_s); }, 5000));
}

// A preview that ends while Shrink & Convert shows another of its tabs is
// still reported there, and counts as seen only once it was.
TEST(ShrinkConvertScreen, APreviewThatEndsBehindAnotherTabIsReportedOnlyWhileThePageIsShown) {
    PreviewedFilms films;
    ASSERT_TRUE(films.dir.isValid());
    films.analysis.loadCachedAnalysis();
    // The cached analysis arrives through the event loop; the screen is built only once the
    // controller holds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return films.analysis.state().lastScanAt.has_value(); }, 10000));
    ShrinkConvertServices services;
    services.analysis = &films.analysis;
    services.previews = &films.previews;
    services.hdr = &films.hdr;
    ShrinkConvertScreen screen(std::move(services));
    screen.resize(900, 600);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    const QString path = u"/films/Bright.mkv"_s;
    QFuture<void> failed = films.previews.start(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.isFinished(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"The SDR preview of Bright.mkv failed"_s); }, 5000));
    EXPECT_TRUE(films.previews.jobOf(path)->seen);

    screen.hide();
    QFuture<void> unseen = films.previews.start(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unseen.isFinished(); }, 10000));
    // Gives queued reports a chance to run, so that the check for an unseen job does not pass
    // merely because nothing had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(films.previews.jobOf(path)->status, SdrPreviewStatus::failed);
    EXPECT_FALSE(films.previews.jobOf(path)->seen);
}

// The comparison of a preview opens both files at the moment the preview
// starts: the original at the clip's start, the preview at its own beginning.
TEST(SdrPreviewComparison, BothSidesShowTheSameMoment) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Renders a 25 frames per second test pattern of the given length. A failed run is recorded,
    // but the path is still returned.
    const auto clipOf = [&](const QString& name, int seconds) {
        const QString path = dir.filePath(name);
        const ProcessResult made = ProcessRunner().run(ProcessRequest(
            u"/usr/bin/ffmpeg"_s,
            {u"-nostdin"_s, u"-y"_s, u"-v"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
             u"testsrc=d=%1:size=160x120:rate=25"_s.arg(seconds), path},
            std::chrono::seconds(60)));
        EXPECT_TRUE(made.succeeded()) << made.standardError.toStdString();
        return path;
    };
    const QString original = clipOf(u"Original.mkv"_s, 6);
    const QString preview = clipOf(u"preview_sdr.mkv"_s, 2);

    // The second side plays at the first side's position plus the offset: 3000 ms with an offset
    // of -3000 puts the preview at 0. The original therefore has to be longer than three seconds,
    // and is six.
    CompareFilesDialog dialog(PlayerFile::fromPath(original), PlayerFile::fromPath(preview), false,
                              CompareFilesDialog::Start{-3000, 3000});
    dialog.show();
    VlxPlayerSurface* surface = dialog.surface();
    EXPECT_EQ(surface->offsetMs(1), -3000);
    // Converts microseconds to milliseconds before comparing. A position of 3,100,000 becomes
    // 3100, which is 100 away from 3000 and passes. At 40 ms a frame, the 150 ms allowance covers
    // between three and four frames.
    const auto near = [](std::chrono::microseconds position, qint64 targetMs) {
        return std::abs(position.count() / 1000 - targetMs) <= 150;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return near(surface->sidePosition(0), 3000); }, 20000))
        << surface->sidePosition(0).count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return near(surface->sidePosition(1), 0); }, 5000))
        << surface->sidePosition(1).count();
    EXPECT_EQ(dialog.controller()->offsetMs(), -3000);
}

}  // namespace
}  // namespace vlx
