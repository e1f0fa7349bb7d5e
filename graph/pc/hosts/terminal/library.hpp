// libchafa, loaded when the terminal host opens rather than with every
// program: with glib and pcre2 it is some 0.9 MiB resident and 2 ms of the
// start of a run that does not draw in a terminal.
#pragma once

#include <chafa.h>

#include <string>

namespace pc {

// The entry points the terminal host calls, each by its own name.
#define PC_CHAFA_FUNCTIONS(X)                                                                                      \
    X(chafa_set_n_threads)                                                                                         \
    X(chafa_term_db_get_default)                                                                                   \
    X(chafa_term_db_detect)                                                                                        \
    X(chafa_term_db_get_fallback_info)                                                                             \
    X(chafa_term_info_have_seq)                                                                                    \
    X(chafa_term_info_supplement)                                                                                  \
    X(chafa_term_info_unref)                                                                                       \
    X(chafa_symbol_map_new)                                                                                        \
    X(chafa_symbol_map_add_by_tags)                                                                                \
    X(chafa_symbol_map_unref)                                                                                      \
    X(chafa_canvas_config_new)                                                                                     \
    X(chafa_canvas_config_set_geometry)                                                                            \
    X(chafa_canvas_config_set_cell_geometry)                                                                       \
    X(chafa_canvas_config_set_preprocessing_enabled)                                                               \
    X(chafa_canvas_config_set_dither_mode)                                                                         \
    X(chafa_canvas_config_set_optimizations)                                                                       \
    X(chafa_canvas_config_set_pixel_mode)                                                                          \
    X(chafa_canvas_config_set_symbol_map)                                                                          \
    X(chafa_canvas_config_set_canvas_mode)                                                                         \
    X(chafa_canvas_config_unref)                                                                                   \
    X(chafa_canvas_new)                                                                                            \
    X(chafa_canvas_unref)                                                                                          \
    X(chafa_canvas_draw_all_pixels)                                                                                \
    X(chafa_canvas_get_char_at)                                                                                    \
    X(chafa_canvas_get_colors_at)                                                                                  \
    X(chafa_canvas_get_raw_colors_at)                                                                              \
    X(chafa_canvas_print)                                                                                          \
    X(g_string_free)

// Holds one typed pointer for each libchafa and glib function the terminal host calls, so that the
// program can start without the library and find it at run time. One macro list drives both
// halves: here it declares the members, and LoadChafa expands it again into a dlsym lookup for
// each of them. LoadChafa fills a single static table on its first call and hands out its address
// only when every lookup succeeded, so the holder of a non-null pointer may call any member
// without testing it. A failure is kept as well: later calls return null with the same reason and
// do not try again.
struct Chafa {
// The type comes from the declaration in chafa.h, so a call through the pointer is checked like a
// direct one; decltype does not evaluate its operand, so naming the function here makes no
// link-time reference to the library. For chafa_canvas_unref this declares a member of that name,
// of the function's pointer type, null until LoadChafa fills it.
#define PC_CHAFA_POINTER(name) decltype(&::name) name = nullptr;
    // A function added to the list gets its member and its lookup together. The name must be
    // exactly the exported symbol, since LoadChafa passes it to dlsym as text, and one name the
    // library lacks makes the whole load fail.
    PC_CHAFA_FUNCTIONS(PC_CHAFA_POINTER)
#undef PC_CHAFA_POINTER
};

// The library, loaded on the first call and kept; null, with the reason in
// `error`, where it cannot be.
const Chafa* LoadChafa(std::string& error);

}  // namespace pc
