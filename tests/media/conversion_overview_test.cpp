/*
 * Checks which conversion candidates are shown and in what order, the totals per kind, and the
 * texts on cards, rows and photo buttons. The helper library() supplies four estimates built by
 * file(), and the functions under test return indexes into that vector rather than copies. names()
 * turns those indexes back into file names so that a failed comparison is readable. Because rows
 * are addressed by position, reordering library() changes what the photo selection cases mean.
 */
#include "app/media/transcode/conversion_overview.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::Literals::StringLiterals;

// Builds a consistent estimate from size and savings: 4000 and 2000 give a target of 2000 and 50
// percent. A size of 0 gives 0 percent instead of a division by zero. Codec, resolution and
// recommendation are the same for each file, so tests overwrite them where they matter.
TranscodeEstimate file(const QString& name, const QString& kind, qint64 size, qint64 savings, bool worth) {
    TranscodeEstimate e;
    e.filePath = u"/m/"_s + name;
    e.fileName = name;
    e.kind = kind;
    e.currentSizeBytes = size;
    e.estimatedSavingsBytes = savings;
    e.estimatedTargetSizeBytes = size - savings;
    e.estimatedSavingsPercent = size > 0 ? 100.0 * static_cast<double>(savings) / static_cast<double>(size) : 0;
    e.notWorthwhile = !worth;
    e.recommendedProfileName = u"Space Saver"_s;
    e.recommendedTargetCodec = u"hevc"_s;
    e.currentCodec = u"h264"_s;
    e.currentResolution = u"1080p"_s;
    return e;
}

// Positions 0 to 3 are b.mkv, A.mkv, c.mkv and p.jpg. Only b.mkv and c.mkv are worth converting.
std::vector<TranscodeEstimate> library() {
    return {file(u"b.mkv"_s, u"movie"_s, 4000, 2000, true), file(u"A.mkv"_s, u"movie"_s, 9000, 100, false),
            file(u"c.mkv"_s, u"tv"_s, 5000, 3000, true), file(u"p.jpg"_s, u"photo"_s, 100, 0, false)};
}

QStringList names(const std::vector<TranscodeEstimate>& all, const std::vector<std::size_t>& rows) {
    QStringList shown;
    for (std::size_t i : rows) shown << all[i].fileName;
    return shown;
}

TEST(ConversionOverview, FiltersAndSorts) {
    const std::vector<TranscodeEstimate> all = library();
    ConversionFilter filter;
    // The default filter drops the two files with little to gain and sorts by savings, so c.mkv
    // with 3000 comes before b.mkv with 2000.
    EXPECT_EQ(names(all, visibleConversionCandidates(all, filter)), (QStringList{u"c.mkv"_s, u"b.mkv"_s}));
    filter.showEverything = true;
    EXPECT_EQ(names(all, visibleConversionCandidates(all, filter)),
              (QStringList{u"c.mkv"_s, u"b.mkv"_s, u"A.mkv"_s, u"p.jpg"_s}));
    filter.sort = ConversionSort::size;
    EXPECT_EQ(names(all, visibleConversionCandidates(all, filter)).front(), u"A.mkv"_s);
    filter.sort = ConversionSort::name;
    EXPECT_EQ(names(all, visibleConversionCandidates(all, filter)),
              (QStringList{u"A.mkv"_s, u"b.mkv"_s, u"c.mkv"_s, u"p.jpg"_s}));
    // Photos show everything by themselves; the name filter ignores case.
    filter = {};
    // p.jpg is not worthwhile and showEverything is off again, yet choosing the photo kind is
    // enough to show it.
    filter.kind = u"photo"_s;
    EXPECT_EQ(names(all, visibleConversionCandidates(all, filter)), QStringList{u"p.jpg"_s});
    filter = {};
    filter.showEverything = true;
    filter.name = u"a.MK"_s;
    EXPECT_EQ(names(all, visibleConversionCandidates(all, filter)), QStringList{u"A.mkv"_s});
    // The switch counts the chosen kind's small gains whatever the name filter.
    EXPECT_EQ(littleToGainCount(all, u"movie"_s), 1);
    // Without a kind, A.mkv and p.jpg both count.
    EXPECT_EQ(littleToGainCount(all, std::nullopt), 2);
    EXPECT_EQ(showEverythingLabel(false, 2), u"Show everything (2 more with little to gain)"_s);
}

TEST(ConversionOverview, KindCardsAndEmptyTexts) {
    const auto totals = conversionKindTotals(library());
    // Two movies were checked and one is worth converting. The 2000 is the saving of b.mkv alone;
    // the 100 of A.mkv is left out because it is not worthwhile.
    EXPECT_EQ(totals[0], (ConversionKindTotals{u"movie"_s, 2, 1, 2000}));
    // Each kind keeps its fixed place even when it has no files, so the cards can be read by
    // index: 0 is movies, 2 home videos, 3 photos.
    EXPECT_EQ(totals[2], (ConversionKindTotals{u"home"_s, 0, 0, 0}));
    const KindCardText movies = kindCardText(totals[0], false);
    EXPECT_EQ(movies.number, u"1"_s);
    EXPECT_EQ(movies.title, u"Movies worth converting"_s);
    // Sizes are divided by 1024: 2000 bytes is 1.95, shown as 2.0 KB.
    EXPECT_EQ(movies.line, u"of 2 checked · saves 2.0 KB"_s);
    EXPECT_EQ(kindCardText(totals[3], false).line, u"1 photo · 0 would shrink"_s);
    // The same empty totals read differently while the check is running, so a user is not told
    // that there are no home videos too early.
    EXPECT_EQ(kindCardText(totals[2], true).line, u"Still checking your library."_s);
    EXPECT_EQ(kindCardText(totals[2], false).line, u"No home videos yet. Add a Home media folder to list them."_s);

    const auto none = conversionKindTotals({});
    EXPECT_EQ(conversionEmptyText({}, none, 0, false),
              u"Nothing here would shrink enough to be worth converting. 0 files were checked; turn on \"Show "
              "everything\" to see each one and why."_s);
    ConversionFilter named;
    named.name = u"heat"_s;
    // The name filter takes over the text, and the running check adds its own sentence.
    EXPECT_EQ(conversionEmptyText(named, none, 0, true),
              u"No files match \"heat\" yet. Still checking your library."_s);
    ConversionFilter tv;
    tv.kind = u"tv"_s;
    EXPECT_EQ(conversionEmptyText(tv, none, 0, false), u"No TV episodes in your library folders."_s);
}

TEST(ConversionOverview, RowTexts) {
    TranscodeEstimate worth = file(u"b.mkv"_s, u"movie"_s, 4000, 2000, true);
    worth.isHdr = true;
    worth.hdrFormat = u"hdr10"_s;
    worth.estimatedTargetMinBytes = 1500;
    worth.estimatedTargetMaxBytes = 2500;
    EXPECT_EQ(candidateDetailsLine(worth), u"Movies • H264 • 1080p • hdr10"_s);
    EXPECT_EQ(recommendedLine(worth), u"Recommended: Space Saver (HEVC)"_s);
    EXPECT_EQ(targetSizeLine(worth), u"→ HEVC ~2.0 KB"_s);
    // 1500 and 2500 bytes are 1.46 and 2.44 KB, which round to 1.5 and 2.4.
    EXPECT_EQ(usualRangeLine(worth), u"usually 1.5 KB–2.4 KB"_s);
    EXPECT_EQ(savingBadgeText(worth), u"-50%"_s);
    // A measured saving shows its own size and percent, without "~" or a range.
    worth.measuredSavingsBytes = 3000;
    worth.measuredTargetSizeBytes = 1000;
    worth.measuredSavingsPercent = 75;
    // Below 1024 the size stays in bytes.
    EXPECT_EQ(targetSizeLine(worth), u"→ HEVC 1000 B"_s);
    EXPECT_EQ(usualRangeLine(worth), std::nullopt);
    EXPECT_EQ(savingBadgeText(worth), u"-75%"_s);
    const TranscodeEstimate small = file(u"A.mkv"_s, u"movie"_s, 9000, 100, false);
    // The saving would be about 1 percent, but a file that is not worthwhile gets a dash and no
    // recommendation.
    EXPECT_EQ(savingBadgeText(small), u"—"_s);
    EXPECT_EQ(recommendedLine(small), std::nullopt);
    TranscodeEstimate photo = file(u"p.jpg"_s, u"photo"_s, 100, 0, false);
    photo.currentCodec = u"mjpeg"_s;
    photo.currentResolution = u"4000x3000"_s;
    // A photo row leaves out the kind and writes its pixel size with spaces around the sign.
    EXPECT_EQ(candidateDetailsLine(photo), u"MJPEG • 4000 × 3000"_s);
}

TEST(ConversionOverview, PhotoSelectionCountsOnlyShownPhotos) {
    std::vector<TranscodeEstimate> all = library();
    all.push_back(file(u"q.jpg"_s, u"photo"_s, 100, 0, false));
    // b.mkv is ticked as well, but it is a movie, so it must not count even when it is visible.
    const QSet<QString> ticked{u"/m/p.jpg"_s, u"/m/q.jpg"_s, u"/m/b.mkv"_s};
    struct Case {
        std::vector<std::size_t> visible;
        int selected;
        int shown;
        QString label;
        QString button;
    } cases[] = {
        {{0, 3, 4}, 2, 2, u"2 of 2 photos selected"_s, u"Convert 2 photos…"_s},
        // A ticked photo hidden by a filter is neither counted nor converted.
        {{0, 3}, 1, 1, u"1 of 1 photos selected"_s, u"Convert 1 photo…"_s},
        {{0, 2}, 0, 0, u"Select photos to convert"_s, u"Convert photos…"_s},
    };
    for (const Case& c : cases) {
        const PhotoSelectionCount count = photoSelectionCount(all, c.visible, ticked);
        EXPECT_EQ(count.selected, c.selected) << c.label.toStdString();
        EXPECT_EQ(count.visible, c.shown) << c.label.toStdString();
        EXPECT_EQ(photoSelectionLabel(count), c.label);
        EXPECT_EQ(convertPhotosButtonText(count.selected), c.button);
    }
    // Both photos are visible but none is ticked, so the label is the prompt rather than "0 of 2".
    EXPECT_EQ(photoSelectionLabel(photoSelectionCount(all, {3, 4}, {})), u"Select photos to convert"_s);
}

}  // namespace
}  // namespace vlx
