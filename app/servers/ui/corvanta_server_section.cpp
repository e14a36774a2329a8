/*
 * Shows a compact form for adding a media server, with the saved connections listed under it.
 * Edits collect in form_, which is handed to the section's own ServerIntegrationsState on save.
 * The state answers through its changed signal, which updates the save button and rebuilds the
 * list, and through notice, which is shown to the user. A removal runs from a row's button through
 * a PIN check and a confirmation before it reaches the state.
 */
#include "app/servers/ui/corvanta_server_section.h"

#include "app/servers/server_type_texts.h"
#include "app/servers/ui/server_integrations_page.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx::servers {

// The object name set on the icon tells the two cases apart: a Plex row gets the media icon and
// "plexIcon", any other type the server icon and "serverIcon".
SavedConnectionRow::SavedConnectionRow(const ServerConnectionRow& row, std::function<void()> remove, QWidget* parent)
    : QWidget(parent),
      icon_(toneIconLabel(
          appIcon(row.serverType == QLatin1String("plex") ? QStringLiteral("media") : QStringLiteral("server")), 20,
          TextTone::Secondary, this)),
      name_(toneLabel(row.name, 14, TextTone::Primary, 600, this, false)),
      detail_(new ElidedLabel(row.serverType.toUpper() + QStringLiteral(" — ") + row.url, 1, this)),
      remove_(new QToolButton(this)) {
    icon_->setObjectName(row.serverType == QLatin1String("plex") ? QStringLiteral("plexIcon")
                                                                 : QStringLiteral("serverIcon"));
    // The icon is a pixmap tinted for one colour and one pixel ratio, so it is made inside the
    // hook, where both are read afresh on each run.
    new RestyleHook(remove_, [button = remove_] {
        button->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), paletteOf(button).errorTextColor(), 18,
                                           button->devicePixelRatioF())));
    });
    // This has to come before the connect at the end, which moves the function away and would
    // leave nothing here to judge the offer by.
    OfferedAction::backedBy(remove).applyTo(*remove_, QStringLiteral("Remove connection"));
    remove_->setAutoRaise(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name_);
    texts->addWidget(detail_);
    auto* body = new QWidget;
    auto* line = new QHBoxLayout(body);
    line->addWidget(icon_, 0, Qt::AlignVCenter);
    line->addLayout(texts, 1);
    line->addWidget(remove_, 0, Qt::AlignVCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surfacePanel(body));
    // Without a function the button stays unconnected, so a click can never call an empty one.
    if (remove) connect(remove_, &QToolButton::clicked, this, [remove = std::move(remove)] { remove(); });
}

// Returns the user's answer and removes nothing itself; the caller acts on it.
bool confirmSavedConnectionRemoval(QWidget* over, const ServerConnectionRow& row) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Remove server?");
    question.text = savedConnectionRemovalQuestion(row);
    question.accept = QStringLiteral("Remove");
    question.destructive = true;
    return askToConfirm(over, question);
}

// The card is created without a parent here, so the caller has to place it in a layout or give it
// one.
QWidget* plexTokenHelpCard() {
    return helpCard(QStringLiteral("How to find your Plex token"),
                    QStringLiteral("1. Open Plex Web App in your browser and sign in\n"
                                   "2. Browse to any library item (movie, show, etc.)\n"
                                   "3. Click the \"...\" menu and select \"Get Info\"\n"
                                   "4. Click \"View XML\" at the bottom left\n"
                                   "5. In the URL bar, look for \"X-Plex-Token=...\" at the end\n"
                                   "6. Copy everything after \"X-Plex-Token=\"\n"
                                   "\n"
                                   "Alternative: Go to https://plex.tv/devices.xml while signed in."));
}

CorvantaServerSection::CorvantaServerSection(ServerIntegrationsServices services, CorvantaServerQuestions questions,
                                             QWidget* parent)
    : QWidget(parent),
      questions_(std::move(questions)),
      state_(new ServerIntegrationsState(std::move(services), this)) {
    // showType touches tokenCaption_ and plexHelp_, which are created below, so the callback must
    // not run before then. The type is stored first because showType reads it from form_.
    type_ = comboBox(form_.serverType, comboOptions(offeredServerTypes()), [this](const QString& type) {
        form_.serverType = type;
        showType();
    });
    name_ = new QLineEdit;
    name_->setPlaceholderText(QStringLiteral("Server name"));
    url_ = new QLineEdit;
    url_->setPlaceholderText(QStringLiteral("Server URL (e.g. http://192.168.1.10:32400)"));
    tokenCaption_ = toneLabel({}, 12, TextTone::Secondary);
    token_ = new QLineEdit;
    token_->setEchoMode(QLineEdit::Password);
    sameMachine_ = new QCheckBox(QStringLiteral("Same machine as server"));
    save_ = new PrimaryButton(QStringLiteral("Save server"));
    plexHelp_ = plexTokenHelpCard();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->addWidget(toneLabel(QStringLiteral("Media server"), 18, TextTone::Primary, 700));
    column->addWidget(
        toneLabel(QStringLiteral("Connect to Plex or Jellyfin for metadata and artwork."), 12, TextTone::Secondary));
    column->addWidget(settingRow(QStringLiteral("Type: "), type_));
    column->addWidget(name_);
    column->addWidget(url_);
    column->addWidget(tokenCaption_);
    column->addWidget(token_);
    column->addWidget(sameMachine_);
    column->addWidget(save_, 0, Qt::AlignLeft);
    column->addWidget(plexHelp_);
    rowsColumn_ = new QVBoxLayout;
    column->addLayout(rowsColumn_);

    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.name = text; });
    connect(url_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.url = text; });
    connect(token_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.token = text; });
    connect(sameMachine_, &QCheckBox::toggled, this, [this](bool on) { form_.sameMachine = on; });
    connect(save_, &QPushButton::clicked, this, [this] {
        // Until the callback runs, the typed values stay in place, so they are still there to
        // correct and save again.
        state_->addFromCorvanta(form_, [this] {
            // The form and the fields are cleared separately: QLineEdit::clear() does not emit
            // textEdited, so the old values would otherwise remain in form_. The type and the
            // same-machine mark are kept for the next entry.
            form_.name.clear();
            form_.url.clear();
            form_.token.clear();
            name_->clear();
            url_->clear();
            token_->clear();
        });
    });
    // The list is rebuilt on each change, including one that merely starts or ends a save, so
    // pointers to its rows must not be kept across this signal.
    connect(state_, &ServerIntegrationsState::changed, this, [this] {
        save_->setEnabled(!state_->saving());
        showRows();
    });
    connect(state_, &ServerIntegrationsState::notice, this,
            [this](const ServerNotice& notice) { showServerNotice(this, notice); });
    // The first display is made by hand, without waiting for a change of type or a signal from the
    // state.
    showType();
    showRows();
}

void CorvantaServerSection::showType() {
    const bool plex = form_.serverType == QLatin1String("plex");
    tokenCaption_->setText(plex ? QStringLiteral("Plex token") : QStringLiteral("Jellyfin API key"));
    // Hiding the card also frees its space, so the saved connections move up for the other types.
    plexHelp_->setVisible(plex);
}

void CorvantaServerSection::showRows() {
    // takeAt hands over the layout item but does not delete it or its widget, so both are disposed
    // of here. The widget goes through deleteLater because a rebuild can be set off by a click on
    // one of these very rows, whose button must not vanish in the middle of its own signal.
    while (QLayoutItem* item = rowsColumn_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    rows_.clear();
    // The caption sat in the same column and is being deleted too, so the pointer is reset before
    // the early return for an empty list.
    savedCaption_ = nullptr;
    if (state_->rows().empty()) return;
    savedCaption_ = toneLabel(QStringLiteral("Saved connections"), 13, TextTone::Primary, 700);
    rowsColumn_->addWidget(savedCaption_);
    for (const ServerConnectionRow& row : state_->rows()) {
        // The removal is behind the app lock: without its check it is not offered.
        std::function<void()> removal;
        // The row is copied into the function, since the state's list may have changed by the time
        // of the click.
        if (questions_.confirmWithPin) removal = [this, row] { remove(row); };
        auto* line = new SavedConnectionRow(row, std::move(removal));
        rows_.append(line);
        rowsColumn_->addWidget(line);
    }
}

void CorvantaServerSection::remove(const ServerConnectionRow& row) {
    // The questions may keep the event loop running, and the section can be destroyed while one is
    // open. The guarded pointer turns null in that case.
    QPointer<CorvantaServerSection> self(this);
    // A missing PIN check counts as a refusal, so nothing is removed even if this is reached
    // without an offered button.
    if (!questions_.confirmWithPin ||
        !questions_.confirmWithPin(this, removeServerPinAction(row.name), kNothingRemoved)) {
        return;
    }
    // The order matters: self is tested before questions_ is touched again, and once more after
    // the second question, before state_ is used. confirmRemoval is called without an empty check
    // and must be set.
    if (!self || !questions_.confirmRemoval(this, row) || !self) return;
    state_->removeServer(row.id, false);
}

}  // namespace vlx::servers
