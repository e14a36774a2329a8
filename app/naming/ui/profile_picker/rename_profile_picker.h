#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/rename_profiles.h"
#include "app/naming/routines/profile_picker_rows.h"
#include "app/naming/rules/rename_rule.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QScrollArea;
class QStackedWidget;
class QLabel;
class QVBoxLayout;

namespace vlx {

class RenameProfilesController;

// What the picker works through. The controller stores, deletes, exports and
// imports profiles and opens the profile editor; the regex tester opener
// receives the Track Record's original file names, newest first (left empty,
// it is the regex tester dialog). The Pattern Assist opener gives the rules
// of the suggestion the user applied; left empty, Pattern Assist is not offered.
struct RenameProfilePickerServices {
    RenameProfilesController* controller = nullptr;
    std::function<void(QWidget* parent, const QStringList& sampleFileNames)> openRegexTester;
    std::function<std::optional<QList<RenameRule>>(QWidget* parent)> openPatternAssist = {};
};

// "Pick a rename profile": every stored profile, built-in ones included, to
// choose the one a step applies, and the small management of them (new,
// import, duplicate, edit, export, delete, the regex tester). Every profile
// a flow saves becomes the selection.
class RenameProfilePicker : public QDialog {
    Q_OBJECT
public:
    RenameProfilePicker(std::optional<qint64> currentId, RenameProfilePickerServices services,
                        QWidget* parent = nullptr);

    std::optional<qint64> selectedProfileId() const { return selection_.id(); }

private:
    void buildContent();
    void profilesLoaded(const DbResult<std::vector<RenameProfile>>& profiles);
    void showList();
    QWidget* profileRow(const RenameProfile& profile, bool selected);
    QWidget* rowActions(const RenameProfile& profile);
    void select(qint64 id);
    void selectSaved(qint64 id);
    void openRegexTester();
    void openPatternAssist();
    void importPasted();

    RenameProfilePickerServices services_;
    ProfilePickerSelection selection_;
    std::vector<RenameProfile> profiles_;

    QStackedWidget* states_ = nullptr;
    QLabel* loadError_ = nullptr;
    QStackedWidget* listOrEmpty_ = nullptr;
    QScrollArea* list_ = nullptr;
    QPointer<QWidget> revealedRow_;
    QVBoxLayout* rows_ = nullptr;
    QPushButton* use_ = nullptr;
};

// Opens the picker modal over `parent`; the chosen profile's id, or nothing
// when the user cancels.
std::optional<qint64> pickRenameProfile(QWidget* parent, std::optional<qint64> currentId,
                                        RenameProfilePickerServices services);

}  // namespace vlx
