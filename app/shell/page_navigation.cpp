#include "app/shell/page_navigation.h"

#include <QRegularExpression>
#include <QStringList>

namespace vlx {
namespace {

const QStringList& homeShellPages() {
    static const QStringList pages = {
        QStringLiteral("TV Shows"),      QStringLiteral("Movies"),         QStringLiteral("Home media"),
        QStringLiteral("Needs review"),  QStringLiteral("Dashboard"),      QStringLiteral("Missing Episodes"),
        QStringLiteral("Match Checker"), QStringLiteral("Duplicates"),     QStringLiteral("Organization"),
        QStringLiteral("Subtitles"),     QStringLiteral("Playlists"),      QStringLiteral("Shrink & Convert"),
        QStringLiteral("Cleanup"),       QStringLiteral("Audio quality"),  QStringLiteral("Servers"),
        QStringLiteral("Maintenance"),   QStringLiteral("Switching Yard"),
    };
    return pages;
}

QString normalisedPageName(const QString& name) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString text = name.trimmed().toLower();
    text.replace(QLatin1Char('&'), QStringLiteral("and"));
    text.replace(others, QStringLiteral(" "));
    return text.trimmed();
}

}  // namespace

std::optional<int> navigationIndexOfPage(const QString& name) {
    QString wanted = normalisedPageName(name);
    if (wanted.isEmpty()) return std::nullopt;
    if (wanted == QLatin1String("home videos")) wanted = QStringLiteral("home media");
    const QStringList& pages = homeShellPages();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (normalisedPageName(pages[i]) == wanted) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace vlx
