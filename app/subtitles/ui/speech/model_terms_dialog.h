#pragma once

class QWidget;

namespace vlx {

struct ModelProfile;
class SettingsStore;

// Shows the model's terms with a link to them and asks for explicit
// agreement; true only when the user agreed.
bool askTermsAcceptance(QWidget* parent, const ModelProfile& profile);

// The terms step before a download: true when the profile needs no terms or
// they were accepted before, else asks and records an agreement.
bool passTermsStep(QWidget* parent, SettingsStore& settings, const ModelProfile& profile);

}  // namespace vlx
