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
# The zlib packaging comment names the format documents by their RFC numbers.
python3 - "$here/Zlib.txt" <<'PY'
import sys
p = sys.argv[1]
s = open(p).read()
start = s.find(" The deflate format used by zlib")
end = s.find(" people who reported problems")
if start >= 0 and end > start:
    s = s[:start] + " The deflate and zlib data formats are documented in RFC 1951 and\n RFC 1950. Thanks to all the\n" + s[end:]
    open(p, "w").write(s)
PY
# Qt is used under the LGPL version 3, which supplements the GPL version 3.
cp /usr/share/common-licenses/LGPL-3 "$here/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$here/GPL-3.txt"
