// One duplicate group card on its own: what a group with a copy being deleted
// locks, and what the card says when the file manager or the Switching Yard
// cannot take a copy.
#include "app/trash/ui/duplicates/duplicate_group_card.h"
#include "tests/naming_ui/rename_ui_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Builds one card over a made-up two-copy group and shows it in the fixture's window. The card's
// callbacks write to or read from the fields below, so a test sets a field, clicks a control found
// by object name or tooltip, and then looks at the notice that appears.
class DuplicateGroupCardTest : public RenameUiTest {
protected:
    static DuplicateGroupMember copy(const QString& name, const QString& resolution, qint64 size) {
        DuplicateGroupMember member;
        member.path = u"/films/"_s + name;
        member.fileName = name;
        member.kind = u"movie"_s;
        member.title = u"Heat"_s;
        member.year = u"1995"_s;
        member.resolution = resolution;
        member.size = size;
        return member;
    }
    // A busyText stands for a group with a copy being deleted, and std::nullopt for an idle one.
    // The rest of the card's input is the same in both cases, so any difference between the two
    // comes from that text. The group's key and the copies' paths reappear in the object names the
    // tests look up, such as dup-select-name:heat|1995.
    DuplicateGroupCard* open(std::optional<QString> busyText, const QString& secondName = u"Heat.2160p.mkv"_s) {
        const DuplicateGroup group{DuplicateGroupType::namingDuplicate,
                                   u"name:heat|1995"_s,
                                   {copy(u"Heat.1080p.mkv"_s, u"1080p"_s, 4000), copy(secondName, u"2160p"_s, 9000)}};
        std::optional<DuplicateRecommendation> recommendation;
        // The second copy, the 2160p one, is the copy to keep, so a test that passes its own
        // secondName finds that name in the recommendation text too.
        if (recommend) recommendation = DuplicateRecommendation{group.members[1], {group.members[0]}, u"Sharper"_s};
        DuplicateCardCalls calls;
        // Deleting and marking do nothing, because these tests check whether their controls are
        // enabled and do not click them.
        calls.deleteCopy = [](const DuplicateGroupMember&, const DuplicateGroupRow&) {};
        calls.markIntentional = [](const DuplicateGroup&) {};
        // Returning false tells the card that the folder could not be opened, while the path it
        // asked for is kept for the test.
        calls.revealInFolder = [this](const QString& path) {
            revealed << path;
            return false;
        };
        // Answers before the call returns. It reads yardAnswer at the click, so a test can change
        // the answer on a card that is already open. The reason text is passed with successful
        // answers too.
        calls.sendToYard = [this](const QString&, std::function<void(std::optional<int>, const QString&)> done) {
            done(yardAnswer, u"the file is gone"_s);
        };
        auto* card = new DuplicateGroupCard(DuplicateGroupRow(group, recommendation), std::move(busyText), true, true,
                                            std::move(calls));
        show(card);
        return card;
    }
    // Gives the first match in the whole window, or nullptr. Both copies can carry the same
    // tooltip, so the caller gets the button that comes first in the widget tree.
    QAbstractButton* buttonWithTooltip(const QString& tooltip) const {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->toolTip() == tooltip) return button;
        return nullptr;
    }
    // Matches the whole title and gives nullptr when no such bar is up, so the tests call
    // waitForNotice before they use the result.
    NoticeBar* notice(const QString& title) const {
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars())
            if (bar->title() == title) return bar;
        return nullptr;
    }

    QStringList revealed;
    // How many files the Yard took: 1 means added, 0 means already there, and std::nullopt means
    // the sending failed.
    std::optional<int> yardAnswer = 1;
    // Read by open(), so it must be set before the card is made.
    bool recommend = false;
};

TEST_F(DuplicateGroupCardTest, AGroupWithACopyBeingDeletedLocksItsDeleteAndMarkingControls) {
    open(u"Waiting to delete"_s);

    auto* box = find<QCheckBox>(u"dup-select-name:heat|1995"_s);
    ASSERT_NE(box, nullptr);
    // The box is both locked and unticked, so a busy group does not take part in bulk actions.
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->toolTip(), u"A copy in this group is being deleted"_s);
    auto* busy = find<QLabel>(u"dup-busy-name:heat|1995"_s);
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->text(), u"Waiting to delete"_s);
    auto* remove = find<QAbstractButton>(u"dup-delete-/films/Heat.1080p.mkv"_s);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->toolTip(), u"A copy in this group is being deleted; this is available when it finishes"_s);
    auto* mark = find<QAbstractButton>(u"dup-intentional-name:heat|1995"_s);
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isEnabled());
    // Sending stays available while the group is busy.
    EXPECT_TRUE(find<QAbstractButton>(u"dup-send-/films/Heat.1080p.mkv"_s)->isEnabled());

    // The second card uses the same object names as the first, so it needs a window of its own for
    // the lookups to be clear.
    freshWindow();
    open(std::nullopt);
    box = find<QCheckBox>(u"dup-select-name:heat|1995"_s);
    EXPECT_TRUE(box->isEnabled());
    // The same flags as before now give a ticked box, which shows that the busy text alone had
    // unticked it.
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->toolTip(), u"Remove group from bulk selection"_s);
    EXPECT_TRUE(find<QAbstractButton>(u"dup-delete-/films/Heat.1080p.mkv"_s)->isEnabled());
    EXPECT_TRUE(find<QAbstractButton>(u"dup-intentional-name:heat|1995"_s)->isEnabled());
}

TEST_F(DuplicateGroupCardTest, AFolderOrAYardThatCannotTakeTheCopySaysSo) {
    open(std::nullopt);

    QAbstractButton* folder = buttonWithTooltip(u"Open containing folder"_s);
    ASSERT_NE(folder, nullptr);
    folder->click();
    ASSERT_TRUE(waitForNotice(u"Couldn't open folder"_s));
    // The first button found belongs to the first copy, and one click asks for one path.
    EXPECT_EQ(revealed, QStringList{u"/films/Heat.1080p.mkv"_s});
    EXPECT_EQ(notice(u"Couldn't open folder"_s)->severity(), NoticeSeverity::Error);

    struct Case {
        std::optional<int> added;
        QString title;
        NoticeSeverity severity;
    };
    // The notices are not cleared between rounds. The three titles differ, so a wait cannot be met
    // by the notice of an earlier round.
    for (const Case& c :
         {Case{1, u"Sent to Switching Yard"_s, NoticeSeverity::Success},
          Case{0, u"Already in the Switching Yard"_s, NoticeSeverity::Info},
          Case{std::nullopt, u"Could not send this file to the Switching Yard"_s, NoticeSeverity::Error}}) {
        SCOPED_TRACE(c.title.toStdString());
        yardAnswer = c.added;
        find<QAbstractButton>(u"dup-send-/films/Heat.2160p.mkv"_s)->click();
        ASSERT_TRUE(waitForNotice(c.title));
        EXPECT_EQ(notice(c.title)->severity(), c.severity);
    }
    // The notice of the first round is still up after the two later ones. The file name is in a
    // label of its own, apart from the title.
    const QList<QLabel*> named = notice(u"Sent to Switching Yard"_s)->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(named.begin(), named.end(),
                            [](const QLabel* label) { return label->text() == u"Heat.2160p.mkv"_s; }));
}

TEST_F(DuplicateGroupCardTest, AFileNameHoldingMarkupIsShownAsWritten) {
    const QString name = u"<b>Bold</b> <img src=x>.mkv"_s;
    recommend = true;
    open(std::nullopt, name);
    find<QAbstractButton>(u"dup-send-/films/"_s + name)->click();
    ASSERT_TRUE(waitForNotice(u"Sent to Switching Yard"_s));

    QStringList shown;
    // A QLabel left on its default text format would detect the tags and render them, so labels
    // that hold the name must be set to plain text.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().contains(u"<b>"_s)) continue;
        shown << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    // These two checks also make sure that the loop above met the labels it is meant to judge;
    // with no match it would pass without testing anything.
    EXPECT_TRUE(shown.contains(u"Recommended: "_s + name)) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(shown.contains(name)) << "the notice names the file";
}

}  // namespace
}  // namespace vlx::test
