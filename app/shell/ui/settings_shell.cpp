#include "app/shell/ui/settings_shell.h"

#include "app/shell/ui/first_screen_gate.h"
#include "app/shell/ui/shell_registry.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

QString categoryIcon(SettingsCategory category) {
    switch (category) {
        case SettingsCategory::General:
            return QStringLiteral("settings");
        case SettingsCategory::Library:
        case SettingsCategory::StorageBackups:
            return QStringLiteral("folder");
        case SettingsCategory::Naming:
            return QStringLiteral("rename");
        case SettingsCategory::RulesProfiles:
            return QStringLiteral("filter");
        case SettingsCategory::PatternAssist:
            return QStringLiteral("globe");
        case SettingsCategory::Workflow:
            return QStringLiteral("sync");
        case SettingsCategory::ServerIntegrations:
            return QStringLiteral("server");
        case SettingsCategory::AiModels:
        case SettingsCategory::Lumaquill:
            return QStringLiteral("subtitles");
        case SettingsCategory::SecurityPrivacy:
            return QStringLiteral("shield");
        default:
            break;
    }
    return QStringLiteral("info");
}

}  // namespace

ReservedCategoryPage::ReservedCategoryPage(SettingsCategory category, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(settingsCategoryLabel(category), 20, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("This version of Velmora has no settings in this category."), 13,
                                TextTone::Secondary));
    column->addStretch(1);
}

SettingsShell::SettingsShell(ShellContext& shell, const SettingsPageRegistry& pages,
                             std::optional<SettingsCategory> initial, QWidget* parent)
    : QDialog(parent), shell_(shell), registry_(pages), list_(new QVBoxLayout), stack_(new QStackedWidget) {
    setWindowTitle(QStringLiteral("Settings"));
    resize(960, 640);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 16, 16, 16);
    row->setSpacing(16);
    auto* side = new QWidget;
    side->setFixedWidth(220);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->addWidget(toneLabel(QStringLiteral("Settings"), 18, TextTone::Primary, 600));
    sideColumn->addSpacing(8);
    list_->setSpacing(2);
    sideColumn->addLayout(list_);
    sideColumn->addStretch(1);
    row->addWidget(side);
    row->addWidget(stack_, 1);

    const std::vector<SettingsCategory> listed = listedCategories();
    selectCategory(initial.value_or(listed.empty() ? SettingsCategory::General : listed.front()));
}

std::vector<SettingsCategory> SettingsShell::listedCategories() const {
    return registry_.categories();
}

QWidget* SettingsShell::currentPage() const {
    return stack_->currentWidget();
}

void SettingsShell::selectCategory(SettingsCategory category) {
    selected_ = category;
    auto found = pages_.find(category);
    if (found == pages_.end()) {
        QWidget* page = registry_.create(category, shell_);
        if (page == nullptr) page = new ReservedCategoryPage(category);
        stack_->addWidget(page);
        found = pages_.emplace(category, page).first;
    }
    stack_->setCurrentWidget(found->second);
    rebuildList();
}

void SettingsShell::rebuildList() {
    bool listHadKeyboard = false;
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* entry = item->widget()) {
            listHadKeyboard = listHadKeyboard || entry->hasFocus();
            entry->hide();
            entry->deleteLater();
        }
        delete item;
    }
    for (SettingsCategory category : listedCategories()) {
        const SettingsCategoryRecord record{
            settingsCategoryLabel(category), shellIcon(categoryIcon(category)), false, {}};
        auto* entry =
            new SettingsCategoryEntry(record, category == selected_, [this, category] { selectCategory(category); });
        list_->addWidget(entry);
        // A category chosen from the keyboard keeps the keyboard on its entry.
        if (listHadKeyboard && category == selected_) entry->setFocus(Qt::OtherFocusReason);
    }
}

int openSettingsDialog(QWidget* context, std::optional<SettingsCategory> category) {
    FirstScreenGate* gate = FirstScreenGate::of(context);
    if (gate == nullptr) return QDialog::Rejected;
    SettingsShell dialog(gate->shell(), gate->screens().settingsPages, category, context->window());
    return dialog.exec();
}

}  // namespace vlx
