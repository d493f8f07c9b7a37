find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(CURL REQUIRED)
# Its header only: the program opens libcurl on the first request (platform/net).
add_library(lexoria_curl_headers INTERFACE)
target_include_directories(lexoria_curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
find_package(pugixml CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
# Microphone: the sound server's mute flags and the echo canceller.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(SPEEXDSP REQUIRED IMPORTED_TARGET speexdsp)
# Animation packages are ZIP archives. Its headers only: the program opens libarchive on the
# first archive it reads (platform/archive).
find_package(LibArchive 3.4 REQUIRED)
add_library(lexoria_archive_headers INTERFACE)
target_include_directories(lexoria_archive_headers SYSTEM INTERFACE ${LibArchive_INCLUDE_DIRS})
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
# Its headers only: the program opens the libraries on the first movie (platform/ffmpeg).
add_library(lexoria_ffmpeg_headers INTERFACE)
target_include_directories(lexoria_ffmpeg_headers SYSTEM INTERFACE ${FFMPEG_INCLUDE_DIRS})
target_compile_options(lexoria_ffmpeg_headers INTERFACE ${FFMPEG_CFLAGS_OTHER})
# The embedded default's local recognizer: the decoder and its loopback server.
# Debian's pocketsphinx.pc names an include folder that does not exist: keep the ones that do.
# Its headers only: the decoder opens the libraries when it is first made (localrecognizer/Sphinx.h).
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx)
add_library(lexoria_pocketsphinx INTERFACE)
foreach(dir ${POCKETSPHINX_INCLUDE_DIRS})
  if(EXISTS ${dir})
    target_include_directories(lexoria_pocketsphinx SYSTEM INTERFACE ${dir})
  endif()
endforeach()
# Debian's cpp-httplib is a compiled library: its compile flags must match.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(LEXORIA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LEXORIA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
