#pragma once

#include "app/identify/chosen_names/name_choices.h"
#include "app/identify/chosen_names/title_override_service.h"

#include <QDialog>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vlx {

using NameCandidatesLoad = Result<std::optional<NameCandidates>>;

// What the chooser is opened with.
struct NameChooserSetup {
    ChosenNameRequest request;
    std::optional<TitleOverrideRow> current;  // the stored chosen name, held back or not
    bool online = true;
    QStringList doubts;
    // Empty when the item has no TheTVDB id: the other titles are listed only
    // for matches of the system's own metadata service.
    std::function<QFuture<NameCandidatesLoad>()> loadCandidates;
    std::function<QFuture<ChosenNameOutcome>(const NameChoice&)> save;
};

// "Name this show" / "Name this film": the service's name, the other titles
// the metadata service knows, or a typed name. Accepted with the result of a
// save that went through; rejected when the user cancelled or there was
// nothing to change.
class NameChooserDialog : public QDialog {
    Q_OBJECT
public:
    enum class ListState { none, loading, loaded, failed };

    explicit NameChooserDialog(NameChooserSetup setup, QWidget* parent = nullptr);

    std::optional<ChosenNameResult> chosenResult() const { return result_; }
    ListState listState() const { return listState_; }
    QString choice() const { return choice_; }

private:
    void loadTitles();
    void titlesArrived(const NameCandidatesLoad& load);
    void select(const QString& choice);
    void save();
    void saved(const ChosenNameOutcome& outcome);
    void showStatus();
    void showChoices();
    void showMessages();

    NameChooserSetup setup_;
    ListState listState_ = ListState::none;
    std::optional<NameCandidates> candidates_;
    QString choice_;
    std::optional<QString> problem_;
    std::optional<QString> failure_;
    bool saving_ = false;
    bool touched_ = false;
    bool selecting_ = false;
    std::optional<ChosenNameResult> result_;

    QWidget* status_ = nullptr;
    QVBoxLayout* choices_ = nullptr;
    QButtonGroup* group_ = nullptr;
    QLineEdit* typed_ = nullptr;
    QLabel* problemLabel_ = nullptr;
    QLabel* failureLabel_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace vlx
