# The program's resources, compiled into vantrel_ui: style sheets (black.css
# and gray.css made from one template), their indicator images, the icon
# font, the window icon and the translations. The window icon is a 32 x 32
# PNG of vantrel.svg's shapes: Qt reads PNG itself, so showing the icon loads
# no image-format plugin. Included from ui/CMakeLists.txt;
# sets VANTREL_RESOURCE_SOURCES to the generated rcc source.
find_package(Qt5 5.15 REQUIRED COMPONENTS LinguistTools)

set(_res ${PROJECT_SOURCE_DIR}/resources)
set(_out ${CMAKE_CURRENT_BINARY_DIR}/resources)
file(MAKE_DIRECTORY ${_out}/qss/black ${_out}/qss/gray ${_out}/font ${_out}/qm ${_out}/language)

# --- skins: one template, two colour sets -----------------------------------
function(_vantrel_skin name image_dir focus_role)
  cmake_parse_arguments(S "" "" "COLORS;INDICATORS" ${ARGN})
  # COLORS: role=value pairs; INDICATORS: placeholder=value pairs for the images.
  foreach(_pair ${S_COLORS} ${S_INDICATORS})
    string(REPLACE "=" ";" _kv "${_pair}")
    list(GET _kv 0 _k)
    list(GET _kv 1 _v)
    set(${_k} "${_v}")
  endforeach()
  set(ImageDir ":/qss/${image_dir}")
  set(FocusBorder "${${focus_role}}")
  file(READ ${_res}/qss/skin_template.css _css)
  string(CONFIGURE "${_css}" _css @ONLY)
  # The sheet ends with its colour declarations, the last without a line break.
  string(REGEX REPLACE "\n+$" "" _css "${_css}")
  file(CONFIGURE OUTPUT ${_out}/qss/${name}.css CONTENT "${_css}" @ONLY)
  file(GLOB _svgs ${_res}/qss/indicators/*.svg)
  foreach(_svg ${_svgs})
    get_filename_component(_n ${_svg} NAME)
    configure_file(${_svg} ${_out}/qss/${image_dir}/${_n} @ONLY)
  endforeach()
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_res}/qss/skin_template.css)

_vantrel_skin(black black DarkColorStart
  COLORS "TextColor=#DCDCDC" "PanelColor=#444444" "BorderColor=#242424"
         "NormalColorStart=#484848" "NormalColorEnd=#383838"
         "DarkColorStart=#646464" "DarkColorEnd=#525252" "HighColor=#46A9FF"
  INDICATORS "Fill=#3A3A3A" "Frame=#8C8C8C" "Mark=#DCDCDC"
             "DisabledFill=#444444" "DisabledFrame=#5E5E5E" "DisabledMark=#7A7A7A")
_vantrel_skin(gray gray BorderColor
  COLORS "TextColor=#000000" "PanelColor=#F0F0F0" "BorderColor=#A9A9A9"
         "NormalColorStart=#E4E4E4" "NormalColorEnd=#A2A2A2"
         "DarkColorStart=#DBDBDB" "DarkColorEnd=#C1C1C1" "HighColor=#46A9FF"
  INDICATORS "Fill=#FFFFFF" "Frame=#7E7E7E" "Mark=#000000"
             "DisabledFill=#E4E4E4" "DisabledFrame=#C1C1C1" "DisabledMark=#A2A2A2")

# --- icon font: FontAwesome 4.7 from the system's package ------------------
find_file(VANTREL_FONTAWESOME fontawesome-webfont.ttf
  PATHS /usr/share/fonts/truetype/font-awesome /usr/share/fonts-font-awesome/fonts
  NO_DEFAULT_PATH)
if(NOT VANTREL_FONTAWESOME)
  message(FATAL_ERROR "fontawesome-webfont.ttf not found: install fonts-font-awesome (tools/install-deps.sh)")
endif()
add_custom_command(OUTPUT ${_out}/font/fontawesome-webfont.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${VANTREL_FONTAWESOME} ${_out}/font/fontawesome-webfont.ttf
  DEPENDS ${VANTREL_FONTAWESOME} VERBATIM)

# --- Qt's own Chinese catalogues, merged into one file ----------------------
get_target_property(_lrelease Qt5::lrelease IMPORTED_LOCATION)
get_filename_component(_qtbin ${_lrelease} DIRECTORY)
find_program(VANTREL_LCONVERT lconvert HINTS ${_qtbin} REQUIRED)
execute_process(COMMAND ${_qtbin}/qmake -query QT_INSTALL_TRANSLATIONS
  OUTPUT_VARIABLE _qt_tr OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_file(VANTREL_QTBASE_ZH qtbase_zh_CN.qm PATHS ${_qt_tr} /usr/share/qt5/translations NO_DEFAULT_PATH)
find_file(VANTREL_QTMM_ZH qtmultimedia_zh_CN.qm PATHS ${_qt_tr} /usr/share/qt5/translations NO_DEFAULT_PATH)
if(NOT VANTREL_QTBASE_ZH OR NOT VANTREL_QTMM_ZH)
  message(FATAL_ERROR "Qt's Chinese catalogues not found: install qttranslations5-l10n (tools/install-deps.sh)")
endif()
add_custom_command(OUTPUT ${_out}/qm/qt_zh_CN.qm
  COMMAND ${VANTREL_LCONVERT} -o ${_out}/qm/qt_zh_CN.qm ${VANTREL_QTBASE_ZH} ${VANTREL_QTMM_ZH}
  DEPENDS ${VANTREL_QTBASE_ZH} ${VANTREL_QTMM_ZH} VERBATIM)

# --- the program's own translations ------------------------------------------
set_source_files_properties(
  ${_res}/translations/lg_zh.ts ${_res}/translations/lg_en.ts
  PROPERTIES OUTPUT_LOCATION ${_out}/language)
set_source_files_properties(${_res}/translations/widgets.ts
  PROPERTIES OUTPUT_LOCATION ${_out}/qm)
qt5_add_translation(_qm_files
  ${_res}/translations/lg_zh.ts ${_res}/translations/lg_en.ts ${_res}/translations/widgets.ts)

# --- the resource file ------------------------------------------------------
set(_entries
  "qss/default.css=${_res}/qss/default.css"
  "qss/black.css=${_out}/qss/black.css"
  "qss/gray.css=${_out}/qss/gray.css"
  "font/fontawesome-webfont.ttf=${_out}/font/fontawesome-webfont.ttf"
  "qm/qt_zh_CN.qm=${_out}/qm/qt_zh_CN.qm"
  "qm/widgets.qm=${_out}/qm/widgets.qm"
  "res/language/lg_zh.qm=${_out}/language/lg_zh.qm"
  "res/language/lg_en.qm=${_out}/language/lg_en.qm"
  "ico/vantrel.png=${_res}/images/vantrel.png"
  "ico/cam1.ico=${_res}/images/cam1.svg"
  "ico/cam2.ico=${_res}/images/cam2.svg"
  "ico/group.ico=${_res}/images/group.svg"
  "ico/Collapse.png=${_res}/images/collapse.svg"
  "ico/Expand.png=${_res}/images/expand.svg")
file(GLOB _svgs ${_res}/qss/indicators/*.svg)
foreach(_svg ${_svgs})
  get_filename_component(_n ${_svg} NAME)
  list(APPEND _entries "qss/black/${_n}=${_out}/qss/black/${_n}" "qss/gray/${_n}=${_out}/qss/gray/${_n}")
endforeach()
set(_qrc "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
set(_deps)
foreach(_e ${_entries})
  string(REPLACE "=" ";" _kv "${_e}")
  list(GET _kv 0 _alias)
  list(GET _kv 1 _file)
  string(APPEND _qrc "  <file alias=\"${_alias}\">${_file}</file>\n")
  list(APPEND _deps ${_file})
endforeach()
string(APPEND _qrc "</qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${_out}/vantrel.qrc CONTENT "${_qrc}")

add_custom_command(OUTPUT ${_out}/qrc_vantrel.cpp
  COMMAND Qt5::rcc --name vantrel -o ${_out}/qrc_vantrel.cpp ${_out}/vantrel.qrc
  DEPENDS ${_out}/vantrel.qrc ${_deps} VERBATIM)
set_source_files_properties(${_out}/qrc_vantrel.cpp PROPERTIES SKIP_AUTOGEN ON)
set(VANTREL_RESOURCE_SOURCES ${_out}/qrc_vantrel.cpp)
