#include "app/catalog/roots/folder_job_notice.h"

namespace vlx {

FolderJobNotice folderRescanFailureNotice(const QString& folderName, const QString& error) {
    return {QStringLiteral("Could not scan ") + folderName + QStringLiteral(" again"),
            QStringLiteral("The folders you chose are saved. Scan the folder again; if it keeps failing, copy the "
                           "details into a support message."),
            error};
}

}  // namespace vlx
