/*
 * Shows a warning panel listing the shows affected on each Plex server, and stays hidden until
 * there is something to list. The constructor builds the fixed part, hides the panel and starts
 * one blocking read on the runner. The result comes back to the widget's own thread, where
 * `show()` adds one section per library issue and reveals the panel if there was any.
 */
#include "app/servers/ui/plex_tvdb_notice_view.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vlx::servers {

namespace {

// A header that opens and closes the titles of the shows under it.
QWidget* issueSection(const QString& header, const QStringList& shows) {
    // The handler captures both child widgets by pointer; with `section`, their owner, as its
    // context, the connection ends together with them.
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new QToolButton(section);
    toggle->setObjectName(QStringLiteral("plex-tvdb-section"));
    toggle->setText(header);
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    toggle->setAutoRaise(true);
    auto* titles = plainLabel(shows.join(u", "));
    titles->setObjectName(QStringLiteral("plex-tvdb-shows"));
    titles->setWordWrap(true);
    titles->setParent(section);
    // An explicit `hide()` is remembered by Qt, so showing the panel later does not open the
    // titles along with it.
    titles->hide();
    QObject::connect(toggle, &QToolButton::toggled, section, [toggle, titles](bool open) {
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        titles->setVisible(open);
    });
    column->addWidget(toggle);
    column->addWidget(titles);
    return section;
}

}  // namespace

QUrl plexTvdbAnnouncementAddress() { return QUrl(QStringLiteral("https://forums.plex.tv/c/announcements/")); }

PlexTvdbNoticeView::PlexTvdbNoticeView(std::function<std::vector<PlexTvdbServerNotice>()> read,
                                       BackgroundRunner runner, std::function<void()> openAnnouncement,
                                       QWidget* parent)
    : PaintedPanel(parent),
      openAnnouncement_(std::move(openAnnouncement)),
      title_(plainLabel(QStringLiteral("Plex stops updating some of your shows"))),
      text_(plainLabel(QStringLiteral(
          "Plex is ending TheTVDB as a metadata source on 3 December 2026. Libraries and shows that still depend on "
          "it keep what they have, but new episodes and seasons get no details. VLX changes nothing in Plex; to fix "
          "it, edit the library or show in Plex, open Advanced and set Episode ordering to The Movie Database."))),
      sections_(new QVBoxLayout) {
    setObjectName(QStringLiteral("plex-tvdb-notice"));
    setRadius(6);
    text_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    auto* top = new QHBoxLayout;
    top->addWidget(title_, 1);
    auto* announcement = secondaryButton(QStringLiteral("Plex's announcement"), this);
    connect(announcement, &QPushButton::clicked, this, [this] {
        if (openAnnouncement_) openAnnouncement_();
    });
    top->addWidget(announcement);
    column->addLayout(top);
    column->addWidget(text_);
    column->addLayout(sections_);
    new RestyleHook(this, [this] { restyle(); });
    restyle();
    // Hidden explicitly before the read starts, so that a parent being shown does not reveal an
    // empty panel.
    hide();
    // `read` runs off the GUI thread and must not touch widgets. The stop token is not passed on,
    // so a read that has begun is not cut short through it.
    auto notices = resultOnRunner<std::vector<PlexTvdbServerNotice>>(
        runner, [read = std::move(read)](std::stop_token) { return read(); });
    continueOnThreadOf(this, notices, [this](const std::vector<PlexTvdbServerNotice>& found) {
        show(found);
        // Emitted after the sections are in place, and also when nothing was found, so it means
        // "the read is done" and not "there is a notice".
        Q_EMIT noticeRead();
    });
}

// Sections are counted per issue, not per server: two servers with two and one issues give 3,
// while servers without issues give 0 and the panel stays hidden. Sections are only added and none
// are removed, which suits the single call after the one read.
void PlexTvdbNoticeView::show(const std::vector<PlexTvdbServerNotice>& notices) {
    int sections = 0;
    for (const PlexTvdbServerNotice& notice : notices) {
        for (const PlexTvdbLibraryIssue& issue : notice.issues) {
            sections_->addWidget(issueSection(plexTvdbIssueHeader(notice.serverName, issue), issue.shows));
            ++sections;
        }
    }
    restyle();
    // Without a parent the panel would open as a window of its own. The call is qualified because
    // the overload taking notices hides the inherited `show()`.
    if (sections > 0 && parentWidget() != nullptr) QWidget::show();
}

// Reads the palette afresh on each call, so it can be repeated whenever the look changes.
void PlexTvdbNoticeView::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.warningBackgroundColor());
    title_->setFont(fontOfSize(13, QFont::DemiBold));
    setTextColour(title_, palette.warningTextColor());
    setTextColour(text_, palette.warningTextColor());
}

}  // namespace vlx::servers
