/*
 * Lets the user choose between notifying every server and notifying a picked set. The choice lives
 * in `selection_`, while the widgets are thrown away and rebuilt by `showServers()` whenever the
 * server list changes, so picks survive a reload. `showChoice()` then copies the selection onto
 * the new widgets, and their handlers write the user's changes back. Saving turns the selection
 * into settings and closes the dialog.
 */
#include "app/servers/ui/notify_servers_step_editor.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vlx::servers {

NotifyServersStepEditor::NotifyServersStepEditor(const QVariantMap& settings, ServerIntegrationsServices services,
                                                 QWidget* parent)
    : QDialog(parent),
      selection_(notifySelectionFromSettings(settings)),
      state_(new ServerIntegrationsState(std::move(services), this)) {
    setWindowTitle(QStringLiteral("Notify media servers — settings"));
    auto* outer = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    outer->addLayout(body_, 1);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = secondaryButton(QStringLiteral("Cancel"));
    auto* save = new PrimaryButton(QStringLiteral("Save"));
    actions->addWidget(cancel);
    actions->addWidget(save);
    outer->addLayout(actions);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // `result_` is set before `accept()` so that it is there for whoever reacts to the closing;
    // after Cancel it stays empty. Saving does not wait for the list: while it loads or after it
    // failed, the selection is stored as it stands.
    connect(save, &QPushButton::clicked, this, [this] {
        result_ = notifySettingsFor(selection_);
        accept();
    });
    connect(state_, &ServerIntegrationsState::changed, this, &NotifyServersStepEditor::showServers);
    resize(520, 420);
    // Draws the state the list has right now; the connection above covers only later changes.
    showServers();
}

// Replaces the whole content. Pointers and maps into the old widgets are cleared first, because
// the early return below would otherwise leave them pointing at widgets about to be deleted.
void NotifyServersStepEditor::showServers() {
    if (shown_) shown_->deleteLater();
    every_ = selected_ = nullptr;
    emptyNote_ = nullptr;
    checks_.clear();
    names_.clear();
    shown_ = new QWidget;
    auto* column = new QVBoxLayout(shown_);
    column->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(shown_);
    if (state_->listStatus() != ServerIntegrationsState::ListStatus::loaded) {
        auto* box = new QWidget;
        box->setFixedHeight(120);
        auto* inside = new QVBoxLayout(box);
        if (state_->listStatus() == ServerIntegrationsState::ListStatus::loading) {
            inside->addWidget(new ProgressRing(24, 3), 0, Qt::AlignCenter);
        } else {
            inside->addWidget(
                toneLabel(QStringLiteral("Could not load servers: ") + state_->listError(), 13, TextTone::Secondary));
        }
        column->addWidget(box);
        return;
    }
    column->addWidget(toneLabel(QStringLiteral("Triggers a library rescan on the selected Plex / Jellyfin servers so "
                                               "they index the (renamed, moved) file."),
                                13, TextTone::Primary));
    every_ = new QRadioButton(QStringLiteral("Notify every configured server (recommended)"));
    selected_ = new QRadioButton(QStringLiteral("Notify selected servers only"));
    auto* group = new QButtonGroup(shown_);
    group->addButton(every_);
    group->addButton(selected_);
    column->addWidget(every_);
    column->addWidget(selected_);
    // The two buttons share an exclusive group, so choosing either one toggles this one and a
    // single handler covers both directions.
    connect(every_, &QRadioButton::toggled, this, [this](bool on) {
        selection_.notifyAll = on;
        showChoice();
    });
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    const auto& rows = state_->rows();
    if (rows.empty()) {
        emptyNote_ =
            toneLabel(QStringLiteral("No media servers configured. Add one in Settings → Server Integrations before "
                                     "this step will do anything."),
                      13, TextTone::Secondary);
        lines->addWidget(emptyNote_);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ServerConnectionRow& row = rows[i];
        if (i > 0) lines->addWidget(divider());
        auto* line = new QHBoxLayout;
        auto* check = new QCheckBox;
        line->addWidget(check);
        line->addWidget(toneIconLabel(
            appIcon(row.serverType == QLatin1String("jellyfin") ? QStringLiteral("media") : QStringLiteral("server")),
            18, TextTone::Secondary));
        auto* texts = new QVBoxLayout;
        // A server without a name is listed under its URL.
        QLabel* name = toneLabel(row.name.isEmpty() ? row.url : row.name, 13, TextTone::Primary, 600);
        texts->addWidget(name);
        texts->addWidget(toneLabel(row.serverType + QStringLiteral(" · ") + row.url, 12, TextTone::Secondary));
        line->addLayout(texts, 1);
        lines->addLayout(line);
        checks_[row.id] = check;
        names_[row.id] = name;
        // The id is copied because `row` refers into the state's list and is not valid beyond this
        // loop. While every server is notified the boxes are only a display, so their changes must
        // not touch the picked ids.
        connect(check, &QCheckBox::toggled, this, [this, id = row.id](bool on) {
            if (selection_.notifyAll) return;
            if (on) {
                selection_.selectedIds.insert(id);
            } else {
                selection_.selectedIds.erase(id);
            }
        });
    }
    column->addWidget(surfacePanel(list));
    column->addStretch(1);
    showChoice();
}

// With picked ids {3, 7} and listed servers 3 and 5, only 3 is ticked, and 7 stays in the
// selection although it has no box. Under "every server" all boxes are unticked and disabled, but
// the set is kept, so switching back ticks 3 again.
void NotifyServersStepEditor::showChoice() {
    // There are no radio buttons while the list is loading or has failed.
    if (!every_) return;
    // This can emit `toggled` and enter this method once more; the inner call finds the button
    // already set and emits nothing, so it ends there.
    every_->setChecked(selection_.notifyAll);
    selected_->setChecked(!selection_.notifyAll);
    for (const auto& [id, check] : checks_) {
        // Setting the boxes from the selection must not look like clicks by the user and write
        // back into it.
        const QSignalBlocker quiet(check);
        check->setEnabled(!selection_.notifyAll);
        check->setChecked(!selection_.notifyAll && selection_.selectedIds.count(id) > 0);
        names_[id]->setEnabled(!selection_.notifyAll);
    }
}

}  // namespace vlx::servers
