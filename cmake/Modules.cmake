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

# Include interfaces. Each module exports its own include tree, ${LEXORIA_INCLUDE_TREES}/<module>,
# holding links to only its headers at their usual paths (rooted at src/ or tests/, so headers are
# included as "platform/core/Value.h" or "support/net/LoopbackServer.h"). A header is therefore
# reachable only through a declared dependency. Which module owns a header goes by folder: the
# module whose explicit SOURCES lie in the header's folder, else the module of the nearest
# enclosing folder with a CMakeLists.txt. Headers of test folders that no module owns are shared
# test fixtures, reachable by every test and benchmark through the "test_fixtures" tree.
set(LEXORIA_INCLUDE_TREES ${CMAKE_BINARY_DIR}/include)
set(LEXORIA_HEADER_ROOTS ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/benchmarks)

# lexoria_module(NAME <target> [RECURSE] [HEADER_ONLY] [SOURCES ...] [DEPS ...]): a static library of
# every .cpp in this folder (with RECURSE, also below it; with SOURCES, just those); HEADER_ONLY
# makes an interface library of the folder's headers.
function(lexoria_module)
  cmake_parse_arguments(M "RECURSE;HEADER_ONLY" "NAME" "DEPS;SOURCES" ${ARGN})
  if(M_HEADER_ONLY)
    set(srcs "")
  elseif(M_SOURCES)
    set(srcs ${M_SOURCES})
  elseif(M_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(tree ${LEXORIA_INCLUDE_TREES}/${M_NAME})
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${tree})
    target_compile_options(${M_NAME} PRIVATE ${LEXORIA_WARNINGS})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${tree})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY LEXORIA_MODULES ${M_NAME})
  set_property(GLOBAL PROPERTY "LEXORIA_MODULE_AT:${CMAKE_CURRENT_SOURCE_DIR}" ${M_NAME})
  foreach(src ${srcs})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    cmake_path(GET src PARENT_PATH folder)
    get_property(claimed GLOBAL PROPERTY "LEXORIA_FOLDER_CLAIM:${folder}")
    if(claimed AND NOT claimed STREQUAL M_NAME)
      message(FATAL_ERROR "${folder} holds sources of both ${claimed} and ${M_NAME}")
    endif()
    set_property(GLOBAL PROPERTY "LEXORIA_FOLDER_CLAIM:${folder}" ${M_NAME})
  endforeach()
  _lexoria_record_target(${M_NAME})
endfunction()

# For scripts/check-includes.sh: per target, its include path and the files it compiles.
function(_lexoria_record_target name)
  set_property(GLOBAL APPEND PROPERTY LEXORIA_RECORDED_TARGETS ${name})
  get_target_property(type ${name} TYPE)
  set(dirs INCLUDE_DIRECTORIES)
  if(type STREQUAL INTERFACE_LIBRARY)
    set(dirs INTERFACE_INCLUDE_DIRECTORIES)
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/include-graph/${name}.txt CONTENT
"$<JOIN:$<TARGET_PROPERTY:${name},${dirs}>,\n>
--
$<JOIN:$<TARGET_PROPERTY:${name},SOURCES>,\n>
")
endfunction()

# The owner of a header folder, or "" for a folder no module owns.
function(_lexoria_folder_owner folder out)
  get_property(owner GLOBAL PROPERTY "LEXORIA_FOLDER_CLAIM:${folder}")
  set(dir ${folder})
  while(NOT owner)
    get_property(owner GLOBAL PROPERTY "LEXORIA_MODULE_AT:${dir}")
    cmake_path(GET dir PARENT_PATH parent)
    if(owner OR parent STREQUAL dir OR dir STREQUAL CMAKE_SOURCE_DIR)
      break()
    endif()
    set(dir ${parent})
  endwhile()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# Called once every folder is added: lays out the include trees, removing links to headers that
# have gone or moved.
function(lexoria_make_include_trees)
  get_property(modules GLOBAL PROPERTY LEXORIA_MODULES)
  set(wanted "")
  foreach(root ${LEXORIA_HEADER_ROOTS})
    if(NOT IS_DIRECTORY ${root})
      continue()
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${root}/*.h ${root}/*.hpp)
    foreach(h ${headers})
      cmake_path(GET h PARENT_PATH folder)
      if(NOT DEFINED owner_of_${folder})
        _lexoria_folder_owner(${folder} owner)
        set(owner_of_${folder} "${owner}")
      endif()
      set(owner "${owner_of_${folder}}")
      if(NOT owner)
        if(root STREQUAL "${CMAKE_SOURCE_DIR}/src")
          message(FATAL_ERROR "${h} belongs to no module")
        endif()
        set(owner test_fixtures)
      endif()
      cmake_path(RELATIVE_PATH h BASE_DIRECTORY ${root} OUTPUT_VARIABLE rel)
      set(link ${LEXORIA_INCLUDE_TREES}/${owner}/${rel})
      list(APPEND wanted ${link})
      if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} target)
        if(target STREQUAL h)
          continue()
        endif()
        file(REMOVE ${link})
      endif()
      cmake_path(GET link PARENT_PATH linkDir)
      file(MAKE_DIRECTORY ${linkDir})
      file(CREATE_LINK ${h} ${link} SYMBOLIC)
    endforeach()
  endforeach()
  foreach(m ${modules} test_fixtures)
    file(MAKE_DIRECTORY ${LEXORIA_INCLUDE_TREES}/${m})
  endforeach()
  # Graphs of targets that are gone would be checked still.
  get_property(recorded GLOBAL PROPERTY LEXORIA_RECORDED_TARGETS)
  file(GLOB graphs ${CMAKE_BINARY_DIR}/include-graph/*.txt)
  foreach(graph ${graphs})
    cmake_path(GET graph STEM target)
    if(NOT target IN_LIST recorded)
      file(REMOVE ${graph})
    endif()
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${LEXORIA_INCLUDE_TREES}/*)
  foreach(link ${present})
    if(NOT link IN_LIST wanted)
      file(REMOVE ${link})
    endif()
  endforeach()
endfunction()

# lexoria_test(NAME <target> [DEPS ...]): one GoogleTest executable of every .cpp in this folder.
function(lexoria_test)
  cmake_parse_arguments(T "RECURSE" "NAME" "DEPS" ${ARGN})
  if(T_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${T_NAME} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEnvironment.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/SourceTreePackage.cpp)
  target_compile_options(${T_NAME} PRIVATE ${LEXORIA_WARNINGS})
  target_include_directories(${T_NAME} PRIVATE ${LEXORIA_INCLUDE_TREES}/test_fixtures)
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    LEXORIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LEXORIA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
               TIMEOUT 300)
  # The whole executable in one process, its tests in a shuffled order:
  # no test may lean on state that another leaves behind. The sanitizer suite runs these.
  # The seed is fixed so that a red run can be repeated; change it to walk another order.
  add_test(NAME ${T_NAME}.WholeShuffled COMMAND ${T_NAME} --gtest_shuffle --gtest_random_seed=2 --gtest_brief=1)
  set_tests_properties(${T_NAME}.WholeShuffled PROPERTIES
    LABELS whole ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 2400)
  _lexoria_record_target(${T_NAME})
endfunction()

# lexoria_bench(NAME <target> [DEPS ...]): one Google Benchmark executable.
function(lexoria_bench)
  cmake_parse_arguments(B "" "NAME" "DEPS;SOURCES" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/SourceTreePackage.cpp)
  target_compile_options(${B_NAME} PRIVATE ${LEXORIA_WARNINGS})
  target_include_directories(${B_NAME} PRIVATE ${LEXORIA_INCLUDE_TREES}/test_fixtures)
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${B_NAME} PRIVATE LEXORIA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  _lexoria_record_target(${B_NAME})
endfunction()
