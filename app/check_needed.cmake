# cmake -DPROGRAM=<file> -DREADELF=<readelf> -P check_needed.cmake
# Fails when the program names a library among its NEEDED entries that it
# must load only when first used: FFmpeg's (libav*, libsw*), Qt
# Multimedia, the credential store's QtKeychain with Qt D-Bus, and OpenSSL's
# libcrypto (core_base/cryptolib.h).
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE _dynamic RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "readelf -d ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" _needed "${_dynamic}")
list(LENGTH _needed _count)
message(STATUS "${PROGRAM}: ${_count} NEEDED entries")
set(_bad)
foreach(_line ${_needed})
  if(_line MATCHES "\\[(libav[a-z]*|libsw[a-z]*|libQt5Multimedia[A-Za-z]*|libqt5keychain|libQt5DBus|libcrypto)[.]so")
    list(APPEND _bad ${CMAKE_MATCH_1})
  endif()
endforeach()
if(_count EQUAL 0)
  message(FATAL_ERROR "no NEEDED entries read from ${PROGRAM}")
endif()
if(_bad)
  message(FATAL_ERROR "${PROGRAM} links what it must load on first use: ${_bad}")
endif()
