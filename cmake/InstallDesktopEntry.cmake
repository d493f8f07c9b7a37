# Run by `cmake --install`: writes the desktop entry with Exec= the installed binary's full path.
# The prefix is known only now (`--prefix` chooses it at install time), and a desktop starts the
# entry with its own PATH, which seldom holds the prefix's bin/.
# Expects LEXORIA_DESKTOP_TEMPLATE and LEXORIA_DESKTOP_WORK (a scratch file in the build tree).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(binary "${prefix}/bin/lexoria-qv")
if(binary MATCHES "[^A-Za-z0-9_./+,:@%=-]")
  # A path with reserved characters goes in double quotes, with " ` $ and \ escaped; the value's
  # own escaping then doubles every backslash.
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${binary}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(LEXORIA_DESKTOP_EXEC "\"${quoted}\"")
else()
  set(LEXORIA_DESKTOP_EXEC "${binary}")
endif()
configure_file("${LEXORIA_DESKTOP_TEMPLATE}" "${LEXORIA_DESKTOP_WORK}" @ONLY)
file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE FILES "${LEXORIA_DESKTOP_WORK}")
