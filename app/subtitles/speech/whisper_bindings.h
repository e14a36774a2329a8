#pragma once

#include "app/base/result.h"
#include "app/subtitles/speech/whisper_backend.h"

#include <QString>

#include <cstdint>

namespace vlx {

// The speech library's functions, bound from one library file. The context
// and parameter block are opaque to the application.
struct WhisperBindings {
    using Context = void*;
    using Params = void*;

    int32_t (*nSegments)(Context) = nullptr;
    int64_t (*segmentT0)(Context, int32_t) = nullptr;
    int64_t (*segmentT1)(Context, int32_t) = nullptr;
    const char* (*segmentText)(Context, int32_t) = nullptr;
    int32_t (*nTokens)(Context, int32_t) = nullptr;
    float (*tokenP)(Context, int32_t, int32_t) = nullptr;
    void (*freeContext)(Context) = nullptr;
    int32_t (*apiVersion)() = nullptr;
    Context (*initDefault)(const char*) = nullptr;
    Params (*createParams)(int32_t) = nullptr;
    void (*destroyParams)(Params) = nullptr;
    int32_t (*full)(Context, Params, const float*, int32_t) = nullptr;
    void (*setLanguage)(Params, const char*) = nullptr;
    void (*setThreads)(Params, int32_t) = nullptr;
    void (*setTemperature)(Params, float) = nullptr;
    void (*setTranslate)(Params, int32_t) = nullptr;
    void (*setMaxTokens)(Params, int32_t) = nullptr;
    void (*silenceProgress)(Params) = nullptr;
    const char* (*backendName)() = nullptr;
    // Optional: without it, models load through initDefault.
    Context (*initWithGpu)(const char*, int32_t) = nullptr;
    // Optional: without it, a transcription cannot be ended early.
    void (*setAbortFlag)(Params, const int32_t*) = nullptr;
};

// Opens the library file and binds its functions; the library stays loaded
// for the life of the process. Fails with the loader's text, or naming the
// first required function the library lacks.
Result<WhisperBindings> bindWhisperLibrary(const QString& path);

// The bindings of a backend's library from the speech library folders,
// cached for the calling thread once bound. Never called on the UI thread.
Result<WhisperBindings> bindingsForBackend(WhisperBackend backend);

}  // namespace vlx
