#!/usr/bin/env bash
# velconv replace driven from the outside: plain and regular-expression
# patterns, "%" in the new text, every format, encrypted documents, a
# read-only file, nothing matched, a dry run, and what is never written.
#
# usage: velconv_replace_test.sh VELCONV FIXTURES [RUNNER]   (as velconv_test.sh)
set -euo pipefail
# shellcheck source=tests/velconv/velconv_support.sh
. "$(dirname "$0")/velconv_support.sh"

# Three notes: Alpha "cat Cat concat\r\n12 and 345\r\n", Beta "catalogue\r\n", Gamma "dog\r\n".
printf 'Alpha\n\ncat Cat concat\n12 and 345\n\fBeta\n\ncatalogue\n\fGamma\n\ndog\n' >notes.txt
vc "" convert notes.txt notes.vel
expect 0 "convert notes.txt notes.vel"
dump_to notes.vel notes.json

# replaces DOC STATUS COUNT WHAT ARGS...: velconv replace ARGS on a fresh copy
# of DOC as work.vel ended with STATUS, printed "COUNT replacement(s) made"
# (nothing for an empty COUNT), and left the notes in work.json.
replaces() {
  local doc=$1 want=$2 count=$3 what=$4
  shift 4
  cp "$doc" work.vel
  vc "${replace_stdin:-}" replace work.vel "$@"
  expect "$want" "$what"
  local said=
  if [ -n "$count" ]; then
    said="$count replacements made"
    [ "$count" = 1 ] && said="1 replacement made"
  fi
  [ "$(cat out)" = "$said" ] || fail "$what: printed '$(cat out)', expected '$said'"
  vc "${replace_stdin:-}" dump work.vel ${replace_stdin:+--password-stdin}
  cp out work.json
}
# texts EXPECTED WHAT: the texts of work.json's notes, as JSON.
texts() {
  local got
  got=$(python3 -c 'import json; print(json.dumps([n["text"] for n in json.load(open("work.json"))["notes"]]))')
  [ "$got" = "$1" ] || fail "$2: the notes hold $got, expected $1"
}

replaces notes.vel 0 4 "replace ignores case" cat dog
texts '["dog dog condog\r\n12 and 345\r\n", "dogalogue\r\n", "dog\r\n"]' "replace ignores case"
# The document's properties stay as they were read.
python3 - notes.json work.json <<'PY' || fail "replace changed the document's properties"
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
sys.exit(any(a[k] != b[k] for k in ('format', 'encrypted', 'docTitle', 'created', 'saved', 'saveCount')))
PY
replaces notes.vel 0 3 "replace --case" cat dog --case
texts '["dog Cat condog\r\n12 and 345\r\n", "dogalogue\r\n", "dog\r\n"]' "replace --case"
replaces notes.vel 0 2 "replace --word" cat dog --word
texts '["dog dog concat\r\n12 and 345\r\n", "catalogue\r\n", "dog\r\n"]' "replace --word"

# "%" stands for the match, "\%" for a percent sign, escapes as in the dialog.
replaces notes.vel 0 2 "replace --regex with %" '[0-9]+' '<%>=\%' --regex
texts '["cat Cat concat\r\n<12>=% and <345>=%\r\n", "catalogue\r\n", "dog\r\n"]' "replace --regex with %"
replaces notes.vel 0 1 "replace a line break" '\r\n1' '\t|'
texts '["cat Cat concat\t|2 and 345\r\n", "catalogue\r\n", "dog\r\n"]' "replace a line break"
replaces notes.vel 0 1 "a new text that begins with a minus" --word -- concat -cat
texts '["cat Cat -cat\r\n12 and 345\r\n", "catalogue\r\n", "dog\r\n"]' "a new text after --"
replaces notes.vel 0 4 "an empty new text" at ''
texts '["c C conc\r\n12 and 345\r\n", "calogue\r\n", "dog\r\n"]' "an empty new text"

# Nothing matched and a dry run: the file is left as it was.
replaces notes.vel 11 0 "nothing matched" bird fish
cmp -s notes.vel work.vel || fail "replace without a match changed the file"
replaces notes.vel 0 4 "a dry run" cat dog --dry-run
cmp -s notes.vel work.vel || fail "a dry run changed the file"
ls vel*.tmp >/dev/null 2>&1 && fail "a scratch file was left behind"

# Other formats are written back as themselves.
cp abc.crd abc-work.crd
vc "" replace abc-work.crd 1 x
expect 0 "replace in a Cardfile file"
[ "$(cat out)" = "12 replacements made" ] || fail "replace in abc.crd printed '$(cat out)'"
dump_to abc-work.crd abc-work.json
get abc-work.json format '"crd"' "replace in a Cardfile file"
[ "$(python3 check.py notes abc-work.json)" = \
  '[["A", "xxxxxxxxxxxx"], ["B", "222222222222"], ["C", "333333333333"]]' ] ||
  fail "replace in abc.crd: $(python3 check.py notes abc-work.json)"
cp notes.txt text-work.txt
vc "" replace text-work.txt dog cat
expect 0 "replace in a text file"
[ "$(cat out)" = "1 replacement made" ] || fail "replace in a text file printed '$(cat out)'"
dump_to text-work.txt work.json
get work.json format '"txt"' "replace in a text file"
texts '["cat Cat concat\r\n12 and 345\r\n", "catalogue\r\n", "cat\r\n"]' "replace in a text file"

# Encrypted documents stay encrypted, at their level, under their password.
for level in strong compatible; do
  flag=--encrypt
  [ $level = compatible ] && flag=--encrypt=compatible
  vc 's3cret\n' convert notes.vel enc-$level.vel $flag --new-password-stdin
  expect 0 "convert $flag"
  replace_stdin='s3cret\n'
  replaces enc-$level.vel 0 4 "replace in an encrypted file, $level" cat dog --password-stdin
  texts '["dog dog condog\r\n12 and 345\r\n", "dogalogue\r\n", "dog\r\n"]' "encrypted, $level"
  get work.json encryption "\"$level\"" "replace in an encrypted file, $level"
  grep -q Alpha work.vel && fail "replace wrote an encrypted file's title in clear, $level"
  replace_stdin='wrong\n'
  replaces enc-$level.vel 9 "" "replace with a wrong password, $level" cat dog --password-stdin
  cmp -s enc-$level.vel work.vel || fail "a wrong password changed the file, $level"
  replace_stdin=
done

# A read-only file is not replaced, and nothing is counted as made.
cp notes.vel locked.vel
chmod 444 locked.vel
vc "" replace locked.vel cat dog
expect 8 "replace in a read-only file" "read-only"
[ -s out ] && fail "replace in a read-only file printed '$(cat out)'"
cmp -s notes.vel locked.vel || fail "a read-only file was replaced"
chmod 644 locked.vel

# Never written: a file read only in part (its rest would be lost), and a
# document in which a replacement would overfill a note.
python3 -c '
import sys
sys.stdout.write("\f".join("N%05d\n\ntext\n" % i for i in range(8001)))' >full.txt
cp full.txt full-work.txt
vc "" replace full-work.txt text more
expect 10 "replace in a document read in part" "not read whole"
cmp -s full.txt full-work.txt || fail "a document read in part was written"
vc "" replace full-work.txt text more --dry-run
expect 0 "a dry run in a document read in part"
[ "$(cat out)" = "8000 replacements made" ] || fail "the dry run printed '$(cat out)'"
python3 -c '
import sys
sys.stdout.write("Big\n\n" + "x" * 64993 + " a a\n\fSmall\n\na\n")' >big.txt
vc "" convert big.txt big.vel
expect 0 "convert big.txt big.vel"
cp big.vel big-work.vel
vc "" replace big-work.vel a bb --word
expect 12 "a replacement that overfills a note" "longer than 65000 characters"
grep -qF '"Big"' err || fail "the note that would overfill is not named: $(cat err)"
cmp -s big.vel big-work.vel || fail "a document with an overfilled note was written"

# Patterns and command lines that cannot be followed.
vc "" replace notes.vel '' x
expect 64 "replace an empty pattern" "No search string"
vc "" replace notes.vel '*cat' x --regex
expect 64 "replace with an expression that does not compile" "Invalid search string"
vc "" replace missing.vel cat dog
expect 1 "replace in a missing file"
[ -e missing.vel ] && fail "replace in a missing file made it"
for args in "replace notes.vel cat" "replace notes.vel cat dog extra" "replace notes.vel a b --to vel" \
    "find notes.vel cat --dry-run" "replace notes.vel a b --encrypt"; do
  # shellcheck disable=SC2086
  vc "" $args
  expect 64 "velconv $args" "usage: velconv"
done
finish velconv_replace_test
