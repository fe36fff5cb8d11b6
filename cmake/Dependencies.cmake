# Libraries from Debian packages that ship no CMake package files.

find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
# The archives where Debian ships them: two shared objects fewer for the
# dynamic loader to find, map and relocate at every start.
find_library(TINYXML_LIBRARY NAMES libtinyxml.a tinyxml REQUIRED)
add_library(Deps::tinyxml UNKNOWN IMPORTED)
set_target_properties(Deps::tinyxml PROPERTIES
  IMPORTED_LOCATION "${TINYXML_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${TINYXML_INCLUDE_DIR}"
  # Debian builds TinyXML with its STL interface.
  INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)

find_path(HTTP_PARSER_INCLUDE_DIR http_parser.h REQUIRED)
find_library(HTTP_PARSER_LIBRARY NAMES libhttp_parser.a http_parser REQUIRED)
add_library(Deps::http_parser UNKNOWN IMPORTED)
set_target_properties(Deps::http_parser PROPERTIES
  IMPORTED_LOCATION "${HTTP_PARSER_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${HTTP_PARSER_INCLUDE_DIR}")
