#include "app/views/ui/dashboard/customize/customize_dashboard_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/view_helpers.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "app/views/ui/dashboard/customize/customize_prompts.h"
#include "app/views/ui/dashboard/layout_exchange/layout_exchange_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// A row of the pages column; pressing it anywhere but on its buttons selects
// its page.
class PageRow : public QFrame {
public:
    PageRow(std::function<void()> pressed, QWidget* parent = nullptr) : QFrame(parent), pressed_(std::move(pressed)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressed_();
        QFrame::mousePressEvent(event);
    }

private:
    std::function<void()> pressed_;
};

QToolButton* iconButton(const QString& glyph, const QString& tooltip, std::function<void()> onPressed) {
    auto* button = new QToolButton;
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, button, [onPressed = std::move(onPressed)] { onPressed(); });
    return button;
}

void withPlusIcon(QPushButton* button) {
    new RestyleHook(button, [button] { button->setIcon(plusIcon(button)); });
}


QScrollArea* scrollingColumn(QVBoxLayout*& rows) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    area->setWidget(content);
    return area;
}

}  // namespace

CustomizeDashboardDialog::CustomizeDashboardDialog(const std::vector<DashboardPage>& pages,
                                                   const std::optional<QString>& activePageId,
                                                   DashboardPagesService& service, const Clock& clock,
                                                   CustomizeDashboardHooks hooks, QWidget* parent)
    : QDialog(parent),
      model_(pages, activePageId),
      service_(service),
      clock_(clock),
      hooks_(std::move(hooks)),
      cardsHeading_(toneLabel({}, 14, TextTone::Primary, 600)),
      cardsStack_(new QStackedWidget),
      cards_(new QListWidget),
      customLine_(toneLabel({}, 13, TextTone::Secondary)),
      addCard_(secondaryButton(QStringLiteral("Add card…"))),
      sectionsHeading_(toneLabel({}, 14, TextTone::Primary, 600)),
      sectionsStack_(new QStackedWidget) {
    setWindowTitle(QStringLiteral("Customize dashboard"));
    withPlusIcon(addCard_);
    const ResponsiveScale scale = responsiveScaleOf(this);
    setMaximumSize(px(scale.scaleByWidth(720)), px(scale.scaleByWidth(560)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(QStringLiteral("Customize dashboard"), 16, TextTone::Primary, 600));

    auto* body = new QHBoxLayout;
    body->setSpacing(px(scale.scaledSpacing(16)));
    auto* pagesColumn = new QVBoxLayout;
    pagesColumn->addWidget(toneLabel(QStringLiteral("Pages"), 14, TextTone::Primary, 600));
    QScrollArea* pagesArea = scrollingColumn(pageRows_);
    pagesColumn->addWidget(pagesArea, 1);
    QPushButton* addPage = secondaryButton(QStringLiteral("Add page"));
    withPlusIcon(addPage);
    pagesColumn->addWidget(addPage);
    auto* pagesHolder = new QWidget;
    pagesHolder->setLayout(pagesColumn);
    pagesHolder->setFixedWidth(px(scale.scaleByWidth(220)));
    pagesColumn->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pagesHolder);

    auto* cardsColumn = new QVBoxLayout;
    cardsColumn->addWidget(cardsHeading_);
    cardsColumn->addWidget(toneLabel(QStringLiteral("Drag to reorder. Tap × to remove. Add more from the list below."),
                                     12, TextTone::Muted));
    cards_->setDragDropMode(QAbstractItemView::InternalMove);
    cards_->setDefaultDropAction(Qt::MoveAction);
    cards_->setSelectionMode(QAbstractItemView::SingleSelection);
    cardsStack_->addWidget(cards_);
    cardsStack_->addWidget(toneLabel(QStringLiteral("No cards yet — add one below."), 13, TextTone::Muted));
    cardsColumn->addWidget(cardsStack_, 3);
    auto* customRow = new QHBoxLayout;
    customRow->addWidget(customLine_, 1);
    customRow->addWidget(addCard_);
    cardsColumn->addLayout(customRow);
    cardsColumn->addWidget(divider());
    cardsColumn->addWidget(sectionsHeading_);
    QScrollArea* sectionsArea = scrollingColumn(sectionRows_);
    sectionsStack_->addWidget(sectionsArea);
    sectionsStack_->addWidget(
        toneLabel(QStringLiteral("Every registered section is on this page."), 13, TextTone::Muted));
    cardsColumn->addWidget(sectionsStack_, 2);
    body->addLayout(cardsColumn, 1);
    column->addLayout(body, 1);

    auto* actions = new QHBoxLayout;
    QPushButton* importButton = secondaryButton(QStringLiteral("Import…"));
    QPushButton* exportButton = secondaryButton(QStringLiteral("Export…"));
    QPushButton* reset = secondaryButton(QStringLiteral("Reset to defaults"));
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    auto* saveButton = new PrimaryButton(QStringLiteral("Save"));
    actions->addWidget(importButton);
    actions->addWidget(exportButton);
    actions->addWidget(reset);
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(saveButton);
    column->addLayout(actions);

    connect(addPage, &QPushButton::clicked, this, [this] {
        model_.addPage();
        redraw();
    });
    connect(addCard_, &QPushButton::clicked, this, &CustomizeDashboardDialog::addCard);
    connect(importButton, &QPushButton::clicked, this, &CustomizeDashboardDialog::importLayout);
    connect(exportButton, &QPushButton::clicked, this, &CustomizeDashboardDialog::exportLayout);
    connect(reset, &QPushButton::clicked, this, &CustomizeDashboardDialog::resetToDefaults);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &CustomizeDashboardDialog::save);
    // A drop moves the row inside the list first; the list is rebuilt from the
    // model once the drop has been handled.
    connect(cards_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
                model_.moveCard(start, row);
                if (redrawQueued_) return;
                redrawQueued_ = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        redrawQueued_ = false;
                        redraw();
                    },
                    Qt::QueuedConnection);
            });
    redraw();
}

void CustomizeDashboardDialog::redraw() {
    redrawPages();
    redrawCards();
    redrawSections();
}

void CustomizeDashboardDialog::redrawPages() {
    clearLayoutLater(pageRows_);
    const QString selectedId = model_.selectedPage().id;
    for (const DashboardPage& page : model_.workingPages()) pageRows_->addWidget(pageRow(page, page.id == selectedId));
    pageRows_->addStretch(1);
}

QWidget* CustomizeDashboardDialog::pageRow(const DashboardPage& page, bool selected) {
    const QString pageId = page.id;
    auto* row = new PageRow([this, pageId] {
        model_.selectPage(pageId);
        redraw();
    });
    row->setObjectName(QStringLiteral("customizePageRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 4, 4);
    auto* name = new ElidedLabel(page.name, 1);
    QFont font = name->font();
    font.setBold(selected);
    name->setFont(font);
    line->addWidget(name, 1);
    if (page.builtIn) {
        QLabel* marker = toneLabel(QStringLiteral("\u2302"), 12, TextTone::Muted);
        marker->setToolTip(QStringLiteral("Built-in page — cannot delete"));
        line->addWidget(marker);
    }
    if (selected) {
        new RestyleHook(row, [row] {
            QColor accent = paletteOf(row).accentColor();
            accent.setAlphaF(0.18);
            row->setStyleSheet(
                QStringLiteral("#customizePageRow { background: %1; border-radius: 6px; }").arg(cssColor(accent)));
        });
        line->addWidget(
            iconButton(QStringLiteral("\u270E"), QStringLiteral("Rename"), [this] { renameSelectedPage(); }));
        if (!page.builtIn) {
            QToolButton* remove =
                iconButton(QStringLiteral("\u2715"), QStringLiteral("Delete page"), [this] { deleteSelectedPage(); });
            new RestyleHook(remove, [remove] { setTextColour(remove, paletteOf(remove).errorTextColor()); });
            line->addWidget(remove);
        }
        line->addWidget(iconButton(QStringLiteral("\u2191"), QStringLiteral("Move up"), [this, pageId] {
            model_.movePage(pageId, -1);
            redraw();
        }));
        line->addWidget(iconButton(QStringLiteral("\u2193"), QStringLiteral("Move down"), [this, pageId] {
            model_.movePage(pageId, +1);
            redraw();
        }));
    }
    return row;
}

void CustomizeDashboardDialog::redrawCards() {
    const DashboardPage& page = model_.selectedPage();
    const bool hasPage = model_.hasPage();
    cardsHeading_->setText(hasPage ? QStringLiteral("Cards on \"%1\"").arg(page.name) : QStringLiteral("Cards"));
    cards_->clear();
    for (int row = 0; row < static_cast<int>(page.cards.size()); ++row) {
        auto* item = new QListWidgetItem(cards_);
        QWidget* widget = cardRow(page.cards[static_cast<size_t>(row)], row);
        item->setSizeHint(widget->sizeHint());
        cards_->setItemWidget(item, widget);
    }
    cardsStack_->setCurrentIndex(page.cards.empty() ? 1 : 0);
    customLine_->setText(hasPage ? QStringLiteral("Add a custom card to this page") : QStringLiteral("Custom cards"));
    addCard_->setEnabled(hasPage && static_cast<bool>(hooks_.addCard));
}

QWidget* CustomizeDashboardDialog::cardRow(const DashboardCard& card, int row) {
    auto* widget = new QWidget;
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(4, 2, 4, 2);
    QLabel* handle = toneLabel(QStringLiteral("\u2630"), 13, TextTone::Muted);
    handle->setToolTip(QStringLiteral("Drag to reorder"));
    line->addWidget(handle);
    line->addWidget(new ElidedLabel(cardLabel(card, hooks_.catalogueLabel), 1), 1);
    line->addWidget(iconButton(QStringLiteral("\u00D7"), QStringLiteral("Remove"), [this, row] {
        model_.removeCardAt(row);
        redraw();
    }));
    return widget;
}

void CustomizeDashboardDialog::redrawSections() {
    clearLayoutLater(sectionRows_);
    const std::vector<DashboardSection> available = model_.availableSections();
    sectionsHeading_->setText(available.empty() ? QStringLiteral("All sections placed")
                                                : QStringLiteral("Available sections"));
    for (const DashboardSection& section : available) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 4, 2);
        line->addWidget(toneLabel(section.title, 13, TextTone::Primary), 1);
        QPushButton* add = secondaryButton(QStringLiteral("Add"));
        withPlusIcon(add);
        add->setEnabled(model_.hasPage());
        const QString sectionId = section.id;
        connect(add, &QPushButton::clicked, this, [this, sectionId] { addSectionToPage(sectionId); });
        line->addWidget(add);
        sectionRows_->addWidget(row);
    }
    sectionRows_->addStretch(1);
    sectionsStack_->setCurrentIndex(available.empty() ? 1 : 0);
}

void CustomizeDashboardDialog::renameSelectedPage() {
    if (!model_.hasPage()) return;
    const DashboardPage page = model_.selectedPage();
    const std::optional<QString> name =
        hooks_.askPageName ? hooks_.askPageName(this, page.name) : askPageName(this, page.name);
    if (!name) return;
    model_.renamePage(page.id, *name);
    redraw();
}

void CustomizeDashboardDialog::deleteSelectedPage() {
    const DashboardPage page = model_.selectedPage();
    if (!model_.hasPage() || page.builtIn) return;
    const bool yes = hooks_.confirmDeletePage ? hooks_.confirmDeletePage(this, page) : confirmDeletePage(this, page);
    if (!yes) return;
    model_.deletePage(page.id);
    redraw();
}

void CustomizeDashboardDialog::addSectionToPage(const QString& sectionId) {
    const QString pageName = model_.selectedPage().name;
    const bool added = model_.addSection(sectionId);
    redraw();
    const std::optional<DashboardSection> section = dashboardSection(sectionId);
    const QString title = section ? section->title : sectionId;
    NoticeSpec spec;
    if (added) {
        spec.title = QStringLiteral("Added \u201C%1\u201D").arg(title);
        spec.content = toneLabel(QStringLiteral("Click \"Save\" to keep it. Cancel reverts."), 13, TextTone::Secondary);
        spec.severity = NoticeSeverity::Success;
    } else {
        spec.title = QStringLiteral("Already on this page");
        spec.content =
            toneLabel(QStringLiteral("\"%1\" is already showing on \"%2\". Pick a different page or remove the "
                                     "duplicate from the middle column.")
                          .arg(title, pageName),
                      13, TextTone::Secondary);
        spec.severity = NoticeSeverity::Warning;
    }
    spec.longContent = true;
    spec.closable = true;
    NoticeHost::of(this)->show(spec, NoticeHost::kDefaultDuration);
}

void CustomizeDashboardDialog::addCard() {
    if (!hooks_.addCard || !model_.hasPage()) return;
    const std::optional<DashboardCard> card = hooks_.addCard(this);
    if (!card) return;
    model_.appendCard(*card);
    redraw();
}

void CustomizeDashboardDialog::importLayout() {
    const std::optional<std::vector<DashboardPage>> pages =
        hooks_.importLayout ? hooks_.importLayout(this) : showImportLayoutDialog(this);
    if (!pages || pages->empty()) return;
    model_.importPages(*pages);
    redraw();
}

void CustomizeDashboardDialog::exportLayout() {
    if (hooks_.exportLayout)
        hooks_.exportLayout(this, model_.workingPages(), model_.selectedPage());
    else
        showExportLayoutDialog(this, model_.workingPages(), model_.selectedPage(), clock_);
}

void CustomizeDashboardDialog::save() {
    if (hooks_.applyPages) hooks_.applyPages(model_.workingPages(), model_.selectedPageId());
    service_.savePages(model_.workingPages());
    service_.saveActivePageId(model_.selectedPageId());
    accept();
}

void CustomizeDashboardDialog::resetToDefaults() {
    service_.resetDashboardSettings();
    if (hooks_.reloadPages) hooks_.reloadPages();
    accept();
}

void openCustomizeDashboardDialog(QWidget* parent, const std::vector<DashboardPage>& pages,
                                  const std::optional<QString>& activePageId, DashboardPagesService& service,
                                  const Clock& clock, CustomizeDashboardHooks hooks) {
    CustomizeDashboardDialog dialog(pages, activePageId, service, clock, std::move(hooks), parent);
    dialog.exec();
}

}  // namespace vlx
