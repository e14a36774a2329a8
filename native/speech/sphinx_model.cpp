/*
 * Turns the path of an acoustic model folder into the set of paths a recogniser needs.
 * findSphinxModel insists on "mdef", then runs companionFile once with each name test and stops at
 * the first part it cannot find. isGgmlModelFile stands apart and looks only at a file's first
 * bytes.
 */
#include "native/speech/sphinx_model.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fsys = std::filesystem;

namespace vlx::speech {
namespace {

// The first file, by name, in the folder or else its parent, that `fits`.
std::optional<std::string> companionFile(const fsys::path& folder, bool (*fits)(const std::string&)) {
    // The parent is searched only when the folder itself has no match; a place that cannot be
    // opened counts as empty.
    for (const fsys::path& place : {folder, folder.parent_path()}) {
        std::error_code error;
        std::vector<std::string> names;
        for (const auto& entry : fsys::directory_iterator(place, error)) {
            if (entry.is_regular_file(error) && fits(entry.path().filename().string())) {
                names.push_back(entry.path().string());
            }
        }
        // Directory order is unspecified, so the smallest path keeps the choice the same from run
        // to run.
        if (!names.empty()) return *std::min_element(names.begin(), names.end());
    }
    return std::nullopt;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size test must come first: for "a.lm" against ".lm.bin" the subtraction 4 - 7 would wrap
    // round.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isDictionary(const std::string& name) {
    return endsWith(name, ".dict");
}

// A word language model; the phone model beside it would give phones, not words.
bool isLanguageModel(const std::string& name) {
    return (endsWith(name, ".lm.bin") || endsWith(name, ".lm")) && name.find("phone") == std::string::npos;
}

}  // namespace

bool isGgmlModelFile(const std::string& path) {
    std::array<char, 4> magic{};
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) return false;
    const bool read = std::fread(magic.data(), 1, magic.size(), stream) == magic.size();
    std::fclose(stream);
    // The magic is a little-endian number, so "ggml" lies on disk as "lmgg" and "ggjt" as "tjgg".
    // A file shorter than four bytes is no model.
    return read && (std::memcmp(magic.data(), "lmgg", 4) == 0 || std::memcmp(magic.data(), "tjgg", 4) == 0);
}

std::optional<std::string> findSphinxModel(const std::string& given, SphinxModel& model) {
    const fsys::path folder(given);
    std::error_code error;
    if (!fsys::is_regular_file(folder / "mdef", error)) {
        return "the folder \"" + given + "\" holds no PocketSphinx acoustic model (no \"mdef\")";
    }
    const auto dictionary = companionFile(folder, isDictionary);
    if (!dictionary) return "no pronunciation dictionary (*.dict) beside the model \"" + given + "\"";
    const auto language = companionFile(folder, isLanguageModel);
    if (!language) return "no language model (*.lm.bin) beside the model \"" + given + "\"";
    // Written only once all three parts are found, so a failure leaves the caller's model
    // untouched.
    model = SphinxModel{folder.string(), *dictionary, *language};
    return std::nullopt;
}

}  // namespace vlx::speech
