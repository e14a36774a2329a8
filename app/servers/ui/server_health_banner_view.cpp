/*
 * Shows a warning panel listing the saved servers that cannot be reached, and hides itself when
 * there is nothing to report. It owns its own ServerIntegrationsState, whose changed signal leads
 * to redraw(). That method computes the banner afresh from the health state and the rows, rebuilds
 * the line widgets and ends with restyle(), which also runs alone on a style change. Recheck goes
 * to the callback passed in, and "Check setup" goes through the edit shared with the settings
 * page.
 */
#include "app/servers/ui/server_health_banner_view.h"

#include "app/servers/media_server_health.h"
#include "app/servers/server_health_banner.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::servers {

ServerHealthBannerView::ServerHealthBannerView(ServerIntegrationsServices services,
                                               ServerIntegrationsQuestions questions, std::function<void()> recheck,
                                               QWidget* parent)
    : PaintedPanel(parent),
      questions_(std::move(questions)),
      state_(new ServerIntegrationsState(std::move(services), this)),
      title_(plainLabel(QString(), this)),
      body_(plainLabel(QString(), this)),
      lines_(new QVBoxLayout),
      recheck_(secondaryButton(QStringLiteral("Recheck"), this)) {
    setObjectName(QStringLiteral("server-health-banner"));
    recheck_->setObjectName(QStringLiteral("server-health-recheck"));
    title_->setWordWrap(true);
    body_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    auto* head = new QHBoxLayout;
    head->addWidget(title_, 1);
    head->addWidget(recheck_, 0, Qt::AlignTop);
    column->addLayout(head);
    column->addWidget(body_);
    column->addLayout(lines_);
    // The callback is called without a check, so the caller must pass one that is not empty.
    connect(recheck_, &QPushButton::clicked, this, [recheck = std::move(recheck)] { recheck(); });
    connect(state_, &ServerIntegrationsState::changed, this, &ServerHealthBannerView::redraw);
    connect(state_, &ServerIntegrationsState::notice, this,
            [this](const ServerNotice& notice) { showServerNotice(this, notice); });
    // Its texts are plain labels: a tone label's own restyle would put the
    // theme's ordinary text colour back over the warning colour.
    new RestyleHook(this, [this] { restyle(); });
    // Brings the banner to its first state, usually hidden, without waiting for a changed signal.
    redraw();
}

void ServerHealthBannerView::redraw() {
    // takeAt() hands over the layout item but not its widget, so both are disposed of. The widget
    // goes through deleteLater() because a redraw may be started from a click on one of these
    // rows, whose button must live until its handler returns.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // No health object counts the same as no banner: the view hides.
    const std::optional<ServerHealthBanner> banner =
        state_->health() ? serverHealthBannerOf(state_->health()->state(), state_->rows()) : std::nullopt;
    if (!banner) {
        hide();
        return;
    }
    title_->setText(banner->title);
    body_->setText(banner->body);
    recheck_->setText(banner->checking ? QStringLiteral("Checking…") : QStringLiteral("Recheck"));
    recheck_->setEnabled(!banner->checking);
    for (const UnreachableServerLine& line : banner->lines) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* text = plainLabel(line.text, row);
        text->setObjectName(u"server-health-line-" + line.name);
        text->setWordWrap(true);
        layout->addWidget(text, 1);
        QPushButton* check = secondaryButton(QStringLiteral("Check setup"), row);
        check->setObjectName(u"server-health-check-setup-" + line.name);
        // The button is tied to the app-lock check and to whether this line can be edited. The
        // handler below is connected only when the check and a saved row both exist.
        OfferedAction::backedBy(questions_.confirmWithPin).applyTo(*check, QString(), line.canCheckSetup());
        if (line.saved && questions_.confirmWithPin) {
            // The row is copied because the banner computed here ends with this call. The problem
            // is looked up at the click, so the dialog gets the latest one.
            connect(check, &QPushButton::clicked, this, [this, saved = *line.saved] {
                editServerFromSettings(this, *state_, questions_, saved, state_->problemOf(saved.name));
            });
        }
        layout->addWidget(check);
        lines_->addWidget(row);
    }
    // Rows made above have no warning font or colour yet, so styling has to follow them.
    restyle();
    // Without a parent, show() would open the banner as a window of its own.
    if (parentWidget() != nullptr) show();
}

void ServerHealthBannerView::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.warningBackgroundColor());
    title_->setFont(fontOfSize(13, QFont::DemiBold));
    body_->setFont(fontOfSize(12));
    setTextColour(title_, palette.warningTextColor());
    setTextColour(body_, palette.warningTextColor());
    // No list of line labels is kept; they are found by the object name prefix given in redraw().
    // Changing the prefix in one place only would leave the lines unstyled.
    for (QLabel* line : findChildren<QLabel*>()) {
        if (!line->objectName().startsWith(u"server-health-line-")) continue;
        line->setFont(fontOfSize(12));
        setTextColour(line, palette.warningTextColor());
    }
}

}  // namespace vlx::servers
