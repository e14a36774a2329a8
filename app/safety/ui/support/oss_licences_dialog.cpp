/*
 * Lists the bundled components with their licence notices in a dialog, one collapsed entry each.
 * The texts are read from Qt resources, turned into entries by loadOssLicences and handed to
 * showEntries. The constructor makes that call last, because the count label and the list layout
 * must exist before they are filled. An entry pairs a toggle button with a read-only text box that
 * starts hidden.
 */
#include "app/safety/ui/support/oss_licences_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/scroll_pane.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx::support {

namespace {

// A certificate: a sheet with two lines of text and a seal with its ribbon.
QPixmap certificatePixmap(const QColor& colour, qreal ratio) {
    return gridGlyphPixmap(20, ratio, [&colour](QPainter& painter) {
        QPen pen(colour, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(2.5, 4, 19, 13), 1.5, 1.5);
        painter.drawLine(QPointF(6, 8), QPointF(14, 8));
        painter.drawLine(QPointF(6, 11.5), QPointF(11, 11.5));
        painter.drawEllipse(QPointF(17, 14), 2.6, 2.6);
        painter.drawLine(QPointF(15.6, 16.4), QPointF(14.8, 21));
        painter.drawLine(QPointF(18.4, 16.4), QPointF(19.2, 21));
    });
}

// Gives an empty array when the resource can't be opened, so a missing asset raises no error here
// and loadOssLicences receives empty input.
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
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("oss-licences-icon"));
    icon->setPixmap(certificatePixmap(palette().color(QPalette::WindowText), devicePixelRatioF()));
    header->addWidget(icon);
    auto* title = new ElidedLabel(QStringLiteral("Licenses & bundled components"), 1, this);
    title->setObjectName(QStringLiteral("oss-licences-title"));
    title->setFont(fontOfSize(16, QFont::DemiBold));
    header->addWidget(title, 1);
    count_->setObjectName(QStringLiteral("oss-licences-count"));
    header->addWidget(count_);
    column->addLayout(header);
    // Neither content nor list_ has a parent yet. setLayout hands list_ to content, so the entries
    // added later become children of content and scroll with it.
    auto* content = new QWidget;
    content->setLayout(list_);
    list_->setSpacing(2);
    auto* pane = new ScrollPane(content);
    pane->setMinimumHeight(460);
    column->addWidget(pane, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Qt gives the Close button the reject role, so a click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The assets are compiled in: reading them is a memory copy.
    showEntries(shippedEntries());
}

// Appends to list_ without clearing it, so it suits a single call: a second would put its rows
// below the stretch added by the first.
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
        // A component with two texts shows both in one box, split by a line of three dashes; a
        // single text gets no divider.
        auto* text = new QPlainTextEdit(texts.join(QStringLiteral("\n\n---\n\n")));
        text->setReadOnly(true);
        text->setFont(fixed);
        text->setMaximumHeight(160);
        // An explicit hide() still holds when the dialog is shown, and a hidden box takes no room
        // in the layout.
        text->hide();
        connect(toggle, &QToolButton::toggled, text, [toggle, text](bool open) {
            toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            text->setVisible(open);
        });
        list_->addWidget(toggle);
        list_->addWidget(text);
    }
    // Takes up the spare height, so collapsed entries stay together at the top.
    list_->addStretch(1);
}

}  // namespace vlx::support
