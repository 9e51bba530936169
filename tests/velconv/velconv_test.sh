#!/usr/bin/env bash
# velconv driven from the outside, as a user runs it: conversions through
# every format and back, encryption, info, dump, find and the exit statuses.
#
# usage: velconv_test.sh VELCONV FIXTURES [RUNNER]
#   RUNNER runs VELCONV (wine for the Windows build; empty natively).
# Runs in the build's tests folder; everything it writes goes to a scratch
# folder there, removed at the end. Paths given to velconv are relative, so
# that they mean the same under Wine.
set -euo pipefail
# shellcheck source=tests/velconv/velconv_support.sh
. "$(dirname "$0")/velconv_support.sh"

# --- info and dump of the Cardfile fixture -----------------------------------
vc "" info abc.crd
expect 0 "info abc.crd"
if succeeded; then
  for line in "Format:      crd (Cardfile)" "Status:      0 (success)" "Message:     none" \
      "Notes:       3" "Encrypted:   no" 'Doc title:   ""' "Save count:  0" "Reserved:    0"; do
    grep -qxF -- "$line" out || fail "info abc.crd lacks the line '$line'"
  done
fi

dump_to abc.crd abc.json
check valid abc.json
get abc.json format '"crd"' "dump abc.crd"
get abc.json status 0 "dump abc.crd"
get abc.json encrypted false "dump abc.crd"
[ "$(python3 check.py notes abc.json)" = \
  '[["A", "111111111111"], ["B", "222222222222"], ["C", "333333333333"]]' ] ||
  fail "dump abc.crd notes: $(python3 check.py notes abc.json)"

# --- a sample with quotes, commas, tabs, several lines and bytes >= 128 -------
# Written as a text file (each text ends in a line break, as the text reader
# makes it), then made native.
printf 'Shopping\n\nbread, "milk"\n\tbutter\n\fCaf\xe9 \xab\xfc\xbb\n\nna\xefve\n\xff end\n' >sample.txt
printf '\fSay "hi", Bob\n\nline one\n\nline three\n' >>sample.txt
vc "" convert sample.txt sample.vel
expect 0 "convert sample.txt sample.vel"
dump_to sample.vel sample.json
check valid sample.json
get sample.json format '"vel"' "dump sample.vel"
[ "$(python3 check.py notes sample.json)" = \
  '[["Caf\u00e9 \u00ab\u00fc\u00bb", "na\u00efve\r\n\u00ff end\r\n"], ["Say \"hi\", Bob", "line one\r\n\r\nline three\r\n"], ["Shopping", "bread, \"milk\"\r\n\tbutter\r\n"]]' ] ||
  fail "sample notes: $(python3 check.py notes sample.json)"
grep -q Shopping sample.vel || fail "sample.vel holds no plain title"

# --- native round trips -------------------------------------------------------
# Cardfile to native and back: the same notes; a native copy keeps everything.
vc "" convert abc.crd abc.vel
expect 0 "convert abc.crd abc.vel"
dump_to abc.vel abc-vel.json
check same abc.json abc-vel.json props
vc "" convert abc.vel abc-copy.vel
expect 0 "convert abc.vel abc-copy.vel"
cmp -s abc.vel abc-copy.vel || fail "a native copy is not byte for byte the same"
vc "" convert abc.vel abc-back.crd
expect 0 "convert abc.vel abc-back.crd"
cmp -s abc.crd abc-back.crd || fail "abc.crd through native is not byte for byte the same"
# Converting a file onto itself leaves it whole.
cp sample.vel self.vel
vc "" convert self.vel self.vel
expect 0 "convert self.vel self.vel"
cmp -s sample.vel self.vel || fail "converting a file onto itself changed it"

# --- other formats and back: native -> X -> native ---------------------------
# Through Cardfile the notes come back exactly; through CSV and text the
# comparison allows the line break those formats add at the end of a text
# ("breaks"): the sample's texts already end in one and come back exactly,
# abc's gain one.
for format in crd csv txt; do
  for doc in sample abc; do
    vc "" convert $doc.vel $doc-out.$format
    expect 0 "convert $doc.vel $doc-out.$format"
    succeeded || continue
    vc "" convert $doc-out.$format $doc-back-$format.vel
    expect 0 "convert $doc-out.$format $doc-back-$format.vel"
    succeeded || continue
    dump_to $doc-back-$format.vel $doc-back-$format.json
    dump_to $doc-out.$format $doc-out-$format.json
    get $doc-out-$format.json format "\"$format\"" "dump $doc-out.$format"
    if [ $format = crd ]; then
      check same $doc.json $doc-back-$format.json
    else
      check same $doc.json $doc-back-$format.json breaks
    fi
  done
  check same sample.json sample-back-$format.json
done
# The line break really is added: abc's texts come back from CSV with one.
[ "$(python3 check.py notes abc-back-csv.json)" = \
  '[["A", "111111111111\r\n"], ["B", "222222222222\r\n"], ["C", "333333333333\r\n"]]' ] ||
  fail "abc through CSV: $(python3 check.py notes abc-back-csv.json)"
# --to overrides the output's extension.
vc "" convert sample.vel as-csv.out --to csv
expect 0 "convert --to csv"
head -c 1 as-csv.out | grep -q '"' || fail "--to csv did not write CSV"
vc "" convert sample.vel as-vel.csv --to=vel
expect 0 "convert --to=vel"
cmp -s sample.vel as-vel.csv || fail "--to=vel did not write the native file"

# --- detection as opening a document does ---------------------------------------
# A Cardfile named .vel is found by the fallback; CSV is never detected, so
# a CSV file under another name is read as text.
cp abc.crd crd-named.vel
dump_to crd-named.vel crd-named.json
get crd-named.json format '"crd"' "Cardfile named .vel"
check same abc.json crd-named.json
cp sample-out.csv csv-named.dat
dump_to csv-named.dat csv-named.json
get csv-named.json format '"txt"' "CSV named .dat"
# A native file with no extension is found as well; no extension writes native.
cp sample.vel noextension
vc "" convert noextension written-noextension
expect 0 "convert without extensions"
cmp -s sample.vel written-noextension || fail "no extension: not native in and out"

# --- encryption -----------------------------------------------------------------
# Each level: its flag, the file version it writes, what info and dump call it
# and what a wrong password says.
for level in strong compatible; do
  if [ $level = strong ]; then
    flag=--encrypt version=06 name="strong (AES-256)" refused="Wrong password, or the file was changed"
  else
    flag=--encrypt=compatible version=05 name="compatible with older versions"
    refused="Error reading file"
  fi
  enc=enc-$level
  vc 's3cret\n' convert sample.vel $enc.vel $flag --new-password-stdin
  expect 0 "convert $flag"
  grep -q Shopping $enc.vel && fail "$enc.vel holds a plain title"
  [ "$(od -An -tx1 -j4 -N2 $enc.vel | tr -d ' ')" = "${version}00" ] ||
    fail "$enc.vel is not of file version $version"
  vc 's3cret\n' info $enc.vel --password-stdin
  expect 0 "info $enc.vel"
  if succeeded; then
    grep -qxF "Encrypted:   yes" out || fail "info $enc.vel does not say it is encrypted"
    grep -qxF "Encryption:  $name" out || fail "info $enc.vel does not name its level"
    grep -qF s3cret out err && fail "info shows the password"
  fi
  dump_to $enc.vel $enc.json 's3cret\n'
  get $enc.json encrypted true "dump $enc.vel"
  get $enc.json encryption "\"$level\"" "dump $enc.vel"
  check same sample.json $enc.json
  grep -qF s3cret $enc.json && fail "dump shows the password"

  # Wrong, empty and missing passwords: status 9, and nothing written.
  vc 'wrong\n' dump $enc.vel --password-stdin
  expect 9 "wrong password, $level" "$refused"
  vc '\n' info $enc.vel --password-stdin
  expect 9 "empty password, $level" "Empty password entered"
  vc '' convert $enc.vel never.vel --password-stdin
  expect 9 "no password on standard input, $level"
  [ -e never.vel ] && fail "a failed read still wrote its output"

  # A native copy stays encrypted at its level under the same password; CR LF
  # is taken from the line as well as LF.
  vc 's3cret\r\n' convert $enc.vel $enc-copy.vel --password-stdin
  expect 0 "convert an encrypted file, $level"
  grep -q Shopping $enc-copy.vel && fail "the copy of an encrypted file holds a plain title"
  dump_to $enc-copy.vel $enc-copy.json 's3cret\n'
  get $enc-copy.json encryption "\"$level\"" "copy of $enc.vel"
  check same $enc.json $enc-copy.json props

  # --encrypt on an encrypted file: the first line is the password, the second
  # the new one; the flag, not the input, decides the level.
  vc 's3cret\nother pass\n' convert $enc.vel reenc-$level.vel --encrypt --password-stdin \
    --new-password-stdin
  expect 0 "re-encrypt, $level"
  dump_to reenc-$level.vel reenc-$level.json 'other pass\n'
  check same sample.json reenc-$level.json
  get reenc-$level.json encryption '"strong"' "re-encrypted $enc.vel"
  vc 's3cret\n' dump reenc-$level.vel --password-stdin
  expect 9 "the old password on the re-encrypted file, $level"

  # Other formats are written in clear.
  vc 's3cret\n' convert $enc.vel $enc-out.csv --password-stdin
  expect 0 "encrypted to CSV, $level"
  grep -q Shopping $enc-out.csv || fail "CSV of an encrypted file is not plain"
  vc 's3cret\n' convert $enc.vel $enc-out.txt --password-stdin
  expect 0 "encrypted to text, $level"
  vc "" convert $enc-out.txt $enc-back.vel
  expect 0 "convert $enc-out.txt $enc-back.vel"
  dump_to $enc-back.vel $enc-back.json
  get $enc-back.json encrypted false "an encrypted document through text, $level"
  get $enc-back.json encryption null "an encrypted document through text, $level"
  check same sample.json $enc-back.json
done
vc 's3cret\nother pass\n' convert enc-strong.vel to-compatible.vel --encrypt=compatible \
  --password-stdin --new-password-stdin
expect 0 "strong to compatible"
dump_to to-compatible.vel to-compatible.json 'other pass\n'
get to-compatible.json encryption '"compatible"' "strong to compatible"
check same sample.json to-compatible.json

# A sealed file changed anywhere, or cut short, gives no notes and no output.
python3 - enc-strong.vel <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
for name, at in (('salt', 6 + 8 + 6), ('body', len(data) // 2), ('tag', len(data) - 9)):
    changed = bytearray(data)
    changed[at] ^= 0x20
    open('changed-%s.vel' % name, 'wb').write(changed)
open('cut.vel', 'wb').write(data[:len(data) - 3])
PY
for part in salt body tag; do
  vc 's3cret\n' convert changed-$part.vel changed-out.vel --password-stdin
  expect 9 "a sealed file changed in its $part" "Wrong password, or the file was changed"
  [ -e changed-out.vel ] && fail "a changed sealed file still wrote its output"
  vc 's3cret\n' dump changed-$part.vel --password-stdin
  [ "$(python3 -c 'import json,sys; print(len(json.load(sys.stdin)["notes"]))' <out)" = 0 ] ||
    fail "a sealed file changed in its $part gave notes"
done
vc 's3cret\n' info cut.vel --password-stdin
expect 3 "a sealed file cut short" "Error reading file"
grep -qxF "Notes:       0" out || fail "a sealed file cut short gave notes"

# New passwords: 20 characters are the most, the empty one is refused.
vc '12345678901234567890\n' convert sample.vel enc20.vel --encrypt --new-password-stdin
expect 0 "a 20-character password"
dump_to enc20.vel enc20.json '12345678901234567890\n'
check same sample.json enc20.json
vc '123456789012345678901\n' convert sample.vel enc21.vel --encrypt --new-password-stdin
expect 64 "a 21-character password" "longer than 20"
[ -e enc21.vel ] && fail "a refused new password still wrote its output"
vc '\n' convert sample.vel enc0.vel --encrypt --new-password-stdin
expect 9 "an empty new password" "Null passwords are not allowed"
[ -e enc0.vel ] && fail "an empty new password still wrote its output"

# --- warnings: a full document reads its first 8000 notes and succeeds -----------
python3 -c '
import sys
sys.stdout.write("\f".join("N%05d\n\ntext\n" % i for i in range(8001)))' >full.txt
vc "" convert full.txt full.vel
expect 0 "8001 notes" "Document full - cannot insert any more notes"
vc "" dump full.txt
expect 0 "dump of 8001 notes"
[ "$(python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["status"], len(d["notes"]))' <out)" = \
  "10 8000" ] || fail "dump of 8001 notes does not give status 10 and 8000 notes"
vc "" info full.vel
grep -qxF "Notes:       8000" out || fail "full.vel does not hold 8000 notes"

# --- reading failures ------------------------------------------------------------
vc "" info missing.vel
expect 1 "info of a missing file" "Error reading file"
grep -qxF "Format:      unknown" out || fail "info of a missing file names a format"
vc "" convert missing.vel missing-out.vel
expect 1 "convert of a missing file"
[ -e missing-out.vel ] && fail "convert of a missing file wrote its output"
vc "" dump missing.crd
expect 1 "dump of a missing file"
python3 -m json.tool out >/dev/null || fail "dump of a missing file is not valid JSON"

# A native file cut short: read error; an existing output stays as it was.
head -c 60 sample.vel >short.vel
cp abc.vel keep.vel
vc "" convert short.vel keep.vel
expect 5 "a file cut short" "Error reading file"
cmp -s abc.vel keep.vel || fail "a failed read changed the existing output"
ls vel*.tmp >/dev/null 2>&1 && fail "a scratch file was left behind"

# --- replacing the output safely ---------------------------------------------------
# A private file stays private (POSIX modes: the Windows build leaves rights
# to the folder's), and a read-only one is left alone.
chmod 600 keep.vel
vc "" convert sample.vel keep.vel
expect 0 "convert onto a private file"
if [ -z "$runner" ]; then
  [ "$(stat -c %a keep.vel)" = 600 ] || fail "the output's mode became $(stat -c %a keep.vel)"
fi
cp abc.vel locked.vel
chmod 444 locked.vel
vc "" convert sample.vel locked.vel
expect 8 "convert onto a read-only file" "read-only"
cmp -s abc.vel locked.vel || fail "a read-only output was replaced"
chmod 644 locked.vel
# A folder that is not there: the system's reason, and nothing left behind.
vc "" convert sample.vel no-such-folder/out.vel
expect 8 "convert into a missing folder" "cannot create the file: "
if [ -z "$runner" ]; then
  grep -qF "No such file or directory" err || fail "no reason for the missing folder: $(cat err)"
  # A link is written through to the file it names, and stays a link.
  cp abc.vel linked-target.vel
  ln -s linked-target.vel link.vel
  vc "" convert sample.vel link.vel
  expect 0 "convert onto a symbolic link"
  [ -L link.vel ] || fail "the link became a regular file"
  cmp -s sample.vel linked-target.vel || fail "the file the link names was not written"
fi
ls vel*.tmp >/dev/null 2>&1 && fail "a scratch file was left behind"

# Binary rubbish is no known format.
printf '\001\002\003\000\377rubbish' >rubbish.bin
vc "" dump rubbish.bin
expect 4 "rubbish"
get out format null "rubbish"

# --- find ------------------------------------------------------------------------
# Three notes: Alpha "cat Cat concat\r\nline two\r\n", Beta "aaaa\r\n", Gamma "dog\r\n".
printf 'Alpha\n\ncat Cat concat\nline two\n\fBeta\n\naaaa\n\fGamma\n\ndog\n' >find.txt
vc "" convert find.txt find.vel
expect 0 "convert find.txt find.vel"

# finds STATUS WHAT ARGS...: velconv find ARGS ended with STATUS and printed
# exactly the lines of $expected (standard input: $find_stdin).
finds() {
  local want=$1 what=$2
  shift 2
  vc "${find_stdin:-}" find "$@"
  expect "$want" "$what"
  [ "$(cat out)" = "$expected" ] || fail "$what: printed '$(cat out)', expected '$expected'"
}
line() { printf '{"note": %s, "title": "%s", "pos": %s, "match": "%s"}' "$@"; }

expected="$(line 0 Alpha 0 cat)
$(line 0 Alpha 4 Cat)
$(line 0 Alpha 11 cat)"
finds 0 "find ignores case" find.vel cat
expected="$(line 0 Alpha 0 cat)
$(line 0 Alpha 11 cat)"
finds 0 "find --case" find.vel cat --case
expected="$(line 0 Alpha 0 cat)
$(line 0 Alpha 4 Cat)"
finds 0 "find --word" find.vel --word cat
expected=$(line 0 Alpha 0 cat)
finds 0 "find --case --word" find.vel cat --case --word
expected="$(line 1 Beta 0 aa)
$(line 1 Beta 1 aa)
$(line 1 Beta 2 aa)"
finds 0 "find counts overlapping matches" find.vel aa
expected="$(line 0 Alpha 14 '\r\n')
$(line 0 Alpha 24 '\r\n')
$(line 1 Beta 4 '\r\n')
$(line 2 Gamma 3 '\r\n')"
finds 0 "find a line break" find.vel '\r\n'
expected="$(line 0 Alpha 13 't\r\nl')"
finds 0 "find a match across lines" find.vel 'T\r\nL'

# Regular expressions: always with case, never by whole words.
expected="$(line 0 Alpha 0 cat)
$(line 0 Alpha 11 cat)"
finds 0 "find --regex" find.vel 'c.t' --regex --word
expected="$(line 1 Beta 0 'aaaa\r')
$(line 1 Beta 1 'aaa\r')
$(line 1 Beta 2 'aa\r')
$(line 1 Beta 3 'a\r')"
finds 0 "find --regex with an anchor" find.vel --regex 'a+\r$'
# Empty matches: one at every position of every text (26 + 6 + 5 characters), then the end.
for pattern in 'x*' '^'; do
  vc "" find find.vel "$pattern" --regex
  expect 0 "find --regex '$pattern'"
  [ "$(wc -l <out)" -eq 40 ] || fail "find --regex '$pattern' gave $(wc -l <out) matches, not 40"
  grep -qvF '"match": ""' out && fail "find --regex '$pattern' matched something not empty"
done

expected=
finds 11 "find without a match" find.vel bird
finds 11 "a pattern after --" find.vel -- -cat
finds 64 "find --regex that does not compile" find.vel '*cat' --regex
grep -qF "Invalid search string" err || fail "a bad expression is not called an invalid search string"
finds 64 "find --regex that compiles too long" find.vel "$(printf 'a%.0s' {1..64})" --regex
grep -qF "Invalid search string" err || fail "a long expression is not called an invalid search string"
vc "" find find.vel "$(printf 'a%.0s' {1..63})" --regex
expect 11 "find --regex of 63 characters"
finds 64 "find an empty pattern" find.vel ''
grep -qF "No search string" err || fail "an empty pattern is not called no search string"

# Bytes above 127 are written as dump writes them and compared exactly.
expected='{"note": 0, "title": "Caf\u00e9 \u00ab\u00fc\u00bb", "pos": 0, "match": "na\u00efve"}'
finds 0 "find escaped bytes" sample.vel 'NA\xefVE'
expected=
finds 11 "find ignores the case of A-Z only" sample.vel 'na\xcfve'

# Any format, encrypted files too; the readers' statuses as the other commands have them.
find_stdin='s3cret\n'
expected=$(line 2 Shopping 8 milk)
finds 0 "find in an encrypted file" enc-strong.vel milk --password-stdin
finds 0 "find in a compatible encrypted file" enc-compatible.vel milk --password-stdin
find_stdin='wrong\n'
expected=
finds 9 "find with a wrong password" enc-strong.vel milk --password-stdin
find_stdin=
vc "" find abc.crd 2 --case
expect 0 "find in a Cardfile file"
[ "$(wc -l <out)" -eq 12 ] || fail "find 2 in abc.crd gave $(wc -l <out) matches, not 12"
vc "" find full.txt text
expect 0 "find in a full document" "Document full - cannot insert any more notes"
[ "$(wc -l <out)" -eq 8000 ] || fail "find in a full document gave $(wc -l <out) matches"
finds 1 "find in a missing file" missing.vel x
finds 4 "find in rubbish" rubbish.bin x

# --- usage errors ----------------------------------------------------------------
usage_error() {
  vc "" "$@"
  expect 64 "velconv $*" "usage: velconv"
}
usage_error
usage_error frobnicate abc.crd
usage_error info
usage_error info abc.crd abc.vel
usage_error dump
usage_error convert abc.crd
usage_error convert abc.crd a.vel b.vel
usage_error convert abc.crd x.vel --to
usage_error convert abc.crd x.vel --to rtf
usage_error convert abc.crd x.vel --bogus
usage_error convert abc.crd x.csv --encrypt
usage_error convert abc.crd x.vel --to txt --encrypt
usage_error convert abc.crd x.vel --encrypt=weak
usage_error convert abc.crd x.crd --encrypt=compatible
usage_error convert abc.crd x.vel --new-password-stdin
usage_error info abc.crd --encrypt
usage_error dump abc.crd --to vel
usage_error find abc.crd
usage_error find abc.crd a b
usage_error find abc.crd a --to vel
usage_error find abc.crd a --encrypt
usage_error dump abc.crd --regex
usage_error info abc.crd --case
[ -e x.vel ] || [ -e x.csv ] && fail "a usage error wrote a file"
vc "" --help
expect 0 "--help"
grep -qF "usage: velconv" out || fail "--help prints no usage"

finish velconv_test
