#include "app/catalog/roots/folder_job_notice.h"

namespace vlx {

FolderJobNotice folderSaveFailureNotice(const QString& folderName, const QString& error) {
    return {QStringLiteral("Could not save the folders for ") + folderName,
            QStringLiteral("The folder was not scanned again. Try again; if it keeps failing, copy the details into "
                           "a support message."),
            error};
}

FolderJobNotice folderRescanFailureNotice(const QString& folderName, const QString& error) {
    return {QStringLiteral("Could not scan ") + folderName + QStringLiteral(" again"),
            QStringLiteral("The folders you chose are saved. Scan the folder again; if it keeps failing, copy the "
                           "details into a support message."),
            error};
}

}  // namespace vlx
