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
