/*
 * Collects the choice for the original file in state_ and shows only the controls that belong to
 * the chosen handling. Each edit writes its field of state_ first and then emits changed(),
 * directly or through refresh(), so a listener already reads the new value and can ask problem().
 * The tier and source lists are drawn from destinations_, which is loaded at construction and
 * again when a quick-add reports back. Hidden panels keep their values, so switching the handling
 * away and back loses nothing.
 */
#include "app/media/ui/transcode/queue_originals_block.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

// takeAt() hands over the layout item, which has to be deleted here, but deleting it does not
// delete its widget. The widget goes by deleteLater() and so lives until the event loop runs
// again; hide() keeps it from showing beside its replacement until then.
void clearOriginalsList(QVBoxLayout* list) {
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The drop-down of one list, or the line that says it is empty.
QWidget* originalsListWidget(const QList<ComboOption>& items, std::optional<qint64> chosen, const QString& placeholder,
                             const QString& emptyLine, const QString& name, std::function<void(qint64)> onChosen,
                             QWidget* parent) {
    if (items.isEmpty()) return toneLabel(emptyLine, 11, TextTone::Muted, 400, parent);
    AppComboBox::Config config;
    // The combo box works with string values, so ids travel as decimal text: 42 becomes "42" here
    // and toLongLong() turns it back in onChanged.
    config.value = chosen ? std::optional<QString>(QString::number(*chosen)) : std::nullopt;
    config.options = items;
    config.placeholder = placeholder;
    config.width = VlxComboWidth::Fill;
    config.onChanged = [onChosen = std::move(onChosen)](const QString& value) { onChosen(value.toLongLong()); };
    auto* combo = new AppComboBox(std::move(config), parent);
    combo->setObjectName(name);
    return combo;
}

}  // namespace

QueueOriginalsBlock::QueueOriginalsBlock(QueueOriginalsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toneLabel(QStringLiteral("Original file:"), 12, TextTone::Primary, 600, this));
    handlings_ = new QButtonGroup(this);
    const std::vector<OriginalsOption>& options = queueOriginalsOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto* button = new QRadioButton(options[i].label, this);
        button->setChecked(options[i].handling == state_.handling);
        // The button's id is its index in queueOriginalsOptions(), and the click handler below
        // looks the handling up by that index. The list must therefore keep the same order for as
        // long as the block lives.
        handlings_->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
    }
    connect(handlings_, &QButtonGroup::idClicked, this, [this](int id) {
        state_.handling = queueOriginalsOptions()[static_cast<std::size_t>(id)].handling;
        refresh();
    });

    // Builds the panel for tiers and for sources alike. `list` is a reference to the member
    // pointer, so the call also fills in tierList_ or sourceList_, and `addService` is a pointer
    // to the member of services_ that the button runs.
    auto panelWithList = [this, layout](QVBoxLayout*& list, const QString& addLabel, const QString& name,
                                        auto addService) {
        auto* panel = new QWidget(this);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        list = new QVBoxLayout;
        column->addLayout(list);
        auto* add = secondaryButton(addLabel, panel);
        add->setObjectName(name);
        connect(add, &QPushButton::clicked, this, [this, addService] {
            const auto& service = services_.*addService;
            if (!service) return;
            // The quick-add may report back after the block is gone. The QPointer is null by then
            // and the call is dropped, where a captured `this` would dangle.
            service(this, [self = QPointer<QueueOriginalsBlock>(this)] {
                if (self) self->reloadTiersAndSources();
            });
        });
        column->addWidget(add, 0, Qt::AlignLeft);
        layout->addWidget(panel);
        return panel;
    };
    tierPanel_ = panelWithList(tierList_, QStringLiteral("Add new storage tier…"), QStringLiteral("originals-add-tier"),
                               &QueueOriginalsServices::addStorageTier);
    sourcePanel_ = panelWithList(sourceList_, QStringLiteral("Add new remote source…"),
                                 QStringLiteral("originals-add-source"), &QueueOriginalsServices::addRemoteSource);

    customPanel_ = new QWidget(this);
    auto* customColumn = new QVBoxLayout(customPanel_);
    customColumn->setContentsMargins(0, 0, 0, 0);
    auto* customRow = new QHBoxLayout;
    customFolder_ = new QLineEdit(customPanel_);
    customFolder_->setObjectName(QStringLiteral("originals-custom-folder"));
    customFolder_->setPlaceholderText(QStringLiteral("/path/to/originals"));
    connect(customFolder_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.customFolder = text;
        refresh();
    });
    auto* browseButton = secondaryButton(QStringLiteral("Browse…"), customPanel_);
    browseButton->setObjectName(QStringLiteral("originals-browse"));
    OfferedAction::backedBy(services_.pickFolder).applyTo(*browseButton, QString());
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    customRow->addWidget(customFolder_, 1);
    customRow->addWidget(browseButton);
    customColumn->addLayout(customRow);
    folderProblem_ = toneLabel({}, 11, TextTone::Accent, 400, customPanel_);
    customColumn->addWidget(folderProblem_);
    layout->addWidget(customPanel_);

    keepStructure_ = new QCheckBox(QStringLiteral("Preserve folder structure"), this);
    // Set before the connection below, so the initial value does not emit changed().
    keepStructure_->setChecked(state_.keepFolderStructure);
    connect(keepStructure_, &QCheckBox::toggled, this, [this](bool checked) {
        state_.keepFolderStructure = checked;
        Q_EMIT changed();
    });
    layout->addWidget(keepStructure_);

    deleteWarning_ = toneLabel(QStringLiteral("Warning: The original file will be permanently deleted after transcoding."),
                               11, TextTone::Error, 600, this);
    layout->addWidget(deleteWarning_);

    // Comes last because rebuildLists() fills the two list layouts and refresh() touches the
    // panels, the tick box and the warning, which must all exist. Without a loader the
    // destinations stay empty and both lists show their "configured yet" line.
    if (services_.loadDestinations) destinations_ = services_.loadDestinations();
    rebuildLists();
    refresh();
}

// Only the custom folder is judged here. With moveToTier chosen, unusable text left in the folder
// field is no problem and the result is empty.
std::optional<QString> QueueOriginalsBlock::problem() const {
    if (state_.handling != OriginalHandling::moveToCustomPath) return std::nullopt;
    if (const Result<void> checked = checkCustomOriginalsFolder(state_.customFolder); !checked) return checked.error();
    return std::nullopt;
}

void QueueOriginalsBlock::reloadTiersAndSources() {
    if (services_.loadDestinations) destinations_ = services_.loadDestinations();
    // An id counts only if a freshly loaded row carries it: with 7 chosen, the rows 3 and 7 keep
    // the choice, while 3 and 9 clear it. Otherwise state_ would go on naming a row the list no
    // longer offers.
    auto stillListed = [](const auto& rows, std::optional<qint64> id) {
        return id && std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.id == *id; });
    };
    if (!stillListed(destinations_.tiers, state_.tierId)) state_.tierId.reset();
    if (!stillListed(destinations_.sources, state_.sourceId)) state_.sourceId.reset();
    rebuildLists();
    refresh();
}

// Replaces the widgets of both lists and takes the chosen ids from state_, so outdated ids have to
// be cleared before this runs.
void QueueOriginalsBlock::rebuildLists() {
    clearOriginalsList(tierList_);
    clearOriginalsList(sourceList_);
    QList<ComboOption> tiers;
    for (const StorageTier& tier : destinations_.tiers) {
        tiers << comboOption(QString::number(tier.id), storageTierItemLabel(tier));
    }
    QList<ComboOption> sources;
    for (const StorageSourceConfig& source : destinations_.sources) {
        sources << comboOption(QString::number(source.id), remoteSourceItemLabel(source));
    }
    // A pick emits changed() directly instead of calling refresh(), since no control's visibility
    // depends on which row is chosen.
    tierList_->addWidget(originalsListWidget(
        tiers, state_.tierId, QStringLiteral("Select storage tier…"), QStringLiteral("No storage tiers configured yet."),
        QStringLiteral("originals-tier"), [this](qint64 id) { state_.tierId = id; Q_EMIT changed(); }, tierPanel_));
    sourceList_->addWidget(originalsListWidget(
        sources, state_.sourceId, QStringLiteral("Select remote source…"),
        QStringLiteral("No remote sources configured yet."), QStringLiteral("originals-source"),
        [this](qint64 id) { state_.sourceId = id; Q_EMIT changed(); }, sourcePanel_));
}

// Does not write state_ itself: setText() fires textChanged, whose handler stores the folder and
// calls refresh(). A cancelled picker leaves the field as it was.
void QueueOriginalsBlock::browse() {
    if (!services_.pickFolder) return;
    const std::optional<QString> folder = services_.pickFolder(this);
    if (!folder) return;
    // The field shows the pick; a folder that cannot take originals is
    // told under it and keeps "Start transcode" off.
    customFolder_->setText(*folder);
}

// Brings visibility in line with state_.handling. For moveToTier that means the tier panel and the
// folder structure box, with the source panel, custom panel and deletion warning hidden.
void QueueOriginalsBlock::refresh() {
    const OriginalHandling handling = state_.handling;
    tierPanel_->setVisible(handling == OriginalHandling::moveToTier);
    sourcePanel_->setVisible(handling == OriginalHandling::moveToSource);
    customPanel_->setVisible(handling == OriginalHandling::moveToCustomPath);
    keepStructure_->setVisible(handling == OriginalHandling::moveToTier || handling == OriginalHandling::moveToSource ||
                               handling == OriginalHandling::moveToCustomPath);
    deleteWarning_->setVisible(handling == OriginalHandling::deleteOriginal);
    // Checked whatever the handling is; the message sits inside customPanel_, so it is seen only
    // while that panel is shown.
    const Result<void> folderChecked = checkCustomOriginalsFolder(state_.customFolder);
    folderProblem_->setText(folderChecked ? QString() : folderChecked.error());
    folderProblem_->setVisible(!folderChecked);
    Q_EMIT changed();
}

}  // namespace vlx
