/*
 * Shows a list of files beside a folder pane and a top bar, all driven by one list state. A user
 * action on the search box, the folders, the clear button or the column headers changes only that
 * state and then calls redraw(), which copies the result into the two models and the widgets.
 * restyle() applies scaled sizes and palette colours and ends in redraw(), so it may run only
 * after the builders have created the widgets.
 */
#include "app/views/ui/dashboard/drilldown/drill_down_dialog.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/drilldown/drill_down_glyphs.h"
#include "app/views/ui/dashboard/drilldown/drill_down_models.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Rounds a design length to whole pixels at the widget's scale: 220 at a factor of 1.25 gives 275.
int scaled(const QWidget* widget, double length) {
    return qRound(length * scaleFactorOf(widget));
}

}  // namespace

// The rows move into state_ before any widget exists, so the builders' handlers can rely on it.
DrillDownDialog::DrillDownDialog(const QString& title, std::vector<DrillDownRow> rows, QWidget* parent)
    : QDialog(parent), state_(std::move(rows)) {
    setWindowTitle(title);
    setModal(true);

    auto* panes = new QHBoxLayout;
    panes->addWidget(buildFolderPane());
    panes->addWidget(buildFileList(), 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = secondaryButton(QStringLiteral("Close"), buttons);
    // With the reject role, a click on the button arrives as the box's rejected signal, which
    // closes the dialog.
    buttons->addButton(close, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildTopBar());
    layout->addLayout(panes, 1);
    layout->addWidget(buttons);

    // The order matters here: restyle() dereferences the widgets built above, and resize() uses
    // the maximum size that restyle() has just set, so the dialog opens as large as it may get.
    new RestyleHook(this, [this] { restyle(); });
    restyle();
    resize(maximumSize());
}

QWidget* DrillDownDialog::buildTopBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    search_ = new QLineEdit(bar);
    search_->setPlaceholderText(QStringLiteral("Search files..."));
    search_->setClearButtonEnabled(true);
    // Each change of the text filters at once, including the one made by the box's own clear
    // button.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.setQuery(text);
        redraw();
    });
    clearFilter_ = secondaryButton(QStringLiteral("Clear filter"), bar);
    // Only the folder choice is dropped; the search text stays in force.
    connect(clearFilter_, &QPushButton::clicked, this, [this] {
        state_.clearFolder();
        redraw();
    });
    count_ = new QLabel(bar);
    row->addWidget(search_);
    row->addStretch(1);
    row->addWidget(clearFilter_);
    row->addWidget(count_);
    return bar;
}

QWidget* DrillDownDialog::buildFolderPane() {
    auto* pane = new QFrame(this);
    // No member keeps the pane, so restyle() finds it by this name; the two strings must stay the
    // same.
    pane->setObjectName(QStringLiteral("drillDownFolderPane"));
    pane->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);

    allFolders_ = new QToolButton(pane);
    allFolders_->setText(QStringLiteral("All folders"));
    allFolders_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    allFolders_->setAutoRaise(true);
    allFolders_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(allFolders_, &QToolButton::clicked, this, [this] {
        state_.clearFolder();
        redraw();
    });

    folderModel_ = new DrillDownFolderModel(this);
    folderView_ = new QListView(pane);
    folderView_->setModel(folderModel_);
    folderView_->setFrameShape(QFrame::NoFrame);
    // The view's own selection is off because the chosen folder lives in state_ and reaches the
    // delegate through the model's roles.
    folderView_->setSelectionMode(QAbstractItemView::NoSelection);
    // The view may measure one line and use its height for the rest, so the lines must not differ
    // in height.
    folderView_->setUniformItemSizes(true);
    // The delegate gets functions instead of values, so each paint reads the palette and scale of
    // that moment.
    folderView_->setItemDelegate(new DrillDownFolderDelegate(
        [this] {
            const AppPalette palette = paletteOf(this);
            return DrillDownFolderDelegate::Colours{palette.textPrimaryColor(), palette.textMutedColor(),
                                                    palette.accentColor()};
        },
        [this] { return scaleFactorOf(this); }, folderView_));
    connect(folderView_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) clickFolderLine(index.row());
    });

    column->addWidget(allFolders_);
    column->addWidget(folderView_, 1);
    return pane;
}

QWidget* DrillDownDialog::buildFileList() {
    fileModel_ = new DrillDownFileModel(this);
    fileView_ = new QTableView(this);
    fileView_->setModel(fileModel_);
    fileView_->setShowGrid(false);
    fileView_->setWordWrap(false);
    fileView_->setTextElideMode(Qt::ElideRight);
    fileView_->setSelectionMode(QAbstractItemView::NoSelection);
    fileView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileView_->setFocusPolicy(Qt::NoFocus);
    fileView_->verticalHeader()->hide();
    fileView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = fileView_->horizontalHeader();
    // Clicks are passed to clickHeader() and the view's own sorting stays off: the state orders
    // the files, and the arrow is set by hand in redraw().
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(header, &QHeaderView::sectionClicked, this, &DrillDownDialog::clickHeader);
    return fileView_;
}

// The line is handed over by reference into the model, which stays valid during the call because
// the lines are replaced only in the redraw() that follows.
void DrillDownDialog::clickFolderLine(int row) {
    if (row < 0 || row >= folderModel_->rowCount()) return;
    state_.clickFolder(folderModel_->line(row));
    redraw();
}

// Translates the clicked section through the column table, so section 5, "Size", sorts by
// DrillDownSortColumn::Size.
void DrillDownDialog::clickHeader(int section) {
    const auto& columns = drillDownColumns();
    if (section < 0 || section >= static_cast<int>(columns.size())) return;
    state_.clickHeader(columns[static_cast<std::size_t>(section)].sortColumn);
    redraw();
}

// Brings every part that depends on the state up to date, with no record of what changed; handlers
// call it after their change, since the state itself notifies nobody.
void DrillDownDialog::redraw() {
    // These are pointers to rows, not copies, so the file model depends on the rows staying where
    // they are.
    const std::vector<const DrillDownRow*> files = state_.visibleFiles();
    count_->setText(QStringLiteral("%1 files").arg(files.size()));
    fileModel_->setFiles(files);
    folderModel_->setLines(state_.folderLines(), state_);
    clearFilter_->setVisible(!state_.selectedFolder().isEmpty());

    const auto& columns = drillDownColumns();
    // Setting the arrow does not emit sectionClicked, so this cannot loop back into clickHeader().
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].sortColumn == state_.sortColumn()) {
            fileView_->horizontalHeader()->setSortIndicator(
                static_cast<int>(i), state_.sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
    }

    // The "All folders" button stands outside the folder model, so its selected look is made here.
    // An empty selected folder means that no folder filter is set.
    const AppPalette palette = paletteOf(this);
    const bool allSelected = state_.selectedFolder().isEmpty();
    QFont font = allFolders_->font();
    font.setBold(allSelected);
    allFolders_->setFont(font);
    QPalette buttonPalette = allFolders_->palette();
    buttonPalette.setColor(QPalette::ButtonText, allSelected ? palette.accentColor() : palette.textPrimaryColor());
    allFolders_->setPalette(buttonPalette);
    // The colour and size are drawn into the pixmap, so it is made anew whenever the selection,
    // palette or scale may have changed.
    allFolders_->setIcon(QIcon(drillDownGlyphPixmap(DrillDownGlyph::FolderWithSubfolders,
                                                    allSelected ? palette.accentColor() : palette.textMutedColor(),
                                                    scaled(this, 16), devicePixelRatioF())));
}

void DrillDownDialog::restyle() {
    const AppPalette palette = paletteOf(this);
    // A lower maximum shrinks an open dialog that exceeds it, while a higher one only gives it
    // room to grow.
    setMaximumSize(scaled(this, 1050), scaled(this, 700));
    search_->setFixedWidth(scaled(this, 240));
    findChild<QFrame*>(QStringLiteral("drillDownFolderPane"))->setFixedWidth(scaled(this, 220));
    allFolders_->setIconSize(QSize(scaled(this, 16), scaled(this, 16)));

    const auto& columns = drillDownColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        fileView_->setColumnWidth(static_cast<int>(i), scaled(this, columns[i].width));
    // The design widths add up to 560, so in a wider table the last column takes what is left.
    fileView_->horizontalHeader()->setStretchLastSection(true);
    fileView_->verticalHeader()->setDefaultSectionSize(scaled(this, 28));
    // The border colour is written into the style text, so a new palette needs a new text; HexArgb
    // keeps the colour's alpha.
    fileView_->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid %1; }")
                                 .arg(palette.borderColor().name(QColor::HexArgb)));
    fileModel_->setColours({palette.textSecondaryColor(), palette.subtleSurfaceColor()});
    folderView_->viewport()->update();
    redraw();
}

}  // namespace vlx
