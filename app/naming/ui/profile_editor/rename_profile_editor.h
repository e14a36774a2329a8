#pragma once

#include "app/db/tables/rename_profiles.h"
#include "app/naming/rules/profile_editing.h"

#include <QDialog>

#include <optional>

class QPushButton;

namespace vlx {

class ProfileTestPanel;
class ScrollPane;
class RulePipelineView;
struct RuleCardActions;

// The modal dialog in which the user makes or edits one rename profile: its
// name, description, extension filters and auto-apply flag, its rules as a
// pipeline of cards applied from top to bottom, and a test over sample file
// names. It stores nothing: Save accepts, and the caller stores
// `editedProfile()`.
class RenameProfileEditor : public QDialog {
    Q_OBJECT
public:
    explicit RenameProfileEditor(const std::optional<RenameProfile>& profile, QWidget* parent = nullptr);

    // The profile Save returns, from the current fields and rules.
    RenameProfile editedProfile() const { return buildEditedProfile(state_); }

private:
    QWidget* buildFields();
    QWidget* buildPipelineHeader();
    RuleCardActions cardActions(int index);
    // A change of the list's shape: the cards are built again.
    void reshape(RulePipeline pipeline);
    // A change inside one rule: its card shows the new values.
    void changeRule(int index, RulePipeline pipeline);

    ProfileEditorState state_;
    ScrollPane* scroll_ = nullptr;
    RulePipelineView* pipelineView_ = nullptr;
    ProfileTestPanel* testPanel_ = nullptr;
    QPushButton* save_ = nullptr;
};

// Shows the editor modally for `profile`, or for a new one when there is
// none. The edited profile on Save, nothing on Cancel; storing it is the
// caller's work.
std::optional<RenameProfile> openRenameProfileEditor(QWidget* parent, const std::optional<RenameProfile>& profile);

}  // namespace vlx
