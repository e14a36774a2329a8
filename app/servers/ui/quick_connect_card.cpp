/*
 * Runs a two-page form that turns a picked server type and three typed fields into one connection
 * request. The grid page feeds a click into form_, which holds the choice and the typed text, and
 * refresh() then derives the visible page, captions and button state from form_ and busy_.
 * testAndSave() hands the finished request to the owner's callback and waits for a single answer,
 * which may come much later. Changes to form_ or busy_ made in code show on screen only after
 * refresh().
 */
#include "app/servers/ui/quick_connect_card.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/ui_scope.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vlx::servers {
namespace {

// The grid cells and the panel header both take their icon name from here, so a type looks the
// same in both places. Any id other than "tautulli" gets the general server icon.
QString quickConnectIconName(const QString& type) {
    return type == QLatin1String("tautulli") ? QStringLiteral("report") : QStringLiteral("server");
}

}  // namespace

ServerTypeCard::ServerTypeCard(const QuickConnectType& type, QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("quickConnect-") + type.id);
    setAccessibleName(type.label);
    auto* line = new QHBoxLayout(this);
    line->addWidget(toneIconLabel(appIcon(quickConnectIconName(type.id)), 20, TextTone::Primary));
    line->addWidget(toneLabel(type.label, 14, TextTone::Primary, 600, this, false), 1);
    line->addWidget(toneIconLabel(appIcon(QStringLiteral("chevron-right")), 16, TextTone::Secondary));
    setMinimumHeight(48);
}

// The height follows the width after each resize: 350 pixels wide gives 100 high, while 140 wide
// would give 40 and is held at the minimum of 48.
void ServerTypeCard::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // Each cell is 3.5 times wider than high.
    setFixedHeight(qMax(48, static_cast<int>(width() / 3.5)));
}

QuickConnectCard::QuickConnectCard(Connect onConnect, QWidget* parent)
    : QWidget(parent), connect_(std::move(onConnect)) {
    stack_ = new QStackedLayout(this);
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(8);
    int index = 0;
    for (const QuickConnectType& type : serverTypeTable()) {
        auto* card = new ServerTypeCard(type);
        cards_.append(card);
        // Two columns, filled row by row: index 3 lands in row 1, column 1.
        cells->addWidget(card, index / 2, index % 2);
        ++index;
        // The id is captured by value, so the handler does not depend on the loop's reference.
        // choose() comes first because the label field is then filled from what the form holds.
        connect(card, &QPushButton::clicked, this, [this, id = type.id] {
            form_.choose(id);
            label_->setText(form_.label);
            refresh();
        });
    }
    // The grid is added first and so has index 0, the panel added below has index 1. refresh()
    // relies on this order.
    stack_->addWidget(grid);

    auto* panelBody = new QWidget;
    auto* column = new QVBoxLayout(panelBody);
    auto* header = new QHBoxLayout;
    icon_ = new QLabel(panelBody);
    header->addWidget(icon_);
    title_ = toneLabel({}, 15, TextTone::Primary, 600, panelBody, false);
    header->addWidget(title_, 1);
    pickAnother_ = new LinkButton(QStringLiteral("← Pick a different server"));
    header->addWidget(pickAnother_);
    column->addLayout(header);
    label_ = new QLineEdit;
    url_ = new QLineEdit;
    token_ = new QLineEdit;
    token_->setEchoMode(QLineEdit::Password);
    token_->setPlaceholderText(QStringLiteral("Paste your token"));
    QAction* reveal = token_->addAction(appIcon(QStringLiteral("info")), QLineEdit::TrailingPosition);
    reveal->setToolTip(QStringLiteral("Show the token"));
    reveal->setCheckable(true);
    tokenCaption_ = toneLabel({}, 12, TextTone::Secondary);
    tokenHelp_ = toneLabel({}, 12, TextTone::Secondary);
    column->addWidget(toneLabel(QStringLiteral("Label:"), 12, TextTone::Secondary));
    column->addWidget(label_);
    column->addWidget(toneLabel(QStringLiteral("Server URL:"), 12, TextTone::Secondary));
    column->addWidget(url_);
    column->addWidget(tokenCaption_);
    column->addWidget(token_);
    column->addWidget(tokenHelp_);
    auto* actions = new QHBoxLayout;
    save_ = new PrimaryButton(literalAmpersands(QStringLiteral("Test & save")));
    ring_ = new ProgressRing(16, 2);
    actions->addWidget(ring_);
    actions->addWidget(save_);
    actions->addStretch(1);
    column->addLayout(actions);
    stack_->addWidget(surfacePanel(panelBody));

    connect(pickAnother_, &QPushButton::clicked, this, [this] {
        form_.pickAnother();
        refresh();
    });
    // textEdited fires for the user's typing but not for setText() or clear(). Filling or emptying
    // a field from code therefore never writes back into form_.
    connect(label_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.label = text; });
    connect(url_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.url = text; });
    connect(token_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.token = text; });
    connect(reveal, &QAction::toggled, this,
            [this](bool shown) { token_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    connect(save_, &QPushButton::clicked, this, &QuickConnectCard::testAndSave);
    // The icon is a pixmap tinted with a palette colour, so a new style needs it drawn again, not
    // just recoloured.
    new RestyleHook(icon_, [this] { showTypeIcon(); });
    // Must stay last: it uses the stack, labels, fields, button and ring, whose pointers have no
    // value before the lines above set them.
    refresh();
}

// Also runs from the restyle hook while the grid is showing, when no type is chosen. The label
// then gets an empty pixmap.
void QuickConnectCard::showTypeIcon() {
    const std::optional<QString> type = form_.chosenType();
    icon_->setPixmap(type ? tintedPixmap(appIcon(quickConnectIconName(*type)), paletteOf(icon_).textPrimaryColor(), 20,
                                         icon_->devicePixelRatioF())
                          : QPixmap());
}

// With no chosen type the pointer stays null, page 0 is shown and the panel texts are left as they
// were. The button and the ring are updated in both cases.
void QuickConnectCard::refresh() {
    const QuickConnectType* type = form_.chosenType() ? quickConnectType(*form_.chosenType()) : nullptr;
    stack_->setCurrentIndex(type == nullptr ? 0 : 1);
    if (type != nullptr) {
        title_->setText(QStringLiteral("Connect to ") + type->label);
        showTypeIcon();
        label_->setPlaceholderText(type->label + QStringLiteral(" (home)"));
        url_->setPlaceholderText(type->urlHint);
        tokenCaption_->setText(type->tokenLabel + u':');
        tokenHelp_->setText(type->tokenHelp);
    }
    save_->setText(busy_ ? QStringLiteral("Connecting…") : QStringLiteral("Test & save"));
    save_->setEnabled(!busy_);
    ring_->setVisible(busy_);
}

void QuickConnectCard::testAndSave() {
    // An incomplete form yields no request, and the click then has no effect.
    const std::optional<QuickConnectRequest> request = form_.request();
    if (busy_ || !request) return;
    // Set before the callback runs, so that an owner answering at once finds the card busy and its
    // answer can end that state. It also stops a second click from sending another request.
    busy_ = true;
    refresh();
    // The answer can arrive after the card was destroyed; the guarded pointer turns it into a
    // no-op then.
    QPointer<QuickConnectCard> self(this);
    connect_(*request, [self](bool connected) {
        if (!self) return;
        self->busy_ = false;
        // A card put away meanwhile keeps what it showed.
        if (connected && self->isVisible()) {
            // After a failure this block is skipped, so the typed values stay for another try. The
            // fields are cleared one by one because refresh() does not copy form_ into them.
            self->form_.connected();
            self->label_->clear();
            self->url_->clear();
            self->token_->clear();
        }
        self->refresh();
    });
}

}  // namespace vlx::servers
