# Sourced by velconv's script tests: the scratch folder, running velconv and
# checking what it did. Expects the tests' arguments: VELCONV FIXTURES [RUNNER].
if [ $# -lt 2 ]; then
  echo "usage: $0 VELCONV FIXTURES [RUNNER]" >&2
  exit 2
fi
velconv=$1
fixtures=$2
runner=${3:-}
if [ -n "$runner" ]; then export WINEDEBUG=${WINEDEBUG:--all}; fi

scratch=$PWD/velconv_test.tmp.$$
rm -rf "$scratch"
mkdir "$scratch"
trap 'rm -rf "$scratch"' EXIT
trap 'echo "FAIL: $(basename "$0") stopped at line $LINENO: $BASH_COMMAND" >&2' ERR
cd "$scratch"
cp "$fixtures/abc.crd" abc.crd

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# vc STDIN ARGS...: runs velconv with STDIN (printf format) as its standard
# input; leaves its output in out, its errors in err and its exit status in
# $status. Standard input comes from a file, so velconv need not read it.
vc() {
  printf "$1" >stdin
  shift
  status=0
  if [ -n "$runner" ]; then
    $runner "$velconv" "$@" <stdin >out 2>err || status=$?
  else
    "$velconv" "$@" <stdin >out 2>err || status=$?
  fi
}

# expect STATUS WHAT [TEXT]: the last run ended with STATUS (and said TEXT
# on standard error).
expect() {
  if [ "$status" != "$1" ]; then
    fail "$2: exit status $status, expected $1; standard error:"
    sed 's/^/    /' err >&2
  elif [ $# -ge 3 ] && ! grep -qF -- "$3" err; then
    fail "$2: standard error lacks '$3': $(tr '\n' ' ' <err)"
  fi
}
succeeded() { [ "$status" = 0 ]; }

# dump_to FILE JSON [STDIN]: velconv dump FILE into JSON, which must be valid.
dump_to() {
  vc "${3:-}" dump "$1" ${3:+--password-stdin}
  expect 0 "dump $1"
  succeeded || return 0
  cp out "$2"
  python3 -m json.tool "$2" >/dev/null || fail "dump $1 is not valid JSON"
}

cat >check.py <<'EOF'
# Checks of velconv's dump output. Strings hold one character per byte.
import json, sys, zlib

def load(path):
    with open(path, 'rb') as f:
        raw = f.read()
    if any(b >= 128 for b in raw):
        sys.exit(path + ': dump output is not plain ASCII')
    try:
        return json.loads(raw.decode('ascii'))
    except ValueError as error:
        sys.exit('%s: not valid JSON: %s' % (path, error))

def notes(doc, breaks):
    # CSV and text files end every text with a line break (CR LF), so a
    # text without one gains one on the way through them.
    def norm(text):
        return text if not breaks or text == '' or text.endswith('\r\n') else text + '\r\n'
    return [(n['title'], norm(n['text'])) for n in doc['notes']]

command, args = sys.argv[1], sys.argv[2:]
if command == 'valid':  # every crc is the CRC-32 of title and text bytes
    doc = load(args[0])
    for n in doc['notes']:
        if n['crc'] != zlib.crc32((n['title'] + n['text']).encode('latin-1')):
            sys.exit('%s: wrong crc for note %r' % (args[0], n['title']))
elif command == 'same':  # same A B [breaks] [props]: the same notes (and properties)
    a, b = load(args[0]), load(args[1])
    breaks = 'breaks' in args[2:]
    if notes(a, breaks) != notes(b, breaks):
        sys.exit('notes differ:\n  %r\n  %r' % (notes(a, breaks), notes(b, breaks)))
    if 'props' in args[2:]:
        for key in ('encrypted', 'encryption', 'docTitle', 'created', 'saved', 'saveCount', 'reserved'):
            if a[key] != b[key]:
                sys.exit('%s differs: %r, %r' % (key, a[key], b[key]))
elif command == 'get':  # get FILE KEY: the value as JSON
    print(json.dumps(load(args[0])[args[1]]))
elif command == 'notes':  # notes FILE: the notes as JSON
    print(json.dumps([[n['title'], n['text']] for n in load(args[0])['notes']]))
EOF
check() { python3 check.py "$@" || fail "check $*"; }
# get FILE KEY EXPECTED WHAT
get() {
  local value
  if ! value=$(python3 check.py get "$1" "$2" 2>&1); then
    fail "$4: $value"
  elif [ "$value" != "$3" ]; then
    fail "$4: $2 is $value, expected $3"
  fi
}


# finish NAME: the summary line and the exit status.
finish() {
  if [ $failures -ne 0 ]; then
    echo "$1: $failures failure(s)" >&2
    exit 1
  fi
  echo "$1: all passed"
}
