// The translation library's flat C interface. Bad arguments give NULL and a
// readable message in the calling thread's error text (vlx_nllb_last_error);
// the library never throws across the interface. Result texts are malloc'd
// UTF-8, released with vlx_nllb_free_string.
#pragma once

#include <stdint.h>

#if defined(VLX_TRANSLATION_BUILDING)
#define VLX_TRANSLATION_EXPORT __attribute__((visibility("default")))
#else
#define VLX_TRANSLATION_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NllbContext NllbContext;

VLX_TRANSLATION_EXPORT int32_t vlx_nllb_shim_api_version(void);
VLX_TRANSLATION_EXPORT const char* vlx_nllb_backend_name(void);
VLX_TRANSLATION_EXPORT const char* vlx_nllb_last_error(void);
VLX_TRANSLATION_EXPORT NllbContext* vlx_nllb_init(const char* model_dir, const char* spm_path, const char* device,
                                                  int32_t device_index);
VLX_TRANSLATION_EXPORT char* vlx_nllb_translate(NllbContext* context, const char* src_text, const char* src_lang_flores,
                                                const char* tgt_lang_flores, int32_t beam_size);
VLX_TRANSLATION_EXPORT char* vlx_nllb_translate_ex(NllbContext* context, const char* src_text,
                                                   const char* src_lang_flores, const char* tgt_lang_flores,
                                                   int32_t beam_size, float repetition_penalty,
                                                   int32_t no_repeat_ngram_size, int32_t max_decoding_length);
VLX_TRANSLATION_EXPORT void vlx_nllb_free_string(char* text);
VLX_TRANSLATION_EXPORT void vlx_nllb_destroy(NllbContext* context);

#ifdef __cplusplus
}
#endif
