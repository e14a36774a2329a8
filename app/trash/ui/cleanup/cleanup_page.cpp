/*
 * Builds the Cleanup page as a row of checkable buttons above one view at a time. A click only
 * tells the CleanupTabChoice; its changed signal then makes showChosenTab mark the right button
 * and replace the view, so a choice made elsewhere takes the same path. Views are not kept:
 * makeView builds a fresh one on each change.
 */
#include "app/trash/ui/cleanup/cleanup_page.h"

#include "app/naming/ui/tab_strip_style.h"
#include "app/trash/cleanup/cleanup_tabs.h"
#include "app/trash/ui/cleanup/tmdb_mapping_view.h"
#include "app/trash/ui/cleanup/trash_view.h"
#include "app/trash/ui/originals/preserved_originals_screen.h"
#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QWidget* notAvailablePanel(const QString& label) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("cleanup-not-available"));
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    centredLine(column, toneLabel(label, 15, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("This is not available in this version."), 12, TextTone::Muted), 0,
                      Qt::AlignHCenter);
    column->addStretch();
    return panel;
}

}  // namespace

CleanupPage::CleanupPage(const CleanupScreenServices& services, CleanupTabChoice& choice,
                         std::function<QWidget*()> makeUnreadableView, std::function<QWidget*()> makeFolderNamesView,
                         std::function<QWidget*()> makeMissingView, QWidget* parent)
    : QWidget(parent),
      services_(services),
      choice_(choice),
      makeUnreadableView_(std::move(makeUnreadableView)),
      makeFolderNamesView_(std::move(makeFolderNamesView)),
      makeMissingView_(std::move(makeMissingView)) {
    setObjectName(QStringLiteral("cleanup-page"));
    column_ = new QVBoxLayout(this);
    auto* tabs = new QWidget;
    tabs->setObjectName(QStringLiteral("cleanup-tabs"));
    auto* strip = new QHBoxLayout(tabs);
    strip->setContentsMargins(0, 0, 0, 0);
    for (const CleanupTab& tab : cleanupTabs()) {
        auto* button = new QPushButton(tab.label);
        button->setObjectName(QStringLiteral("cleanup-tab-%1").arg(tab.id));
        button->setCheckable(true);
        // The id is copied, since tab belongs to the loop.
        connect(button, &QPushButton::clicked, this, [this, id = tab.id] { choice_.choose(id); });
        strip->addWidget(button);
        buttons_[tab.id] = button;
    }
    strip->addStretch();
    styleTabStrip(tabs);
    column_->addWidget(tabs);
    column_->addSpacing(8);
    column_->addWidget(divider());
    connect(&choice_, &CleanupTabChoice::changed, this, [this] { showChosenTab(); });
    // Called once by hand, because the signal reports only later changes; buttons_ is already
    // filled by now.
    showChosenTab();
}

QAbstractButton* CleanupPage::tabButton(int id) const {
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

void CleanupPage::showChosenTab() {
    const int id = choice_.shownTab();
    // setChecked does not emit clicked, so marking a button does not call choose again.
    for (const auto& [tabId, button] : buttons_) button->setChecked(tabId == id);
    if (current_ != nullptr) {
        column_->removeWidget(current_);
        // Hidden at once but deleted from the event loop, so code of the old view that is still
        // running when the tab changes can finish.
        current_->hide();
        current_->deleteLater();
    }
    current_ = makeView(id);
    column_->addWidget(current_, 1);
}

QWidget* CleanupPage::makeView(int id) {
    if (id == kPreservedOriginalsTab) return new PreservedOriginalsScreen(services_);
    if (id == kTrashTab) return new TrashView(services_);
    // A factory that was not given leaves its tab to the loop below, which shows the not-available
    // panel with the tab's label.
    if (id == kUnreadableFilesTab && makeUnreadableView_) return makeUnreadableView_();
    if (id == kFolderNamesTab && makeFolderNamesView_) return makeFolderNamesView_();
    if (id == kMissingFilesTab && makeMissingView_) return makeMissingView_();
    if (id == kTmdbMappingTab) return new TmdbMappingView(services_);
    for (const CleanupTab& tab : cleanupTabs()) {
        if (tab.id == id) return notAvailablePanel(tab.label);
    }
    // An id outside cleanupTabs still gets a panel, with an empty title, so showChosenTab has a
    // widget to add.
    return notAvailablePanel(QString());
}

}  // namespace vlx
