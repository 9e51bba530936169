#!/usr/bin/env bash
# The portable zip under Wine, in a fresh prefix of its own: it holds the
# shipped files in one folder, and the program runs from where it was
# unpacked and writes nothing there (settings go to the registry, autosave
# copies to the temporary folder, documents where the user keeps them). It
# leaves the file association alone unless started with -r, which writes it
# to the user's own classes.
#
#   portable_test.sh ZIP vel_package_check.exe WORK
#
# WORK is a scratch folder, emptied first.
set -uo pipefail

if [ $# -ne 3 ]; then
  echo "usage: portable_test.sh ZIP vel_package_check.exe WORK" >&2
  exit 2
fi
archive=$(realpath "$1")
checker=$(realpath "$2")
work=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/package_test_support.sh"
version=$(zip_version "$archive")
start_prefix "$work" || exit 2

expected="vel-$version/
vel-$version/vel32.chm
vel-$version/vel32.exe
vel-$version/velconv.exe
vel-$version/velctl.exe"
listed=$(unzip -Z1 "$archive" | sort)
[ "$listed" == "$expected" ] || fail "the zip holds $(tr '\n' ' ' <<<"$listed")"

# Unpacked where a user might, with documents elsewhere.
stick=$work/stick
mkdir -p "$stick" "$work/documents"
unzip -q "$archive" -d "$stick" || { echo "cannot unpack $archive" >&2; exit 2; }
folder=$stick/vel-$version
cp "$here/../../samples/notes.vel" "$work/documents/notes.vel"
document=$(winepath -w "$work/documents/notes.vel")
program=$(winepath -w "$folder/vel32.exe")

listing() { (cd "$folder" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

# Started in its own folder, so that a file written to the working folder
# would show as well.
cd "$folder" || exit 2
wine "$checker" window "notes.vel - Vel" "\"$program\" \"$document\"" ||
  fail "vel32.exe from the zip did not show the document"
info=$(wine "$folder/velconv.exe" info "$document" 2>&1) || fail "velconv.exe from the zip: $info"
# The association stays as it was: there was none.
expect_no_association user

# Asked to, it makes itself the program for .vel files, for this user.
wine "$checker" window "notes.vel - Vel" "\"$program\" -r \"$document\"" ||
  fail "vel32.exe -r from the zip did not show the document"
expect_file_type HKCU "$program"
classes='HKCU\Software\Classes'
expect "the extension" "Vel.Document" "$(reg_value "$classes\\.vel" "")"
expect_no_association

# Another copy started without -r leaves it pointing at the one asked.
other=$work/other
mkdir -p "$other"
unzip -q "$archive" -d "$other" || { echo "cannot unpack $archive" >&2; exit 2; }
other_program=$(winepath -w "$other/vel-$version/vel32.exe")
wine "$checker" window "notes.vel - Vel" "\"$other_program\" \"$document\"" ||
  fail "another copy from the zip did not show the document"
expect "the open command after another copy" "\"$program\" \"%1\"" \
  "$(reg_value "$classes\\Vel.Document\\shell\\open\\command" "")"
cd "$work" || exit 2

after=$(listing)
[ "$before" == "$after" ] || fail "the program's folder changed: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"

finish portable
