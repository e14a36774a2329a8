#pragma once

#include "app/base/result.h"
#include "app/subtitles/speech/model_catalog.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <set>

namespace vlx {

// Where model files live: downloaded models under `modelsRoot`, one folder
// per profile named by its id, and models a distribution package installed,
// by profile id, in the package's own folder (read only).
struct ModelStore {
    QString modelsRoot;
    std::map<QString, QString> packagedModels;
};

// "<app data>/ai/models", with the PocketSphinx English model of Debian's
// pocketsphinx-en-us package.
ModelStore defaultModelStore();

// "<models root>/<profile id>"; only names it.
QString modelFolderPath(const ModelStore& store, const ModelProfile& profile);
// The same folder, created when missing, for a download to write into.
QString ensureModelFolder(const ModelStore& store, const ModelProfile& profile);

// The profile's main file: in its model folder when it is there, else in the
// folder of the package that installed it, else where a download puts it.
// Only looks: no folder is made. Fails for a profile without a main file name.
Result<QString> installedPath(const ModelStore& store, const ModelProfile& profile);

// Whether the profile's `hf_file` is on disk (downloaded or packaged). A file
// still arriving is only its ".partial", so it never counts.
bool isModelInstalled(const ModelStore& store, const ModelProfile& profile);

// The ids of the catalogue's ASR profiles that are installed, and when each
// was installed. A models root that is there but cannot be listed (not a
// folder, no permission) is an error: nothing could be told of the downloads.
Result<std::set<QString>> installedAsrSet(const ModelStore& store, const CuratedModels& catalogue);
std::map<QString, QDateTime> installDates(const ModelStore& store, const CuratedModels& catalogue);
// The translation profiles all of whose files are in their model folder.
std::set<QString> installedTranslationSet(const ModelStore& store, const CuratedModels& catalogue);

// An installed translation model folder ("model.bin" and a SentencePiece
// model), "translation" first; folders being removed are never chosen.
std::optional<QString> findTranslationModelDir(const ModelStore& store);

// Deletes a downloaded model's files: a multi-file model's folder is first
// renamed to "<id>.removing", so a half-deleted model never looks installed;
// a single-file model loses its file and its ".partial". A model a package
// installed is never touched. The reason when something could not go.
Result<void> removeModelFiles(const ModelStore& store, const ModelProfile& profile);

// Deletes the ".removing" folders an interrupted removal left behind.
void clearRemovingFolders(const ModelStore& store);

}  // namespace vlx
