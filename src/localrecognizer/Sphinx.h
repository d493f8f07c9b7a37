#pragma once
// pocketsphinx and sphinxbase, opened when the first decoder is made instead of with the
// program: linked directly they pull seven shared libraries (BLAS, LAPACK and the Fortran
// runtime among them) into every start-up, though only the local recognizer's worker decodes.
// The functions are reached through the table; their types are those of the libraries' own
// headers, so a call is checked as a direct one.
#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/jsgf.h>

#include <string>

namespace lexoria::localrecognizer {

// Every pocketsphinx and sphinxbase function the decoder calls.
#define LEXORIA_SPHINX_FUNCTIONS(X) \
  X(ps_args)                        \
  X(ps_init)                        \
  X(ps_free)                        \
  X(ps_get_config)                  \
  X(ps_get_logmath)                 \
  X(ps_lookup_word)                 \
  X(ps_add_word)                    \
  X(ps_set_fsg)                     \
  X(ps_set_allphone_file)           \
  X(ps_set_search)                  \
  X(ps_start_utt)                   \
  X(ps_process_raw)                 \
  X(ps_end_utt)                     \
  X(ps_get_hyp)                     \
  X(ps_seg_iter)                    \
  X(ps_seg_next)                    \
  X(ps_seg_free)                    \
  X(ps_seg_word)                    \
  X(ps_seg_frames)                  \
  X(ps_seg_prob)                    \
  X(cmd_ln_init)                    \
  X(cmd_ln_free_r)                  \
  X(cmd_ln_float_r)                 \
  X(ckd_free)                       \
  X(jsgf_parse_string)              \
  X(jsgf_get_public_rule)           \
  X(jsgf_build_fsg)                 \
  X(jsgf_grammar_free)              \
  X(fsg_model_free)

struct SphinxApi {
#define LEXORIA_SPHINX_POINTER(name) decltype(&::name) name = nullptr;
  LEXORIA_SPHINX_FUNCTIONS(LEXORIA_SPHINX_POINTER)
#undef LEXORIA_SPHINX_POINTER
};

// The libraries' functions, opened on the first call that succeeds (on any thread) and kept
// for the life of the process; null when a library or a function is missing, with the reason
// in *why (a later call tries again).
const SphinxApi* sphinx(std::string* why = nullptr);

}  // namespace lexoria::localrecognizer
