# A library's public include directory, built of links in the build tree to
# headers that stay where they are in the source tree. Users include the
# headers by their usual names ("sdk/zvknet.h", "core_base/chxml.h") and see
# nothing else of the library; the files themselves are edited in place.
#
#   vantrel_public_include_dir(<out-var> <name> <link-path>=<source-path>...)
#
# Each <link-path> is made below ${CMAKE_CURRENT_BINARY_DIR}/<name> as a
# symbolic link to <source-path> (a file or a whole folder); <out-var> gets
# the directory to put on the include path. The directory is rebuilt at each
# configure run, so a header that is no longer listed disappears from it.
function(vantrel_public_include_dir out name)
  set(_root ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(REMOVE_RECURSE ${_root})
  file(MAKE_DIRECTORY ${_root})
  foreach(_pair ${ARGN})
    string(REPLACE "=" ";" _parts "${_pair}")
    list(GET _parts 0 _link)
    list(GET _parts 1 _target)
    get_filename_component(_dir ${_root}/${_link} DIRECTORY)
    file(MAKE_DIRECTORY ${_dir})
    file(CREATE_LINK ${_target} ${_root}/${_link} SYMBOLIC)
  endforeach()
  set(${out} ${_root} PARENT_SCOPE)
endfunction()

# vantrel_folder_library(target folder): the static library of a UI layer
# folder (search/, params/, shell/): every source, header and designer form of
# the calling folder, moc and uic on, and its headers public as
# "<folder>/<name>.h" (the designer forms' generated ui_*.h stay on the
# library's own include path, where AUTOUIC puts them).
function(vantrel_folder_library target folder)
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(${target} STATIC ${_sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON)
  file(GLOB _headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_links)
  foreach(_h ${_headers})
    list(APPEND _links ${folder}/${_h}=${CMAKE_CURRENT_SOURCE_DIR}/${_h})
  endforeach()
  vantrel_public_include_dir(_public public ${_links})
  target_include_directories(${target} PUBLIC ${_public} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # Qt's widget headers read once for the folder (cmake/Precompiled.cmake),
  # where there are enough sources for it to pay.
  list(FILTER _sources INCLUDE REGEX "[.]cpp$")
  list(LENGTH _sources _count)
  if(_count GREATER_EQUAL 4)
    vantrel_precompile(${target} WIDGETS)
  endif()
endfunction()
