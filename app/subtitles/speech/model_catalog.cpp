/*
 * Turns the JSON catalogue of models into typed profiles and answers look-ups on them. Small
 * readers give none for a missing or mistyped value, and profileFrom decides whether that means a
 * default or the loss of the profile. Strictness has three levels: a wrong header or mistyped enum
 * refuses the document, a missing required field drops one profile, and a bad file entry empties
 * that profile's file list. The shipped catalogue is read once and keeps either its profiles or
 * the load error, which ensureLoaded passes on.
 */
#include "app/subtitles/speech/model_catalog.h"

#include "app/core/ascii_digits.h"
#include "app/core/json.h"
#include "app/core/text_sanitizer.h"

#include <QFile>

#include <cmath>

namespace vlx {
namespace {

constexpr int kLongestText = 4096;
// A longer list is refused, not cut: 24 entries are read, 25 give no files at all.
constexpr std::size_t kMostFiles = 24;

// Text with nothing left after cleaning counts as missing, so a required field made up only of
// stripped characters drops its profile.
std::optional<QString> textValue(const Json& object, const char* key, int cap = kLongestText) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    const QString text = stripInvisibleCharacters(QString::fromStdString(found->get<std::string>()), cap);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<qint64> integerValue(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (found->is_number_integer()) return found->get<qint64>();
    // Fractions are cut towards zero: 7.9 becomes 7 and -7.9 becomes -7. A number written as a
    // string gives none.
    if (found->is_number_float()) return static_cast<qint64>(std::trunc(found->get<double>()));
    return std::nullopt;
}

QStringList textList(const Json& value, std::size_t most, int cap) {
    QStringList list;
    if (!value.is_array()) return list;
    // `most` limits the positions looked at, not the texts kept: entries skipped as mistyped or
    // empty use up the allowance too.
    for (std::size_t i = 0; i < value.size() && i < most; ++i) {
        if (!value[i].is_string()) continue;
        const QString text = stripInvisibleCharacters(QString::fromStdString(value[i].get<std::string>()), cap);
        if (!text.isEmpty()) list << text;
    }
    return list;
}

std::optional<QDateTime> dateValue(const Json& object, const char* key) {
    const auto text = textValue(object, key);
    if (!text) return std::nullopt;
    // Text that is not an ISO date is treated like a missing one, so it never costs the profile.
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Matches exactly, letter case included. The words must stay the same as those of modelRoleName,
// which goes the other way.
std::optional<ModelRole> roleFrom(const QString& text) {
    static const std::pair<const char*, ModelRole> roles[] = {{"asr", ModelRole::asr},
                                                              {"translation", ModelRole::translation},
                                                              {"embedding", ModelRole::embedding},
                                                              {"phoneme_alignment", ModelRole::phonemeAlignment},
                                                              {"reasoning", ModelRole::reasoning}};
    for (const auto& [name, role] : roles) {
        if (text == QLatin1String(name)) return role;
    }
    return std::nullopt;
}

std::optional<ModelTier> tierFrom(const QString& text) {
    static const std::pair<const char*, ModelTier> tiers[] = {{"essentials", ModelTier::essentials},
                                                              {"recommended", ModelTier::recommended},
                                                              {"power_user", ModelTier::powerUser},
                                                              {"maximum", ModelTier::maximum}};
    for (const auto& [name, tier] : tiers) {
        if (text == QLatin1String(name)) return tier;
    }
    return std::nullopt;
}

// 64 digits are the 32 bytes of a SHA-256. Both letter cases pass; filesFrom lowers them, so later
// comparisons see one form.
bool isHexDigest(const QString& text) {
    if (text.size() != 64) return false;
    for (const QChar c : text) {
        if (!(isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    }
    return true;
}

// A file list is taken whole or not at all.
std::vector<ModelFile> filesFrom(const Json& profile) {
    const auto found = profile.find("files");
    if (found == profile.end() || !found->is_array() || found->empty() || found->size() > kMostFiles) return {};
    std::vector<ModelFile> files;
    for (const Json& entry : *found) {
        // One bad entry empties the whole list, because a model with a file missing from its list
        // could look complete.
        if (!entry.is_object()) return {};
        const auto name = textValue(entry, "name");
        const auto url = textValue(entry, "url");
        const auto sha = textValue(entry, "sha256");
        // The name becomes a file inside the model's own folder, so nothing that could lead
        // elsewhere is accepted: "model.bin" passes, while "a/b.bin", "..x" and ".hidden" are
        // refused.
        if (!name || name->contains(u'/') || name->contains(u'\\') || name->contains(QStringLiteral("..")) ||
            name->startsWith(u'.')) {
            return {};
        }
        if (!url || !url->startsWith(QStringLiteral("https://")) || !sha || !isHexDigest(*sha)) return {};
        // A missing size is stored as 0 and adds nothing in totalBytes.
        files.push_back(ModelFile{*name, *url, sha->toLower(), integerValue(entry, "size_bytes").value_or(0)});
    }
    return files;
}

std::optional<ModelProfile> profileFrom(const Json& object) {
    ModelProfile p;
    const auto id = textValue(object, "profile_id");
    const auto name = textValue(object, "display_name");
    const auto family = textValue(object, "model_family");
    const auto version = textValue(object, "model_version");
    // A missing role becomes empty text, which matches no entry, so missing and unknown roles are
    // treated alike. The tier works the same way.
    const auto role = roleFrom(textValue(object, "role").value_or(QString()));
    const auto tier = tierFrom(textValue(object, "tier").value_or(QString()));
    // These six fields are required; everything after this point is optional and cannot drop the
    // profile.
    if (!id || !name || !family || !version || !role || !tier) return std::nullopt;
    p.profileId = *id;
    p.displayName = *name;
    p.modelFamily = *family;
    p.modelVersion = *version;
    p.role = *role;
    p.tier = *tier;
    p.hfRepo = textValue(object, "hf_repo");
    p.hfFile = textValue(object, "hf_file");
    p.hfCommit = textValue(object, "hf_commit");
    p.downloadUrl = textValue(object, "download_url");
    p.sha256 = textValue(object, "sha256");
    p.sizeBytes = integerValue(object, "size_bytes");
    p.sizeEstimateBytes = integerValue(object, "size_estimate_bytes").value_or(0);
    p.minRamGb = integerValue(object, "min_ram_gb").value_or(0);
    p.minVramGb = integerValue(object, "min_vram_gb").value_or(0);
    p.recommendedVramGb = integerValue(object, "recommended_vram_gb").value_or(0);
    p.license = textValue(object, "license").value_or(QStringLiteral("unknown"));
    p.licenseUrl = textValue(object, "license_url").value_or(QString());
    if (const auto attribution = object.find("attribution_text"); attribution != object.end()) {
        // An attribution that is not a string, such as a list, is kept as its JSON text instead of
        // being lost.
        const QString text = attribution->is_string() ? QString::fromStdString(attribution->get<std::string>())
                                                      : QString::fromStdString(attribution->dump());
        p.attributionText = stripInvisibleCharacters(text, 1024);
    }
    const QString performance = textValue(object, "performance_class").value_or(QString());
    // Missing or unknown classes count as slow, so a profile is never taken for faster than it
    // says.
    p.performanceClass = performance == QLatin1String("fast")     ? ModelPerformanceClass::fast
                         : performance == QLatin1String("medium") ? ModelPerformanceClass::medium
                                                                  : ModelPerformanceClass::slow;
    if (const auto languages = object.find("language_support"); languages != object.end() && languages->is_object()) {
        // A missing key yields a null value, which textList turns into an empty list.
        p.languageSupport.validated = textList(languages->value("validated", Json()), 64, 64);
        p.languageSupport.bestEffort = textList(languages->value("best_effort", Json()), 64, 64);
    }
    // A refused list leaves the profile in place with no files, and it is then handled as a
    // single-file model through `hfFile`.
    p.files = filesFrom(object);
    p.deprecatedAt = dateValue(object, "deprecated_at");
    return p;
}

// A role, tier or performance class of another JSON type refuses the whole
// document, not just its profile.
bool hasMistypedEnum(const Json& profile) {
    // Only the JSON type is judged here. A role of 3 refuses the document, while an unknown word
    // as role passes and later drops just its profile. Null counts as missing.
    for (const char* key : {"role", "tier", "performance_class"}) {
        const auto found = profile.find(key);
        if (found != profile.end() && !found->is_null() && !found->is_string()) return true;
    }
    return false;
}

}  // namespace

qint64 ModelProfile::totalBytes() const {
    qint64 sum = 0;
    for (const ModelFile& file : files) sum += file.sizeBytes;
    // The files' sum wins as soon as one size is known: sizes 300 and 0 give 300. With a sum of 0
    // the stated size is used, and the estimate only when no size is stated, so a stated 0 stays
    // 0.
    if (sum > 0) return sum;
    return sizeBytes.value_or(sizeEstimateBytes);
}

bool ModelProfile::isReadyToShip() const {
    // Both forms need a repository and a fixed commit. After that a file list is judged alone;
    // without one, the single file needs a name, an address and a digest of 64 characters.
    if (!hfRepo || !hfCommit) return false;
    if (!files.empty()) {
        for (const ModelFile& file : files) {
            if (file.sha256.size() != 64 || file.url.isEmpty()) return false;
        }
        return true;
    }
    return hfFile && downloadUrl && sha256 && sha256->size() == 64;
}

std::optional<QString> ModelProfile::primaryFileName() const {
    if (files.empty()) return hfFile;
    // "model.bin" wins wherever it stands: a list of "config.json" and "model.bin" gives
    // "model.bin". Otherwise the first file is taken, so the order of the list matters.
    for (const ModelFile& file : files) {
        if (file.name == QLatin1String("model.bin")) return file.name;
    }
    return files.front().name;
}

QString modelRoleName(ModelRole role) {
    // There is no default case, so the compiler can warn when a new role is left out. The empty
    // return is reached only by a value outside the enum.
    switch (role) {
        case ModelRole::asr:
            return QStringLiteral("asr");
        case ModelRole::translation:
            return QStringLiteral("translation");
        case ModelRole::embedding:
            return QStringLiteral("embedding");
        case ModelRole::phonemeAlignment:
            return QStringLiteral("phoneme_alignment");
        case ModelRole::reasoning:
            return QStringLiteral("reasoning");
    }
    return {};
}

std::vector<ModelProfile> CuratedModels::profilesForRole(ModelRole role) const {
    std::vector<ModelProfile> list;
    for (const ModelProfile& profile : profiles_) {
        if (profile.role == role) list.push_back(profile);
    }
    return list;
}

std::vector<ModelProfile> CuratedModels::asrProfiles() const {
    std::vector<ModelProfile> list;
    for (const ModelProfile& profile : profiles_) {
        // The role alone is not enough: speech models of other families are left out, and so are
        // missing from the installed set and dates built on this list.
        if (profile.role == ModelRole::asr && profile.isWhisperFamily()) list.push_back(profile);
    }
    return list;
}

// The pointer leads into this catalogue's own list and is valid only as long as the catalogue
// lives. With duplicate ids the first one wins.
const ModelProfile* CuratedModels::find(const QString& profileId) const {
    for (const ModelProfile& profile : profiles_) {
        if (profile.profileId == profileId) return &profile;
    }
    return nullptr;
}

Result<CuratedModels> readModelCatalog(const QByteArray& document) {
    const QString refused = QStringLiteral("assets/ai/vlx-model-profiles.v1.json did not parse as a v1 catalog");
    // Parsing without exceptions: broken JSON comes back as a discarded value and is refused on
    // the next line.
    const Json top = Json::parse(document.toStdString(), nullptr, false);
    if (top.is_discarded() || !top.is_object()) return tl::unexpected(refused);
    const auto schema = top.find("schema");
    const auto version = top.find("version");
    const auto profiles = top.find("profiles");
    // Each type is tested before its value is read, since get() throws on a wrong type. Versions 1
    // to 3 pass; 4 is refused, and so is 1.0, which is not an integer in JSON terms.
    if (schema == top.end() || !schema->is_string() || schema->get<std::string>() != "vlx-model-profiles" ||
        version == top.end() || !version->is_number_integer() || version->get<int>() < 1 || version->get<int>() > 3 ||
        profiles == top.end() || !profiles->is_array()) {
        return tl::unexpected(refused);
    }
    std::vector<ModelProfile> kept;
    for (const Json& element : *profiles) {
        if (!element.is_object()) continue;
        // Must come before profileFrom, which would take a mistyped role for a missing one and
        // quietly drop the profile.
        if (hasMistypedEnum(element)) return tl::unexpected(refused);
        if (auto profile = profileFrom(element)) kept.push_back(std::move(*profile));
    }
    return CuratedModels(std::move(kept));
}

// An empty catalogue that carries its reason: look-ups work and find nothing, so callers need no
// special case.
CuratedModels CuratedModels::unreadable(QString error) {
    CuratedModels catalogue;
    catalogue.loadError_ = std::move(error);
    return catalogue;
}

const CuratedModels& CuratedModels::shipped() {
    // Built on the first call and kept for the rest of the run; the language makes that first call
    // thread-safe. A failure is kept as well, so it is logged once and not tried again.
    static const CuratedModels catalogue = [] {
        QFile asset(QStringLiteral(":/assets/ai/vlx-model-profiles.v1.json"));
        Result<CuratedModels> read = asset.open(QIODevice::ReadOnly)
                                         ? readModelCatalog(asset.readAll())
                                         : Result<CuratedModels>(tl::unexpected(asset.errorString()));
        if (!read) {
            qWarning().noquote() << QStringLiteral("CuratedModels: load failed: %1").arg(read.error());
            return CuratedModels::unreadable(read.error());
        }
        return *read;
    }();
    return catalogue;
}

// Triggers the first read if it has not happened yet; later calls only repeat its outcome.
Result<void> CuratedModels::ensureLoaded() {
    const CuratedModels& catalogue = shipped();
    if (catalogue.loadError_) return tl::unexpected(*catalogue.loadError_);
    return {};
}

}  // namespace vlx
