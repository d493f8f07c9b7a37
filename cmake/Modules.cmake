# Helpers so that each module folder declares itself in a few lines.

set(LEXORIA_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wsign-conversion)
if(LEXORIA_WERROR)
  list(APPEND LEXORIA_WARNINGS -Werror)
endif()

function(lexoria_add_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${root}/*/CMakeLists.txt ${root}/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(dir ${l} DIRECTORY)
    if(NOT dir STREQUAL CMAKE_SOURCE_DIR)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# lexoria_module(NAME <target> [RECURSE] [DEPS ...]): a static library of every .cpp in this
# folder (with RECURSE, also below it); include paths are rooted at src/ so headers are included as
# "platform/core/Value.h" or "memberapi/LXAPIManager.h".
function(lexoria_module)
  cmake_parse_arguments(M "RECURSE" "NAME" "DEPS;SOURCES" ${ARGN})
  if(M_SOURCES)
    set(srcs ${M_SOURCES})
  elseif(M_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_compile_options(${M_NAME} PRIVATE ${LEXORIA_WARNINGS})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

# lexoria_test(NAME <target> [DEPS ...]): one GoogleTest executable of every .cpp in this folder.
function(lexoria_test)
  cmake_parse_arguments(T "RECURSE" "NAME" "DEPS" ${ARGN})
  if(T_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${T_NAME} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEnvironment.cpp)
  target_compile_options(${T_NAME} PRIVATE ${LEXORIA_WARNINGS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    LEXORIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LEXORIA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
               TIMEOUT 300)
endfunction()

# lexoria_bench(NAME <target> [DEPS ...]): one Google Benchmark executable.
function(lexoria_bench)
  cmake_parse_arguments(B "" "NAME" "DEPS;SOURCES" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_compile_options(${B_NAME} PRIVATE ${LEXORIA_WARNINGS})
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${B_NAME} PRIVATE LEXORIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
