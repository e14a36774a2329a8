/*
 * Answers from the disk which models are present and where, and deletes downloaded ones. Nothing
 * is remembered between calls, so each answer reflects the files as they are at that moment. Where
 * both places are considered, a downloaded copy wins over a packaged one, while removal works only
 * under the models root. A multi-file model is renamed before it is deleted; the translation
 * search passes over the renamed folder, and clearRemovingFolders sweeps up what is left of it.
 */
#include "app/subtitles/speech/installed_models.h"

#include "app/core/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vlx {
namespace {

// None when the profile has no packaged folder, names no main file, or the file is not there, as
// when the package is not installed.
std::optional<QString> packagedFile(const ModelStore& store, const ModelProfile& profile) {
    const auto folder = store.packagedModels.find(profile.profileId);
    const auto name = profile.primaryFileName();
    if (folder == store.packagedModels.end() || !name) return std::nullopt;
    const QFileInfo file(QDir(folder->second).filePath(*name));
    if (!file.isFile()) return std::nullopt;
    return file.absoluteFilePath();
}

// Goes by `hfFile` alone, not by the file list, so a profile that has only a list counts as not
// installed here. installDates takes its date from the same file, which is the downloaded one if
// both exist.
std::optional<QString> installedHfFile(const ModelStore& store, const ModelProfile& profile) {
    if (!profile.hfFile) return std::nullopt;
    const QFileInfo downloaded(QDir(store.modelsRoot).filePath(profile.profileId + u'/' + *profile.hfFile));
    if (downloaded.isFile()) return downloaded.absoluteFilePath();
    const auto folder = store.packagedModels.find(profile.profileId);
    if (folder == store.packagedModels.end()) return std::nullopt;
    const QFileInfo packaged(QDir(folder->second).filePath(*profile.hfFile));
    if (packaged.isFile()) return packaged.absoluteFilePath();
    return std::nullopt;
}

// Weights alone are not enough: a tokenizer must lie beside "model.bin". The four known names are
// tried first, then any file ending in ".spm" in either letter case, so "source.spm" and
// "SOURCE.SPM" both count. A missing folder gives false.
bool holdsTranslationModel(const QDir& folder) {
    if (!QFileInfo(folder.filePath(QStringLiteral("model.bin"))).isFile()) return false;
    for (const char* name : {"sentencepiece.bpe.model", "tokenizer.spm", "spiece.model", "sentencepiece.model"}) {
        if (QFileInfo(folder.filePath(QString::fromLatin1(name))).isFile()) return true;
    }
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
        if (entry.filePath().toLower().endsWith(QStringLiteral(".spm"))) return true;
    }
    return false;
}

}  // namespace

ModelStore defaultModelStore() {
    return ModelStore{
        QDir(appDataDirectory()).filePath(QStringLiteral("ai/models")),
        {{QStringLiteral("pocketsphinx-en-us"), QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us")}}};
}

QString modelFolderPath(const ModelStore& store, const ModelProfile& profile) {
    return QDir(store.modelsRoot).filePath(profile.profileId);
}

QString ensureModelFolder(const ModelStore& store, const ModelProfile& profile) {
    const QString folder = modelFolderPath(store, profile);
    QDir().mkpath(folder);
    return folder;
}

Result<QString> installedPath(const ModelStore& store, const ModelProfile& profile) {
    const auto name = profile.primaryFileName();
    if (!name) {
        return tl::unexpected(QStringLiteral("The model %1 names no file to load.").arg(profile.profileId));
    }
    const QString downloaded = QDir(modelFolderPath(store, profile)).filePath(*name);
    if (QFileInfo(downloaded).isFile()) return downloaded;
    // Success does not mean the file exists: with neither copy on disk this is
    // "<root>/<id>/<name>", and the caller finds out on opening it.
    return packagedFile(store, profile).value_or(downloaded);
}

bool isModelInstalled(const ModelStore& store, const ModelProfile& profile) {
    return installedHfFile(store, profile).has_value();
}

Result<std::set<QString>> installedAsrSet(const ModelStore& store, const CuratedModels& catalogue) {
    const QFileInfo root(store.modelsRoot);
    // A root that does not exist yet is no error: nothing has been downloaded, and packaged models
    // can still be found below.
    if (root.exists() && !root.isDir()) {
        return tl::unexpected(QStringLiteral("%1 is not a folder.").arg(QDir::toNativeSeparators(store.modelsRoot)));
    }
    // On a folder the execute permission is what lets its entries be reached. Without this test
    // the file checks below would just say no, and downloaded models would look uninstalled.
    if (root.exists() && !(root.isReadable() && root.isExecutable())) {
        return tl::unexpected(
            QStringLiteral("%1 cannot be read (permission denied).").arg(QDir::toNativeSeparators(store.modelsRoot)));
    }
    std::set<QString> installed;
    for (const ModelProfile& profile : catalogue.asrProfiles()) {
        if (isModelInstalled(store, profile)) installed.insert(profile.profileId);
    }
    return installed;
}

std::map<QString, QDateTime> installDates(const ModelStore& store, const CuratedModels& catalogue) {
    std::map<QString, QDateTime> dates;
    for (const ModelProfile& profile : catalogue.asrProfiles()) {
        if (const auto file = installedHfFile(store, profile))
            dates[profile.profileId] = QFileInfo(*file).lastModified();
    }
    return dates;
}

std::set<QString> installedTranslationSet(const ModelStore& store, const CuratedModels& catalogue) {
    std::set<QString> installed;
    for (const ModelProfile& profile : catalogue.profilesForRole(ModelRole::translation)) {
        QStringList names;
        for (const ModelFile& file : profile.files) names << file.name;
        // The single file counts only when there is no file list; a profile with a list is judged
        // by the list alone.
        if (names.isEmpty() && profile.hfFile) names << *profile.hfFile;
        // std::all_of is true for an empty list, so without this a profile that names no files
        // would count as installed.
        if (names.isEmpty()) continue;
        const QDir folder(QDir(store.modelsRoot).filePath(profile.profileId));
        const bool all = std::all_of(names.begin(), names.end(), [&folder](const QString& name) {
            return QFileInfo(folder.filePath(name)).isFile();
        });
        if (all) installed.insert(profile.profileId);
    }
    return installed;
}

std::optional<QString> findTranslationModelDir(const ModelStore& store) {
    const QDir root(store.modelsRoot);
    if (!root.exists()) return std::nullopt;
    const QDir preferred(root.filePath(QStringLiteral("translation")));
    if (holdsTranslationModel(preferred)) return preferred.absolutePath();
    // Entries come sorted by name, QDir's default, so with several models the first by name is
    // chosen. Linked folders are skipped here, though "translation" itself may be a link.
    for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        // A folder on its way out may still hold both the weights and the tokenizer.
        if (entry.fileName().endsWith(QStringLiteral(".removing"))) continue;
        if (holdsTranslationModel(QDir(entry.absoluteFilePath()))) return entry.absoluteFilePath();
    }
    return std::nullopt;
}

Result<void> removeModelFiles(const ModelStore& store, const ModelProfile& profile) {
    const QString folder = QDir(store.modelsRoot).filePath(profile.profileId);
    if (!profile.files.empty()) {
        const QString removing = folder + QStringLiteral(".removing");
        // Leftovers of an earlier removal go first, because the rename below fails when its target
        // exists.
        QDir(removing).removeRecursively();
        // A folder that is already gone counts as removed, so the call can be repeated.
        if (QDir(folder).exists()) {
            if (!QDir().rename(folder, removing)) {
                return tl::unexpected(QStringLiteral("Could not move %1 aside").arg(folder));
            }
            // The rename has already taken the model out of its place, so files that stay behind
            // here do not make the removal fail; clearRemovingFolders can take them later.
            QDir(removing).removeRecursively();
        }
        return {};
    }
    const auto name = profile.primaryFileName();
    if (!name) return {};
    // The finished file goes first, then an unfinished download: for "a.bin" also "a.bin.partial".
    // Missing files are passed over, and the first one that cannot be deleted ends the call with
    // its reason.
    for (const QString& path :
         {QDir(folder).filePath(*name), QDir(folder).filePath(*name + QStringLiteral(".partial"))}) {
        QFile file(path);
        if (file.exists() && !file.remove()) {
            return tl::unexpected(QStringLiteral("Could not delete %1: %2").arg(path, file.errorString()));
        }
    }
    return {};
}

void clearRemovingFolders(const ModelStore& store) {
    const QDir root(store.modelsRoot);
    // Links are left alone, so only real folders directly under the root are deleted.
    for (const QFileInfo& entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (entry.fileName().endsWith(QStringLiteral(".removing"))) QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

}  // namespace vlx
