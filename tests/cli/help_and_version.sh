#!/usr/bin/env bash
# Every program answers --help and --version alone on its command line: the usage on standard
# output beginning "Usage: <program>", the line "<program> (VORL) <version>", nothing on
# standard error, status 0. Each option of the program's man page appears in its --help.
# help_and_version.sh <bin dir> <version> <man page dir>
set -u
bin=$1 version=$2 man=$3
status=0
fail() { echo "FAIL: $*"; status=1; }
for program in vorlsec1 vorlsec2 ORBISCO vorlxrf vorl vorlpost vorldxf vorlsim; do
  if [ ! -x "$bin/$program" ]; then
    # vorlpost comes with its own branch of work; the others are always built.
    [ "$program" = vorlpost ] && { echo "skipped: $program is not built here"; continue; }
    fail "$program is missing from $bin"; continue
  fi
  help=$("$bin/$program" --help </dev/null 2>err.$$); code=$?
  [ $code -eq 0 ] || fail "$program --help: status $code"
  [ -s err.$$ ] && fail "$program --help wrote on standard error: $(cat err.$$)"
  [[ "$help" == "Usage: $program "* ]] || fail "$program --help does not begin with 'Usage: $program ': ${help%%$'\n'*}"
  got=$("$bin/$program" --version </dev/null 2>err.$$); code=$?
  [ $code -eq 0 ] || fail "$program --version: status $code"
  [ -s err.$$ ] && fail "$program --version wrote on standard error: $(cat err.$$)"
  [ "$got" = "$program (VORL) $version" ] || fail "$program --version gave '$got', not '$program (VORL) $version'"
  page="$man/$program.1"
  if [ ! -f "$page" ]; then fail "no man page $page"; continue; fi
  # The options are the items of the OPTIONS section: the line after each .TP.
  options=$(awk '/^\.SH OPTIONS/{on=1; next} /^\.SH/{on=0} on && tp {print; tp=0} on && /^\.TP/{tp=1}' "$page" |
    grep -oE '(\\-\\-[a-z][a-z\\-]*[a-z]|\\-[a-z]( |$)|/[A-Z][A-Z])' | sed 's/\\-/-/g; s/ $//')
  [ -n "$options" ] || fail "$page lists no options"
  for option in $options; do
    grep -qF -- "$option" <<<"$help" || fail "$program --help does not mention $option of its man page"
  done
  echo "$program: --help, --version and the $(wc -w <<<"$options") options of its man page"
done
rm -f err.$$
exit $status
