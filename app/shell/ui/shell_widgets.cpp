#include "app/shell/ui/shell_widgets.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace vlx {

ComboOption comboOption(const QString& value, const QString& label, std::optional<QString> description,
                        QList<QColor> swatches) {
    ComboOption option;
    option.value = value;
    option.label = label;
    option.description = std::move(description);
    option.swatches = std::move(swatches);
    return option;
}

AppComboBox* comboBox(const QString& value, QList<ComboOption> options, std::function<void(const QString&)> onChanged,
                      VlxComboWidth width) {
    AppComboBox::Config config;
    config.value = value;
    config.options = std::move(options);
    config.onChanged = std::move(onChanged);
    config.width = width;
    return new AppComboBox(std::move(config));
}

QWidget* settingRow(const QString& caption, QWidget* control) {
    // A control that does not grow keeps to the left of its space.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    const bool grows = (control->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) != 0;
    line->addWidget(control, grows ? 1 : 0);
    if (!grows) line->addStretch(1);
    auto* row = new LabelledSettingRow(LabelledSettingRow::Variant::General, caption, holder);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return row;
}

ChoiceBar* choiceBar(int selected, const QStringList& labels, std::function<void(int)> onSelected) {
    auto* bar = new ChoiceBar(selected, labels, std::move(onSelected));
    new RestyleHook(bar, [bar] {
        const AppPalette palette = paletteOf(bar);
        bar->setStyleSheet(QStringLiteral("QToolButton { padding: 4px 12px; border: 1px solid %1; border-radius: 4px; }"
                                          "QToolButton:checked { background: %2; color: %3; border-color: %2; }")
                               .arg(cssColor(palette.borderColor()), cssColor(palette.accentColor()),
                                    cssColor(textColorOn(palette.accentColor()))));
    });
    return bar;
}

QWidget* surfacePanel(QWidget* child) {
    auto* panel = new TintedPanel(Qt::transparent, Qt::transparent, child);
    new RestyleHook(panel, [panel] {
        const AppPalette palette = paletteOf(panel);
        panel->setFill(palette.subtleSurfaceColor());
        panel->setBorder(palette.borderColor(), 1);
    });
    return panel;
}

QIcon shellIcon(const QString& name) {
    return QIcon(QStringLiteral(":/assets/icons/%1.svg").arg(name));
}

void focusWhenShown(QWidget* widget) {
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget)] {
        if (!target || !target->isVisible()) return;
        target->setFocus(Qt::OtherFocusReason);
        // Says where keyboard input goes after a page switch, for a report of
        // a key that "did nothing" and for the walkthrough, which types only then.
        const auto* button = qobject_cast<const QAbstractButton*>(target.data());
        qInfo().noquote()
            << QStringLiteral("Shell: \"%1\" has the keyboard").arg(button ? button->text() : target->accessibleName());
    });
}

}  // namespace vlx
