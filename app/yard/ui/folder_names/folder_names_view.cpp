/*
 * Shows proposed folder renames and carries them out, with an undo offered in the notice that
 * follows. The suggestions live in the notifier and not here: its stateChanged signal leads to
 * rebuild(), which refreshes the header and has rebuildList() make all rows anew. What must
 * survive such a rebuild is kept in members, namely the search key, the folders being renamed and
 * whether the hint group is open. Checks, renames and undos run as futures whose results are
 * handled back on the view's thread, and most of these handlers do nothing more once the view is
 * hidden.
 */
#include "app/yard/ui/folder_names/folder_names_view.h"

#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/folder_names/folder_names_screen_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace vlx {

namespace {

// Used for the notice that carries Undo, giving 12 seconds to take a rename back, and for error
// notices.
constexpr std::chrono::milliseconds kRenameNoticeTime{12000};
// Stands in when a failed rename or undo brings no message of its own.
const QString kNothingChanged = QStringLiteral("It did not work, and nothing changed.");

// The button shows no text, so the tooltip doubles as the name that screen readers announce.
QToolButton* folderIconButton(const QIcon& icon, const QString& key, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(key);
    button->setIcon(icon);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    return button;
}

ElidedLabel* nameLabel(const QString& text) {
    auto* label = new ElidedLabel(text, 1);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// The amber depends on the palette, so the pixmap and the text colour are set inside the hook and
// not once at creation. The layout makes icon and label children of the note, so they go when it
// goes.
QWidget* warningNote(const FolderSuggestion& suggestion, const QString& text) {
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("folder-no-rename-") + suggestion.folderPath);
    auto* line = new QHBoxLayout(note);
    line->setContentsMargins(0, 2, 0, 2);
    auto* icon = new QLabel;
    auto* label = toneLabel(text, 12, TextTone::Primary);
    label->setObjectName(QStringLiteral("folder-no-rename-text"));
    line->addWidget(icon, 0, Qt::AlignTop);
    line->addWidget(label, 1);
    new RestyleHook(note, [icon, label] {
        const QColor amber = paletteOf(label).amberAccentColor();
        icon->setPixmap(glyphPixmap(Glyph::Warning, amber, 14));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(amber.name()));
    });
    return note;
}

// Why a check failed, from the future that carries its list or its error.
std::optional<QString> checkFailure(QFuture<std::vector<FolderSuggestion>> done) {
    try {
        // The future has already finished when the continuation hands it over, so this does not
        // block. It is called because it rethrows an exception stored in the future, which the
        // handlers below turn into text.
        done.waitForFinished();
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

}  // namespace

// The summary and the check button are created without text; the rebuild() at the end fills them
// in and makes the first body.
FolderNamesView::FolderNamesView(FolderNamesViewServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("folder-names-view"));
    column_ = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    summary_ = toneLabel(QString(), 13, TextTone::Secondary);
    summary_->setObjectName(QStringLiteral("folder-names-summary"));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("folder-names-search"));
    search_->setPlaceholderText(QStringLiteral("Search folders..."));
    search_->setClearButtonEnabled(true);
    check_ = secondaryButton(QString());
    check_->setObjectName(QStringLiteral("folder-names-check"));
    header->addWidget(summary_, 1);
    header->addWidget(search_);
    header->addWidget(check_);
    column_->addLayout(header);
    new RestyleHook(search_, [this] { search_->setFixedWidth(px(200 * scaleFactorOf(search_))); });
    // Typing rebuilds only the list. The header does not depend on the search, and the field
    // itself stays untouched, so it keeps focus and cursor position.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        searchKey_ = folderSearchKey(typed);
        rebuildList();
    });
    connect(check_, &QPushButton::clicked, this, [this] { checkNow(); });
    connect(&services_.notifier, &FolderSuggestionNotifier::stateChanged, this, [this] { rebuild(); });
    rebuild();
}

// Refreshes the header as well as the list. The search field is hidden while there is nothing to
// search, and the button is disabled during a check so that a second press cannot start another.
void FolderNamesView::rebuild() {
    const FolderSuggestionState state = services_.notifier.state();
    summary_->setText(folderNamesSummary(state, services_.now()));
    search_->setVisible(state.suggestions && !state.suggestions->empty());
    check_->setText(folderNamesCheckLabel(state));
    check_->setEnabled(!state.checking);
    rebuildList();
}

// Makes the body anew from the notifier's state, searchKey_, renaming_ and hintsOpen_. Whoever
// changes one of the last three without going through the notifier has to call this or update the
// widgets directly.
void FolderNamesView::rebuildList() {
    if (body_ != nullptr) {
        // Taken out of the tree at once, deleted later: the press that asked
        // for the rebuild may come from a button inside it.
        column_->removeWidget(body_);
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
    }
    const FolderNamesListing listing = listFolderSuggestions(services_.notifier.state(), searchKey_);
    // Every case but the list is a single centred message, and body_ is then a plain label; both
    // branches must set body_, as the next rebuild removes whatever it points to.
    if (listing.body != FolderNamesBody::list) {
        auto* label = toneLabel(folderNamesBodyText(listing.body), 13, TextTone::Muted);
        label->setObjectName(QStringLiteral("folder-names-message"));
        label->setAlignment(Qt::AlignCenter);
        body_ = label;
        column_->addWidget(body_, 1);
        return;
    }
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    for (const FolderSuggestion& suggestion : listing.rows) rows->addWidget(makeRow(suggestion));
    if (!listing.hints.empty()) rows->addWidget(makeHintGroup(listing.hints));
    rows->addStretch();
    auto* pane = new ScrollPane(content);
    pane->setObjectName(QStringLiteral("folder-names-list"));
    body_ = pane;
    column_->addWidget(body_, 1);
}

// Serves the ordinary rows and the rows in the hint group alike. The suggestion belongs to a
// listing that ends with rebuildList(), so the handlers connected here capture copies.
QWidget* FolderNamesView::makeRow(const FolderSuggestion& suggestion) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("folder-row-") + suggestion.folderPath);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* names = new QHBoxLayout;
    names->addWidget(nameLabel(suggestion.currentName), 1);
    // Suggestions of this category show the current name alone, without an arrow and a second
    // name.
    if (suggestion.category != QLatin1String(kSameShowCategory)) {
        auto* arrow = new QLabel;
        new RestyleHook(arrow, [arrow] {
            arrow->setPixmap(glyphPixmap(Glyph::ArrowRight, paletteOf(arrow).textSecondaryColor(), 14));
        });
        names->addWidget(arrow);
        auto* suggested = new ElidedLabel(suggestion.suggestedName, 1);
        suggested->setObjectName(QStringLiteral("folder-suggested-name"));
        names->addWidget(suggested, 1);
    }
    texts->addLayout(names);
    texts->addWidget(toneLabel(suggestion.reason, 11, TextTone::Secondary));
    // Decides two things: a note is shown as a warning, and further down its presence keeps the
    // Rename button out of the row.
    const std::optional<QString> note = noRenameNote(suggestion);
    if (note) texts->addWidget(warningNote(suggestion, *note));
    line->addLayout(texts, 1);
    // Without a path there is nothing to copy, rename or open, so the row ends after its texts.
    if (suggestion.folderPath.isEmpty()) return row;

    auto* path = new ElidedLabel(suggestion.folderPath, 1);
    path->setToolTip(suggestion.folderPath);
    path->setFont(fontOfSize(11));
    texts->addWidget(path);
    const QString folder = suggestion.folderPath;
    QToolButton* copy =
        folderIconButton(QIcon(), QStringLiteral("folder-copy-path-") + folder, QStringLiteral("Copy path"));
    connect(copy, &QToolButton::clicked, this,
            [this, folder] { copyToClipboardWithNotice(this, folder, QStringLiteral("path")); });
    line->addWidget(copy, 0, Qt::AlignVCenter);
    if (!note) {
        // Looked up by path on each rebuild, so a row that is redrawn in the middle of its rename
        // still shows "Renaming..." and stays disabled.
        const bool running = renaming_.contains(folder);
        QPushButton* rename = secondaryButton(running ? QStringLiteral("Renaming...") : QStringLiteral("Rename"));
        rename->setObjectName(QStringLiteral("folder-rename-") + folder);
        rename->setToolTip(QStringLiteral("Rename this folder to the suggestion"));
        rename->setEnabled(!running);
        connect(rename, &QPushButton::clicked, this, [this, suggestion] { renameSuggested(suggestion); });
        line->addWidget(rename, 0, Qt::AlignVCenter);
    }
    QToolButton* open = folderIconButton(appIcon(QStringLiteral("folder")), QStringLiteral("folder-open-") + folder,
                                         QStringLiteral("Open folder"));
    connect(open, &QToolButton::clicked, this, [this, folder] { openFolder(folder); });
    line->addWidget(open, 0, Qt::AlignVCenter);
    // The copy button was created with an empty icon because its glyph takes its colour from the
    // palette; the hook supplies it.
    new RestyleHook(copy, [copy] { copy->setIcon(glyphIcon(Glyph::Copy, paletteOf(copy).textSecondaryColor(), 16)); });
    return row;
}

// Puts the hints under a toggle whose state is kept in hintsOpen_. A rebuild makes a new group,
// which would otherwise fall back to one fixed state each time.
QWidget* FolderNamesView::makeHintGroup(const std::vector<FolderSuggestion>& hints) {
    auto* group = new QWidget;
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 8, 0, 0);
    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("folder-tmdb-hint-group"));
    toggle->setText(tmdbHintGroupTitle(static_cast<int>(hints.size())));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setCheckable(true);
    // Set before the toggled connection at the end, so restoring the state does not run the
    // handler.
    toggle->setChecked(hintsOpen_);
    toggle->setIcon(appIcon(hintsOpen_ ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right")));
    column->addWidget(toggle, 0, Qt::AlignLeft);
    auto* inside = new QWidget;
    inside->setObjectName(QStringLiteral("folder-tmdb-hint-rows"));
    auto* rows = new QVBoxLayout(inside);
    rows->setContentsMargins(12, 0, 0, 0);
    rows->addWidget(toneLabel(tmdbHintGroupNote(), 12, TextTone::Secondary));
    for (const FolderSuggestion& hint : hints) rows->addWidget(makeRow(hint));
    inside->setVisible(hintsOpen_);
    column->addWidget(inside);
    // Opening and closing only shows or hides rows that already exist, so no rebuild is needed.
    connect(toggle, &QToolButton::toggled, this, [this, toggle, inside](bool open) {
        hintsOpen_ = open;
        toggle->setIcon(appIcon(open ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right")));
        inside->setVisible(open);
    });
    return group;
}

// Handles only the failure of a check; the suggestions are read from the notifier in rebuild().
// The first continuation turns an exception into text, and the second brings that text to the
// view's thread, where a notice may be shown.
void FolderNamesView::checkNow() {
    const QFuture<std::optional<QString>> failure = services_.notifier.scanFolderNames().then(
        [](QFuture<std::vector<FolderSuggestion>> done) { return checkFailure(done); });
    continueOnThreadOf(this, failure, [this](const std::optional<QString>& error) {
        if (!error || !isVisible()) return;
        TextNoticeOptions options;
        options.error = *error;
        options.next = QStringLiteral("Check the library folders are still reachable, then run it again.");
        showTextNotice(this, QStringLiteral("Could not check the folder names"), options);
    });
}

// Runs from the question to the result: year check, confirmation, marking the row as busy, rename,
// notice. The folder stays in renaming_ until the result arrives.
void FolderNamesView::renameSuggested(const FolderSuggestion& suggestion) {
    // Checked before the question, so the user is not asked to confirm a rename that cannot go
    // ahead.
    if (suggestionNeedsYear(suggestion)) {
        notice(NoticeSeverity::Warning, QStringLiteral("That one needs a year first"),
               QStringLiteral("VLX does not know which year to use here. Identify the title, or rename the folder "
                              "yourself with the year in it."));
        return;
    }
    // The view can be hidden while the question is open; then nothing is renamed, even if the
    // answer was yes.
    if (!services_.confirmRename(this, renameQuestionText(suggestion)) || !isVisible()) return;
    // Copied because the result arrives after this call has returned, when the reference may no
    // longer be valid.
    const QString folder = suggestion.folderPath;
    const QString newName = suggestion.suggestedName;
    // Must come before the rebuild, which reads renaming_ to draw the disabled "Renaming..."
    // button.
    renaming_.insert(folder);
    rebuildList();
    const FolderRenameService service(services_.database, services_.afterRename);
    continueOnThreadOf(this, service.renameFolder(folder, newName),
                       [this, folder, newName](const FolderRenameResult& done) {
                           // The row leaves its renaming state even when the view is hidden, so
                           // it is not stuck at "Renaming..." when shown again; a hidden view
                           // drops the rest of the result and the proposal stays stored until
                           // the next check.
                           renaming_.remove(folder);
                           if (!isVisible()) {
                               rebuildList();
                               return;
                           }
                           if (done.ok) {
                               // Dropping the suggestion is the notifier's job, and its
                               // stateChanged signal is what redraws the list.
                               services_.notifier.forgetFolderSuggestions(folder);
                           } else {
                               // A failed rename leaves the notifier as it was, so the list is
                               // rebuilt here to bring back the enabled Rename button.
                               rebuildList();
                           }
                           showRenameResult(done, newName);
                       });
}

// A failure gives a plain error notice. A success gives one with an Undo button, which holds its
// own copy of the result because undo() needs it to reverse the rename.
void FolderNamesView::showRenameResult(const FolderRenameResult& result, const QString& newName) {
    if (!result.ok) {
        notice(NoticeSeverity::Error, QStringLiteral("Could not rename it"), result.message.value_or(kNothingChanged));
        return;
    }
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(toneLabel(renamedNoticeText(newName, result.rowsUpdated), 12, TextTone::Primary), 1);
    QPushButton* undoButton = secondaryButton(QStringLiteral("Undo"));
    undoButton->setObjectName(QStringLiteral("folder-rename-undo"));
    line->addWidget(undoButton, 0, Qt::AlignVCenter);
    NoticeSpec spec;
    spec.title = QStringLiteral("Renamed");
    spec.content = content;
    spec.severity = NoticeSeverity::Success;
    spec.closable = true;
    QPointer<NoticeBar> bar = NoticeHost::of(this)->show(spec, kRenameNoticeTime);
    // The notice and the view can each disappear before the other, so the handler holds both
    // through guarded pointers. The button is the connection's context, so the handler goes away
    // with the notice.
    QPointer<FolderNamesView> view(this);
    connect(undoButton, &QPushButton::clicked, undoButton, [bar, view, result] {
        // The notice closes before the undo starts, so the same rename is not offered for undoing
        // again while it is being reversed.
        closeNoticeBar(bar);
        if (view) view->undo(result);
    });
}

// Puts the old name back, using what the rename returned.
void FolderNamesView::undo(const FolderRenameResult& done) {
    const FolderRenameService service(services_.database);
    continueOnThreadOf(this, undoFolderRename(service, done), [this](const FolderRenameResult& undone) {
        if (!isVisible()) return;
        if (!undone.ok) {
            notice(NoticeSeverity::Error, QStringLiteral("Could not put it back"),
                   undone.message.value_or(kNothingChanged));
            return;
        }
        // The successful rename had made the notifier forget this folder's suggestion, so a new
        // check is needed for it to be found again.
        checkNow();
    });
}

// The path is the notice's text, so the user can still find the folder by hand.
void FolderNamesView::openFolder(const QString& path) {
    if (services_.revealFolder(path) || !isVisible()) return;
    notice(NoticeSeverity::Warning, QStringLiteral("Could not open the folder"), path);
}

// Errors stay for 12 seconds and other notices for the default time. All of them can be closed
// earlier.
void FolderNamesView::notice(NoticeSeverity severity, const QString& title, const QString& text) {
    NoticeSpec spec;
    spec.title = title;
    QLabel* label = toneLabel(text, 12, TextTone::Primary);
    label->setObjectName(QStringLiteral("folder-names-notice-text"));
    spec.content = label;
    spec.severity = severity;
    spec.closable = true;
    NoticeHost::of(this)->show(spec,
                               severity == NoticeSeverity::Error ? kRenameNoticeTime : NoticeHost::kDefaultDuration);
}

// Takes the same arguments and gives the same kind of answer as services_.confirmRename: true goes
// ahead with the rename, false leaves the folder alone.
bool askToRenameFolder(QWidget* parent, const QString& text) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Rename this folder?");
    question.text = text;
    question.accept = QStringLiteral("Rename");
    // The rename is undone in one step from its notice, so Return takes it.
    question.returnAnswers = QuestionDefault::accept;
    question.maximumSize = QSize(368, 756);
    return askToConfirm(parent, question);
}

}  // namespace vlx
