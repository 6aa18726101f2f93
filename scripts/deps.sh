# Installs the Debian packages the project needs, only those that are missing.
# Sourced by run.sh and test.sh.

vistel_build_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
  fonts-dejavu-core
  clang libclang-rt-14-dev
)

# Programs the tests call: pdftotext and pdftoppm read printed PDFs back; lintian checks
# the Debian package.
vistel_test_packages=(
  poppler-utils lintian
)

vistel_missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$p"
  done
}

vistel_ensure_packages() {
  local missing
  mapfile -t missing < <(vistel_missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo -n)
    else
      echo "Missing Debian packages: ${missing[*]}" >&2
      echo "Install them as root: apt-get update && apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null &&
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null </dev/null
}
