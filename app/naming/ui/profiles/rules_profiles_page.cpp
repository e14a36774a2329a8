/*
 * Builds the settings page once, then swaps just its list section whenever the profile stream
 * delivers a result. The constructor lays out the fixed parts, puts a progress ring in the section
 * and subscribes to the controller's stream. Each delivery goes to showProfiles, which builds an
 * error, an empty note or one profileRow per profile, and replaces whatever shown_ pointed to.
 * Button clicks go to the controller or the picker callback, so the page changes no profile
 * itself; a stored change becomes visible through the next delivery.
 */
#include "app/naming/ui/profiles/rules_profiles_page.h"

#include "app/naming/profiles/profile_row_text.h"
#include "app/naming/ui/profiles/rename_profiles_controller.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

const QString kSubtitle = QStringLiteral(
    "Manage rename profiles and bulk-export them as JSON. Open the Switching Yard's Pipelines view and edit a "
    "regex_rename step to access the full rule editor with live preview.");
// Stands for a list that loaded and is empty; a failed load gets its own error text instead.
const QString kNoProfiles = QStringLiteral(
    "No rename profiles yet. The Switching Yard's Pipelines view auto-creates the bundled built-ins on first use.");
const QString kBulkText = QStringLiteral(
    "Export every user profile (built-ins are skipped) to a single JSON file, or import profiles from one. "
    "Schema-versioned — old exports continue to load in newer versions of Velmora.");

// The button shows an icon and no text, so the tooltip doubles as the accessible name; without it
// a screen reader would have nothing to announce. It is created without a parent and gets one when
// it is added to the row's layout.
QToolButton* rowButton(const QString& objectName, const QString& tooltip, const QString& icon) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setIcon(appIcon(icon));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* sectionTitle(const QString& text, const QString& objectName) {
    QLabel* title = toneLabel(text, 15, TextTone::Primary, 600);
    title->setObjectName(objectName);
    return title;
}

}  // namespace

// The order at the end matters: shown_ must hold the loading ring before watchProfiles is called,
// because showProfiles deletes shown_ and puts the new section in its place. The controller is
// kept by reference and must outlive the page.
RulesProfilesPage::RulesProfilesPage(RenameProfilesController& controller, std::function<void(QWidget*)> openPicker,
                                     QWidget* parent)
    : QWidget(parent), controller_(controller), section_(new QVBoxLayout) {
    setObjectName(QStringLiteral("rules-profiles-page"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    column->addWidget(settingsPageHeader(
        QStringLiteral("Rules & Profiles"), kSubtitle, [](const QColor& colour, int size, qreal ratio) {
            return tintedPixmap(appIcon(QStringLiteral("filter")), colour, size, ratio);
        }));
    // An empty std::function tests false, and calling one would throw, so the button exists only
    // with a picker to open. The click handler keeps its own copy of openPicker, since the
    // parameter is gone once the constructor returns.
    if (openPicker) {
        QPushButton* edit = secondaryButton(QStringLiteral("Edit profiles…"));
        edit->setObjectName(QStringLiteral("profiles-open-picker"));
        connect(edit, &QPushButton::clicked, this, [this, openPicker] { openPicker(this); });
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addStretch(1);
        column->addLayout(row);
    }

    section_->setContentsMargins(0, 0, 0, 0);
    section_->setSpacing(6);
    // section_ was created without a parent; adding it here gives it to the content's layout. It
    // stays in place for the life of the page while the one widget inside it is exchanged, so the
    // list keeps its position above the bulk controls.
    column->addLayout(section_);

    column->addSpacing(8);
    column->addWidget(sectionTitle(QStringLiteral("Bulk import / export"), QStringLiteral("profiles-bulk-title")));
    column->addWidget(toneLabel(kBulkText, 12, TextTone::Muted));
    auto* exportAll = new PrimaryButton(QStringLiteral("Export all user profiles"));
    exportAll->setObjectName(QStringLiteral("profiles-export-all"));
    exportAll->setIcon(appIcon(QStringLiteral("folder")));
    QPushButton* import = secondaryButton(QStringLiteral("Import from JSON…"));
    import->setObjectName(QStringLiteral("profiles-import"));
    import->setIcon(appIcon(QStringLiteral("folder-list")));
    connect(exportAll, &QPushButton::clicked, this, [this] { controller_.exportUserRenameProfilesFile(this); });
    connect(import, &QPushButton::clicked, this, [this] { controller_.importRenameProfilesFromFile(this); });
    auto* bulk = new QHBoxLayout;
    bulk->addWidget(exportAll);
    bulk->addWidget(import);
    bulk->addStretch(1);
    column->addLayout(bulk);
    // Takes up the spare height, so a short list leaves the controls packed at the top instead of
    // spread down the page.
    column->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new ScrollPane(content));

    auto* loading = new ProgressRing(24, 2.5);
    loading->setObjectName(QStringLiteral("profiles-loading"));
    shown_ = loading;
    section_->addWidget(loading, 0, Qt::AlignLeft);
    controller_.watchProfiles(this, [this](const DbResult<RenameProfileRows>& rows) { showProfiles(rows); });
}

// Draws one delivery from scratch; nothing is carried over from the previous rows. The failure
// test has to come first, because rows->empty() and *rows may be used only on a result that holds
// a value. With three profiles the title reads "Profiles (3)" and three rows follow in the order
// delivered.
void RulesProfilesPage::showProfiles(const DbResult<RenameProfileRows>& rows) {
    auto* shown = new QWidget;
    shown->setObjectName(QStringLiteral("profiles-section"));
    auto* column = new QVBoxLayout(shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!rows) {
        QLabel* error = toneLabel(QStringLiteral("Could not load your rename profiles: ") + rows.error().message, 13,
                                  TextTone::Secondary);
        error->setObjectName(QStringLiteral("profiles-error"));
        column->addWidget(error);
    } else if (rows->empty()) {
        column->addWidget(sectionTitle(QStringLiteral("Profiles"), QStringLiteral("profiles-title")));
        QLabel* empty = toneLabel(kNoProfiles, 13, TextTone::Muted);
        empty->setObjectName(QStringLiteral("profiles-empty"));
        column->addWidget(empty);
    } else {
        column->addWidget(
            sectionTitle(QStringLiteral("Profiles (%1)").arg(rows->size()), QStringLiteral("profiles-title")));
        for (const RenameProfile& profile : *rows) column->addWidget(profileRow(profile));
    }
    // Deleting the widget also takes it out of section_ and destroys its rows with their click
    // connections. shown_ must then be pointed at the new widget, or the next delivery would
    // delete the same one twice.
    delete shown_;
    section_->addWidget(shown);
    shown_ = shown;
}

// Builds one line: name and summary on the left, then the badge and buttons. The id goes into the
// object name, so the profile with id 7 becomes "profile-row-7" and rows stay distinct even when
// two profiles share a name.
QWidget* RulesProfilesPage::profileRow(const RenameProfile& profile) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("profile-row-%1").arg(profile.id));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(8);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = toneLabel(profile.name, 13, TextTone::Primary, 500);
    name->setObjectName(QStringLiteral("profile-name"));
    texts->addWidget(name);
    auto* summary = new ElidedLabel(profileRuleSummary(profile), 1);
    summary->setObjectName(QStringLiteral("profile-summary"));
    texts->addWidget(summary);
    // The stretch of 1 gives the texts all spare width, which lines the badge and buttons up at
    // the right edge.
    line->addLayout(texts, 1);

    if (profile.isBuiltIn) {
        QLabel* badge = toneLabel(QStringLiteral("BUILT-IN"), 10, TextTone::Accent, 600, nullptr, false);
        badge->setObjectName(QStringLiteral("profile-built-in"));
        line->addWidget(badge);
    }
    // The click handlers copy the id, and for delete the name, because `profile` refers to an
    // element of the delivered rows and may be gone by the time a button is clicked.
    const qint64 id = profile.id;
    QToolButton* exportButton =
        rowButton(QStringLiteral("profile-export"), QStringLiteral("Export profile"), QStringLiteral("folder"));
    connect(exportButton, &QToolButton::clicked, this, [this, id] { controller_.exportRenameProfileFile(this, id); });
    line->addWidget(exportButton);
    // Built-in profiles can be exported but get no delete button, in line with the controller,
    // which does not delete them either.
    if (!profile.isBuiltIn) {
        QToolButton* deleteButton =
            rowButton(QStringLiteral("profile-delete"), QStringLiteral("Delete profile"), QStringLiteral("trash"));
        connect(deleteButton, &QToolButton::clicked, this, [this, id, name = profile.name] {
            controller_.deleteRenameProfileConfirmed(this, id, name, ProfileDeletePlace::rulesPage);
        });
        line->addWidget(deleteButton);
    }
    return row;
}

}  // namespace vlx
