#include "app/media/ui/transcode/transcode_analysis_tab.h"

#include "app/media/transcode/transcode_analysis_cache.h"
#include "app/media/transcode/transcode_analysis_controller.h"
#include "app/media/transcode/transcode_analysis_service.h"
#include "app/media/transcode/transcode_analysis_summary.h"
#include "tests/library/test_database.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

// Results come from the cache file; nothing is probed.
class UnusedProbe final : public MediaProbe {
public:
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override { return MediaQualityReport{}; }
};

TranscodeEstimate cachedFilm(const QString& name) {
    TranscodeEstimate e;
    e.filePath = u"/films/"_s + name;
    e.fileName = name;
    e.kind = u"movie"_s;
    e.currentSizeBytes = 4'000'000'000;
    e.estimatedSavingsBytes = 2'000'000'000;
    e.estimatedTargetSizeBytes = 2'000'000'000;
    e.currentCodec = u"h264"_s;
    e.currentResolution = u"1080p"_s;
    e.recommendedProfileName = u"Space Saver"_s;
    e.recommendedTargetCodec = u"hevc"_s;
    return e;
}

// The rows shown once the replaced ones are gone.
QStringList shownPaths(const QWidget& tab) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList paths;
    for (const QWidget* row : tab.findChildren<QWidget*>(u"conversion-candidate"_s)) {
        if (!row->property("filePath").isNull()) paths << row->property("filePath").toString();
    }
    paths.sort();
    return paths;
}

// A redraw while results are shown (the queue changed, a scan published)
// must leave the name filter being typed in alone: same field, same focus,
// same text, while the rows under it take the new state.
TEST(TranscodeAnalysisTab, ARedrawKeepsTheNameFilterBeingTypedIn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<TranscodeEstimate> films{cachedFilm(u"Film One.mkv"_s), cachedFilm(u"Film Two.mkv"_s),
                                               cachedFilm(u"Other.mkv"_s)};
    const QString cacheFile = dir.filePath(u"transcode_analysis_cache.json"_s);
    writeTranscodeAnalysisCache(cacheFile, films, QDateTime::currentDateTime(), summarizeTranscodeEstimates(films),
                                std::nullopt);

    UnusedProbe probe;
    TranscodeAnalysisServices services;
    services.database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    ASSERT_TRUE(services.database);
    services.probe = &probe;
    services.cacheFile = cacheFile;
    TranscodeAnalysisController controller(services);

    std::vector<TranscodeJob> queue;
    TranscodeAnalysisTab tab(controller, [](const TranscodeEstimate&) {}, [&] { return queue; });
    tab.resize(900, 700);
    tab.show();
    controller.loadCachedAnalysis();
    QTRY_VERIFY_WITH_TIMEOUT(tab.findChild<QLineEdit*>(u"conversion-name-filter"_s) != nullptr, 10000);

    QPointer<QLineEdit> filter = tab.findChild<QLineEdit*>(u"conversion-name-filter"_s);
    filter->setFocus();
    QTest::keyClicks(filter, u"Film"_s);
    EXPECT_EQ(shownPaths(tab), (QStringList{u"/films/Film One.mkv"_s, u"/films/Film Two.mkv"_s}));

    TranscodeJob queued;
    queued.inputPath = u"/films/Film Two.mkv"_s;
    queued.status = TranscodeStatus::queued;
    queue.push_back(queued);
    tab.redraw();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_FALSE(filter.isNull());
    EXPECT_EQ(tab.findChild<QLineEdit*>(u"conversion-name-filter"_s), filter.data());
    EXPECT_EQ(tab.focusWidget(), filter.data());
    EXPECT_EQ(filter->text(), u"Film"_s);
    EXPECT_EQ(shownPaths(tab), (QStringList{u"/films/Film One.mkv"_s, u"/films/Film Two.mkv"_s}));
    const QList<QPushButton*> states = tab.findChildren<QPushButton*>(u"conversion-candidate-state"_s);
    ASSERT_EQ(states.size(), 1);
    EXPECT_FALSE(states.front()->isEnabled());
}

}  // namespace
}  // namespace vlx
