/*
 * Checks when a match id's link reaches the opener and which notice appears when it does not. The
 * fixture's opener records URLs instead of launching anything, and the titles are read from the
 * notice host of the same view that is passed to openMatchIdLink.
 */
#include "app/core/settings_store.h"
#include "app/ui_kit/match_id_link.h"
#include "app/ui_kit/notices.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class MatchIdLinkTest : public ::testing::Test {
protected:
    void SetUp() override { view.show(); }
    // Declared before settings, whose path comes from it: members are destroyed in reverse order,
    // so the folder outlives the store.
    QTemporaryDir dir;
    vlx::SettingsStore settings{dir.filePath(QStringLiteral("s.json"))};
    QWidget view;
    QList<QUrl> opened;
    // Reports success each time, so a failure notice cannot stem from the opener.
    std::function<bool(const QUrl&)> opener = [this](const QUrl& url) {
        opened << url;
        return true;
    };
    QStringList noticeTitles() {
        QStringList titles;
        for (auto* bar : vlx::NoticeHost::of(&view)->bars()) titles << bar->title();
        return titles;
    }
};

TEST_F(MatchIdLinkTest, AllowedHostOpensWhileOnline) {
    vlx::openMatchIdLink(&view, {QStringLiteral("TMDB"), QStringLiteral("603"),
                                 QUrl(QStringLiteral("https://www.themoviedb.org/movie/603"))},
                         settings, opener);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(noticeTitles().isEmpty());
}

TEST_F(MatchIdLinkTest, OfflineOpensNothingAndSaysWhy) {
    settings.setBool(QStringLiteral("use_online_mode"), false);
    vlx::openMatchIdLink(&view, {QStringLiteral("TMDB"), QStringLiteral("603"),
                                 QUrl(QStringLiteral("https://www.themoviedb.org/movie/603"))},
                         settings, opener);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(noticeTitles(), QStringList{QStringLiteral("Online mode is off")});
}

TEST_F(MatchIdLinkTest, UnlistedHostIsRefusedWithANotice) {
    // Only the subdomain differs from the accepted link, so sharing the parent domain is not
    // enough.
    vlx::openMatchIdLink(&view, {QStringLiteral("TMDB"), QStringLiteral("603"),
                                 QUrl(QStringLiteral("https://fr.themoviedb.org/movie/603"))},
                         settings, opener);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(noticeTitles(), QStringList{QStringLiteral("Could not open TMDB")});
}

}  // namespace
