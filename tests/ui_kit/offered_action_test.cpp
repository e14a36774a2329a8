// An action whose service may be missing: shown either way, enabled only
// with its service and when ready, its reason after the tooltip (and after a
// menu entry's label) while the service is missing, and marked so.
#include "app/ui_kit/offered_action.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(OfferedAction, ShowsAButtonOrMenuEntryEnabledOnlyWithItsServiceAndSaysWhyNot) {
    const std::function<void()> missing;
    const std::function<void()> present = [] {};
    struct Case {
        OfferedAction offer;
        bool ready;
        bool enabled;
        QString tooltip;
        QString entryText;
        bool marked;
    };
    const Case cases[] = {
        {OfferedAction::backedBy(present), true, true, u"Plays the file"_s, u"Preview"_s, false},
        {OfferedAction::backedBy(present), false, false, u"Plays the file"_s, u"Preview"_s, false},
        {OfferedAction::backedBy(missing), true, false, u"Plays the file — Not part of this build yet"_s,
         u"Preview — Not part of this build yet"_s, true},
        {OfferedAction::backedByAll(present, missing), true, false, u"Plays the file — Not part of this build yet"_s,
         u"Preview — Not part of this build yet"_s, true},
    };
    for (const Case& each : cases) {
        QPushButton button(u"Preview"_s);
        each.offer.applyTo(button, u"Plays the file"_s, each.ready);
        EXPECT_EQ(button.isEnabled(), each.enabled);
        EXPECT_EQ(button.toolTip(), each.tooltip);
        EXPECT_EQ(button.text(), u"Preview"_s);
        EXPECT_EQ(OfferedAction::shownUnavailable(button), each.marked);

        QAction entry(u"Preview"_s);
        each.offer.applyTo(entry, u"Plays the file"_s, each.ready);
        each.offer.applyTo(entry, u"Plays the file"_s, each.ready);  // a refresh adds the reason once
        EXPECT_EQ(entry.isEnabled(), each.enabled);
        EXPECT_EQ(entry.text(), each.entryText);
        EXPECT_EQ(OfferedAction::shownUnavailable(entry), each.marked);
    }
    // A missing service with nothing else to say says only why.
    QPushButton bare;
    OfferedAction::backedBy(missing).applyTo(bare, QString());
    EXPECT_EQ(bare.toolTip(), u"Not part of this build yet"_s);
}

}  // namespace
}  // namespace vlx
