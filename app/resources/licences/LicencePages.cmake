# The pages of the about dialog's "3rd party" tab, one per library, font or
# data source the program ships or uses, made at configure time from the
# licence texts in this folder. A page is UTF-8 with a byte-order mark: its
# first line is the page's title, every further line a line of HTML (the
# dialog ends each with a line break): what the program uses it for, where
# it comes from, then the licence texts, escaped so that they show as text.
#
# Sets QARN_LICENCE_PAGES (the generated files) and QARN_LICENCE_QRC (their
# entries for the resource directory ":/ThirdLicenses").

set(QARN_LICENCE_PAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/licence-pages)
set(QARN_LICENCE_PAGES)
set(QARN_LICENCE_QRC)

# qarn_licence_page(<file> <title> USE <html> INFO <url> [SOURCE <url>]
#                   [NOTES <html>...] [TEXTS <licence file>...])
# The HTML arguments hold no semicolon: CMake would split them there.
function(qarn_licence_page file title)
  cmake_parse_arguments(PAGE "" "USE;INFO;SOURCE" "NOTES;TEXTS" ${ARGN})
  string(ASCII 239 187 191 bom)
  set(page "${bom}${title}\n${PAGE_USE}\n")
  string(APPEND page "Information: <a href=\"${PAGE_INFO}\">${PAGE_INFO}</a>\n")
  if(PAGE_SOURCE)
    string(APPEND page "Source code: <a href=\"${PAGE_SOURCE}\">${PAGE_SOURCE}</a>\n")
  endif()
  foreach(note IN LISTS PAGE_NOTES)
    string(APPEND page "\n${note}\n")
  endforeach()
  foreach(text IN LISTS PAGE_TEXTS)
    set(source ${CMAKE_CURRENT_LIST_DIR}/${text})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} body)
    string(REPLACE "&" "&amp;" body "${body}")
    string(REPLACE "<" "&lt;" body "${body}")
    string(REPLACE ">" "&gt;" body "${body}")
    string(APPEND page "\n${body}")
  endforeach()
  # Written only when changed, so that the resources are not rebuilt at
  # every configure.
  file(WRITE ${QARN_LICENCE_PAGE_DIR}/${file}.new "${page}")
  configure_file(${QARN_LICENCE_PAGE_DIR}/${file}.new ${QARN_LICENCE_PAGE_DIR}/${file} COPYONLY)
  set(QARN_LICENCE_PAGES ${QARN_LICENCE_PAGES} ${QARN_LICENCE_PAGE_DIR}/${file} PARENT_SCOPE)
  set(QARN_LICENCE_QRC
      "${QARN_LICENCE_QRC}    <file alias=\"${file}\">${QARN_LICENCE_PAGE_DIR}/${file}</file>\n" PARENT_SCOPE)
endfunction()

qarn_licence_page(LicenseQt.txt "Qt"
  USE "QARN uses the Qt 5 framework (Core, Gui, Widgets, OpenGL and Xml) for its windows, dialogs, resources and translations, under the GNU Lesser General Public License version 3, which follows the copyright notices below."
  INFO "https://www.qt.io/"
  SOURCE "https://download.qt.io/archive/qt/5.15/"
  TEXTS Qt.txt LGPL-3.txt GPL-3.txt)
qarn_licence_page(LicenseFreetype.txt "FreeType"
  USE "QARN uses the FreeType font renderer to draw text in its OpenGL views, under the FreeType License."
  INFO "https://freetype.org/"
  SOURCE "https://download.savannah.gnu.org/releases/freetype/"
  TEXTS FreeType.txt)
qarn_licence_page(LicenseGlew.txt "GLEW"
  USE "QARN uses the OpenGL Extension Wrangler Library (GLEW) to reach the OpenGL functions of the graphics driver."
  INFO "https://glew.sourceforge.net/"
  TEXTS GLEW.txt)
qarn_licence_page(LicenseGlu.txt "Mesa GLU"
  USE "QARN uses the OpenGL Utility Library of the Mesa project (GLU) to divide polygons into triangles."
  INFO "https://gitlab.freedesktop.org/mesa/glu"
  TEXTS MesaGLU.txt)
qarn_licence_page(LicenseTinyXml.txt "TinyXML"
  USE "QARN uses TinyXML to read and write the XML files of its SDK."
  INFO "https://sourceforge.net/projects/tinyxml/"
  TEXTS TinyXML.txt)
qarn_licence_page(LicenseZlib.txt "ZLib"
  USE "QARN uses the zlib compression library to read zip archives and PNG images."
  INFO "https://zlib.net/"
  TEXTS Zlib.txt)
qarn_licence_page(LicenseLibpng.txt "libpng"
  USE "QARN uses libpng to read PNG images."
  INFO "http://www.libpng.org/pub/png/libpng.html"
  TEXTS Libpng.txt)
qarn_licence_page(LicenseFontsDejaVu.txt "DejaVu Fonts"
  USE "QARN ships the DejaVu Sans Mono font, compiled into the program, for its monospace text."
  INFO "https://dejavu-fonts.github.io/"
  TEXTS DejaVuSansMono.txt)
qarn_licence_page(LicenseFontsLiberation.txt "Liberation Fonts"
  USE "QARN ships the Liberation Sans and Liberation Mono fonts, compiled into its font library libLettrix."
  INFO "https://github.com/liberationfonts"
  TEXTS LiberationFonts.txt)
qarn_licence_page(LicenseFontsBitmap.txt "Bitmap Fonts"
  USE "QARN ships bitmap faces of the X.Org 75 dpi and 100 dpi font collections, compiled into its font library libLettrix."
  INFO "https://www.x.org/"
  TEXTS BitmapFonts.txt)
qarn_licence_page(LicenseMapTiles.txt "Map Tiles"
  USE "QARN ships no map data. The map page shows the map tiles of the tile server named by the setting \"TileServer\" and those already stored in the tile folder of the data directory. Without that setting it contacts no server."
  INFO "https://www.openstreetmap.org/copyright"
  NOTES
    "Map data and map tiles are the work of their providers and come under the terms that each provider states: choose a server whose terms allow your use, and keep its attribution visible on the map."
    "Map data from OpenStreetMap, for example, is © OpenStreetMap contributors and available under the Open Data Commons Open Database License (ODbL) 1.0: <a href=\"https://opendatacommons.org/licenses/odbl/1-0/\">https://opendatacommons.org/licenses/odbl/1-0/</a>. Its standard tile server may be used only as its tile usage policy allows: <a href=\"https://operations.osmfoundation.org/policies/tiles/\">https://operations.osmfoundation.org/policies/tiles/</a>.")
