// FFmpeg, loaded when the player first needs it. The program does not link
// FFmpeg's libraries: its start-up would otherwise load and relocate them and
// their dependencies (well over a hundred shared objects) before the first
// window is painted. Every FFmpeg function the player calls is listed once in
// VANTREL_FF_FUNCTIONS; the table holds a pointer of the function's own type
// (decltype of the installed header's declaration), filled by dlopen/dlsym
// of the libraries of the headers' major versions on first use.
//
// Call sites go through the table: FF().av_frame_alloc() instead of
// av_frame_alloc(). A function missing from the list shows as an undefined
// symbol when the program is linked.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <string>

// X(library, function): every FFmpeg function the player calls, by library
// (avutil, avcodec, avformat, swscale, swresample).
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 24, 100)
#define VANTREL_FF_FUNCTIONS_LAYOUT(X)
#else
#define VANTREL_FF_FUNCTIONS_LAYOUT(X) \
    X(avutil, av_get_default_channel_layout) \
    X(swresample, swr_alloc_set_opts)
#endif
#if LIBAVFORMAT_VERSION_MAJOR < 58
#define VANTREL_FF_FUNCTIONS_REGISTER(X) \
    X(avformat, av_register_all)
#else
#define VANTREL_FF_FUNCTIONS_REGISTER(X)
#endif

#define VANTREL_FF_FUNCTIONS(X) \
    X(avutil, av_buffer_create) \
    X(avutil, av_buffer_pool_get) \
    X(avutil, av_buffer_pool_init) \
    X(avutil, av_buffer_pool_uninit) \
    X(avutil, av_buffer_ref) \
    X(avutil, av_buffer_unref) \
    X(avutil, av_channel_layout_copy) \
    X(avutil, av_channel_layout_default) \
    X(avutil, av_channel_layout_uninit) \
    X(avutil, av_compare_ts) \
    X(avutil, av_dict_free) \
    X(avutil, av_dict_get) \
    X(avutil, av_dict_set) \
    X(avutil, av_frame_alloc) \
    X(avutil, av_frame_clone) \
    X(avutil, av_frame_free) \
    X(avutil, av_frame_move_ref) \
    X(avutil, av_frame_ref) \
    X(avutil, av_frame_unref) \
    X(avutil, av_free) \
    X(avutil, av_freep) \
    X(avutil, av_gettime) \
    X(avutil, av_hwdevice_ctx_create) \
    X(avutil, av_hwdevice_find_type_by_name) \
    X(avutil, av_hwframe_ctx_alloc) \
    X(avutil, av_hwframe_ctx_init) \
    X(avutil, av_hwframe_transfer_data) \
    X(avutil, av_image_fill_linesizes) \
    X(avutil, av_image_fill_plane_sizes) \
    X(avutil, av_image_get_buffer_size) \
    X(avutil, av_log_set_level) \
    X(avutil, av_malloc) \
    X(avutil, av_mallocz) \
    X(avutil, av_pix_fmt_desc_get) \
    X(avutil, av_rescale_q) \
    X(avutil, av_strerror) \
    X(avutil, av_usleep) \
    X(avcodec, av_bsf_alloc) \
    X(avcodec, av_bsf_free) \
    X(avcodec, av_bsf_get_by_name) \
    X(avcodec, av_bsf_init) \
    X(avcodec, av_bsf_receive_packet) \
    X(avcodec, av_bsf_send_packet) \
    X(avcodec, av_new_packet) \
    X(avcodec, av_packet_alloc) \
    X(avcodec, av_packet_clone) \
    X(avcodec, av_packet_free) \
    X(avcodec, av_packet_ref) \
    X(avcodec, av_packet_rescale_ts) \
    X(avcodec, av_packet_unref) \
    X(avcodec, av_parser_close) \
    X(avcodec, av_parser_init) \
    X(avcodec, av_parser_parse2) \
    X(avcodec, avcodec_align_dimensions2) \
    X(avcodec, avcodec_alloc_context3) \
    X(avcodec, avcodec_default_get_buffer2) \
    X(avcodec, avcodec_find_decoder) \
    X(avcodec, avcodec_find_decoder_by_name) \
    X(avcodec, avcodec_find_encoder) \
    X(avcodec, avcodec_flush_buffers) \
    X(avcodec, avcodec_free_context) \
    X(avcodec, avcodec_open2) \
    X(avcodec, avcodec_parameters_alloc) \
    X(avcodec, avcodec_parameters_copy) \
    X(avcodec, avcodec_parameters_free) \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame) \
    X(avcodec, avcodec_send_packet) \
    X(avformat, av_find_best_stream) \
    X(avformat, av_find_input_format) \
    X(avformat, av_interleaved_write_frame) \
    X(avformat, av_read_frame) \
    X(avformat, av_seek_frame) \
    X(avformat, av_write_trailer) \
    X(avformat, avformat_alloc_context) \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_close_input) \
    X(avformat, avformat_find_stream_info) \
    X(avformat, avformat_free_context) \
    X(avformat, avformat_network_init) \
    X(avformat, avformat_new_stream) \
    X(avformat, avformat_open_input) \
    X(avformat, avformat_query_codec) \
    X(avformat, avformat_write_header) \
    X(avformat, avio_alloc_context) \
    X(avformat, avio_closep) \
    X(avformat, avio_context_free) \
    X(avformat, avio_open2) \
    X(swscale, sws_scale) \
    X(swresample, swr_alloc_set_opts2) \
    X(swresample, swr_convert) \
    X(swresample, swr_free) \
    X(swresample, swr_init) \
    X(swscale, sws_getContext) \
    X(swscale, sws_getCachedContext) \
    X(swscale, sws_freeContext) \
    VANTREL_FF_FUNCTIONS_LAYOUT(X) \
    VANTREL_FF_FUNCTIONS_REGISTER(X)

namespace fflib {

struct Table {
#define VANTREL_FF_MEMBER(lib, name) decltype(&::name) name = nullptr;
    VANTREL_FF_FUNCTIONS(VANTREL_FF_MEMBER)
#undef VANTREL_FF_MEMBER
};

// The file names of the five libraries (sonames from the headers' major
// versions, e.g. "libavcodec.so.59").
struct Names {
    std::string avutil, avcodec, avformat, swscale, swresample;
};
Names DefaultNames();

// Loads the libraries by the names into table (every pointer set) and
// returns true; on failure returns false with the loader's message in error
// and every pointer of the table set to a stand-in that fails (a null
// pointer, a negative error code or nothing), so that no call crashes.
// Libraries opened stay loaded.
bool LoadInto(const Names& names, Table* table, std::string* error);

// The process's table, loaded once (thread-safe) on first use.
bool Load();               // true when the libraries were loaded
std::string LoadError();   // empty when they were (or were not yet tried)
const Table& Slow();

// For tests: the names the first Load() uses, in place of DefaultNames().
// Only before the first use.
void SetNamesForTest(const Names& names);

extern std::atomic<const Table*> g_table;

}  // namespace fflib

// The process's FFmpeg functions, loaded on first use.
inline const fflib::Table& FF()
{
    const fflib::Table* t = fflib::g_table.load(std::memory_order_acquire);
    return t ? *t : fflib::Slow();
}
