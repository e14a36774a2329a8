#include "app/views/ui/dashboard/dashboard_view_parts.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {
namespace {

QLabel* pageTitle(const QString& text) {
    QLabel* title = plainLabel(text);
    styleDashboardLabel(title, 22, 700, [](const AppPalette& p) { return p.textPrimaryColor(); });
    return title;
}

QWidget* titledPage(const QString& objectName, QWidget* body) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->addWidget(pageTitle(QStringLiteral("Stats Dashboard")));
    column->addStretch(1);
    column->addWidget(body, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

}  // namespace

QWidget* dashboardLoadingPage() {
    return titledPage(QStringLiteral("dashboardLoading"), new ProgressRing(32, 3));
}

QWidget* dashboardErrorPage(const QString& error, std::function<void()> retry) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* icon = new QLabel;
    styleDashboardIcon(icon, glyphIcon(Glyph::Error, Qt::black, 48), 40,
                       [](const AppPalette& p) { return dashboardErrorRed(p); });
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title = plainLabel(QStringLiteral("Failed to load stats"));
    styleDashboardLabel(title, 16, 600, [](const AppPalette& p) { return p.textPrimaryColor(); });
    column->addWidget(title, 0, Qt::AlignHCenter);
    QLabel* hint = plainLabel(QStringLiteral("Select Retry to load them again."));
    styleDashboardLabel(hint, 13, 400, [](const AppPalette& p) { return p.textSecondaryColor(); });
    column->addWidget(hint, 0, Qt::AlignHCenter);
    // At most 8 lines of the error, so a long trace cannot push Retry away.
    const QStringList lines = error.trimmed().split(QLatin1Char('\n'));
    QLabel* detail = plainLabel(lines.mid(0, 8).join(QLatin1Char('\n')));
    detail->setObjectName(QStringLiteral("dashboardErrorText"));
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignHCenter);
    styleDashboardLabel(detail, 11, 400, [](const AppPalette& p) { return p.textSecondaryColor(); });
    new RestyleHook(detail, [detail] { detail->setMaximumWidth(px(responsiveScaleOf(detail).scaleByWidth(420))); });
    column->addWidget(detail, 0, Qt::AlignHCenter);
    auto* button = new PrimaryButton(QStringLiteral("Retry"));
    button->setObjectName(QStringLiteral("dashboardRetry"));
    QObject::connect(button, &QPushButton::clicked, button, [retry = std::move(retry)] { retry(); });
    column->addWidget(button, 0, Qt::AlignHCenter);
    return titledPage(QStringLiteral("dashboardError"), body);
}

std::vector<DashboardCommand> dashboardCommands(DashboardCommandActions actions) {
    return {{QStringLiteral("Customize"), QStringLiteral("settings"), std::move(actions.customize)},
            {QStringLiteral("View last backup"), QString(), std::move(actions.showLastBackup)},
            {QStringLiteral("Export library"), QString(), std::move(actions.exportLibrary)}};
}

QWidget* dashboardHeader(const std::vector<DashboardCommand>& commands) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->addWidget(pageTitle(QStringLiteral("Dashboard")), 1);
    for (const DashboardCommand& command : commands) {
        QPushButton* button = secondaryButton(command.label);
        if (!command.icon.isEmpty()) button->setIcon(appIcon(command.icon));
        QObject::connect(button, &QPushButton::clicked, button, [run = command.run] {
            if (run) run();
        });
        OfferedAction::backedBy(command.run).applyTo(*button, QString());
        row->addWidget(button);
    }
    return header;
}

QWidget* dashboardPageTabs(const std::vector<DashboardPage>& pages, const QString& activePageId,
                           std::function<void(const QString& pageId)> select) {
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    for (const DashboardPage& page : pages) {
        auto* chip = new QPushButton(literalAmpersands(page.name));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setProperty("pageId", page.id);
        const bool active = page.id == activePageId;
        chip->setCheckable(true);
        chip->setChecked(active);
        new RestyleHook(chip, [chip, active] {
            const AppPalette palette = paletteOf(chip);
            QColor tint = palette.accentColor();
            tint.setAlphaF(0.15F);
            const QString look =
                active ? QStringLiteral("background: %1; border: 2px solid %2; font-weight: 600;")
                             .arg(cssColor(tint), cssColor(palette.accentColor()))
                       : QStringLiteral("background: %1; border: 1px solid %2;")
                             .arg(cssColor(palette.subtleSurfaceColor()), cssColor(palette.borderColor()));
            chip->setStyleSheet(QStringLiteral("QPushButton { %1 border-radius: 14px; padding: 5px 14px; color: %2; }")
                                    .arg(look, cssColor(palette.textPrimaryColor())));
        });
        QObject::connect(chip, &QPushButton::clicked, chip, [select, id = page.id, chip, active] {
            chip->setChecked(active);
            select(id);
        });
        row->addWidget(chip);
    }
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dashboardPageTabs"));
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The chips take their final size once styled: follow them.
    new RestyleHook(scroll, [scroll, strip] {
        QTimer::singleShot(0, scroll, [scroll, strip] {
            scroll->setFixedHeight(strip->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
        });
    });
    return scroll;
}

QWidget* emptyLibraryNotice() {
    auto* notice = new QFrame;
    notice->setObjectName(QStringLiteral("dashboardEmptyLibrary"));
    auto* row = new QHBoxLayout(notice);
    auto* icon = new QLabel;
    styleDashboardIcon(icon, glyphIcon(Glyph::Info, Qt::black, 24), 20,
                       [](const AppPalette& p) { return p.accentColor(); });
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    QLabel* title = plainLabel(QStringLiteral("Your library is empty."));
    styleDashboardLabel(title, 14, 600, [](const AppPalette& p) { return p.textPrimaryColor(); });
    texts->addWidget(title);
    QLabel* body = plainLabel(QStringLiteral(
        "Add a library root in Settings → Library and scan it. Connecting a media server doesn't fill this "
        "dashboard on its own — the graphs read from your local scan, not from the server."));
    body->setWordWrap(true);
    styleDashboardLabel(body, 12, 400, [](const AppPalette& p) { return p.textSecondaryColor(); });
    texts->addWidget(body);
    row->addLayout(texts, 1);
    new RestyleHook(notice, [notice] {
        const AppPalette palette = paletteOf(notice);
        notice->setStyleSheet(QStringLiteral("QFrame#dashboardEmptyLibrary { background: %1; border: 1px solid %2; "
                                             "border-radius: 8px; }")
                                  .arg(cssColor(palette.surfaceColor()), cssColor(palette.borderColor())));
    });
    return notice;
}

QWidget* dashboardCardSlot(const QString& cardId, QWidget* card) {
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("dashboardCard"));
    slot->setProperty("cardId", cardId);
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 16);
    column->addWidget(card);
    return slot;
}

}  // namespace vlx
