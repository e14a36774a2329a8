#include "app/views/ui/dashboard/customize/customize_prompts.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/pages/customize_dashboard_model.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QVBoxLayout* dialogColumn(QDialog& dialog, const QString& title) {
    dialog.setWindowTitle(title);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(toneLabel(title, 16, TextTone::Primary, 600));
    return column;
}

void addButtons(QVBoxLayout* column, QPushButton* cancel, QPushButton* confirm) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
}

}  // namespace

std::optional<QString> askPageName(QWidget* parent, const QString& currentName) {
    QDialog dialog(parent);
    QVBoxLayout* column = dialogColumn(dialog, QStringLiteral("Rename page"));
    auto* box = new QLineEdit(currentName);
    box->setPlaceholderText(QStringLiteral("Page name"));
    box->setMinimumWidth(320);
    column->addWidget(box);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    auto* rename = new PrimaryButton(QStringLiteral("Rename"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(rename, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(box, &QLineEdit::returnPressed, &dialog, &QDialog::accept);
    addButtons(column, cancel, rename);
    box->selectAll();
    box->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString name = box->text().trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

bool confirmDeletePage(QWidget* parent, const DashboardPage& page) {
    QDialog dialog(parent);
    QVBoxLayout* column = dialogColumn(dialog, QStringLiteral("Delete this page?"));
    QLabel* question = toneLabel(deletePageQuestion(page), 13, TextTone::Secondary);
    question->setMaximumWidth(420);
    column->addWidget(question);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    QPushButton* remove = secondaryButton(QStringLiteral("Delete page"));
    new RestyleHook(remove, [remove] { setTextColour(remove, paletteOf(remove).errorTextColor()); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(remove, &QPushButton::clicked, &dialog, &QDialog::accept);
    addButtons(column, cancel, remove);
    cancel->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

QIcon plusIcon(const QWidget* widget) {
    const QColor colour = paletteOf(widget).textPrimaryColor();
    const qreal ratio = widget->devicePixelRatioF();
    return QIcon(gridGlyphPixmap(16, ratio, [colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(12, 5), QPointF(12, 19));
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    }));
}

}  // namespace vlx
