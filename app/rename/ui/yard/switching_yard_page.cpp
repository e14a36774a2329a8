#include "app/rename/ui/yard/switching_yard_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

SwitchingYardPage::SwitchingYardPage(const YardScreenServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("switchingYardPage"));
    auto* layout = new QVBoxLayout(this);
    auto* empty = new QLabel(QStringLiteral("Drag & Drop folders here..."), this);
    empty->setObjectName(QStringLiteral("yardEmptyText"));
    empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty);
}

}  // namespace vlx
