#!/usr/bin/env bash
# The installer and the uninstaller under Wine, in a fresh prefix of their own:
# a per-user install without elevation, a per-machine install with it, an
# upgrade over an older build, and the uninstall of each. The user's settings
# key and documents must come through every step untouched.
#
#   installer_test.sh SETUP.EXE ZIP vel_package_check.exe WORK
#
# SETUP.EXE and ZIP are what tools/package built; WORK is a scratch folder,
# emptied first. Wine starts programs elevated; the checker runs what must
# run without elevation with the token linked to that one.
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: installer_test.sh SETUP.EXE ZIP vel_package_check.exe WORK" >&2
  exit 2
fi
setup=$(realpath "$1")
archive=$(realpath "$2")
checker=$(realpath "$3")
work=$4
here=$(cd "$(dirname "$0")" && pwd)
script=$here/../../installer/vel.nsi
sample=$here/../../samples/notes.vel

source "$here/package_test_support.sh"
version=$(zip_version "$archive")
start_prefix "$work" || exit 2

# A Windows command line run to its end, elevated or not.
run() { wine "$checker" run "$1"; }
run_limited() { wine "$checker" run --limited "$1"; }
# Runs command line $2 to its end, without elevation, while the Vel in
# folder $1 runs (it must show its window first, and end cleanly after);
# the command's exit code goes to $exit_code.
run_while_vel_runs() {
  local output
  output=$(wine "$checker" during --limited "Document - Vel" "\"$1\\vel32.exe\"" "$2") ||
    fail "Vel in $1 did not run, or did not end cleanly, around $2"
  exit_code=$(tr -d '\r' <<<"$output" | sed -n 's/^exit code //p')
}

win_env() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
local_app_data=$(win_env LOCALAPPDATA)
app_data=$(win_env APPDATA)
program_data=$(win_env ProgramData)
program_files=$(win_env 'ProgramFiles(x86)')
[[ $program_files == %* ]] && program_files=$(win_env ProgramFiles)
user_profile=$(win_env USERPROFILE)
user_menu="$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Vel"
machine_menu="$program_data\\Microsoft\\Windows\\Start Menu\\Programs\\Vel"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vel'
settings_key='HKCU\Software\Fenmoor'

# What ships, from the zip; an older build of it for the upgrade.
shipped=(vel32.chm vel32.exe velconv.exe velctl.exe)
mkdir -p "$work/zip"
unzip -q "$archive" -d "$work/zip" || { echo "cannot unpack $archive" >&2; exit 2; }
payload=$work/zip/vel-$version
older=$work/older
mkdir -p "$older"
cp "$payload"/* "$older/"
printf 'the help of an older build\n' >"$older/vel32.chm"
makensis -V1 -DVERSION=0.9.0 -DFILES="$older" -DOUTFILE="$work/vel-0.9.0-setup.exe" "$script" ||
  { echo "cannot build the older installer" >&2; exit 2; }
older_setup=$(winepath -w "$work/vel-0.9.0-setup.exe")
setup_win=$(winepath -w "$setup")

# The user's own: a settings key and a document in the user's folder.
wine reg add "$settings_key\\Vel\\1.0" /v Wrap /t REG_DWORD /d 1 /f >/dev/null 2>&1
document_win="$user_profile\\Documents\\mine.vel"
document=$(winepath -u "$document_win")
mkdir -p "$(dirname "$document")"
cp "$sample" "$document"
document_sum=$(md5sum <"$document")

# The settings as they are before a step of the installer or the uninstaller
# (the program itself writes them whenever it ends), and the check after it.
export_settings() {
  rm -f "$1"
  wine reg export "$settings_key" "$(winepath -w "$1")" /y >/dev/null 2>&1 ||
    echo "no settings key" >"$1"
}
settings_before=$work/settings-before.reg
remember_settings() { export_settings "$settings_before"; }
expect_user_things_kept() {
  local now=$work/settings-now.reg
  export_settings "$now"
  cmp -s "$settings_before" "$now" ||
    fail "the settings key changed: $(diff "$settings_before" "$now" | tr -d '\r' | head -n 5)"
  expect "the document" "$document_sum" "$(md5sum <"$document" 2>/dev/null)"
}

# expect_installed ROOT FOLDER MENU VERSION: the files, shortcuts, entry and
# the keys of the association in ROOT (HKCU or HKLM).
expect_installed() {
  local root=$1 folder=$2 menu=$3 shown_version=$4
  local unix_folder
  unix_folder=$(winepath -u "$folder")
  for name in "${shipped[@]}"; do
    cmp -s "$payload/$name" "$unix_folder/$name" || fail "$folder\\$name is not the shipped file"
  done
  [ -f "$unix_folder/uninstall.exe" ] || fail "no uninstaller in $folder"
  for link in "Vel.lnk" "Vel Help.lnk"; do
    [ -f "$(winepath -u "$menu")/$link" ] || fail "no $link in $menu"
  done
  local key="$root\\$uninstall_key"
  expect "DisplayName" "Vel" "$(reg_value "$key" DisplayName)"
  expect "DisplayVersion" "$shown_version" "$(reg_value "$key" DisplayVersion)"
  expect "Publisher" "Fenmoor" "$(reg_value "$key" Publisher)"
  expect "DisplayIcon" "$folder\\vel32.exe,0" "$(reg_value "$key" DisplayIcon)"
  expect "InstallLocation" "$folder" "$(reg_value "$key" InstallLocation)"
  expect "UninstallString" "\"$folder\\uninstall.exe\"" "$(reg_value "$key" UninstallString)"
  expect "QuietUninstallString" "\"$folder\\uninstall.exe\" /S" \
    "$(reg_value "$key" QuietUninstallString)"
  # Kilobytes of what was installed: the shipped files and the uninstaller.
  local size bytes
  size=$(reg_value "$key" EstimatedSize)
  [[ $size =~ ^0x[0-9a-f]+$ ]] && size=$((size))
  bytes=$(cat "$payload"/* "$unix_folder/uninstall.exe" 2>/dev/null | wc -c)
  expect "EstimatedSize" "$(((bytes + 1023) / 1024))" "$size"
  expect_file_type "$root" "$folder\\vel32.exe"
}

# expect_removed ROOT FOLDER MENU LEFT: what the uninstaller must take away;
# LEFT is what stays in FOLDER, sorted ("" for nothing, folder and all).
expect_removed() {
  local root=$1 folder=$2 menu=$3 left=$4
  local unix_folder
  unix_folder=$(winepath -u "$folder")
  if [ -z "$left" ]; then
    [ -e "$unix_folder" ] && fail "$folder is still there: $(ls "$unix_folder" | tr '\n' ' ')"
  else
    expect "what stays in $folder" "$left" "$(ls "$unix_folder" 2>/dev/null | tr '\n' ' ')"
  fi
  [ -e "$(winepath -u "$menu")" ] && fail "$menu is still there"
  expect_no_key "$root\\$uninstall_key"
  expect_no_key "$root\\Software\\Classes\\Vel.Document"
  expect_user_things_kept
}

# The document opened with the command that the association registers, as
# the shell runs it, without elevation.
expect_opens_by_command() {
  local root=$1 command
  command=$(reg_value "$root\\Software\\Classes\\Vel.Document\\shell\\open\\command" "")
  command=${command//%1/$document_win}
  wine "$checker" window --limited "mine.vel - Vel" "$command" ||
    fail "the open command did not show the document"
}

scenario="per-user install"
remember_settings
run_limited "\"$setup_win\" /S"
expect "exit code" 0 $?
user_folder="$local_app_data\\Programs\\Vel"
expect_installed HKCU "$user_folder" "$user_menu" "$version"
expect "the extension" "Vel.Document" "$(reg_value 'HKCU\Software\Classes\.vel' "")"
expect_no_key "HKLM\\$uninstall_key"
expect_no_key 'HKLM\Software\Classes\Vel.Document'
expect_no_key 'HKLM\Software\Classes\.vel'
expect_user_things_kept
# The program installed for the user keeps its keys up to date at its
# start, in the user's classes and nowhere else.
wine reg add 'HKCU\Software\Classes\Vel.Document\shell\print\command' /ve /d stale /f >/dev/null 2>&1
# Wine's HKEY_CLASSES_ROOT does not show the user's own classes (Windows'
# does), so the shell cannot be asked here: its command is run instead.
expect_opens_by_command HKCU
expect_file_type HKCU "$user_folder\\vel32.exe"
expect_no_association

scenario="uninstall while Vel runs"
# It asks to close Vel; run silently it fails and leaves everything.
run_while_vel_runs "$user_folder" "\"$user_folder\\uninstall.exe\" /S _?=$user_folder"
expect "the uninstaller's exit code" 32 "$exit_code"
expect_installed HKCU "$user_folder" "$user_menu" "$version"

scenario="per-user uninstall"
remember_settings
# Run in place so that it can be waited for; it cannot remove itself then.
run_limited "\"$user_folder\\uninstall.exe\" /S _?=$user_folder"
expect "exit code" 0 $?
expect_removed HKCU "$user_folder" "$user_menu" "uninstall.exe "
# Neither what Setup wrote nor what the program wrote stays.
expect_no_association user
rm -rf "$(winepath -u "$user_folder")"

scenario="per-machine install"
remember_settings
run "\"$setup_win\" /S"
expect "exit code" 0 $?
machine_folder="$program_files\\Vel"
expect_installed HKLM "$machine_folder" "$machine_menu" "$version"
expect "the extension" "Vel.Document" "$(reg_value 'HKLM\Software\Classes\.vel' "")"
expect_no_key "HKCU\\$uninstall_key"
expect_no_key 'HKCU\Software\Classes\Vel.Document'
expect_user_things_kept
wine "$checker" open "mine.vel - Vel" "$document_win" || fail "the shell did not open the document"
# Setup's keys for all users stand: the program adds none of the user's.
expect_no_key 'HKCU\Software\Classes\Vel.Document'

scenario="per-machine uninstall"
remember_settings
# Without elevation it refuses and leaves everything.
run_limited "\"$machine_folder\\uninstall.exe\" /S _?=$machine_folder" &&
  fail "the uninstaller without elevation reported success"
expect_installed HKLM "$machine_folder" "$machine_menu" "$version"
run "\"$machine_folder\\uninstall.exe\" /S _?=$machine_folder"
expect "exit code" 0 $?
expect_removed HKLM "$machine_folder" "$machine_menu" "uninstall.exe "
expect_no_association user
rm -rf "$(winepath -u "$machine_folder")"

scenario="install modes"
# For all users only when elevated; for the current user on request.
run_limited "\"$setup_win\" /S /AllUsers" && fail "/AllUsers without elevation reported success"
expect_no_key "HKLM\\$uninstall_key"
expect_no_key "HKCU\\$uninstall_key"
# .vel already belongs to another program: it keeps it, through both steps.
wine reg add 'HKCU\Software\Classes\.vel' /ve /d Other.Document /f >/dev/null 2>&1
run "\"$setup_win\" /S /CurrentUser"
expect "exit code" 0 $?
expect_installed HKCU "$user_folder" "$user_menu" "$version"
expect_no_key "HKLM\\$uninstall_key"
expect "the extension" "Other.Document" "$(reg_value 'HKCU\Software\Classes\.vel' "")"
run "\"$user_folder\\uninstall.exe\" /S _?=$user_folder"
expect "exit code" 0 $?
expect_removed HKCU "$user_folder" "$user_menu" "uninstall.exe "
expect "the extension" "Other.Document" "$(reg_value 'HKCU\Software\Classes\.vel' "")"
wine reg delete 'HKCU\Software\Classes\.vel' /f >/dev/null 2>&1
rm -rf "$(winepath -u "$user_folder")"

scenario="upgrade"
# An older build in a folder of the user's choice, with a document kept there.
custom_folder='C:\Tools\Vel'
run_limited "\"$older_setup\" /S /D=$custom_folder"
expect "exit code" 0 $?
expect "the older version" "0.9.0" "$(reg_value "HKCU\\$uninstall_key" DisplayVersion)"
# Not over a running Vel: Setup asks to close it; run silently it fails
# and replaces nothing.
run_while_vel_runs "$custom_folder" "\"$setup_win\" /S"
expect "Setup's exit code" 32 "$exit_code"
expect "the older version" "0.9.0" "$(reg_value "HKCU\\$uninstall_key" DisplayVersion)"
cmp -s "$older/vel32.chm" "$(winepath -u "$custom_folder")/vel32.chm" ||
  fail "Setup replaced files of the running installation"
# The program wrote its settings as it ended.
remember_settings
kept=$(winepath -u "$custom_folder")/kept.vel
cp "$sample" "$kept"
kept_sum=$(md5sum <"$kept")
# The new build finds it and replaces it where it is.
run_limited "\"$setup_win\" /S"
expect "exit code" 0 $?
expect_installed HKCU "$custom_folder" "$user_menu" "$version"
[ -e "$(winepath -u "$user_folder")" ] && fail "the upgrade installed into $user_folder as well"
expect_no_key "HKLM\\$uninstall_key"
expect "the document in the program's folder" "$kept_sum" "$(md5sum <"$kept")"
expect_user_things_kept

scenario="uninstall as registered"
# The quiet command of the entry, as it stands: it returns at once and goes
# on from a copy of itself, which removes the uninstaller too.
quiet=$(reg_value "HKCU\\$uninstall_key" QuietUninstallString)
run_limited "$quiet"
expect "exit code" 0 $?
for _ in $(seq 1 100); do
  [ "$(ls "$(winepath -u "$custom_folder")" 2>/dev/null)" == "kept.vel" ] && ! key_exists "HKCU\\$uninstall_key" && break
  sleep 0.2
done
expect_removed HKCU "$custom_folder" "$user_menu" "kept.vel "
expect "the document in the program's folder" "$kept_sum" "$(md5sum <"$kept")"

finish installer
