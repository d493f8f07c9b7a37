#pragma once
// FFmpeg's libraries, opened on the first call of ffmpeg() instead of with the program: linked
// directly they would pull well over a hundred shared libraries (codecs and their own
// dependencies) into every start-up, movie or not. The functions are reached through the
// table; their types are those of FFmpeg's own headers, so a call is checked as a direct one.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace platform {

// Every FFmpeg function the program calls, by library.
#define LEXORIA_FFMPEG_AVUTIL(X) \
  X(av_strerror)                 \
  X(av_frame_alloc)              \
  X(av_frame_free)               \
  X(av_frame_unref)              \
  X(av_dict_set)                 \
  X(av_dict_free)
#define LEXORIA_FFMPEG_AVCODEC(X)    \
  X(av_packet_alloc)                 \
  X(av_packet_free)                  \
  X(av_packet_unref)                 \
  X(avcodec_find_decoder)            \
  X(avcodec_alloc_context3)          \
  X(avcodec_free_context)            \
  X(avcodec_parameters_to_context)   \
  X(avcodec_open2)                   \
  X(avcodec_send_packet)             \
  X(avcodec_receive_frame)           \
  X(avcodec_flush_buffers)
#define LEXORIA_FFMPEG_AVFORMAT(X) \
  X(avformat_open_input)           \
  X(avformat_find_stream_info)     \
  X(avformat_close_input)          \
  X(avformat_seek_file)            \
  X(av_find_best_stream)           \
  X(av_guess_frame_rate)           \
  X(av_read_frame)                 \
  X(av_seek_frame)                 \
  X(avio_feof)
#define LEXORIA_FFMPEG_SWSCALE(X) \
  X(sws_getContext)               \
  X(sws_getCachedContext)         \
  X(sws_scale)                    \
  X(sws_freeContext)
#define LEXORIA_FFMPEG_SWRESAMPLE(X) \
  X(swr_alloc_set_opts2)             \
  X(swr_init)                        \
  X(swr_free)                        \
  X(swr_get_out_samples)             \
  X(swr_convert)

struct FfmpegApi {
#define LEXORIA_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
  LEXORIA_FFMPEG_AVUTIL(LEXORIA_FFMPEG_POINTER)
  LEXORIA_FFMPEG_AVCODEC(LEXORIA_FFMPEG_POINTER)
  LEXORIA_FFMPEG_AVFORMAT(LEXORIA_FFMPEG_POINTER)
  LEXORIA_FFMPEG_SWSCALE(LEXORIA_FFMPEG_POINTER)
  LEXORIA_FFMPEG_SWRESAMPLE(LEXORIA_FFMPEG_POINTER)
#undef LEXORIA_FFMPEG_POINTER
};

// The libraries' functions, opened on the first call (on any thread) and kept for the life of
// the process; null when a library or a function is missing, with the reason in *why.
const FfmpegApi* ffmpeg(std::string* why = nullptr);

}  // namespace platform
