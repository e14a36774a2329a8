#include "app/rename/ui/cleanup/delete_credential.h"

namespace vlx {

DeleteCredentialResult checkDeleteCredential(QWidget* /*context*/, const QString& /*reason*/) {
    return DeleteCredentialResult::allowed;
}

}  // namespace vlx
