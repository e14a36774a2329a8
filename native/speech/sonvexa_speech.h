// The speech library's flat C interface. The application loads the library by
// file name at run time and calls only these functions; every bad argument
// gives a neutral result (NULL, 0, 0.0, "" or -1) rather than a crash.
//
// Times are in units of 10 ms from the first sample of the last
// transcription; texts are zero-terminated UTF-8; samples are 32-bit floats,
// mono, 16 kHz.
#pragma once

#include <stdint.h>

#if defined(VLX_SPEECH_BUILDING)
#define VLX_SPEECH_EXPORT __attribute__((visibility("default")))
#else
#define VLX_SPEECH_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vlx_speech_context vlx_speech_context;
typedef struct vlx_speech_params vlx_speech_params;

VLX_SPEECH_EXPORT int32_t vlx_whisper_shim_api_version(void);
VLX_SPEECH_EXPORT const char* vlx_whisper_backend_name(void);
VLX_SPEECH_EXPORT vlx_speech_context* vlx_whisper_init_default(const char* model_path);
VLX_SPEECH_EXPORT vlx_speech_context* vlx_whisper_init_with_gpu(const char* model_path, int32_t use_gpu);
VLX_SPEECH_EXPORT void vlx_whisper_free(vlx_speech_context* context);
VLX_SPEECH_EXPORT vlx_speech_params* vlx_whisper_create_default_full_params(int32_t strategy);
VLX_SPEECH_EXPORT void vlx_whisper_destroy_full_params(vlx_speech_params* params);
VLX_SPEECH_EXPORT void vlx_whisper_set_threads(vlx_speech_params* params, int32_t n);
VLX_SPEECH_EXPORT void vlx_whisper_set_translate(vlx_speech_params* params, int32_t flag);
VLX_SPEECH_EXPORT void vlx_whisper_set_temperature(vlx_speech_params* params, float t);
VLX_SPEECH_EXPORT void vlx_whisper_set_max_tokens(vlx_speech_params* params, int32_t n);
VLX_SPEECH_EXPORT void vlx_whisper_set_language(vlx_speech_params* params, const char* language);
VLX_SPEECH_EXPORT void vlx_whisper_silence_progress(vlx_speech_params* params);
// A word the caller may set to non-zero from another thread while
// vlx_whisper_full runs: the run then ends within 0.1 s of audio, with
// no segments and the result -4. NULL (the default) never ends a run.
VLX_SPEECH_EXPORT void vlx_whisper_set_abort_flag(vlx_speech_params* params, const int32_t* flag);
VLX_SPEECH_EXPORT int32_t vlx_whisper_full(vlx_speech_context* context, vlx_speech_params* params, const float* samples,
                                           int32_t n_samples);
VLX_SPEECH_EXPORT int32_t vlx_whisper_n_segments(vlx_speech_context* context);
VLX_SPEECH_EXPORT int64_t vlx_whisper_segment_t0(vlx_speech_context* context, int32_t i);
VLX_SPEECH_EXPORT int64_t vlx_whisper_segment_t1(vlx_speech_context* context, int32_t i);
VLX_SPEECH_EXPORT const char* vlx_whisper_segment_text(vlx_speech_context* context, int32_t i);
VLX_SPEECH_EXPORT int32_t vlx_whisper_n_tokens(vlx_speech_context* context, int32_t i);
VLX_SPEECH_EXPORT float vlx_whisper_token_p(vlx_speech_context* context, int32_t i, int32_t j);

#ifdef __cplusplus
}
#endif
