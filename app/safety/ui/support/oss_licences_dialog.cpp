#include "app/safety/ui/support/oss_licences_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx::support {

namespace {

QByteArray asset(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QList<LicenceEntry> OssLicencesDialog::shippedEntries() {
    return loadOssLicences(asset(":/assets/docs/shipped_packages.json"),
                           QString::fromUtf8(asset(":/assets/THIRD_PARTY_NOTICES.md")));
}

OssLicencesDialog::OssLicencesDialog(QWidget* parent)
    : QDialog(parent), count_(toneLabel({}, 12, TextTone::Secondary, 400, this, false)), list_(new QVBoxLayout) {
    setWindowTitle(QStringLiteral("Licenses & bundled components"));
    setObjectName(QStringLiteral("oss-licences-dialog"));
    setMaximumSize(700, 600);
    resize(640, 560);
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Licenses & bundled components"), 16, TextTone::Primary, 600, this, false),
                      1);
    count_->setObjectName(QStringLiteral("oss-licences-count"));
    header->addWidget(count_);
    column->addLayout(header);
    auto* content = new QWidget;
    content->setLayout(list_);
    list_->setSpacing(2);
    auto* pane = new ScrollPane(content);
    pane->setMinimumHeight(460);
    column->addWidget(pane, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The assets are compiled in: reading them is a memory copy.
    showEntries(shippedEntries());
}

void OssLicencesDialog::showEntries(const QList<LicenceEntry>& entries) {
    count_->setText(QString::number(entries.size()) + u" entries");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const auto& [name, texts] : entries) {
        auto* toggle = new QToolButton;
        toggle->setText(name);
        toggle->setCheckable(true);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setArrowType(Qt::RightArrow);
        toggle->setAutoRaise(true);
        QFont bold = toggle->font();
        bold.setWeight(QFont::DemiBold);
        toggle->setFont(bold);
        auto* text = new QPlainTextEdit(texts.join(QStringLiteral("\n\n---\n\n")));
        text->setReadOnly(true);
        text->setFont(fixed);
        text->setMaximumHeight(160);
        text->hide();
        connect(toggle, &QToolButton::toggled, text, [toggle, text](bool open) {
            toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            text->setVisible(open);
        });
        list_->addWidget(toggle);
        list_->addWidget(text);
    }
    list_->addStretch(1);
}

}  // namespace vlx::support
