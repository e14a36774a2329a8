#include "app/ui_kit/notices.h"

#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <vector>

namespace vlx {
namespace {

constexpr int kHostMargin = 16;
constexpr int kMaxBarWidth = 560;

void defaultScheduler(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) {
    QTimer::singleShot(delay, context, std::move(fire));
}

// The lowest line a notice at `spot` may reach so that it covers no main
// action of the window: a bar over a screen's primary button would hide the
// very thing the user came to press for as long as it stays.
int clearLineAbovePrimaryButtons(QWidget* window, QRect spot) {
    std::vector<QRect> buttons;
    for (const PrimaryButton* button : window->findChildren<PrimaryButton*>()) {
        if (button->window() != window || !button->isVisible()) continue;
        buttons.emplace_back(button->mapTo(window, QPoint(0, 0)), button->size());
    }
    std::ranges::sort(buttons, [](const QRect& a, const QRect& b) { return a.top() > b.top(); });
    for (const QRect& button : buttons) {
        const QRect padded = button.adjusted(0, -kHostMargin / 2, 0, 0);
        if (spot.intersects(padded)) spot.moveBottom(std::max(spot.height() - 1, padded.top() - 1));
    }
    return spot.bottom();
}

// Hears, for the whole application while bars are up, a primary button of
// the window show, hide, move or change size: a screen that comes into view
// under bars already up, made before them or after, gets its main action
// uncovered.
class PrimaryButtonWatch final : public QObject {
public:
    PrimaryButtonWatch(QWidget* window, std::function<void()> moved, QObject* parent)
        : QObject(parent), window_(window), moved_(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::Resize) {
            return false;
        }
        const auto* button = qobject_cast<PrimaryButton*>(watched);
        if (button != nullptr && button->window() == window_) moved_();
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> moved_;
};

}  // namespace

NoticeLook noticeLook(NoticeSeverity severity, const AppPalette& palette) {
    switch (severity) {
        case NoticeSeverity::Warning:
            return {palette.warningBackgroundColor(), palette.warningTextColor(), Glyph::Warning};
        case NoticeSeverity::Error:
            return {palette.errorBackgroundColor(), palette.errorTextColor(), Glyph::Error};
        case NoticeSeverity::Success:
            return {palette.successBackgroundColor(), textColorOn(palette.successBackgroundColor()), Glyph::Success};
        case NoticeSeverity::Info:
            break;
    }
    return {palette.infoBackgroundColor(), palette.infoTextColor(), Glyph::Info};
}

NoticeBar::NoticeBar(const NoticeSpec& spec, std::function<void()> close, QWidget* parent)
    : QFrame(parent), severity_(spec.severity), longContent_(spec.longContent), content_(spec.content) {
    setObjectName(QStringLiteral("vlxNoticeBar"));
    setFrameShape(QFrame::NoFrame);
    auto* row = new QHBoxLayout(this);
    icon_ = new QLabel;
    title_ = plainLabel(spec.title);
    title_->setWordWrap(true);
    row->addWidget(icon_, 0, Qt::AlignTop);
    if (content_ != nullptr && longContent_) {
        auto* column = new QVBoxLayout;
        column->addWidget(title_);
        column->addWidget(content_);
        row->addLayout(column, 1);
    } else {
        row->addWidget(title_, content_ != nullptr ? 0 : 1);
        if (content_ != nullptr) row->addWidget(content_, 1);
    }
    if (spec.closable) {
        close_ = dismissButton(std::move(close));
        if (spec.closeRow != nullptr) {
            spec.closeRow->addWidget(close_);
        } else {
            row->addWidget(close_, 0, Qt::AlignTop);
        }
    }
    new RestyleHook(this, [this] { restyle(); });
}

QString NoticeBar::title() const {
    return title_->text();
}

QAbstractButton* NoticeBar::closeButton() const {
    return close_;
}

void NoticeBar::colourContentText(const QColor& colour) {
    setTextColour(content_, colour);
    // The bar's style sheet keeps its palette from reaching the labels inside
    // the content, so each is told; error details keep their own colour.
    for (QLabel* label : content_->findChildren<QLabel*>()) {
        bool ownColour = false;
        for (QWidget* up = label->parentWidget(); up != nullptr && up != content_; up = up->parentWidget())
            ownColour = ownColour || qobject_cast<ErrorDetailsRow*>(up) != nullptr;
        if (!ownColour) setTextColour(label, colour);
    }
}

void NoticeBar::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    const NoticeLook look = noticeLook(severity_, palette);
    setStyleSheet(QStringLiteral("#vlxNoticeBar { background: %1; border-radius: 6px; }").arg(cssColor(look.fill)));
    const int iconSize = px(scale.scaleByBlend(18));
    icon_->setPixmap(glyphPixmap(look.glyph, look.text, iconSize, devicePixelRatioF()));
    title_->setFont(fontOfSize(scale.scaleByBlend(13), QFont::DemiBold));
    setTextColour(title_, look.text);
    if (content_ != nullptr) colourContentText(look.text);
    const int pad = px(scale.scaledSpacing(12));
    layout()->setContentsMargins(pad, pad * 2 / 3, pad, pad * 2 / 3);
    layout()->setSpacing(px(scale.scaledSpacing(10)));
}

NoticeHost::NoticeHost(QWidget* window) : QWidget(window), scheduler_(defaultScheduler) {
    setObjectName(QStringLiteral("vlxNoticeHost"));
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    window->installEventFilter(this);
    buttonWatch_ = new PrimaryButtonWatch(
        window,
        [this] {
            if (column_->count() > 0 && !held_) place();
        },
        this);
    hide();
}

NoticeHost* NoticeHost::of(QWidget* context) {
    QWidget* window = context->window();
    if (auto* host = window->findChild<NoticeHost*>(QStringLiteral("vlxNoticeHost"), Qt::FindDirectChildrenOnly)) {
        return host;
    }
    return new NoticeHost(window);
}

void NoticeHost::setScheduler(Scheduler scheduler) {
    scheduler_ = std::move(scheduler);
}

QList<NoticeBar*> NoticeHost::bars() const {
    return findChildren<NoticeBar*>(Qt::FindDirectChildrenOnly);
}

NoticeBar* NoticeHost::show(const NoticeSpec& spec, std::chrono::milliseconds duration) {
    // Every notice a user sees is in the log too, for a report of what the
    // program said and for the walkthroughs, which wait for it.
    QStringList said;
    if (const auto* label = qobject_cast<const QLabel*>(spec.content)) said << label->text();
    if (spec.content != nullptr)
        for (const QLabel* label : spec.content->findChildren<QLabel*>()) said << label->text();
    said.removeAll(QString());
    qInfo().noquote() << QStringLiteral("Notice: \"%1\"").arg(spec.title) +
                             (said.isEmpty() ? QString() : QStringLiteral(" — ") + said.join(u' '));
    auto* bar = new NoticeBar(spec, {}, this);
    // The close button and the timer both end in remove(); the pointer guards
    // against a bar that is already gone.
    QPointer<NoticeBar> guard(bar);
    if (QAbstractButton* close = bar->closeButton()) {
        connect(close, &QAbstractButton::clicked, this, [this, guard] {
            if (guard) remove(guard);
        });
    }
    column_->addWidget(bar);
    qApp->installEventFilter(buttonWatch_);
    closeTimes_.insert(bar, CloseTime{duration});
    logShownCount();
    bar->installEventFilter(this);
    scheduleClose(bar);
    if (held_) return bar;
    place();
    QWidget::show();
    raise();
    return bar;
}

void NoticeHost::logShownCount() const {
    // Pictures of a page are taken once no notice covers it.
    qInfo().noquote() << QStringLiteral("NoticeHost: %1 shown over \"%2\"")
                             .arg(column_->count())
                             .arg(parentWidget() != nullptr ? parentWidget()->windowTitle() : QString());
}

void NoticeHost::setHeld(bool held) {
    if (held_ == held) return;
    held_ = held;
    if (held_) {
        // Voids every pending close.
        for (CloseTime& time : closeTimes_) ++time.generation;
        hide();
        return;
    }
    if (column_->count() == 0) return;
    for (NoticeBar* bar : bars()) scheduleClose(bar);
    place();
    QWidget::show();
    raise();
}

void NoticeHost::scheduleClose(NoticeBar* bar) {
    const auto time = closeTimes_.find(bar);
    if (time == closeTimes_.end() || held_) return;
    const int generation = ++time->generation;
    QPointer<NoticeBar> guard(bar);
    scheduler_(time->duration, bar, [this, guard, generation] {
        if (!guard) return;
        const auto current = closeTimes_.constFind(guard.data());
        if (current != closeTimes_.cend() && current->generation == generation) remove(guard);
    });
}

void NoticeHost::remove(NoticeBar* bar) {
    if (column_->indexOf(bar) < 0) return;  // already removed; its deletion is pending
    closeTimes_.remove(bar);
    column_->removeWidget(bar);
    bar->hide();
    Q_EMIT bar->closed();
    bar->deleteLater();
    logShownCount();
    if (column_->count() == 0) {
        qApp->removeEventFilter(buttonWatch_);
        hide();
    } else {
        place();
    }
}

bool NoticeHost::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && column_->count() > 0) place();
    return handled;
}

void NoticeHost::place() {
    QWidget* window = parentWidget();
    const int width = std::min(kMaxBarWidth, std::max(0, window->width() - 2 * kHostMargin));
    const int height = column_->hasHeightForWidth() ? column_->heightForWidth(width) : column_->sizeHint().height();
    QRect spot((window->width() - width) / 2, std::max(0, window->height() - height - kHostMargin), width, height);
    setGeometry(spot.translated(0, -std::max(0, spot.bottom() - clearLineAbovePrimaryButtons(window, spot))));
    raise();
}

bool NoticeHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && column_->count() > 0) place();
    auto* bar = qobject_cast<NoticeBar*>(watched);
    if (bar != nullptr && closeTimes_.contains(bar)) {
        // The pointer on a bar voids its pending close; leaving starts a new one.
        if (event->type() == QEvent::Enter) ++closeTimes_[bar].generation;
        if (event->type() == QEvent::Leave) scheduleClose(bar);
    }
    return false;
}

void closeNoticeBar(const QPointer<NoticeBar>& bar) {
    if (bar && bar->closeButton()) bar->closeButton()->click();
}

void showClosableNotice(QWidget* context, const QString& title, const std::optional<QString>& text,
                        NoticeSeverity severity) {
    QLabel* body = nullptr;
    if (text) {
        body = plainLabel(*text);
        body->setWordWrap(true);
    }
    NoticeHost::of(context)->show(NoticeSpec{title, body, severity, text.has_value(), true});
}

QPointer<NoticeBar> showInfoNotice(QWidget* context, const QString& path, const QString& title) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* shown = plainLabel(path);
    shown->setObjectName(QStringLiteral("vlxNoticePath"));
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(shown);
    QPushButton* open = secondaryButton(QStringLiteral("Open folder"), content);
    open->setObjectName(QStringLiteral("vlxNoticeOpenFolder"));
    // The file manager is asked over the session bus, which may be slow to
    // answer; the window does not wait for it.
    QObject::connect(open, &QPushButton::clicked, content,
                     [path] { (void)QtConcurrent::run([path] { (void)platform::revealInFileManager(path); }); });
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    actions->addWidget(open);
    column->addLayout(actions);
    column->setAlignment(actions, Qt::AlignLeft);
    NoticeSpec spec;
    spec.title = title;
    spec.content = content;
    spec.severity = NoticeSeverity::Success;
    spec.longContent = true;
    spec.closable = true;
    spec.closeRow = actions;
    return NoticeHost::of(context)->show(spec);
}

QPointer<NoticeBar> showTextNotice(QWidget* context, const QString& title, const TextNoticeOptions& options,
                                   const std::optional<NoticeAction>& offered) {
    const QString detail = options.error ? options.error->trimmed() : QString();
    QWidget* content = nullptr;
    QPushButton* action = nullptr;
    if (options.next || !detail.isEmpty() || offered) {
        content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (options.next) {
            QLabel* hint = plainLabel(*options.next);
            hint->setObjectName(QStringLiteral("vlxNoticeNext"));
            hint->setWordWrap(true);
            column->addWidget(hint);
        }
        if (options.next && !detail.isEmpty()) column->addSpacing(4);
        if (!detail.isEmpty()) column->addWidget(new ErrorDetailsRow(detail, 11, 3));
        if (offered) {
            column->addSpacing(4);
            action = secondaryButton(offered->label, content);
            action->setObjectName(QStringLiteral("vlxNoticeAction"));
            column->addWidget(action, 0, Qt::AlignLeft);
        }
    }
    NoticeSpec spec;
    spec.title = title;
    spec.content = content;
    spec.severity = NoticeSeverity::Error;
    spec.longContent = (options.next.has_value() && !detail.isEmpty()) || offered.has_value();
    spec.closable = true;
    QPointer<NoticeBar> bar = NoticeHost::of(context)->show(spec, options.duration);
    if (action) {
        QObject::connect(action, &QPushButton::clicked, action, [run = offered->run, bar] {
            run();
            closeNoticeBar(bar);
        });
    }
    return bar;
}

namespace {

// The close glyph at the window's scale, in the button's text colour.
QToolButton* closeGlyphButton(const QString& tip, std::function<void()> onPressed, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    new RestyleHook(button, [button] {
        const ResponsiveScale scale = responsiveScaleOf(button);
        const int size = px(scale.scaleByBlend(14));
        button->setIcon(glyphIcon(Glyph::Close, button->palette().color(QPalette::ButtonText), size));
        button->setIconSize(QSize(size, size));
    });
    if (onPressed) QObject::connect(button, &QToolButton::clicked, button, [fn = std::move(onPressed)] { fn(); });
    return button;
}

}  // namespace

QToolButton* dismissButton(std::function<void()> onPressed, QWidget* parent) {
    return closeGlyphButton(QStringLiteral("Dismiss"), std::move(onPressed), parent);
}

QToolButton* panelCloseButton(std::function<void()> close, QWidget* parent) {
    return closeGlyphButton(QStringLiteral("Close"), std::move(close), parent);
}

ErrorDetailsRow::ErrorDetailsRow(const QString& errorText, double fontSize, std::optional<int> maxLines,
                                 QWidget* parent)
    : QWidget(parent), errorText_(errorText), fontSize_(fontSize) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    label_ = new ElidedLabel(errorText, maxLines.value_or(0));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copy_ = new QToolButton;
    copy_->setAutoRaise(true);
    copy_->setToolTip(QStringLiteral("Copy error"));
    copy_->setAccessibleName(QStringLiteral("Copy error"));
    copy_->setCursor(Qt::PointingHandCursor);
    row->addWidget(label_, 1, Qt::AlignTop);
    row->addWidget(copy_, 0, Qt::AlignTop);
    connect(copy_, &QToolButton::clicked, this, [this] {
        QApplication::clipboard()->setText(errorText_);
        QTimer::singleShot(0, this, [this] {
            if (!isVisible()) return;
            NoticeSpec spec;
            spec.title = QStringLiteral("Error copied");
            spec.severity = NoticeSeverity::Success;
            spec.closable = true;
            NoticeHost::of(this)->show(spec);
        });
    });
    new RestyleHook(this, [this] { restyle(); });
}

void ErrorDetailsRow::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    const double size = scale.scaleByBlend(fontSize_);
    label_->setFont(fontOfSize(size));
    setTextColour(label_, palette.dangerTextColor());
    const int iconSize = px(scale.scaleByBlend(fontSize_ + 1));
    copy_->setIcon(glyphIcon(Glyph::Copy, palette.textMutedColor(), iconSize));
    copy_->setIconSize(QSize(iconSize, iconSize));
}

}  // namespace vlx
