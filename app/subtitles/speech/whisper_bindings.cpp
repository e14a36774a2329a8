/*
 * Turns a speech library file into a table of function pointers. The file is loaded, its symbols
 * are resolved one by one, and the table is returned only if the required ones were found.
 * Successful tables are kept per thread and backend, so later requests on that thread skip the
 * search and the binding.
 */
#include "app/subtitles/speech/whisper_bindings.h"

#include <QLibrary>

#include <map>

namespace vlx {
namespace {

class SymbolBinder {
public:
    explicit SymbolBinder(QLibrary& library) : library_(library) {}

    // Binds `name`, or `fallback` when the library lacks it; the first
    // required symbol that is missing is remembered.
    template <typename Function>
    void bind(Function& target, const char* name, const char* fallback = nullptr, bool required = true) {
        QFunctionPointer symbol = library_.resolve(name);
        // The fallback is tried only after the main name fails, but a missing symbol is reported
        // under its main name.
        if (symbol == nullptr && fallback != nullptr) symbol = library_.resolve(fallback);
        if (symbol == nullptr) {
            if (required && missing_.isEmpty()) missing_ = QString::fromLatin1(name);
            return;
        }
        // The cast checks nothing: the pointer type declared in WhisperBindings must match the
        // signature the library exports.
        target = reinterpret_cast<Function>(symbol);
    }

    const QString& missing() const { return missing_; }

private:
    QLibrary& library_;
    QString missing_;
};

}  // namespace

Result<WhisperBindings> bindWhisperLibrary(const QString& path) {
    QLibrary library(path);
    // Resolves the library's own symbols at load time, so an unmet dependency fails here with a
    // message and not later in the middle of a call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) return tl::unexpected(library.errorString());
    WhisperBindings b;
    SymbolBinder binder(library);
    // These seven also accept the plain whisper names, so a library exporting only whisper_free
    // still fills freeContext.
    binder.bind(b.nSegments, "vlx_whisper_n_segments", "whisper_full_n_segments");
    binder.bind(b.segmentT0, "vlx_whisper_segment_t0", "whisper_full_get_segment_t0");
    binder.bind(b.segmentT1, "vlx_whisper_segment_t1", "whisper_full_get_segment_t1");
    binder.bind(b.segmentText, "vlx_whisper_segment_text", "whisper_full_get_segment_text");
    binder.bind(b.nTokens, "vlx_whisper_n_tokens", "whisper_full_n_tokens");
    binder.bind(b.tokenP, "vlx_whisper_token_p", "whisper_full_get_token_p");
    binder.bind(b.freeContext, "vlx_whisper_free", "whisper_free");
    // From here on there is no fallback: a library without the vlx_ functions is rejected.
    binder.bind(b.apiVersion, "vlx_whisper_shim_api_version");
    binder.bind(b.initDefault, "vlx_whisper_init_default");
    binder.bind(b.createParams, "vlx_whisper_create_default_full_params");
    binder.bind(b.destroyParams, "vlx_whisper_destroy_full_params");
    binder.bind(b.full, "vlx_whisper_full");
    binder.bind(b.setLanguage, "vlx_whisper_set_language");
    binder.bind(b.setThreads, "vlx_whisper_set_threads");
    binder.bind(b.setTemperature, "vlx_whisper_set_temperature");
    binder.bind(b.setTranslate, "vlx_whisper_set_translate");
    binder.bind(b.setMaxTokens, "vlx_whisper_set_max_tokens");
    binder.bind(b.silenceProgress, "vlx_whisper_silence_progress");
    binder.bind(b.backendName, "vlx_whisper_backend_name");
    // Optional symbols stay null when absent, so callers must test these two pointers before using
    // them.
    binder.bind(b.initWithGpu, "vlx_whisper_init_with_gpu", nullptr, false);
    binder.bind(b.setAbortFlag, "vlx_whisper_set_abort_flag", nullptr, false);
    if (!binder.missing().isEmpty()) {
        return tl::unexpected(QStringLiteral("%1: the speech library provides no %2").arg(path, binder.missing()));
    }
    return b;
}

Result<WhisperBindings> bindingsForBackend(WhisperBackend backend) {
    thread_local std::map<WhisperBackend, WhisperBindings> bound;
    if (const auto found = bound.find(backend); found != bound.end()) return found->second;
    const auto path = speechLibraryPath(backend);
    if (!path) {
        return tl::unexpected(
            QStringLiteral("the speech library %1 is not installed").arg(whisperLibraryName(backend)));
    }
    Result<WhisperBindings> bindings = bindWhisperLibrary(*path);
    // Failures are not cached, so a later call looks for the library again.
    if (bindings) bound.emplace(backend, *bindings);
    return bindings;
}

}  // namespace vlx
