#pragma once

class QWidget;

namespace vlx {

struct ModelProfile;

// Shows the model's terms with a link to them and asks for explicit
// agreement; true only when the user agreed.
bool askTermsAcceptance(QWidget* parent, const ModelProfile& profile);

}  // namespace vlx
