#!/usr/bin/env bash
# Fetches the compiled-in faces of libLettrix from Debian's packages into
# prebuild/, once: the result is committed, and the build only reads it.
# Run again only to move to newer packages (needs apt-get and dpkg-deb).
#
# Writes prebuild/<name>.ttf and prebuild/<name>.pcf.gz (the files as the
# packages ship them, under the names the library registers them by),
# prebuild/MANIFEST (name, file, package, version, SHA-256, packaged path, in
# registration order) and the licence texts, which also go to the program's
# licence folder.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$here/prebuild
appLicences=$here/../../app/resources/licences
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

packages=(fonts-liberation2 xfonts-75dpi xfonts-100dpi)
(cd "$work" && apt-get download "${packages[@]}")
declare -A version
for p in "${packages[@]}"; do
  deb=$(ls "$work"/"${p}"_*.deb)
  version[$p]=$(dpkg-deb -f "$deb" Version)
  dpkg-deb -x "$deb" "$work/root"
done
root=$work/root

# name, package, packaged path: the registration order of the library.
faces=()
ttf=/usr/share/fonts/truetype/liberation2
for pair in arial:LiberationSans-Regular arialbd:LiberationSans-Bold arialbi:LiberationSans-BoldItalic \
            ariali:LiberationSans-Italic cour:LiberationMono-Regular courbd:LiberationMono-Bold \
            courbi:LiberationMono-BoldItalic couri:LiberationMono-Italic; do
  faces+=("${pair%%:*} fonts-liberation2 $ttf/${pair#*:}.ttf")
done
for family in helv:xfonts-75dpi:75dpi cour:xfonts-100dpi:100dpi; do
  IFS=: read -r stem package dpi <<<"$family"
  for style in B BO O R; do
    for size in 08 10 12 14 18 24; do
      faces+=("$stem$style$size $package /usr/share/fonts/X11/$dpi/$stem$style$size-ISO8859-1.pcf.gz")
    done
  done
done

rm -f "$out"/*.ttf "$out"/*.pcf.gz "$out"/MANIFEST
mkdir -p "$out/licences"
{
  echo "# Compiled-in faces of libLettrix in registration order, written by fetch-faces.sh."
  echo "# name file package version sha256 packaged-path"
  for entry in "${faces[@]}"; do
    read -r name package path <<<"$entry"
    case $path in *.ttf) file=$name.ttf ;; *) file=$name.pcf.gz ;; esac
    cp "$root$path" "$out/$file"
    sum=$(sha256sum "$out/$file" | cut -d' ' -f1)
    echo "$name $file $package ${version[$package]} $sum $path"
  done
} >"$out/MANIFEST"

for p in "${packages[@]}"; do
  cp "$root/usr/share/doc/$p/copyright" "$out/licences/$p.copyright"
done
# The program's licence texts: the Liberation fonts' licence (SIL OFL 1.1) and
# the notice covering the bitmap faces (the same text in both bitmap packages).
cp "$out/licences/fonts-liberation2.copyright" "$appLicences/LiberationFonts.txt"
{
  echo "Helvetica and Courier bitmap faces (xfonts-75dpi ${version[xfonts-75dpi]}, xfonts-100dpi ${version[xfonts-100dpi]}):"
  echo
  awk '/^font-adobe-/ {on = 1; next} /^font-bh-/ {on = 0} on' "$out/licences/xfonts-75dpi.copyright"
} >"$appLicences/BitmapFonts.txt"
echo "Wrote ${#faces[@]} faces to $out"
