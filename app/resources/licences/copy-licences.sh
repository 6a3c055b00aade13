#!/usr/bin/env bash
# Copies the licence texts of the libraries QARN links from Debian's packages
# into this folder, once: the copies are committed, and the build only reads
# them (the about dialog's "3rd party" pages, and the files beside the
# program). Run again on a Debian machine with the packages installed to move
# to newer texts. The fonts' texts come from fonts/lettrix/fetch-faces.sh.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# file, then the Debian package whose copyright file it is.
copies=(
  Qt.txt:libqt5core5a
  FreeType.txt:libfreetype6
  GLEW.txt:libglew2.2
  MesaGLU.txt:libglu1-mesa
  TinyXML.txt:libtinyxml2.6.2v5
  Zlib.txt:zlib1g
  Libpng.txt:libpng16-16
)
for entry in "${copies[@]}"; do
  file=${entry%%:*}
  package=${entry#*:}
  cp "/usr/share/doc/$package/copyright" "$here/$file"
  echo "$file: $package $(dpkg-query -W -f='${Version}' "$package")"
done
# Qt is used under the LGPL version 3, which supplements the GPL version 3.
cp /usr/share/common-licenses/LGPL-3 "$here/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$here/GPL-3.txt"
