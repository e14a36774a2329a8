/*
 * Lets the user choose a rename profile and manage the stored ones from the same dialog. The
 * controller's watch delivers the list to profilesLoaded, which keeps it in profiles_ and has
 * showList build the rows anew; selection_ holds the chosen id apart from the rows. New, edit,
 * duplicate, delete, import and the two tools run through the controller or the services, and
 * their callbacks may come when the dialog is gone, so they hold a QPointer and test it first.
 * pickRenameProfile wraps all this in one blocking call.
 */
#include "app/naming/ui/profile_picker/rename_profile_picker.h"

#include "app/core/guarded_continuation.h"
#include "app/naming/routines/track_record_samples.h"
#include "app/naming/ui/assist/pattern_assist_dialog_logic.h"
#include "app/naming/ui/profile_picker/profile_import_report_dialog.h"
#include "app/naming/ui/profiles/rename_profiles_controller.h"
#include "app/naming/ui/regex_tester/regex_tester_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kMaxSide = 640;
// 40 pixels less than the dialog's largest side, which leaves room for the margins around the
// content.
constexpr int kContentWidth = 600;
constexpr int kStateBoxHeight = 200;

// The values are page numbers of states_, so buildContent must add its pages in this order. The
// stack starts on its first page, which makes the loading ring the initial view.
enum PickerState { LoadingProfiles, ProfilesFailed, ProfilesLoaded };

// A framed row that selects its profile when clicked anywhere outside its
// buttons.
class ProfileRowFrame : public QFrame {
public:
    ProfileRowFrame(std::function<void()> clicked, QWidget* parent = nullptr)
        : QFrame(parent), clicked_(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The callback usually leads to showList, which replaces the rows, this one among them. The
    // row is still valid for the base call afterwards because showList deletes rows with
    // deleteLater.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) clicked_();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> clicked_;
};

QPushButton* smallButton(const QString& label, const QString& objectName, QWidget* parent) {
    auto* button = secondaryButton(label, parent);
    button->setObjectName(objectName);
    return button;
}

}  // namespace

// The regex tester falls back to the standard one when the caller supplies none, so
// openRegexTester can call it untested. The other services are taken as given.
RenameProfilePicker::RenameProfilePicker(std::optional<qint64> currentId, RenameProfilePickerServices services,
                                         QWidget* parent)
    : QDialog(parent), services_(std::move(services)), selection_(currentId) {
    if (!services_.openRegexTester) services_.openRegexTester = openRegexTesterWithSamples;
    setWindowTitle(QStringLiteral("Pick a rename profile"));
    setMaximumSize(kMaxSide, kMaxSide);
    // A list of profiles needs the room; the size hint of a scrolling list is small.
    resize(kMaxSide, kMaxSide);
    // The content comes before the watch, since profilesLoaded writes to the pages, the error
    // label and the "Use selected" button without testing whether they exist.
    buildContent();
    services_.controller->watchProfiles(
        this, [this](const DbResult<std::vector<RenameProfile>>& profiles) { profilesLoaded(profiles); });
}

// Builds the fixed frame once: a stack of three pages above the foot with its two buttons. Later
// changes switch pages or refill rows_; the frame itself stays.
void RenameProfilePicker::buildContent() {
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Pick a rename profile"), 16, TextTone::Primary, 600, this, false));

    states_ = new QStackedWidget(this);
    states_->setFixedWidth(kContentWidth);

    auto* loading = new QWidget(states_);
    loading->setObjectName(QStringLiteral("picker-loading"));
    loading->setFixedHeight(kStateBoxHeight);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new ProgressRing(32, 3, loading), 0, Qt::AlignCenter);
    states_->addWidget(loading);

    auto* failed = new QWidget(states_);
    failed->setFixedHeight(kStateBoxHeight);
    auto* failedColumn = new QVBoxLayout(failed);
    loadError_ = plainLabel(QString(), failed);
    loadError_->setObjectName(QStringLiteral("picker-error"));
    loadError_->setWordWrap(true);
    loadError_->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(loadError_);
    states_->addWidget(failed);

    auto* loaded = new QWidget(states_);
    auto* loadedColumn = new QVBoxLayout(loaded);
    loadedColumn->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QWidget(loaded);
    auto* tools = new WrappingRowLayout(toolbar);
    auto* newProfile = smallButton(QStringLiteral("New profile"), QStringLiteral("picker-new"), toolbar);
    newProfile->setIcon(glyphIcon(Glyph::Check, palette().color(QPalette::ButtonText), 14));
    auto* import = smallButton(QStringLiteral("Import"), QStringLiteral("picker-import"), toolbar);
    import->setIcon(glyphIcon(Glyph::ArrowRight, palette().color(QPalette::ButtonText), 14));
    auto* assist = smallButton(QStringLiteral("Pattern Assist"), QStringLiteral("picker-pattern-assist"), toolbar);
    assist->setIcon(glyphIcon(Glyph::Tip, palette().color(QPalette::ButtonText), 14));
    // The click handler calls the service without a test of its own, so whether the button is on
    // offer is settled here, from the service itself.
    OfferedAction::backedBy(services_.openPatternAssist).applyTo(*assist, QString());
    auto* tester = smallButton(QStringLiteral("Regex tester"), QStringLiteral("picker-regex-tester"), toolbar);
    tester->setIcon(glyphIcon(Glyph::Info, palette().color(QPalette::ButtonText), 14));
    for (QWidget* button : {newProfile, import, assist, tester}) tools->addWidget(button);
    loadedColumn->addWidget(toolbar);

    connect(newProfile, &QPushButton::clicked, this, [this] {
        // The editor reports back later through the callback, by which time the picker may have
        // been closed and destroyed. The QPointer is then null and the saved id is dropped.
        QPointer<RenameProfilePicker> self(this);
        services_.controller->editRenameProfile(this, std::nullopt, [self](qint64 id) {
            if (self) self->selectSaved(id);
        });
    });
    connect(import, &QPushButton::clicked, this, &RenameProfilePicker::importPasted);
    connect(tester, &QPushButton::clicked, this, &RenameProfilePicker::openRegexTester);
    connect(assist, &QPushButton::clicked, this, &RenameProfilePicker::openPatternAssist);

    // The empty note is page 0 and the scrolling list page 1; showList picks between them by these
    // numbers.
    listOrEmpty_ = new QStackedWidget(loaded);
    auto* empty = new QWidget(listOrEmpty_);
    empty->setObjectName(QStringLiteral("picker-empty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch();
    auto* emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(appIcon(QStringLiteral("rename")).pixmap(48, 48));
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignCenter);
    auto* emptyText =
        toneLabel(QStringLiteral("No profiles yet. Click \"New profile\" above."), 13, TextTone::Muted, 400, empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    listOrEmpty_->addWidget(empty);

    list_ = new QScrollArea(listOrEmpty_);
    list_->setObjectName(QStringLiteral("picker-list"));
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(list_);
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
    list_->setWidget(list);
    listOrEmpty_->addWidget(list_);
    // New rows have no final position until the layout has run, so scrolling right after adding
    // them would miss. The scroll range changes once they are laid out, and the row is revealed
    // then. A later change of range, as after resizing, reveals it again.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (revealedRow_) list_->ensureWidgetVisible(revealedRow_);
    });
    loadedColumn->addWidget(listOrEmpty_, 1);
    states_->addWidget(loaded);
    column->addWidget(states_, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch();
    auto* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("picker-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    use_ = new PrimaryButton(QStringLiteral("Use selected"), this);
    use_->setObjectName(QStringLiteral("picker-use"));
    // Stays off until a list result arrives, even when the picker was opened with a profile.
    use_->setEnabled(false);
    connect(use_, &QPushButton::clicked, this, &QDialog::accept);
    foot->addWidget(cancel);
    foot->addWidget(use_);
    column->addLayout(foot);
}

// Handles each result of the watch. A failure shows its message and leaves profiles_ and the
// selection as they were; a success replaces the list, tells selection_ about it and only then
// builds the rows, which depend on both.
void RenameProfilePicker::profilesLoaded(const DbResult<std::vector<RenameProfile>>& profiles) {
    if (!profiles) {
        loadError_->setText(QStringLiteral("Could not load profiles: ") + profiles.error().message);
        states_->setCurrentIndex(ProfilesFailed);
        // A list that could not be read is no reason to drop the profile the
        // picker opened with: it can still be used.
        use_->setEnabled(selection_.id().has_value());
        return;
    }
    profiles_ = *profiles;
    selection_.listLoaded(profiles_);
    states_->setCurrentIndex(ProfilesLoaded);
    showList();
}

// Rebuilds all rows from profiles_ and selection_, for a new list as well as for a new selection,
// so the rows never need to be updated one by one.
void RenameProfilePicker::showList() {
    // takeAt hands the layout item to the caller, who must delete it, while the widget in it is
    // separate. The closing stretch has no widget. Rows go by deleteLater because the click being
    // handled may come from one of them.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (item->widget() != nullptr) item->widget()->deleteLater();
        delete item;
    }
    // Points into profiles_ or is null, so the loop can compare addresses to recognise the
    // selected profile. It holds only until profiles_ is next replaced.
    const RenameProfile* selected = selection_.in(profiles_);
    QWidget* selectedRow = nullptr;
    for (const RenameProfile& profile : profiles_) {
        QWidget* row = profileRow(profile, &profile == selected);
        if (&profile == selected) selectedRow = row;
        rows_->addWidget(row);
    }
    rows_->addStretch();
    // The selected row (the profile the picker opened with, or one a flow
    // just saved) may sit far down the list: it is brought into view once
    // the rows are laid out, which changes the scroll range.
    revealedRow_ = selectedRow;
    listOrEmpty_->setCurrentIndex(profiles_.empty() ? 0 : 1);
    // Follows the id, not a highlighted row, so the button agrees with what selectedProfileId is
    // about to return.
    use_->setEnabled(selection_.id().has_value());
}

// Builds one row: mark, shield for a built-in profile, name, description if there is one, and rule
// count. Only the selected row also gets action buttons, so the user selects a profile before
// working on it.
QWidget* RenameProfilePicker::profileRow(const RenameProfile& profile, bool selected) {
    const AppPalette colours = paletteOf(this);
    // The row keeps the id alone, since the profile reference would not survive the next load of
    // the list.
    auto* row = new ProfileRowFrame([this, id = profile.id] { select(id); });
    row->setObjectName(QStringLiteral("profile-row-%1").arg(profile.id));
    const QColor border = selected ? colours.accentColor() : colours.borderColor();
    QColor tint = colours.accentColor();
    tint.setAlphaF(0.10f);
    // The selector names this very row, for example "QFrame#profile-row-7". QLabel is a QFrame
    // too, so a plain "QFrame" rule would draw the border around the labels inside as well.
    row->setStyleSheet(QStringLiteral("QFrame#%1 { border: %2px solid %3; border-radius: 8px; background: %4; }")
                           .arg(row->objectName())
                           .arg(selected ? 2 : 1)
                           .arg(cssColor(border), selected ? cssColor(tint) : QStringLiteral("transparent")));
    auto* line = new QHBoxLayout(row);
    auto* mark = plainLabel(selected ? QStringLiteral("◉") : QStringLiteral("○"), row);
    mark->setObjectName(QStringLiteral("profile-selected-mark"));
    setTextColour(mark, selected ? colours.accentColor() : colours.textMutedColor());
    mark->setFixedWidth(20);
    line->addWidget(mark, 0, Qt::AlignTop);
    if (profile.isBuiltIn) {
        auto* lock = new QLabel(row);
        lock->setObjectName(QStringLiteral("profile-built-in"));
        lock->setPixmap(tintedPixmap(appIcon(QStringLiteral("shield")), colours.textMutedColor(), 16));
        lock->setToolTip(QStringLiteral("Built-in"));
        line->addWidget(lock, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    auto* name = new ElidedLabel(profile.name, 1, row);
    name->setObjectName(QStringLiteral("profile-name"));
    QFont nameFont = name->font();
    nameFont.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    name->setFont(nameFont);
    texts->addWidget(name);
    if (!profile.description.isEmpty()) {
        auto* description = new ElidedLabel(profile.description, 2, row);
        description->setObjectName(QStringLiteral("profile-description"));
        setTextColour(description, colours.textMutedColor());
        texts->addWidget(description);
    }
    auto* count = toneLabel(pickerRuleCountText(profile), 11, TextTone::Muted, 400, row, false);
    count->setObjectName(QStringLiteral("profile-rule-count"));
    texts->addWidget(count);
    if (selected) texts->addWidget(rowActions(profile));
    // Adding the layout to the row's own also makes the row the parent of the action bar, which
    // rowActions creates without one.
    line->addLayout(texts, 1);
    return row;
}

// Makes the buttons that profileRowActions permits for this profile and leaves out the others. The
// handlers copy the profile, or just its id and name, because the reference leads into profiles_,
// which a new list replaces.
QWidget* RenameProfilePicker::rowActions(const RenameProfile& profile) {
    auto* bar = new QWidget;
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 4, 0, 0);
    const ProfileRowActions actions = profileRowActions(profile);
    QPointer<RenameProfilePicker> self(this);
    // Shared by edit and duplicate: both end with a saved profile whose id becomes the selection.
    auto selectSaved = [self](qint64 id) {
        if (self) self->selectSaved(id);
    };
    if (actions.edit) {
        auto* edit = smallButton(QStringLiteral("Edit"), QStringLiteral("profile-edit"), bar);
        connect(edit, &QPushButton::clicked, this,
                [this, profile, selectSaved] { services_.controller->editRenameProfile(this, profile, selectSaved); });
        buttons->addWidget(edit);
    }
    if (actions.duplicate) {
        auto* duplicate = smallButton(QStringLiteral("Duplicate"), QStringLiteral("profile-duplicate"), bar);
        connect(duplicate, &QPushButton::clicked, this, [this, profile, selectSaved] {
            services_.controller->duplicateRenameProfile(this, profile, selectSaved);
        });
        buttons->addWidget(duplicate);
    }
    if (actions.exportDocument) {
        auto* exportButton = smallButton(QStringLiteral("Export"), QStringLiteral("profile-export"), bar);
        connect(exportButton, &QPushButton::clicked, this,
                [this, id = profile.id] { services_.controller->exportRenameProfileFlow(this, id); });
        buttons->addWidget(exportButton);
    }
    if (actions.remove) {
        auto* remove = new DangerButton(
            QStringLiteral("Delete"),
            [this, self, id = profile.id, name = profile.name] {
                // The callback drops the deleted id from the selection and redraws at once,
                // without waiting for the watch. "Use selected" then follows whatever selection_
                // still holds.
                services_.controller->deleteRenameProfileConfirmed(this, id, name, ProfileDeletePlace::picker, [self, id] {
                    if (!self) return;
                    self->selection_.forget(id);
                    self->showList();
                });
            },
            bar);
        remove->setObjectName(QStringLiteral("profile-delete"));
        buttons->addWidget(remove);
    }
    buttons->addStretch();
    return bar;
}

void RenameProfilePicker::select(qint64 id) {
    // Clicking the selected row again changes nothing, so the rows and their buttons are not
    // rebuilt for it.
    if (selection_.id() == id) return;
    selection_.select(id);
    showList();
}

// Has no early return, unlike select: a profile that was edited keeps its id, and selection_ must
// still hear that it was saved.
void RenameProfilePicker::selectSaved(qint64 id) {
    selection_.selectSaved(id);
    showList();
}

// Fetches sample file names from the database first and opens the tester when they arrive. The
// query uses nothing but its session, since it must not touch the dialog; the continuation runs on
// the picker's thread, where widgets may be used.
void RenameProfilePicker::openRegexTester() {
    QPointer<RenameProfilePicker> self(this);
    continueOnThreadOf(this, services_.controller->database()->submit([](DbSession& session) {
        return trackRecordOriginalFileNames(session);
    }),
                       [self](const DbResult<QStringList>& names) {
                           if (!self) return;
                           // Without the names the tester still works on typed lines.
                           self->services_.openRegexTester(self, names.value_or(QStringList()));
                       });
}

// Asks the assistant for rules and puts them into a profile. No answer or an empty rule list ends
// it without a change. With no selection, or a built-in profile selected, the prepared profile
// opens in the editor for the user to save; otherwise it is saved directly.
void RenameProfilePicker::openPatternAssist() {
    QPointer<RenameProfilePicker> self(this);
    const std::optional<QList<RenameRule>> rules = services_.openPatternAssist(this);
    if (!self || !rules || rules->isEmpty()) return;
    // Looked up after the assistant has returned, not before: the list may have been replaced
    // while it was open, and an older pointer into profiles_ would then be invalid.
    const RenameProfile* selected = selection_.in(profiles_);
    const RenameProfile prepared = profileForAssistRules(selected, *rules);
    if (selected == nullptr || selected->isBuiltIn) {
        services_.controller->editRenameProfile(this, prepared, [self](qint64 id) {
            if (self) self->selectSaved(id);
        });
        return;
    }
    // The user's own profile takes the rules at once and stays selected.
    continueOnThreadOf(this, services_.controller->saveProfile(prepared), [self](const DbResult<qint64>& id) {
        if (!self) return;
        // A failed save shows the error and leaves the selection alone.
        if (!id) {
            TextNoticeOptions options;
            options.error = id.error().message;
            showTextNotice(self, QStringLiteral("The profile was not saved"), options);
            return;
        }
        self->selectSaved(*id);
    });
}

// An import ends in one of three ways: an error notice when it failed as a whole, a brief success
// notice, or the report dialog when the report does not count as a success. The selection is not
// changed here, and new profiles reach the list through the watch.
void RenameProfilePicker::importPasted() {
    QPointer<RenameProfilePicker> self(this);
    services_.controller->importRenameProfileFlow(this, [self](const DbResult<ProfileImportResult>& result) {
        if (!self) return;
        if (!result) {
            TextNoticeOptions options;
            options.error = result.error().message;
            showTextNotice(self, QStringLiteral("Import failed"), options);
            return;
        }
        const ProfileImportReport report = pickerImportReport(result->imported, result->rejected, result->errors);
        if (report.success) {
            auto* text = plainLabel(report.text);
            NoticeHost::of(self)->show({report.title, text, NoticeSeverity::Success, false, true});
            return;
        }
        showProfileImportReport(self, report);
    });
}

// Blocks in exec() until the picker is closed. Cancelling gives nullopt, which says that nothing
// was chosen, not that the current profile should be cleared. The picker lives on this stack
// frame, so callbacks that arrive after the return find their QPointer null.
std::optional<qint64> pickRenameProfile(QWidget* parent, std::optional<qint64> currentId,
                                        RenameProfilePickerServices services) {
    RenameProfilePicker picker(currentId, std::move(services), parent);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.selectedProfileId();
}

}  // namespace vlx
