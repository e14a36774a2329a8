#include "app/safety/ui/tools/tool_binaries_section.h"

#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::tools {

QString toolVersionText(const ToolComponentRow& row) {
    return row.installedVersion ? u"Version " + *row.installedVersion
                                : QStringLiteral("The version that came with this build");
}

ToolBinariesSection::ToolBinariesSection(ToolBinariesService& service, BackgroundRunner runner, QWidget* parent)
    : QWidget(parent),
      service_(service),
      runner_(std::move(runner)),
      rows_(new QVBoxLayout),
      outcome_(toneLabel({}, 12, TextTone::Secondary, 400, this)) {
    setObjectName(QStringLiteral("tool-binaries-section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(rows_);
    outcome_->setObjectName(QStringLiteral("tool-binaries-outcome"));
    outcome_->hide();
    column->addWidget(outcome_);
    column->addWidget(toneLabel(QStringLiteral("Updated tools take effect the next time Velmora starts."), 11,
                                TextTone::Muted, 400, this));
    reload();
}

void ToolBinariesSection::reload() {
    continueOnThreadOf(this, resultOnRunner<QList<ToolComponentRow>>(runner_, [&service = service_](std::stop_token) {
                           return service.listToolComponents();
                       }),
                       [this](const QList<ToolComponentRow>& rows) { showRows(rows); });
}

void ToolBinariesSection::showRows(const QList<ToolComponentRow>& rows) {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const ToolComponentRow& row : rows) {
        auto* line = new QWidget(this);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->addWidget(toneLabel(toolDisplayName(row.key), 13, TextTone::Primary, 600, line));
        texts->addWidget(toneLabel(toolVersionText(row), 12, TextTone::Secondary, 400, line));
        layout->addLayout(texts, 1);
        auto* update = secondaryButton(QStringLiteral("Update now"), line);
        update->setEnabled(row.writable && !busy_);
        if (!row.writable) update->setToolTip(QStringLiteral("This copy of Velmora cannot change its own tools."));
        connect(update, &QPushButton::clicked, this, [this] {
            runAction([&service = service_]() -> QString {
                QStringList installed;
                for (const QString& key : service.checkAndApplyUpdates()) installed.append(toolDisplayName(key));
                return installed.isEmpty() ? QStringLiteral("No newer signed tool version is available.")
                                           : u"Updated " + installed.join(u", ") + u". It takes effect at the next start.";
            });
        });
        layout->addWidget(update);
        if (row.keptVersion) {
            auto* keptButton = secondaryButton(u"Switch to " + *row.keptVersion, line);
            keptButton->setEnabled(row.keptIntact && !busy_);
            connect(keptButton, &QPushButton::clicked, this, [this, key = row.key] {
                runAction([&service = service_, key]() -> QString {
                    const SwitchResult result = service.rollBack(key);
                    if (!result.ok) return result.title + u". " + result.detail;
                    return u"Switched " + toolDisplayName(key) + u" to " + result.to + u'.';
                });
            });
            layout->addWidget(keptButton);
        }
        rows_->addWidget(line);
    }
}

void ToolBinariesSection::runAction(std::function<QString()> action) {
    if (busy_) return;
    busy_ = true;
    setEnabled(false);
    continueOnThreadOf(this, resultOnRunner<QString>(runner_, [action = std::move(action)](std::stop_token) {
                           return action();
                       }),
                       [this](const QString& outcome) {
                           busy_ = false;
                           setEnabled(true);
                           outcome_->setText(outcome);
                           outcome_->show();
                           reload();
                       });
}

}  // namespace vlx::tools
