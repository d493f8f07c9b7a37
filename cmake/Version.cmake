# The build's version as a generated header, "lexoria/Version.h", behind the lexoria_version
# target: the one place the application reads PROJECT_VERSION from.
configure_file(${CMAKE_SOURCE_DIR}/cmake/Version.h.in ${CMAKE_BINARY_DIR}/generated/lexoria/Version.h @ONLY)
add_library(lexoria_version INTERFACE)
target_include_directories(lexoria_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
