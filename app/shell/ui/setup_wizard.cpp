/*
 * Runs the setup wizard as a small state machine over step_ and busy_. next(), back() and
 * setBusy() change those two and then call showStep(), which derives the page, the strip, the
 * buttons and the progress ring from them, so no other place has to keep these in agreement. The
 * step bodies write into choices_ while the user edits. On the last step next() only emits
 * finishRequested(), and whoever listens reads choices() and reports progress through setBusy().
 */
#include "app/shell/ui/setup_wizard.h"

#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kCircle = 28;

// The order must match the order in which the constructor adds the pages, because one index
// selects both the name and the page.
const char* const kStepNames[SetupWizard::kStepCount] = {"Media location", "Media Servers", "Subtitles", "Backups"};

}  // namespace

StepStripItem::StepStripItem(int index, const QString& name, QWidget* parent)
    : QWidget(parent), index_(index), name_(plainLabel(name)) {
    auto* row = new QHBoxLayout(this);
    // The circle is painted, not laid out, so the left margin reserves its room: 28 for the circle
    // and 8 as a gap puts the name at 36.
    row->setContentsMargins(kCircle + 8, 0, 0, 0);
    row->addWidget(name_);
    setMinimumHeight(kCircle);
    new RestyleHook(this, [this] { restyle(); });
}

void StepStripItem::setState(State state) {
    // A new item starts as Later, so setting Later on it returns here. Its first look therefore
    // comes from the restyle hook, not from this method.
    if (state_ == state) return;
    state_ = state;
    restyle();
}

void StepStripItem::restyle() {
    const AppPalette palette = paletteOf(this);
    name_->setFont(fontOfSize(13, state_ == State::Current ? QFont::Bold : QFont::Normal));
    setTextColour(name_, state_ == State::Current ? palette.textPrimaryColor() : palette.textMutedColor());
    // The circle takes its colours from the palette while painting, so a change of state or theme
    // needs a repaint besides the label's new font and colour.
    update();
}

void StepStripItem::paintEvent(QPaintEvent*) {
    const AppPalette palette = paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 on each side so that the 1.5 wide outline, half of which falls outside the shape,
    // is not cut off. At a height of 40 the circle starts at y = (40 - 28) / 2 + 1 = 7 and is 26
    // across.
    const QRectF circle(1, (height() - kCircle) / 2.0 + 1, kCircle - 2, kCircle - 2);
    QColor fill = palette.subtleSurfaceColor();
    QColor border = palette.borderColor();
    QColor text = palette.textMutedColor();
    QString label = QString::number(index_ + 1);
    if (state_ == State::Current) {
        fill = border = palette.accentColor();
        text = Qt::white;
    } else if (state_ == State::Earlier) {
        fill = border = palette.successColor();
        text = Qt::white;
        label = QStringLiteral("✓");
    }
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    painter.setPen(text);
    painter.setFont(fontOfSize(12, QFont::DemiBold));
    painter.drawText(circle, Qt::AlignCenter, label);
}

SetupWizard::SetupWizard(SetupFolderQuestions questions, SetupWizardChoices initial, SetupServerStepServices servers,
                         QWidget* parent)
    : QWidget(parent),
      choices_(std::move(initial)),
      pages_(new QStackedWidget),
      back_(secondaryButton(QStringLiteral("Back"))),
      next_(new PrimaryButton(QStringLiteral("Next"))),
      ring_(new ProgressRing(16, 2)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(10);
    for (int i = 0; i < kStepCount; ++i) {
        auto* item = new StepStripItem(i, QString::fromLatin1(kStepNames[i]));
        strip_ << item;
        strip->addWidget(item);
        // Connectors go between items only: four steps get three lines, and none follows the last
        // step.
        if (i + 1 < kStepCount) {
            auto* connector = new QWidget;
            connector->setFixedHeight(2);
            connector->setMinimumWidth(24);
            connector->setAutoFillBackground(true);
            new RestyleHook(connector, [connector] {
                QPalette colours = connector->palette();
                colours.setColor(QPalette::Window, paletteOf(connector).borderColor());
                connector->setPalette(colours);
            });
            strip->addWidget(connector, 1, Qt::AlignVCenter);
        }
    }
    column->addLayout(strip);

    // The steps get references into choices_, so their edits show in choices() at once. The first
    // step copies the questions because the last one takes them by move.
    pages_->addWidget(new MediaLocationStep(choices_, questions));
    pages_->addWidget(new MediaServersStep(choices_.server, std::move(servers)));
    pages_->addWidget(new SubtitlesStep(choices_));
    pages_->addWidget(new BackupsStep(choices_, std::move(questions)));
    column->addWidget(pages_, 1);

    auto* buttons = new QHBoxLayout;
    // Back and the ring keep their place while hidden. Without this the button row would shift
    // whenever either of them appears.
    QSizePolicy keepSpace = back_->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    back_->setSizePolicy(keepSpace);
    ring_->setSizePolicy(keepSpace);
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(ring_);
    buttons->addWidget(next_);
    column->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, &SetupWizard::back);
    connect(next_, &QPushButton::clicked, this, &SetupWizard::next);
    showStep();
}

QWidget* SetupWizard::stepBody(int index) const {
    return pages_->widget(index);
}

void SetupWizard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first showStep() runs in the constructor, before the wizard is visible, and so sets no
    // focus. Showing the wizard makes up for that.
    focusWhenShown(next_);
}

void SetupWizard::next() {
    if (busy_) return;
    // The step stays on the last page while the finish is under way, so a failed finish can leave
    // the user where they were.
    if (step_ == kStepCount - 1) {
        Q_EMIT finishRequested();
        return;
    }
    ++step_;
    showStep();
}

void SetupWizard::back() {
    if (busy_ || step_ == 0) return;
    --step_;
    showStep();
}

void SetupWizard::setBusy(bool busy) {
    busy_ = busy;
    showStep();
}

void SetupWizard::showStep() {
    pages_->setCurrentIndex(step_);
    for (int i = 0; i < strip_.size(); ++i) {
        // With step_ at 2, items 0 and 1 become Earlier, item 2 Current and item 3 Later. Going
        // back reverses this, because the states are worked out afresh each time.
        strip_[i]->setState(i < step_    ? StepStripItem::State::Earlier
                            : i == step_ ? StepStripItem::State::Current
                                         : StepStripItem::State::Later);
    }
    back_->setVisible(step_ > 0);
    back_->setEnabled(!busy_);
    next_->setText(step_ == kStepCount - 1 ? QStringLiteral("Finish") : QStringLiteral("Next"));
    next_->setEnabled(!busy_);
    ring_->setVisible(busy_);
    // Disabling Next can cost it the keyboard focus, so focus is requested again when the busy
    // state ends as well as after a page change.
    if (!busy_ && isVisible()) focusWhenShown(next_);
}

}  // namespace vlx
