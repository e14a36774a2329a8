/*
 * Builds the settings window: a fixed column of categories on the left and a stack of pages on the
 * right. selectCategory() is the one path that changes the view; it creates a page on first use,
 * keeps it in pages_ for later visits, raises it in the stack and then has rebuildList() redraw
 * the column. A category without a registered page falls back to a ReservedCategoryPage. The
 * dialog keeps references to the shell context and the page registry, so both must outlive it.
 */
#include "app/shell/ui/settings_shell.h"

#include "app/shell/ui/first_screen_gate.h"
#include "app/shell/ui/shell_registry.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Used when a category's facts carry no note of their own.
const QString kReservedWithoutNote = QStringLiteral(
    "This category is reserved for an upcoming feature. See docs/AI_AND_SUBTITLE_ROADMAP.md for the section that "
    "enables it.");

}  // namespace

// Both texts come from the category's facts, so the page needs no code per category. The stretch
// at the end keeps the content at the top of a tall window.
ReservedCategoryPage::ReservedCategoryPage(SettingsCategory category, QWidget* parent) : QWidget(parent) {
    const SettingsCategoryFacts facts = settingsCategoryFacts(category);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(toneIconLabel(shellIcon(facts.icon), 24, TextTone::Secondary));
    title_ = toneLabel(settingsCategoryLabel(category), 20, TextTone::Primary, 600);
    head->addWidget(title_);
    head->addWidget(comingSoonBadge(QStringLiteral("reserved-category-badge")), 0, Qt::AlignVCenter);
    head->addStretch(1);
    column->addLayout(head);
    description_ = toneLabel(facts.description, 13, TextTone::Secondary);
    column->addWidget(description_);

    auto* noteBody = new QWidget;
    auto* noteRow = new QHBoxLayout(noteBody);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(10);
    noteRow->addWidget(toneIconLabel(shellIcon(QStringLiteral("info")), 16, TextTone::Accent), 0, Qt::AlignTop);
    note_ = toneLabel(facts.note.value_or(kReservedWithoutNote), 12, TextTone::Secondary);
    noteRow->addWidget(note_, 1);
    column->addWidget(surfacePanel(noteBody));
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
    // This has to come last, because selecting fills both the list and the stack. With no initial
    // category the first listed one opens, or General if none is listed. A given category is not
    // checked against the list: one that is neither registered nor reserved still opens, on a
    // ReservedCategoryPage.
    selectCategory(initial.value_or(listed.empty() ? SettingsCategory::General : listed.front()));
}

// Keeps the order of allSettingsCategories(), which is also the order of the entries on screen.
std::vector<SettingsCategory> SettingsShell::listedCategories() const {
    std::vector<SettingsCategory> listed;
    for (SettingsCategory category : allSettingsCategories()) {
        if (registry_.has(category) || settingsCategoryFacts(category).reserved) listed.push_back(category);
    }
    return listed;
}

QWidget* SettingsShell::currentPage() const {
    return stack_->currentWidget();
}

// Pages are never rebuilt while the window lives, so a page keeps its state when the user switches
// away and back. The stack owns the pages and pages_ holds plain pointers to them, so a page must
// not be deleted elsewhere.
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
    // Needs selected_ to be set already, since the rebuild marks the entry that equals it.
    rebuildList();
}

void SettingsShell::rebuildList() {
    bool listHadKeyboard = false;
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* entry = item->widget()) {
            // The focus has to be read before hide(), because hiding a widget takes its focus
            // away.
            listHadKeyboard = listHadKeyboard || entry->hasFocus();
            entry->hide();
            // A click on an entry leads here while that entry's own handler is still running, so
            // the widget is deleted later from the event loop. Until then it is hidden, so it
            // doesn't show beside its replacement.
            entry->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting the item does not delete its widget,
        // which is why the two are released separately.
        delete item;
    }
    for (SettingsCategory category : listedCategories()) {
        const SettingsCategoryFacts facts = settingsCategoryFacts(category);
        // A reserved category is listed with its pill; one that has a page is not reserved.
        const bool comingLater = facts.reserved && !registry_.has(category);
        const SettingsCategoryRecord record{settingsCategoryLabel(category), shellIcon(facts.icon), comingLater,
                                            comingLater ? facts.description : QString()};
        auto* entry =
            new SettingsCategoryEntry(record, category == selected_, [this, category] { selectCategory(category); });
        list_->addWidget(entry);
        // A category chosen from the keyboard keeps the keyboard on its entry.
        if (listHadKeyboard && category == selected_) entry->setFocus(Qt::OtherFocusReason);
    }
}

int openSettingsDialog(QWidget* context, std::optional<SettingsCategory> category) {
    FirstScreenGate* gate = FirstScreenGate::of(context);
    // Without a gate around the context there is no shell or page registry to show, so the call
    // answers as if the dialog had been dismissed.
    if (gate == nullptr) return QDialog::Rejected;
    SettingsShell dialog(gate->shell(), gate->screens().settingsPages, category, context->window());
    // exec() blocks in its own event loop until the window closes, which is why the dialog can
    // live on the stack.
    return dialog.exec();
}

}  // namespace vlx
