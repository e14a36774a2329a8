#include "app/media/ui/transcode/library_conversion_overview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

TranscodeEstimate video(const QString& name, const QString& kind, bool worth) {
    TranscodeEstimate e;
    e.filePath = u"/m/"_s + name;
    e.fileName = name;
    e.kind = kind;
    e.currentSizeBytes = 4000;
    e.estimatedSavingsBytes = worth ? 2000 : 10;
    e.estimatedTargetSizeBytes = e.currentSizeBytes - e.estimatedSavingsBytes;
    e.notWorthwhile = !worth;
    e.recommendedProfileName = u"Space Saver"_s;
    e.recommendedTargetCodec = u"hevc"_s;
    return e;
}

QStringList shownFiles(const QWidget& overview) {
    QStringList files;
    for (const QWidget* row : overview.findChildren<QWidget*>(u"conversion-candidate"_s)) {
        if (!row->property("filePath").isNull()) files << row->property("filePath").toString();
    }
    files.sort();
    return files;
}

TEST(LibraryConversionOverview, CardsFilterRowsAndRowsOfferTheirAction) {
    const std::vector<TranscodeEstimate> candidates{video(u"Film.mkv"_s, u"movie"_s, true),
                                                    video(u"Small.mkv"_s, u"movie"_s, false),
                                                    video(u"Episode.mkv"_s, u"tv"_s, true)};
    ConversionFilter filter;
    QStringList converted;
    LibraryConversionOverview overview(
        candidates, filter, false, [&](const TranscodeEstimate& e) { converted << e.fileName; },
        [](const QString& path) { return path.endsWith(u"Episode.mkv"_s) ? std::optional(u"Queued"_s) : std::nullopt; });
    EXPECT_EQ(shownFiles(overview), (QStringList{u"/m/Episode.mkv"_s, u"/m/Film.mkv"_s}));

    // A queued file shows its state in place of "Transcode"; the other starts the dialog.
    const QList<QPushButton*> states = overview.findChildren<QPushButton*>(u"conversion-candidate-state"_s);
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states.front()->text(), u"Queued"_s);
    EXPECT_FALSE(states.front()->isEnabled());
    const QList<QPushButton*> starts = overview.findChildren<QPushButton*>(u"conversion-candidate-convert"_s);
    ASSERT_EQ(starts.size(), 1);
    starts.front()->click();
    EXPECT_EQ(converted, QStringList{u"Film.mkv"_s});

    // The TV card filters by its kind; clicking it again clears the filter.
    overview.findChild<QPushButton*>(u"conversion-kind-tv"_s)->click();
    EXPECT_EQ(filter.kind, u"tv"_s);
    overview.findChild<QPushButton*>(u"conversion-kind-tv"_s)->click();
    EXPECT_EQ(filter.kind, std::nullopt);

    overview.findChild<QLineEdit*>(u"conversion-name-filter"_s)->setText(u"  nothing "_s);
    EXPECT_EQ(filter.name, u"nothing"_s);
    bool saysNoMatch = false;
    for (const QLabel* label : overview.findChildren<QLabel*>()) {
        saysNoMatch = saysNoMatch || label->text() == u"No files match \"nothing\"."_s;
    }
    EXPECT_TRUE(saysNoMatch);
}

}  // namespace
}  // namespace vlx
