// The path mapping card on its own: what it proposes for the unpaired
// paths of each server, and what it saves.

#include "app/match_audit/ui/path_mapping_card.h"
#include "app/ui_kit/choice_controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Builds cards whose callbacks only record what they were asked to do, and finds their widgets by
// object names that end in the server's id. The callbacks capture the fixture, so a card must not
// outlive it; the tests keep theirs as locals, which are gone before the fixture is.
class PathMappingCardTest : public ::testing::Test {
protected:
    // The samples map a server's id, as text, to the paths of that server which have no
    // counterpart in the library.
    std::unique_ptr<PathMappingCard> cardFor(QMap<QString, QStringList> samples) {
        auto card = std::make_unique<PathMappingCard>(
            PathMappingCardServices{nullptr,
                                    [this](qint64 id, const QString& prefix) {
                                        applied << QString::number(id) + u'=' + prefix;
                                    },
                                    [this] { ++opened; }},
            std::move(samples));
        return card;
    }
    // Choices and new roots can replace widgets, so released ones are cleared out before the
    // lookup. A missing label gives "(none)", which makes a comparison fail with readable text
    // instead of crashing on null.
    static QString labelText(const QWidget& card, const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto* label = card.findChild<QLabel*>(name);
        return label ? label->text() : u"(none)"_s;
    }
    static AppComboBox* picker(const QWidget& card, const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return card.findChild<AppComboBox*>(name);
    }

    // One entry for each apply, in click order, as id=prefix: server 2 with /srv/movies becomes
    // "2=/srv/movies".
    QStringList applied;
    int opened = 0;
};

TEST_F(PathMappingCardTest, WithoutRootsItAsksForOneAndWithoutSamplesItTakesNoSpace) {
    const auto none = cardFor({});
    EXPECT_TRUE(none->isHidden());

    const auto card = cardFor({{u"4"_s, {u"/data/tv/Show/Season 1/a.mkv"_s}}});
    card->setRootPaths({});
    EXPECT_TRUE(labelText(*card, u"pathMappingAdvice"_s).startsWith(u"Add a library root first"_s));
    // With no root there is no local folder to map to, so the card offers the way to the settings
    // instead of an apply button.
    EXPECT_EQ(card->findChild<QPushButton*>(u"pathMappingApply-4"_s), nullptr);
    card->findChild<QPushButton*>(u"pathMappingOpenSettings"_s)->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(PathMappingCardTest, EachServerGetsItsOwnChoicesAndAppliesOnlyItsPrefix) {
    const auto card = cardFor({{u"1"_s, {u"/data/tv/Show/Season 1/a.mkv"_s}},
                               {u"2"_s, {u"/srv/movies/Heat.1995.mkv"_s}}});
    // The roots mix Windows and Unix forms. The first ends in TV, which agrees with the tv folder
    // in server 1's sample once case is ignored; neither TV nor Films occurs in server 2's path.
    card->setRootPaths({u"D:\\Media\\TV"_s, u"/home/me/Films"_s});

    // Server 1's paths hold the root's last folder name; server 2's none.
    EXPECT_EQ(labelText(*card, u"pathMappingExample-1"_s), u"Example: /data/tv/Show/Season 1/a.mkv"_s);
    EXPECT_TRUE(labelText(*card, u"pathMappingExample-2"_s)
                    .startsWith(u"We couldn't match a sample path automatically"_s));
    EXPECT_EQ(picker(*card, u"pathMappingServerPath-1"_s)->currentText(), u"/data"_s);
    EXPECT_EQ(picker(*card, u"pathMappingLocalFolder-1"_s)->currentText(), u"D:\\Media\\TV"_s);

    AppComboBox* second = picker(*card, u"pathMappingServerPath-2"_s);
    ASSERT_NE(second, nullptr);
    const int longer = second->findText(u"/srv/movies"_s);
    // findText returns -1 for a text that is not offered, and that must not be sent on as an
    // index.
    ASSERT_GE(longer, 0);
    // Qt emits activated only for a user's choice, not when code sets the index, so the signal is
    // sent by hand. Emitting it does not move the combo box either: the new current text checked
    // next shows that the card itself took up the choice.
    Q_EMIT second->activated(longer);
    EXPECT_EQ(picker(*card, u"pathMappingServerPath-2"_s)->currentText(), u"/srv/movies"_s);
    EXPECT_EQ(picker(*card, u"pathMappingServerPath-1"_s)->currentText(), u"/data"_s);
    EXPECT_TRUE(labelText(*card, u"pathMappingSentence-2"_s).contains(u"/srv/movies"_s));

    // Server 2 is applied first so that the recorded order shows each button acting for its own
    // server, whatever the order of the rows.
    card->findChild<QPushButton*>(u"pathMappingApply-2"_s)->click();
    card->findChild<QPushButton*>(u"pathMappingApply-1"_s)->click();
    EXPECT_EQ(applied, (QStringList{u"2=/srv/movies"_s, u"1=/data"_s}));
}

TEST_F(PathMappingCardTest, AChoiceNoLongerOfferedFallsBackToTheNewSuggestion) {
    const auto card = cardFor({{u"1"_s, {u"/data/tv/Show/Season 1/a.mkv"_s}}});
    card->setRootPaths({u"/home/me/TV"_s, u"/home/me/Films"_s});
    AppComboBox* folder = picker(*card, u"pathMappingLocalFolder-1"_s);
    Q_EMIT folder->activated(folder->findText(u"/home/me/Films"_s));
    // Confirms that the choice was taken. Without this, the final check could pass simply because
    // the suggestion had never been replaced.
    EXPECT_EQ(picker(*card, u"pathMappingLocalFolder-1"_s)->currentText(), u"/home/me/Films"_s);

    // The roots changed: the chosen folder is gone, the suggestion shows.
    card->setRootPaths({u"/home/me/TV"_s});
    EXPECT_EQ(picker(*card, u"pathMappingLocalFolder-1"_s)->currentText(), u"/home/me/TV"_s);
}

}  // namespace
}  // namespace vlx
