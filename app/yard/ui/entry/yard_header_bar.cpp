/*
 * Lays out the Yard page's top bar and keeps its look in step with the current mode and the yard's
 * running work. A press on a segment goes through pressSegment, which settles mode_ and both check
 * marks and then emits modeChanged if the mode is a new one; the other buttons forward their
 * clicks as signals. The badges follow the shared yard state: its change signals make showBadges
 * read it afresh. Button icons and segment colours are set in restyle alone, so the buttons must
 * exist before it first runs.
 */
#include "app/yard/ui/entry/yard_header_bar.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/yard_screen_services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace vlx {

namespace {

// Below this window width the title gives its room to the search box.
constexpr int kTitleMinimumWindowWidth = 800;

}  // namespace

YardHeaderBar::YardHeaderBar(const YardScreenServices& services, QWidget* parent)
    : QWidget(parent), services_(services), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("yard-header-bar"));

    back_ = iconButton(QStringLiteral("yard-back"), QStringLiteral("Back"));
    connect(back_, &QToolButton::clicked, this, &YardHeaderBar::backRequested);

    title_ = toneLabel(QStringLiteral("The Switching Yard"), 16, TextTone::Primary, 600, this, false);
    title_->setObjectName(QStringLiteral("yard-title"));

    switch_ = new QWidget(this);
    switch_->setObjectName(QStringLiteral("yard-mode-switch"));
    auto* segments = new QHBoxLayout(switch_);
    // The inset of 2 also makes the corners run parallel: a segment's radius of 6 plus 2 gives the
    // switch's 8.
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(0);
    smart_ = segment(QStringLiteral("yard-mode-smart"), QStringLiteral("Smart"), YardMode::Smart);
    pipelines_ = segment(QStringLiteral("yard-mode-pipelines"), QStringLiteral("Pipelines"), YardMode::Pipelines);
    segments->addWidget(smart_);
    segments->addWidget(pipelines_);

    introduction_ = iconButton(QStringLiteral("yard-introduction-link"),
                               QStringLiteral("Smart renaming or a pipeline? See what each is for."));
    connect(introduction_, &QToolButton::clicked, this, &YardHeaderBar::introductionRequested);

    searchSlot_ = new QWidget(this);
    searchSlot_->setObjectName(QStringLiteral("yard-search-area"));
    auto* searchRow = new QHBoxLayout(searchSlot_);
    searchRow->setContentsMargins(0, 0, 0, 0);

    // badge() hands its label back through the second argument, so renamingText_ is null until
    // this call and can be given its text only after it.
    renamingBadge_ = badge(QStringLiteral("yard-renaming-badge"), renamingText_);
    renamingText_->setText(QStringLiteral("Renaming…"));
    addingBadge_ = badge(QStringLiteral("yard-adding-badge"), addingText_);

    trackRecord_ = iconButton(QStringLiteral("yard-track-record"),
                              QStringLiteral("Open Track Record — your rename / move history"));
    connect(trackRecord_, &QToolButton::clicked, this, &YardHeaderBar::trackRecordRequested);
    settings_ = iconButton(QStringLiteral("yard-settings"), QStringLiteral("Settings"));
    connect(settings_, &QToolButton::clicked, this, &YardHeaderBar::settingsRequested);

    row_->addWidget(back_);
    row_->addWidget(title_);
    row_->addWidget(switch_);
    row_->addWidget(introduction_);
    row_->addWidget(searchSlot_, 1);
    row_->addWidget(renamingBadge_);
    row_->addWidget(addingBadge_);
    row_->addStretch(0);
    row_->addWidget(trackRecord_);
    row_->addWidget(settings_);

    connect(&services_.state, &SwitchingYardState::renamingChanged, this, [this] { showBadges(); });
    connect(&services_.state, &SwitchingYardState::addingChanged, this, [this] { showBadges(); });
    // These calls need the finished bar: showBadges uses both badges, and setMode runs restyle,
    // which touches the title, the switch and all six buttons.
    showBadges();
    setMode(YardMode::Smart);
    new RestyleHook(this, [this] { restyle(); });
}

// setChecked does not raise clicked, so a mode set from code never comes back as modeChanged. The
// check marks must be set before restyle, which colours the segments by isChecked.
void YardHeaderBar::setMode(YardMode mode) {
    mode_ = mode;
    smart_->setChecked(mode == YardMode::Smart);
    pipelines_->setChecked(mode == YardMode::Pipelines);
    restyle();
}

// The layout makes searchSlot_ the parent of `area`, which is then deleted along with the bar.
// Areas add up: a second call puts another widget beside the first.
void YardHeaderBar::setSearchArea(QWidget* area) {
    searchSlot_->layout()->addWidget(area);
}

void YardHeaderBar::paintEvent(QPaintEvent*) {
    const AppPalette palette = paletteOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), verticalSurfaceGradient(palette.canvasColor(), palette.isDark()));
    painter.setPen(palette.accentBorderColor());
    // The bottom of a QRect is its last row inside: in a bar 48 pixels high the line falls on row
    // 47, so it is not clipped.
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}

QToolButton* YardHeaderBar::iconButton(const QString& objectName, const QString& tooltip) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    // The button has no text, so the tooltip also serves as its name for screen readers. Its icon
    // comes later, from restyle.
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton* YardHeaderBar::segment(const QString& objectName, const QString& label, YardMode mode) {
    auto* button = new QToolButton(switch_);
    button->setObjectName(objectName);
    button->setText(label);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(button, &QToolButton::clicked, this, [this, mode] { pressSegment(mode); });
    return button;
}

QWidget* YardHeaderBar::badge(const QString& objectName, QLabel*& text) {
    auto* box = new QWidget(this);
    box->setObjectName(objectName);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ProgressRing(14, 2, box));
    text = toneLabel({}, 12, TextTone::Accent, 500, box, false);
    row->addWidget(text);
    return box;
}

void YardHeaderBar::pressSegment(YardMode mode) {
    // Compared before setMode, which overwrites mode_. A click on a checkable button has already
    // flipped its mark, so pressing Smart while in Smart would leave no segment checked; setMode
    // puts the mark back, and no signal follows.
    const bool changed = mode != mode_;
    // The pressed segment of the current mode stays highlighted.
    setMode(mode);
    if (changed) Q_EMIT modeChanged(mode);
}

void YardHeaderBar::showBadges() {
    // Renaming and adding are separate states, so both badges can be on view together; an empty
    // folder list hides the adding one.
    renamingBadge_->setVisible(services_.state.isRenaming());
    const int folders = static_cast<int>(services_.state.addingFolders().size());
    addingText_->setText(yardAddingFoldersBadge(folders));
    addingBadge_->setVisible(folders > 0);
}

void YardHeaderBar::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    const double ratio = devicePixelRatioF();
    const int icon = px(scale.scaleByBlend(18));
    row_->setContentsMargins(px(scale.scaledSpacing(12)), px(scale.scaledSpacing(8)), px(scale.scaledSpacing(12)),
                             px(scale.scaledSpacing(8)));
    row_->setSpacing(px(scale.scaledSpacing(10)));
    // Measured on the whole window, not on the bar, and only when restyle runs: at 799 the title
    // is hidden, at 800 it shows.
    title_->setVisible(window()->width() >= kTitleMinimumWindowWidth);

    const QColor iconColour = palette.textSecondaryColor();
    // The chevron points right; scaling x by -1 mirrors it into a back arrow.
    back_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("chevron-right")), iconColour, icon, ratio)
                             .transformed(QTransform().scale(-1, 1))));
    introduction_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("help")), iconColour, icon, ratio)));
    trackRecord_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("book")), palette.textMutedColor(), icon, ratio)));
    settings_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("settings")), iconColour, icon, ratio)));
    for (QToolButton* button : {back_, introduction_, trackRecord_, settings_}) button->setIconSize({icon, icon});

    // Naming the switch in the selector keeps the border off the buttons inside it, which a bare
    // rule would reach too.
    switch_->setStyleSheet(QStringLiteral("#yard-mode-switch { border: 1px solid %1; border-radius: 8px; }")
                               .arg(cssColor(palette.borderColor())));
    const QFont font = fontOfSize(scale.scaleByBlend(13), QFont::Medium);
    const std::pair<QToolButton*, QString> segments[] = {{smart_, QStringLiteral("rename")},
                                                         {pipelines_, QStringLiteral("sync")}};
    for (const auto& [button, iconName] : segments) {
        const bool current = button->isChecked();
        const QColor text = current ? palette.accentColor() : palette.textMutedColor();
        const QColor fill = current ? withOpacity(palette.accentColor(), 0.14) : QColor(Qt::transparent);
        button->setFont(font);
        button->setIcon(QIcon(tintedPixmap(appIcon(iconName), text, icon, ratio)));
        button->setIconSize({icon, icon});
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; background: %2; border: none; border-radius: 6px;"
                           " padding: 4px 10px; }")
                .arg(cssColor(text), cssColor(fill)));
    }
    // The bar's background and bottom line take their colours in paintEvent, so a new palette
    // shows there only after a repaint.
    update();
}

}  // namespace vlx
