#pragma once

#include "app/yard/organise/organise_dialog_texts.h"
#include "app/yard/organise/organise_plan.h"
#include "app/yard/organise/organise_selection.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;

namespace vlx {

class OrganiseChoicesStore;
class OrganiseFolderListings;
class OrganisePlanListView;
class ProgressRing;

// Asks for a folder: the title and the folder to start in; nothing when
// cancelled, an empty text when the picker could not open.
using OrganiseFolderPicker =
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& start)>;

struct OrganiseDialogSetup {
    QList<OrganiseItem> items;
    OrganiseRootPaths roots;
    OrganiseChoicesStore& choices;
    // The system folder picker when left empty.
    OrganiseFolderPicker pickFolder;
};

// Where the user moves a selection of library files into folders by a layout:
// the layout tiles, the destination, the plan of that choice with its summary
// and list, and "Move". Every change of choice plans anew on a pool thread;
// only the plan of the latest choice is ever shown. "Move" closes the dialog
// accepted with the plan shown; the caller starts the run.
class OrganiseDialog : public QDialog {
    Q_OBJECT
public:
    explicit OrganiseDialog(OrganiseDialogSetup setup, QWidget* parent = nullptr);
    ~OrganiseDialog() override;

    // The plan "Move" confirmed, or the plan shown now.
    const std::optional<OrganisePlan>& plan() const { return plan_; }
    bool checking() const { return checking_; }
    OrganiseLayout layout() const { return layout_; }

Q_SIGNALS:
    // A computation ended and its plan is the one shown.
    void planShown();

private:
    void buildChoices();
    void recompute();
    void showPlanWhenReady();
    void redraw();
    void redrawDestinations();
    void pickLayout(OrganiseLayout layout);
    void pickDestination(const QString& value);
    void chooseFolder();
    void toggleIgnore(const OrganisePlanRow& row, bool ignore);
    QStringList candidates();
    QString currentDestination();

    QList<OrganiseItem> items_;
    OrganiseRootPaths roots_;
    OrganiseChoicesStore& store_;
    OrganiseFolderPicker pickFolder_;
    OrganiseSelectionFacts facts_;
    OrganiseKind kind_ = OrganiseKind::Episode;
    std::optional<OrganiseChoices> choices_;  // nothing until the store has read them
    OrganiseLayout layout_ = OrganiseLayout::Flat;
    QHash<int, QStringList> candidatesByLayout_;
    bool whereItLives_ = false;
    std::optional<QString> chosenFolder_;
    std::optional<QString> destinationError_;
    std::shared_ptr<OrganiseFolderListings> listings_;
    std::optional<OrganisePlan> plan_;
    std::optional<OrganisePlan> pendingPlan_;  // the latest plan, waiting for the choices
    bool checking_ = true;
    quint64 generation_ = 0;

    QButtonGroup* tiles_ = nullptr;
    QLabel* genreNote_ = nullptr;
    QLabel* filmFolderNote_ = nullptr;
    QComboBox* destination_ = nullptr;
    QLabel* destinationNote_ = nullptr;
    QLabel* destinationErrorLabel_ = nullptr;
    QWidget* checkingRow_ = nullptr;
    QLabel* checkingText_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* nothingReason_ = nullptr;
    OrganisePlanListView* list_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace vlx
