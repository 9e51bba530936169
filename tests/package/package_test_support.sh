# shellcheck shell=bash
# Sourced by the package tests: their failures and verdict, the checks of
# the registry and of the file association, the version in the name of what
# tools/package built, and a Wine prefix of their own.

failures=0
scenario=
fail() {
  echo "FAIL${scenario:+ [$scenario]}: $*" >&2
  failures=$((failures + 1))
}
# Ends the test NAME with its verdict.
finish() {
  if [ $failures -ne 0 ]; then
    echo "$1: $failures checks failed" >&2
    exit 1
  fi
  echo "$1: every check passed"
  exit 0
}

# expect WHAT EXPECTED ACTUAL
expect() {
  [ "$2" == "$3" ] || fail "$1: expected \"$2\", got \"$3\""
}

# The value NAME of registry KEY ("" for the default value), or <missing>.
reg_value() {
  local output
  if [ -z "$2" ]; then
    output=$(wine reg query "$1" /ve 2>/dev/null)
  else
    output=$(wine reg query "$1" /v "$2" 2>/dev/null)
  fi || { echo "<missing>"; return; }
  sed -n 's/\r$//; s/^    [^ ].*    REG_[A-Z_]*    //p' <<<"$output" | head -n 1
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
expect_no_key() { key_exists "$1" && fail "$1 is there"; }
# expect_file_type ROOT PROGRAM: the class Vel.Document in the classes of
# ROOT (HKCU or HKLM), with the icon and commands of PROGRAM (a Windows path).
expect_file_type() {
  local classes="$1\\Software\\Classes\\Vel.Document" program=$2
  expect "the file type" "Vel Document" "$(reg_value "$classes" "")"
  expect "the open command" "\"$program\" \"%1\"" "$(reg_value "$classes\\shell\\open\\command" "")"
  expect "the print command" "\"$program\" -p \"%1\"" \
    "$(reg_value "$classes\\shell\\print\\command" "")"
  expect "the icon" "$program,0" "$(reg_value "$classes\\DefaultIcon" "")"
}
# No file association in the machine's classes or, with "user", in the
# user's own either.
expect_no_association() {
  local root
  for root in HKLM ${1:+HKCU}; do
    expect_no_key "$root\\Software\\Classes\\Vel.Document"
    expect_no_key "$root\\Software\\Classes\\.vel"
  done
}

# The VERSION of dist/vel-VERSION-win32.zip.
zip_version() {
  local name
  name=$(basename "$1")
  name=${name#vel-}
  echo "${name%-win32.zip}"
}

# A fresh Wine prefix in WORK/wine for one test, with a wineserver and an X
# display of its own that end with the test, so that its windows meet no
# other test's.
start_prefix() {
  local work=$1
  [ -n "$work" ] && [ "$work" != / ] || { echo "no scratch folder" >&2; return 1; }
  rm -rf "$work"
  mkdir -p "$work"
  # Xvfb picks a free display itself and writes its number.
  Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>/dev/null &
  package_xvfb=$!
  trap 'wineserver -k >/dev/null 2>&1; kill "$package_xvfb" 2>/dev/null; wait "$package_xvfb" 2>/dev/null' EXIT
  for _ in $(seq 1 100); do
    grep -q '^[0-9]' "$work/display" 2>/dev/null && break
    sleep 0.05
  done
  grep -q '^[0-9]' "$work/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n 1 "$work/display")
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # A pristine prefix (no window manager on that display: its windows are
  # unmanaged), cloned from the template that the other tests share.
  "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-prefix" --fresh "$WINEPREFIX" || return 1
  wineserver -p >/dev/null 2>&1
  wineboot -i >/dev/null 2>&1 || { echo "wineboot failed in $WINEPREFIX" >&2; return 1; }
}
