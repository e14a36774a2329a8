#pragma once

// Entries of a backup that become folders the program changes files in, or
// arguments and rules it runs, meet the checks typed ones meet before they
// are restored. What fails is left out with a sentence for the log and the
// restore summary; the rest of the list comes back.

#include <nlohmann/json.hpp>

#include <QString>

#include <functional>
#include <initializer_list>

namespace vlx {

using LeaveOut = std::function<void(const QString& sentence)>;

// The list without the entries whose folder members fail the check of a
// configured folder. The first member must be there; the others are checked
// where present. Entries that are not objects stay, for the list's own
// restore to refuse. `what` names an entry in the sentence ("storage tier").
[[nodiscard]] nlohmann::ordered_json withRestorableFolders(const nlohmann::ordered_json& list,
                                                           std::initializer_list<const char*> members, const char* what,
                                                           const LeaveOut& leaveOut);

// The transcode profiles, each with only the extra FFmpeg arguments that the
// check of typed ones accepts (none when it accepts nothing).
[[nodiscard]] nlohmann::ordered_json withCheckedExtraArguments(const nlohmann::ordered_json& profiles,
                                                               const LeaveOut& leaveOut);

// The rename profiles without those whose rules have an error that keeps an
// imported profile out (an unusable pattern, a destination template that
// could leave the library); warnings let a profile through.
[[nodiscard]] nlohmann::ordered_json withCheckedRenameRules(const nlohmann::ordered_json& profiles,
                                                            const LeaveOut& leaveOut);

}  // namespace vlx
