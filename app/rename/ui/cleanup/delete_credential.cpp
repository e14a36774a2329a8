#include "app/rename/ui/cleanup/delete_credential.h"

namespace vlx {

DeleteCredentialResult checkDeleteCredential(QWidget* /*context*/, const QString& /*reason*/) {
    return DeleteCredentialResult::allowed;
}

std::optional<bool> deleteCredentialAllowed(QWidget* context, const QString& reason) {
    const DeleteCredentialResult answer = checkDeleteCredential(context, reason);
    if (answer == DeleteCredentialResult::cancelled) return std::nullopt;
    return answer == DeleteCredentialResult::allowed;
}

}  // namespace vlx
