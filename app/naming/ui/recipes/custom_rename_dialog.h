#pragma once

#include "app/core/guarded_continuation.h"
#include "app/naming/recipes/custom_rename_controller.h"

#include <QDialog>
#include <QMap>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QThreadPool;

namespace vlx {

class AnchoredFlyout;
class Clock;
class PrimaryButton;
class ProgressRing;
class RecipeFileAccess;
class RecipeNameStrip;
class RecipePreviewModel;
class SettingsStore;

// Where recipe files are opened from and saved to; an empty path means the
// user cancelled. Tests give their own.
struct RecipeFileChoosers {
    std::function<QString(QWidget* parent)> openPath;
    std::function<QString(QWidget* parent)> savePath;
};
// "Open a rename recipe" and "Save this rename recipe" (suggesting "rename-recipe.json").
RecipeFileChoosers standardRecipeFileChoosers();

// The "Custom rename" dialog: a palette of pieces, the name being built (a
// click on a placed piece opens its settings in a popup beside it) and a
// preview of every chosen file's new name.
// Rename hands the map from item id to new name to `apply` and closes; this
// dialog renames nothing itself. Without `apply` the Rename button is hidden.
// Recipe files are opened and saved through RecipeFileAccess: while one is,
// a line says so and the Open and Save buttons wait; the rest stays usable.
class CustomRenameDialog : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        SettingsStore* settings = nullptr;
        const Clock* clock = nullptr;
        QThreadPool* pool = nullptr;  // reads the chosen files' facts; the global pool when null
        QList<RecipeChosenFile> files;
        std::function<void(const QMap<qint64, QString>& newNames)> apply;
        std::optional<RecipeFileChoosers> choosers;  // the standard file dialogs when not given
        // Reads and writes the recipe files the user picks (the application's background threads).
        BackgroundRunner runInBackground;
    };

    CustomRenameDialog(Setup setup, QWidget* parent = nullptr);

    CustomRenameController& controller() { return *controller_; }
    RecipeNameStrip* nameStrip() const { return strip_; }

protected:
    // Return in a piece's field finishes that field; it never presses a
    // button of the dialog (a button with the focus still answers it).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildPalette();
    QWidget* buildNameHeader();
    void redraw();
    void styleSummary();
    // Opens, keeps or closes the popup of the piece the user chose to edit.
    void showPopup();
    void closePopup();
    void edit(std::optional<int> index);
    void openRecipe();
    void saveRecipe();
    // The open and save buttons and the line that says a recipe file is being read or written.
    void showFileTask();
    // Gives the new names to `apply` (the file-operations layer) and closes.
    void handOverNewNames();

    Setup setup_;
    RecipeFileChoosers choosers_;
    CustomRenameController* controller_;
    RecipeNameStrip* strip_ = nullptr;
    QPointer<AnchoredFlyout> popup_;  // holds a RecipePieceSettingsPopup
    std::optional<int> popupIndex_;   // the piece `popup_` edits
    std::optional<int> editing_;      // the piece the user chose to edit
    QRect editingChip_;               // where its chip was, in the dialog, when it was clicked
    RecipeFileAccess* files_;
    QPushButton* open_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* fileRing_ = nullptr;
    QLabel* fileStatus_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* summary_ = nullptr;
    ProgressRing* readingRing_ = nullptr;
    RecipePreviewModel* preview_ = nullptr;
    QListView* previewList_ = nullptr;
    PrimaryButton* renameButton_ = nullptr;
};

}  // namespace vlx
