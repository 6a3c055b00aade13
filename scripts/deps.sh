# Debian packages the build, the program and the tests need. Sourced by
# ./run and ./test: installs only what is missing (one apt-get line).
QARN_PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qtbase5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n libqt5opengl5-dev
  libgl-dev libx11-dev libglu1-mesa-dev libglew-dev libtinyxml-dev libfreetype-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  gdal-bin python3-gdal fonts-dejavu-core
  python3-numpy
  proj-bin geographiclib-tools python3-shapely
  zip unzip python3-pil imagemagick libxml2-utils locales
  python3 python3-svg.path
  python3 curl iproute2
  ca-certificates openssl
)

qarn_install_deps() {
  local missing=()
  local p
  for p in "${QARN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
