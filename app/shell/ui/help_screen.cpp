#include "app/shell/ui/help_screen.h"

#include "app/catalog/ui/install_locations_panel.h"
#include "app/platform/file_manager.h"
#include "app/shell/ui/settings_shell.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/markdown_views.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

QString articleText(HelpTopic topic) {
    QFile file(helpTopicAsset(topic));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("HelpViewer: could not read the article (%1)").arg(file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

platform::FileManagerBackend& desktopFileManager() {
    static platform::DesktopFileManager manager;
    return manager;
}

}  // namespace

HelpSettingsLink::HelpSettingsLink(const QString& label, SettingsCategory category, QWidget* parent)
    : QPushButton(label, parent), category_(category) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Not the help window's default button: Return there opens nothing.
    setAutoDefault(false);
    new RestyleHook(this, [this] {
        setFont(fontOfSize(12));
        setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 0; text-align: left; }")
                          .arg(cssColor(paletteOf(this).accentColor())));
    });
    connect(this, &QPushButton::clicked, this, [this] { openSettingsDialog(this, category_); });
}

HelpViewer::HelpViewer(HelpTopic topic, BackgroundRunner runInBackground, QWidget* parent)
    : QWidget(parent), topic_(topic) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 4, 16, 16);
    column->setSpacing(4);
    for (const HelpArticlePart& part : splitHelpArticle(articleText(topic))) {
        if (!part.isLink()) {
            column->addWidget(new MarkdownDocumentView(part.markdown));
            continue;
        }
        if (const auto category = settingsCategoryFromId(part.linkCategory)) {
            column->addWidget(new HelpSettingsLink(part.linkLabel, *category), 0, Qt::AlignLeft);
        }
    }
    if (topic == HelpTopic::ThisInstall && runInBackground) {
        column->addSpacing(8);
        column->addWidget(new InstallLocationsPanel([] { return installLocations(); }, std::move(runInBackground),
                                                    desktopFileManager()));
    }
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));
}

HelpTopicRow::HelpTopicRow(HelpTopic topic, bool selected, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), iconName_(helpTopicIcon(topic)), selected_(selected), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    auto* icon = new QLabel;
    auto* title = new ElidedLabel(helpTopicTitle(topic), 1);
    row->addWidget(icon);
    row->addWidget(title, 1);
    if (helpTopicIsComingSoon(topic)) row->addWidget(comingSoonBadge(QStringLiteral("help-topic-badge")));
    new RestyleHook(this, [this, icon, title] {
        const AppPalette palette = paletteOf(this);
        icon->setPixmap(tintedPixmap(shellIcon(iconName_),
                                     selected_ ? palette.accentColor() : palette.textSecondaryColor(), 16,
                                     devicePixelRatioF()));
        title->setFont(fontOfSize(13, selected_ ? QFont::DemiBold : QFont::Normal));
        setTextColour(title, palette.textPrimaryColor());
        update();
    });
}

void HelpTopicRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void HelpTopicRow::paintEvent(QPaintEvent*) {
    if (!selected_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(paletteOf(this).surfaceVariantColor());
    painter.drawRoundedRect(rect(), 4, 4);
}

HelpScreen::HelpScreen(BackgroundRunner runInBackground, QWidget* parent)
    : QWidget(parent),
      runInBackground_(std::move(runInBackground)),
      list_(new QVBoxLayout),
      pages_(new QStackedWidget) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 16, 16, 16);
    row->setSpacing(16);
    auto* side = new QWidget;
    side->setFixedWidth(240);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->addWidget(toneLabel(QStringLiteral("Help"), 18, TextTone::Primary, 600));
    sideColumn->addSpacing(8);
    list_->setSpacing(2);
    sideColumn->addLayout(list_);
    sideColumn->addStretch(1);
    row->addWidget(side);
    row->addWidget(pages_, 1);
    selectTopic(helpTopics().front());
}

HelpViewer* HelpScreen::viewer() const {
    return qobject_cast<HelpViewer*>(pages_->currentWidget());
}

void HelpScreen::selectTopic(HelpTopic topic) {
    selected_ = topic;
    if (QWidget* old = pages_->currentWidget()) {
        pages_->removeWidget(old);
        old->deleteLater();
    }
    auto* viewer = new HelpViewer(topic, runInBackground_);
    pages_->addWidget(viewer);
    pages_->setCurrentWidget(viewer);
    rebuildList();
}

void HelpScreen::rebuildList() {
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* entry = item->widget()) entry->deleteLater();
        delete item;
    }
    for (HelpTopic topic : helpTopics()) {
        list_->addWidget(new HelpTopicRow(topic, topic == selected_, [this, topic] { selectTopic(topic); }));
    }
}

void openHelp(QWidget* context, BackgroundRunner runInBackground) {
    QDialog dialog(context->window());
    dialog.setWindowTitle(QStringLiteral("Help"));
    dialog.resize(960, 640);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HelpScreen(std::move(runInBackground)));
    dialog.exec();
}

}  // namespace vlx
