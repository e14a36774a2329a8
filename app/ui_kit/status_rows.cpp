#include "app/ui_kit/status_rows.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vlx {

ChangeGroupHeader::ChangeGroupHeader(const QString& title, int entries, bool expanded,
                                     std::function<void(bool)> onToggled, QWidget* parent)
    : QWidget(parent),
      expanded_(expanded),
      onToggled_(std::move(onToggled)),
      chevron_(new QLabel(this)),
      text_(plainLabel(headerText(title, entries), this)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    row->setSpacing(6);
    row->addWidget(chevron_);
    row->addWidget(text_, 1);
    new RestyleHook(this, [this] { restyle(); });
}

QString ChangeGroupHeader::headerText(const QString& title, int entries) {
    return title + QStringLiteral("  ·  ") + QString::number(entries);
}

void ChangeGroupHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    expanded_ = !expanded_;
    restyle();
    if (onToggled_) onToggled_(expanded_);
}

void ChangeGroupHeader::restyle() {
    const AppPalette palette = paletteOf(this);
    const QString chevron = expanded_ ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right");
    chevron_->setPixmap(tintedPixmap(appIcon(chevron), palette.textSecondaryColor(), 16, devicePixelRatioF()));
    text_->setFont(fontOfSize(13, QFont::DemiBold));
    setTextColour(text_, palette.textPrimaryColor());
}

StatusChip::StatusChip(PaletteColour colour, const QIcon& icon, const QString& text, QWidget* parent)
    : PaintedPanel(parent), colour_(std::move(colour)), iconSource_(icon), icon_(new QLabel(this)), text_(plainLabel(text, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    row->addWidget(icon_);
    row->addWidget(text_);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    new RestyleHook(this, [this] { restyle(); });
}

void StatusChip::setText(const QString& text) {
    text_->setText(text);
}

void StatusChip::restyle() {
    const QColor colour = colour_(paletteOf(this));
    QColor fill = colour;
    fill.setAlphaF(0.12F);
    setFill(fill);
    setRadius(12);
    icon_->setPixmap(tintedPixmap(iconSource_, colour, 11, devicePixelRatioF()));
    text_->setFont(fontOfSize(11, QFont::DemiBold));
    setTextColour(text_, colour);
}

LabelledValueRow::LabelledValueRow(const QString& label, const QString& value, bool emphasised, bool muted,
                                   QWidget* parent)
    : QWidget(parent),
      emphasised_(emphasised),
      muted_(muted),
      label_(new ElidedLabel(label, 1, this)),
      value_(plainLabel(value, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    label_->setFixedWidth(140);
    value_->setWordWrap(true);
    row->addWidget(label_, 0, Qt::AlignTop);
    row->addWidget(value_, 1);
    new RestyleHook(this, [this] { restyle(); });
}

void LabelledValueRow::restyle() {
    const AppPalette palette = paletteOf(this);
    label_->setFont(fontOfSize(10, QFont::DemiBold));
    setTextColour(label_, emphasised_ ? palette.accentColor() : palette.textSecondaryColor());
    QFont valueFont = fontOfSize(11, emphasised_ ? QFont::DemiBold : QFont::Normal);
    valueFont.setItalic(muted_);
    value_->setFont(valueFont);
    const QColor valueColour = muted_        ? palette.textSecondaryColor()
                               : emphasised_ ? palette.accentColor()
                                             : palette.textPrimaryColor();
    setTextColour(value_, valueColour);
}

QColor selfTestStatusColour(SelfTestStatus status, const AppPalette& palette) {
    switch (status) {
        case SelfTestStatus::ok:
            return palette.contrastOkColor();
        case SelfTestStatus::warning:
            return palette.contrastWarningColor();
        case SelfTestStatus::failed:
            return palette.dangerTextColor();
        case SelfTestStatus::skipped:
            break;
    }
    return palette.textSecondaryColor();
}

Glyph selfTestStatusGlyph(SelfTestStatus status) {
    switch (status) {
        case SelfTestStatus::ok:
            return Glyph::Check;
        case SelfTestStatus::warning:
            return Glyph::Warning;
        case SelfTestStatus::failed:
            return Glyph::Error;
        case SelfTestStatus::skipped:
            break;
    }
    return Glyph::Info;
}

SelfTestResultRow::SelfTestResultRow(SelfTestResult result, QWidget* parent)
    : QWidget(parent),
      result_(std::move(result)),
      icon_(new QLabel(this)),
      name_(plainLabel(result_.name, this)),
      detail_(plainLabel(result_.detail, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    detail_->setWordWrap(true);
    texts->addWidget(name_);
    texts->addWidget(detail_);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    new RestyleHook(this, [this] { restyle(); });
}

void SelfTestResultRow::restyle() {
    const AppPalette palette = paletteOf(this);
    icon_->setPixmap(glyphPixmap(selfTestStatusGlyph(result_.status), selfTestStatusColour(result_.status, palette),
                                 16, devicePixelRatioF()));
    name_->setFont(fontOfSize(12, QFont::DemiBold));
    setTextColour(name_, palette.textPrimaryColor());
    detail_->setFont(fontOfSize(11));
    setTextColour(detail_, palette.textSecondaryColor());
}

FileCheckRow::FileCheckRow(const QString& path, QSet<QString>& chosen, std::function<void()> onChanged,
                           QWidget* parent)
    : QWidget(parent),
      path_(path),
      chosen_(chosen),
      onChanged_(std::move(onChanged)),
      check_(new QCheckBox(this)),
      label_(new ElidedLabel(path.mid(path.lastIndexOf(u'/') + 1), 1, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(6);
    row->addWidget(check_);
    row->addWidget(label_, 1);
    setToolTip(path_);
    label_->setToolTip(path_);
    showChosen();
    connect(check_, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked) {
            chosen_.insert(path_);
        } else {
            chosen_.remove(path_);
        }
        if (onChanged_) onChanged_();
    });
    new RestyleHook(this, [this] {
        label_->setFont(fontOfSize(12));
        setTextColour(label_, paletteOf(this).textPrimaryColor());
    });
}

void FileCheckRow::showChosen() {
    const QSignalBlocker quiet(check_);
    check_->setChecked(chosen_.contains(path_));
}

}  // namespace vlx
