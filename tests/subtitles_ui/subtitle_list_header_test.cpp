// The head of the Subtitle Manager's list of library items with subtitles.
#include "app/subtitles/ui/subtitle_list_header.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Collects the text of labels that would be visible if the widget were, in the order findChildren
// returns them. The exact list comparisons below depend on that order.
QStringList shownTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&widget)) texts << label->text();
    }
    return texts;
}

// Matches the whole button text and gives null when no button has it.
QPushButton* buttonOf(const QWidget& widget, const QString& text) {
    for (QPushButton* button : widget.findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

TEST(SubtitleListHeaderTest, EmptyCountsAndWhatCanBeDone) {
    int loads = 0;
    int analyses = 0;
    // The second callback counts analyses and the fourth counts loads. No state is set yet, so the
    // header starts with its empty texts.
    SubtitleListHeader header({{}, [&] { ++analyses; }, {}, [&] { ++loads; }});
    header.show();
    EXPECT_EQ(shownTexts(header), (QStringList{u"No library items with subtitles found."_s,
                                               u"Auto-fetch subtitles first, then return here to align timing."_s}));
    // The values read as 12 items, 5 analyzed, 2 needing sync, no batch progress and no FFmpeg.
    header.setState({12, 5, 2, std::nullopt, false});
    EXPECT_EQ(shownTexts(header), (QStringList{u"12 items with subtitles"_s, u"5 analyzed"_s, u"2 need sync"_s}));
    QPushButton* analyze = buttonOf(header, u"Analyze all"_s);
    ASSERT_NE(analyze, nullptr);
    EXPECT_FALSE(analyze->isEnabled());  // no FFmpeg
    EXPECT_EQ(analyze->toolTip(), u"Install FFmpeg first (see the banner above) to analyze."_s);
    EXPECT_TRUE(buttonOf(header, u"Apply all fixes"_s)->isEnabled());

    // FFmpeg is present now, so the progress pair 3 of 12 is what holds Analyze back. The analyze
    // pointer is reused across states, so the header must keep that button.
    header.setState({12, 5, 0, std::pair{3, 12}, true});
    EXPECT_TRUE(shownTexts(header).contains(u"3 / 12"_s));
    EXPECT_FALSE(shownTexts(header).contains(u"0 need sync"_s));
    EXPECT_FALSE(analyze->isEnabled());  // a batch runs
    EXPECT_FALSE(buttonOf(header, u"Apply all fixes"_s)->isEnabled());

    // Only the progress is taken away, which is enough to enable Analyze again.
    header.setState({12, 5, 0, std::nullopt, true});
    EXPECT_TRUE(analyze->isEnabled());
    EXPECT_EQ(analyze->toolTip(), u"Analyze timing for every subtitle in the list."_s);
    analyze->click();
    EXPECT_EQ(analyses, 1);
    // The saved results are loaded once, after the first frame with items.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads == 1; }, 2000));
    // Going from 12 to 13 items is a real change of state, and it still must not trigger another
    // load.
    header.setState({13, 5, 0, std::nullopt, true});
    ASSERT_TRUE(test::flushDeferredWork()) << "past the frame a second load would follow";
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace vlx
