/*
 * Draws the list of custom and built-in transcode profiles and runs the dialogs that create,
 * change and delete custom ones. redraw() rebuilds the whole list from rows_, rowsRead_ and
 * report_, so a change to one of these shows only after a redraw. Reads, saves and deletes run in
 * the background through calls_. A successful save or delete leaves rows_ alone and, while the tab
 * is visible, has refreshCustomProfiles() read the rows again, which ends in the next redraw. The
 * dialogs block in their own event loop, so the flows check the tab's visibility before they go
 * on.
 */
#include "app/media/ui/transcode/transcode_profiles_tab.h"

#include "app/core/error_handlers.h"

#include "app/media/transcode/profile_summary.h"
#include "app/media/transcode/transcode_profile.h"
#include "app/media/ui/transcode/transcode_profile_editor.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Read-only tile for one preset: name and badges on the first line, then the description if there
// is one. `unavailable` adds the mark, the note and the dimming.
QWidget* builtInTile(const TranscodeProfile& profile, bool unavailable) {
    auto* tile = new QWidget;
    // The sign is flipped for the object name: id -3 gives "built-in-profile-3".
    tile->setObjectName(QStringLiteral("built-in-profile-%1").arg(-profile.id));
    auto* column = new QVBoxLayout(tile);
    const QString codec = profile.targetVideoCodec.value_or(QString()).toUpper();
    auto* first = new QHBoxLayout;
    first->addWidget(toneLabel(profile.name, 12, TextTone::Primary, 600, tile, false));
    if (unavailable) {
        QLabel* mark = toneLabel(QStringLiteral("⚠"), 12, TextTone::Accent, 600, tile, false);
        mark->setToolTip(QStringLiteral("This machine has no verified %1 encoder — GPU probe failed and the software "
                                        "fallback is missing. Queueing this profile will fail.")
                             .arg(codec));
        first->addWidget(mark);
    }
    // The separator closes one bracket and opens the next: a target codec "hevc" with container
    // "mkv" becomes "[HEVC] [MKV]". A video codec key of "copy" shows REMUX in place of the codec,
    // and a profile with no target codec shows the container alone.
    QStringList badges;
    if (profile.targetVideoCodec) badges << (profile.videoCodecKey == u"copy" ? QStringLiteral("REMUX") : codec);
    badges << profile.outputContainer.toUpper();
    first->addWidget(toneLabel(QStringLiteral("[%1]").arg(badges.join(QStringLiteral("] ["))), 10, TextTone::Muted,
                               400, tile, false));
    first->addStretch();
    column->addLayout(first);
    if (profile.description) column->addWidget(toneLabel(*profile.description, 11, TextTone::Secondary, 400, tile));
    if (unavailable) {
        column->addWidget(toneLabel(codec + QStringLiteral(" encoder unavailable on this host"), 11, TextTone::Accent,
                                    400, tile));
        // An effect set on the tile is painted over its children too, so the labels fade with it
        // and need no styling of their own. The tile owns the effect.
        auto* dim = new QGraphicsOpacityEffect(tile);
        dim->setOpacity(0.55);
        tile->setGraphicsEffect(dim);
    }
    return tile;
}

}  // namespace

// calls_ takes the runner from services_, because the parameter has been moved from by then; this
// relies on services_ being declared before calls_. body_ has to exist before redraw(), which
// fills it. That first redraw shows the progress ring until the read started on the next line
// comes back.
TranscodeProfilesTab::TranscodeProfilesTab(TranscodeProfilesServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runner) {
    setObjectName(QStringLiteral("transcode-profiles-tab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Profiles"), 15, TextTone::Primary, 700, this, false));
    header->addStretch();
    auto* create = new PrimaryButton(QStringLiteral("Create custom profile"), this);
    create->setObjectName(QStringLiteral("create-custom-profile"));
    connect(create, &QPushButton::clicked, this, [this] { saveFlow(std::nullopt); });
    header->addWidget(create);
    outer->addLayout(header);
    auto* content = new QWidget;
    body_ = new QVBoxLayout(content);
    outer->addWidget(new ScrollPane(content, this), 1);
    redraw();
    refreshCustomProfiles();
}

// Only the availability of the presets depends on the report, so the custom rows already read are
// drawn again without a new read.
void TranscodeProfilesTab::setReport(std::optional<GpuCapabilityReport> report) {
    report_ = std::move(report);
    redraw();
}

void TranscodeProfilesTab::refreshCustomProfiles() {
    // With no reader there is nothing to wait for, so the read counts as done; otherwise the
    // progress ring would stay for good.
    if (!services_.customRows) {
        rowsRead_ = true;
        redraw();
        return;
    }
    // Each read keeps its own number. If reads 1 and 2 are both under way and 1 comes back last, 1
    // no longer equals reads_ and its older rows are dropped. The reader function is copied into
    // the task, so the background work does not reach into the tab.
    const int read = ++reads_;
    calls_.run<std::optional<std::vector<TranscodeProfileRow>>>(
        [customRows = services_.customRows](std::stop_token) { return customRows(); },
        [this, read](const std::optional<std::vector<TranscodeProfileRow>>& rows) {
            if (read != reads_) return;
            rows_ = rows;
            rowsRead_ = true;
            redraw();
        });
}

void TranscodeProfilesTab::redraw() {
    // takeAt() hands the layout item over, so it is deleted here, and its widget separately, since
    // deleting an item does not delete the widget. The trailing stretch is an item without a
    // widget. deleteLater() puts the destruction off until control is back in the event loop.
    while (QLayoutItem* item = body_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    body_->addWidget(toneLabel(QStringLiteral("Custom profiles"), 13, TextTone::Primary, 600));
    // rowsRead_ stays true after the first read, so a later refresh keeps the old rows on screen
    // instead of going back to the ring.
    if (!rowsRead_) {
        auto* loading = new ProgressRing(16, 2);
        loading->setObjectName(QStringLiteral("custom-profiles-loading"));
        body_->addWidget(loading);
    } else if (!rows_ || rows_->empty()) {
        body_->addWidget(toneLabel(QStringLiteral("No custom profiles yet. Click \"Create custom profile\" above to "
                                                  "fine-tune codec, quality, and audio handling."),
                                   11, TextTone::Muted));
    } else {
        for (const TranscodeProfileRow& row : *rows_) body_->addWidget(customRow(row));
    }
    body_->addWidget(toneLabel(QStringLiteral("Built-in presets"), 13, TextTone::Primary, 600));
    // Order and marking are both worked out from the same report_, so they change together.
    for (const TranscodeProfile& profile : builtInsByAvailability(report_)) {
        body_->addWidget(builtInTile(profile, profileUnavailableHere(profile, report_)));
    }
    body_->addStretch();
}

// The row is found by its own object name, which carries the id; the two buttons have the same
// names in each row. An empty description is skipped like a missing one, so it leaves no blank
// line.
QWidget* TranscodeProfilesTab::customRow(const TranscodeProfileRow& row) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("custom-profile-%1").arg(row.id));
    auto* layout = new QHBoxLayout(line);
    auto* text = new QVBoxLayout;
    text->addWidget(toneLabel(row.name, 12, TextTone::Primary, 600, line, false));
    if (row.description && !row.description->isEmpty()) {
        text->addWidget(toneLabel(*row.description, 11, TextTone::Secondary, 400, line));
    }
    text->addWidget(toneLabel(profileSummary(row), 10, TextTone::Muted, 400, line));
    layout->addLayout(text, 1);
    auto* edit = new QToolButton(line);
    edit->setText(QStringLiteral("✎"));
    edit->setObjectName(QStringLiteral("custom-profile-edit"));
    edit->setToolTip(QStringLiteral("Edit"));
    // The row is captured by value: the parameter refers into rows_, which the next read replaces
    // while this button may still exist.
    connect(edit, &QToolButton::clicked, this, [this, row] { saveFlow(row); });
    auto* remove = new QToolButton(line);
    remove->setObjectName(QStringLiteral("custom-profile-delete"));
    remove->setText(QStringLiteral("✕"));
    remove->setToolTip(QStringLiteral("Delete"));
    setTextTone(remove, &AppPalette::dangerTextColor);
    connect(remove, &QToolButton::clicked, this, [this, row] { confirmDelete(row); });
    layout->addWidget(edit);
    layout->addWidget(remove);
    return line;
}

void TranscodeProfilesTab::confirmDelete(const TranscodeProfileRow& row) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Delete profile?");
    question.text = QStringLiteral(
                        "Delete the \"%1\" profile? Existing transcode queue entries that reference this "
                        "profile will keep working — the profile name + settings are copied into each "
                        "queue row at queue time.")
                        .arg(row.name);
    question.accept = QStringLiteral("Delete");
    question.destructive = true;
    if (!askToConfirm(this, question) || !isVisible() || !services_.deleteProfile) return;
    // The task gets copies of the function and the id only, so it depends neither on the row nor
    // on the tab while it runs.
    calls_.run<std::optional<QString>>(
        [deleteProfile = services_.deleteProfile, id = row.id](std::stop_token) { return deleteProfile(id); },
        [this](const std::optional<QString>& error) {
            // A failed delete leaves the list as it is; the error goes to the
            // program's error report.
            if (error) {
                reportUncaughtError(u"Could not delete the profile: " + *error);
                return;
            }
            if (isVisible()) refreshCustomProfiles();
        });
}

// Both the create button and the edit buttons end up here. A missing row means a new profile and
// passes the built-in check.
void TranscodeProfilesTab::saveFlow(const std::optional<TranscodeProfileRow>& row) {
    if (row && row->isBuiltIn) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Can't edit built-in profile"),
                        QStringLiteral("Built-in profiles ship with VLX and aren't editable. Create a new profile "
                                       "instead and copy the settings you want."),
                        QMessageBox::NoButton, this);
        box.addButton(QStringLiteral("Close"), QMessageBox::RejectRole);
        box.exec();
        return;
    }
    // Without a report source the editor gets a default QFuture, which is already canceled and
    // carries no report.
    TranscodeProfileEditor editor(row, services_.gpuReport ? services_.gpuReport() : QFuture<GpuCapabilityReport>(),
                                  this);
    if (editor.exec() != QDialog::Accepted || !editor.result() || !isVisible() || !services_.saveProfile) return;
    // Whether this was a create is decided from the argument, before the save, and only chooses
    // the wording of the notice and the log line.
    const bool created = !row;
    // The result is copied out because the editor lives on this stack frame and is gone before the
    // background save has to finish.
    const TranscodeProfileRow edited = *editor.result();
    calls_.run<std::optional<QString>>(
        [saveProfile = services_.saveProfile, edited](std::stop_token) {
            // saveProfile takes a non-const reference and writes a new profile's id into it, while
            // a captured value is const in this lambda, hence the local copy. The id is lost with
            // that copy; the list gets it from the read that follows the save.
            TranscodeProfileRow saved = edited;
            return saveProfile(saved);
        },
        [this, created, name = edited.name](const std::optional<QString>& error) { showSaved(created, name, error); });
}

// Runs when the background save has returned. If the tab was hidden meanwhile, it shows no message
// and starts no read.
void TranscodeProfilesTab::showSaved(bool created, const QString& name, const std::optional<QString>& error) {
    if (!isVisible()) return;
    if (error) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Could not save this profile"), *error,
                        QMessageBox::NoButton, this);
        box.addButton(QStringLiteral("Close"), QMessageBox::RejectRole);
        box.exec();
        return;
    }
    refreshCustomProfiles();
    NoticeSpec spec;
    spec.title = created ? QStringLiteral("Profile created") : QStringLiteral("Profile updated");
    spec.severity = NoticeSeverity::Success;
    spec.content = toneLabel(name, 12, TextTone::Primary, 400);
    NoticeHost::of(this)->show(spec);
    // noquote() keeps the quotation marks in the text from being escaped. Both values go into one
    // arg() call, so a profile name that contains "%1" is not itself filled in.
    qInfo().noquote() << QStringLiteral("TranscodeProfilesTab: %1 \"%2\"")
                             .arg(created ? QStringLiteral("created") : QStringLiteral("updated"), name);
}

}  // namespace vlx
