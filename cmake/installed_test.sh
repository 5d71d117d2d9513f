#!/bin/sh
# Checks an install as its user gets it: its files lie under ROOT (an
# unpacked package, say) or are installed from the build folder BUILD into
# a scratch DESTDIR first, as a packager would; PREFIX is the prefix they
# were built for, VERSION the project's. The programs must be stripped, the
# manual page of pergolt must name the install's own examples folder, and the
# installed programs must work on a copy of the installed examples, the
# network's too. With
# --page the browser page must be there too; with --static-runtime neither
# program may load more than the C library.
#   installed_test.sh --root ROOT PREFIX VERSION [--page] [--static-runtime]
#   installed_test.sh --build BUILD PREFIX VERSION [--page] [--static-runtime]
set -u
from=$1 where=$2 prefix=$3 version=$4
shift 4
page= static_runtime=
for flag in "$@"; do
  case $flag in
    --page) page=1 ;;
    --static-runtime) static_runtime=1 ;;
    *) echo "$0: unknown flag $flag" >&2; exit 2 ;;
  esac
done
failed=0
fail() { echo "$*" >&2; failed=1; }
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
case $from in
  --root) root=$where ;;
  --build)
    root=$scratch/root
    DESTDIR=$root "${CMAKE:-cmake}" --install "$where" --strip >"$scratch/install.txt" ||
      { cat "$scratch/install.txt" >&2; exit 1; }
    ;;
  *) echo "usage: $0 --root ROOT | --build BUILD  PREFIX VERSION [flags]" >&2; exit 2 ;;
esac
here=$root$prefix

for f in bin/pergolt bin/pergolt-tool share/man/man1/pergolt.1.gz share/man/man1/pergolt-tool.1.gz \
         share/doc/pergolt/examples/example.cfg \
         share/doc/pergolt/examples/example.img share/doc/pergolt/examples/network/base.cfg \
         share/doc/pergolt/examples/network/sites.csv share/bash-completion/completions/pergolt-tool; do
  [ -f "$here/$f" ] || fail "the install lacks $prefix/$f"
done
# Debian's packages hold their longer documents compressed.
[ -f "$here/share/doc/pergolt/README.md" ] || [ -f "$here/share/doc/pergolt/README.md.gz" ] ||
  fail "the install lacks $prefix/share/doc/pergolt/README.md"
if [ -n "$page" ] && [ ! -f "$here/share/pergolt/pergolt.html" ]; then
  fail "the install lacks the browser page"
fi
[ "$failed" = 0 ] || exit 1

for program in pergolt pergolt-tool; do
  if readelf -S "$here/bin/$program" | grep -q '\.symtab'; then
    fail "the installed $program is not stripped"
  fi
done
# Both manual pages name the page, the README and the completion where this
# install has them.
readme=share/doc/pergolt/README.md
[ -f "$here/$readme" ] || readme=$readme.gz
named="$readme share/bash-completion/completions/pergolt-tool"
[ -z "$page" ] || named="$named share/pergolt/pergolt.html"
for manual in pergolt pergolt-tool; do
  text=$(gzip -dc "$here/share/man/man1/$manual.1.gz")
  for f in $named; do
    printf '%s\n' "$text" | grep -qF "$prefix/$f" || fail "the installed $manual(1) does not name $prefix/$f"
  done
done
if [ -n "$static_runtime" ]; then
  for program in pergolt pergolt-tool; do
    loads=$(readelf -d "$here/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
      grep -v -e '^libc\.so\.' -e '^ld-linux')
    [ -z "$loads" ] || fail "the installed $program loads $(echo $loads) at its start"
  done
fi
gzip -dc "$here/share/man/man1/pergolt.1.gz" | grep -qF "$prefix/share/doc/pergolt/examples/" ||
  fail "the installed pergolt(1) does not name $prefix/share/doc/pergolt/examples/"

usage=$("$here/bin/pergolt" "/?")
printf '%s\n' "$usage" | grep -q "Usage PERGOLT \[/|-command\] <srcbinfile> <cfgtxtfile>" ||
  fail "the installed pergolt shows no usage text: $usage"
said=$("$here/bin/pergolt-tool" --version | head -n 1)
[ "$said" = "pergolt-tool $version" ] || fail "the installed pergolt-tool says '$said'"

run=$scratch/run
mkdir "$run" || exit 1
cp "$here/share/doc/pergolt/examples/example.img" "$here/share/doc/pergolt/examples/example.cfg" "$run"
cd "$run" || exit 1
"$here/bin/pergolt-tool" check example.cfg >check.txt 2>&1 ||
  fail "the installed pergolt-tool check failed on the example: $(cat check.txt)"
"$here/bin/pergolt-tool" diff example.img example.cfg >diff.txt
status=$?
[ "$status" = 1 ] || fail "the installed pergolt-tool diff ended with $status, not 1"
grep -q "^TxDelay: 30 -> 25$" diff.txt || fail "the installed pergolt-tool diff printed: $(cat diff.txt)"
cp example.img before.img
"$here/bin/pergolt" example.img example.cfg >out.txt || fail "the installed pergolt failed on the example"
[ "$(cat out.txt)" = "PERGOLT32 Version 1.9 - Jun 20 2005" ] ||
  fail "the installed pergolt printed: $(cat out.txt)"
cmp -s example.img before.img && fail "the installed pergolt changed nothing"

# The network as the README builds it, from a copy: its site files and its
# table give the same images.
cp -R "$here/share/doc/pergolt/examples/network" network || exit 1
cd network || exit 1
sites=$(ls sites/*.cfg 2>/dev/null)
[ -n "$sites" ] || fail "the installed network example has no site files"
"$here/bin/pergolt-tool" check base.cfg $sites >check.txt 2>&1 ||
  fail "the installed pergolt-tool check failed on the network: $(cat check.txt)"
"$here/bin/pergolt-tool" build ../before.img base.cfg $sites -o images >build.txt 2>&1 ||
  fail "the installed pergolt-tool build failed on the network: $(cat build.txt)"
"$here/bin/pergolt-tool" build ../before.img base.cfg -t sites.csv -o from-table >build.txt 2>&1 ||
  fail "the installed pergolt-tool build -t failed on the network: $(cat build.txt)"
for site in $sites; do
  name=$(basename "$site" .cfg)
  cmp -s "images/$name.img" "from-table/$name.img" ||
    fail "the installed network example builds $name otherwise from its table"
done
# Burning the chips as the README does: the sheet, and a chip read back.
"$here/bin/pergolt-tool" sheet images >sheet.txt 2>&1 ||
  fail "the installed pergolt-tool sheet failed on the network: $(cat sheet.txt)"
grep -q "label: .* 2716 CS=" sheet.txt || fail "the installed sheet has no labels: $(cat sheet.txt)"
"$here/bin/pergolt-tool" convert images/hilltop.img readback.hex --chip 27C256 --mirror ||
  fail "the installed pergolt-tool convert --chip failed"
"$here/bin/pergolt-tool" verify readback.hex images >verify.txt 2>&1 ||
  fail "the installed pergolt-tool verify failed on the network: $(cat verify.txt)"
exit "$failed"
