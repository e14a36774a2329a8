/*
 * Builds the bodies of three setup steps: media folders, subtitle settings and backups. Each
 * constructor gets its title, explanation and scrolling column from stepColumn(), fills its
 * controls from the shared SetupWizardChoices and writes edits straight back into it, so there is
 * no separate save. The folder step keeps a list: adding or removing a folder changes the choices
 * first, then rebuildRows() draws the rows anew from them. The choices are held by reference and
 * must stay alive as long as the controls can report a change.
 */
#include "app/shell/ui/setup_steps.h"

#include "app/catalog/corvanta_subtitle_settings.h"
#include "app/catalog/roots/root_kinds.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The column every step body starts with: its title and its explanation.
QVBoxLayout* stepColumn(QWidget* step, const QString& title, const QString& text) {
    // The outer layout holds just the scroll pane. The column handed back belongs to the pane's
    // content, so whatever a step appends to it scrolls together with the title and explanation.
    auto* outer = new QVBoxLayout(step);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 12, 4);
    column->setSpacing(12);
    column->addWidget(toneLabel(title, 20, TextTone::Primary, 600));
    column->addWidget(toneLabel(text, 13, TextTone::Secondary));
    outer->addWidget(new ScrollPane(content));
    return column;
}

// Tests three kinds and gives the camera to whatever is left, so a kind newly added to RootKind
// shows a camera until it gets a line here.
QString kindIcon(RootKind kind) {
    if (kind == RootKind::Tv) return QStringLiteral("tv");
    if (kind == RootKind::Movie) return QStringLiteral("movie");
    if (kind == RootKind::Mixed) return QStringLiteral("media");
    return QStringLiteral("camera");
}

// The value of an option is the kind's word and the label is what the user reads. folderRow()
// turns the chosen word back into a kind with StoredRootKind::fromText, so both sides must use the
// same words.
QList<ComboOption> kindOptions() {
    QList<ComboOption> options;
    for (const RootKindChoice& choice : rootKindChoices()) options.append(comboOption(wordText(choice.kind), choice.label));
    return options;
}

// A framed card with a title and lines of text.
}  // namespace

// Folders already in the choices are listed at once by the closing rebuildRows(), so the step can
// open on choices that were filled in beforehand.
MediaLocationStep::MediaLocationStep(SetupWizardChoices& choices, SetupFolderQuestions questions, QWidget* parent)
    : QWidget(parent),
      choices_(choices),
      questions_(std::move(questions)),
      add_(new PrimaryButton(QStringLiteral("Add folder"))),
      rows_(new QVBoxLayout) {
    QVBoxLayout* column = stepColumn(
        this, QStringLiteral("Add your media folders"),
        QStringLiteral("Add one folder per kind of media: your TV shows, your movies, your own photos and videos. VLX "
                       "asks what each folder holds, because it matches every file against that kind of title. A "
                       "folder with everything mixed together means guesses, and guesses mean corrections later."));
    // The pixmap has its colour and pixel density baked in, so it is made inside the hook, from
    // the palette and screen ratio of that moment, in a colour that reads on the accent.
    new RestyleHook(add_, [this] {
        add_->setIcon(QIcon(tintedPixmap(shellIcon(QStringLiteral("folder")),
                                         textColorOn(paletteOf(add_).accentColor()), 16, add_->devicePixelRatioF())));
    });
    column->addWidget(add_, 0, Qt::AlignLeft);
    rows_->setSpacing(8);
    column->addLayout(rows_);
    column->addStretch(1);
    connect(add_, &QPushButton::clicked, this, &MediaLocationStep::addSetupFolder);
    rebuildRows();
}

void MediaLocationStep::addSetupFolder() {
    const auto path = questions_.pickFolder(this, QStringLiteral("Select media folder"));
    // A missing path and an empty one both mean that nothing was picked, and end without a
    // message.
    if (!path || path->isEmpty()) return;
    // Compares the exact path text. This comes before checkFolderChoice(), so picking a listed
    // folder again ends quietly and never reaches the refusal notice or the kind question.
    for (const SetupFolder& folder : choices_.folders) {
        if (folder.path == *path) return;
    }
    // Checked before the kind is asked, so nobody answers a question about a folder that is then
    // refused. The error text of the result becomes the body of the notice.
    if (const auto choice = choices_.checkFolderChoice(*path); !choice) {
        NoticeSpec spec;
        spec.title = QStringLiteral("This folder can't be added");
        spec.content = toneLabel(choice.error(), 12, TextTone::Primary);
        spec.severity = NoticeSeverity::Warning;
        spec.longContent = true;
        spec.closable = true;
        NoticeHost::of(this)->show(spec);
        return;
    }
    // Leaving the kind question unanswered drops the picked folder as well: an entry is not stored
    // without its kind.
    const auto kind = questions_.askKind(this, *path);
    if (!kind) return;
    choices_.addFolder(*path, *kind);
    rebuildRows();
}

void MediaLocationStep::rebuildRows() {
    // takeAt() only detaches an item, so the widget and the layout item are each deleted here. The
    // deletion is immediate, which is why a row's own button must not call this directly from its
    // click: it would destroy the button while its signal is still being delivered.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (choices_.folders.empty()) {
        auto* empty = new QWidget;
        auto* emptyColumn = new QVBoxLayout(empty);
        emptyColumn->setSpacing(4);
        QLabel* title = toneLabel(QStringLiteral("No folders added yet"), 14, TextTone::Primary, 600);
        QLabel* hint = toneLabel(QStringLiteral("Click \"Add folder\" to browse for your media directories."), 12,
                                 TextTone::Muted);
        title->setAlignment(Qt::AlignHCenter);
        hint->setAlignment(Qt::AlignHCenter);
        emptyColumn->addWidget(title);
        emptyColumn->addWidget(hint);
        rows_->addWidget(surfacePanel(empty));
        return;
    }
    // Each row remembers its position in the list, not its path. Any change to the order or number
    // of folders therefore needs all rows rebuilt.
    for (std::size_t i = 0; i < choices_.folders.size(); ++i) rows_->addWidget(folderRow(i));
}

QWidget* MediaLocationStep::folderRow(std::size_t index) {
    const SetupFolder folder = choices_.folders[index];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("setupFolderRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(12);
    auto* icon = new QLabel;
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // QDir::dirName() gives the last part of a path, so "/media/shows" is titled "shows". For a
    // root such as "/" it is empty, and the whole path serves as the title instead.
    const QString name = QDir(folder.path).dirName().isEmpty() ? folder.path : QDir(folder.path).dirName();
    auto* nameLabel = new ElidedLabel(name, 1);
    auto* pathLabel = new ElidedLabel(folder.path, 1);
    texts->addWidget(nameLabel);
    texts->addWidget(pathLabel);
    layout->addLayout(texts, 1);
    new RestyleHook(row, [row, icon, nameLabel, pathLabel, kind = folder.kind] {
        const AppPalette palette = paletteOf(row);
        icon->setPixmap(tintedPixmap(shellIcon(kindIcon(kind.value())), palette.accentColor(), 20, row->devicePixelRatioF()));
        nameLabel->setFont(fontOfSize(13, QFont::Bold));
        setTextColour(nameLabel, palette.textPrimaryColor());
        pathLabel->setFont(fontOfSize(11));
        setTextColour(pathLabel, palette.textMutedColor());
    });

    AppComboBox* kind = comboBox(
        folder.kind.text(), kindOptions(),
        [this, index](const QString& value) {
            // The value comes from kindOptions(), and value() relies on fromText() knowing each of
            // those words.
            const RootKind chosen = StoredRootKind::fromText(value).value();
            // After a removal the row stays until the queued rebuild, so its index may already lie
            // past the end of the list. Choosing the kind the folder already has changes nothing.
            if (index >= choices_.folders.size() || choices_.folders[index].kind == chosen) return;
            choices_.setFolderKind(index, chosen);
        },
        VlxComboWidth::Compact);
    layout->addWidget(kind);
    auto* remove = new QToolButton;
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAutoRaise(true);
    new RestyleHook(remove,
                    [remove] { remove->setIcon(glyphIcon(Glyph::Close, paletteOf(remove).textSecondaryColor(), 14)); });
    connect(remove, &QToolButton::clicked, this, [this, index] {
        choices_.removeFolder(index);
        // The row goes once its click has been handled.
        QMetaObject::invokeMethod(this, &MediaLocationStep::rebuildRows, Qt::QueuedConnection);
    });
    layout->addWidget(remove);
    return row;
}

// The choices are not kept in a member. Only the two callbacks below hold the reference, and each
// writes one field as soon as its combo box reports a value.
SubtitlesStep::SubtitlesStep(SetupWizardChoices& choices, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = stepColumn(this, QStringLiteral("Subtitle settings"),
                                     QStringLiteral("Set the language Lumaquill generates subtitles in and the server "
                                                    "naming convention used for sidecar files."));
    language_ = comboBox(choices.subtitleLanguage, comboOptions(corvantaSubtitleLanguages()),
                         [&choices](const QString& code) { choices.subtitleLanguage = code; });
    target_ = comboBox(choices.namingTarget, comboOptions(corvantaTargetServers()),
                       [&choices](const QString& target) { choices.namingTarget = target; });
    column->addWidget(settingRow(QStringLiteral("Preferred language: "), language_));
    column->addWidget(settingRow(QStringLiteral("Target server for naming: "), target_));
    column->addWidget(helpCard(plexDefaultSubtitlesHelpTitle(), plexDefaultSubtitlesHelp()));
    column->addStretch(1);
}

// The questions arrive by value, and only the folder picker is moved out of them, into the Browse
// handler. The kind question has no use here.
BackupsStep::BackupsStep(SetupWizardChoices& choices, SetupFolderQuestions questions, QWidget* parent)
    : QWidget(parent), folder_(new QLineEdit) {
    QVBoxLayout* column = stepColumn(this, QStringLiteral("Backup settings"),
                                     QStringLiteral("Configure automatic backups for your library database."));
    // Filled before textChanged is connected, so the starting text is not taken for an edit and
    // written back.
    folder_->setText(choices.backupFolder);
    folder_->setPlaceholderText(QStringLiteral("Backup folder path"));
    connect(folder_, &QLineEdit::textChanged, this, [&choices](const QString& text) { choices.backupFolder = text; });
    QPushButton* browse = secondaryButton(QStringLiteral("Browse"));
    connect(browse, &QPushButton::clicked, this, [this, pick = std::move(questions.pickFolder)] {
        // Browsing only sets the field's text. The textChanged connection above then stores it, so
        // typed and picked folders take the same way into the choices. A cancelled pick leaves the
        // field as it was.
        if (const auto path = pick(this, QStringLiteral("Select folder")); path && !path->isEmpty()) {
            folder_->setText(*path);
        }
    });
    auto* folderRow = new QWidget;
    folderRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* folderLayout = new QHBoxLayout(folderRow);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->addWidget(folder_, 1);
    folderLayout->addWidget(browse);

    QList<ComboOption> intervals;
    for (const auto& [hours, label] : backupIntervalChoices())
        intervals.append(comboOption(QString::number(hours), label));
    // "No automatic backup" is an empty optional in the choices but the value "0" in the combo
    // box, and is converted both ways here. Choosing "24" stores 24; "0", or text that toInt()
    // can't read and turns into 0, stores the empty optional.
    interval_ =
        comboBox(QString::number(choices.backupIntervalHours.value_or(0)), intervals, [&choices](const QString& value) {
            const int hours = value.toInt();
            choices.backupIntervalHours = hours > 0 ? std::optional<int>(hours) : std::nullopt;
        });
    column->addWidget(settingRow(QStringLiteral("Backup folder path"), folderRow));
    column->addWidget(settingRow(QStringLiteral("Backup frequency: "), interval_));
    column->addStretch(1);
}

}  // namespace vlx
