/*
 * Builds a strip of tab buttons above a single view and swaps that view when the choice changes. A
 * click only asks tabs_ for a tab; its changed signal leads back to showChosenTab(), which sets
 * the buttons and replaces the view. The views borrow the shared NameIssuesFeed by reference, so
 * it is created before the first of them.
 */
#include "app/yard/ui/organization/organization_page.h"

#include "app/naming/ui/tab_strip_style.h"
#include "app/ui_kit/basic_controls.h"
#include "app/yard/folder_map/organization_tabs.h"
#include "app/yard/ui/folder_map/folder_map_view.h"
#include "app/yard/ui/organization/name_issues_feed.h"
#include "app/yard/ui/organization/organization_tab_views.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

OrganizationPage::OrganizationPage(OrganizationServices services, OrganizationTabChoice& tabs, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), tabs_(tabs) {
    setObjectName(QStringLiteral("organization-page"));
    // The feed keeps a reference to what it is given, so it must get the member; the parameter has
    // been moved from and ends with the constructor.
    issues_ = new NameIssuesFeed(services_, this);
    column_ = new QVBoxLayout(this);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("organization-tabs"));
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    const auto& labels = organizationTabLabels();
    for (int tab = 0; tab < static_cast<int>(labels.size()); ++tab) {
        auto* button = new QPushButton(labels[tab]);
        button->setObjectName(QStringLiteral("organization-tab-%1").arg(tab));
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, tab] {
            tabs_.choose(tab);
            // A checkable button flips itself when clicked, so a click on the tab already shown
            // would uncheck it. This sets it back to what tabs_ says.
            buttons_[tab]->setChecked(tabs_.shownTab() == tab);
        });
        line->addWidget(button);
        buttons_[tab] = button;
    }
    line->addStretch();
    styleTabStrip(strip);
    column_->addWidget(strip);
    column_->addSpacing(8);
    column_->addWidget(divider());
    connect(&tabs_, &OrganizationTabChoice::changed, this, [this] { showChosenTab(); });
    connect(issues_, &NameIssuesFeed::changed, this, [this] { refreshNamingLabel(); });
    // The feed may have emitted changed() in its constructor, before the connection above, so the
    // first label is set by hand.
    refreshNamingLabel();
    showChosenTab();
}

OrganizationPage::~OrganizationPage() {
    // The tab views, also those waiting for their deletion, read the feed,
    // which as the first child would otherwise go before them.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QAbstractButton* OrganizationPage::tabButton(int tab) const {
    const auto found = buttons_.find(tab);
    return found == buttons_.end() ? nullptr : found->second;
}

int OrganizationPage::namingCount() const {
    return static_cast<int>(issues_->issues().size());
}

void OrganizationPage::refreshNamingLabel() {
    // The map's operator would insert a null button for an unknown tab, so the strip must be built
    // before this runs.
    buttons_[kNamingTab]->setText(QStringLiteral("%1  %2").arg(organizationTabLabels()[kNamingTab]).arg(namingCount()));
}

void OrganizationPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // After the first frame, so that the page is drawn before the cache is read.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && services_.loadCachedComplianceIfEmpty) services_.loadCachedComplianceIfEmpty();
    });
}

void OrganizationPage::showChosenTab() {
    const int tab = tabs_.shownTab();
    for (const auto& [id, button] : buttons_) button->setChecked(id == tab);
    if (current_ != nullptr) {
        column_->removeWidget(current_);
        current_->hide();
        // The change may come from a button inside this very view, such as the guide's "Open the
        // folder map", whose click is still running. Deleting later lets it finish, and hiding
        // covers the time until then.
        current_->deleteLater();
    }
    current_ = makeView(tab);
    column_->addWidget(current_, 1);
}

// The views are made without a parent; the layout in showChosenTab() gives them one. A file
// integrity tab without its factory, like an unknown tab, falls through to the folder map.
QWidget* OrganizationPage::makeView(int tab) {
    if (tab == kNamingTab) return new NamingIssuesView(*issues_, services_.sendToSwitchingYard);
    if (tab == kFileIntegrityTab && services_.makeFileIntegrityView) return services_.makeFileIntegrityView();
    if (tab == kOrganizeByTab) return makeOrganizeByGuide(services_, tabs_);
    return new FolderMapView(services_, tabs_, *issues_);
}

}  // namespace vlx
