#!/usr/bin/env bash
# A newcomer's path, end to end, on a fresh clone of the committed tree
# (build/newcomer/clone): the README's ```sh blocks run in order, as
# written, from the top of the clone, in one shell whose HOME is a fresh
# directory (so that ~/qplugins is the run's own); the first block, the
# README's start, is timed.  Then, in the same shell: the README's examples
# through the qhost that the start put on the PATH; what its install block
# installed: the installed qhost finding the installed plug-ins by itself,
# its manual page through man -l, the installed documents' links; and the
# plain CMake habit the README names, `cmake -B build` with no build type,
# configured to build optimised.
#
#   tests/checks/check_newcomer.sh     (the `newcomer` stage of tools/check)
set -euo pipefail
cd "$(dirname "$0")/../.."
work=$PWD/build/newcomer
rm -rf "$work"
mkdir -p "$work/home"
git clone --quiet "$PWD" "$work/clone"
cd "$work/clone"

# The blocks as one script, each between block_start and block_end.
{
  cat <<'HELPERS'
set -euo pipefail
block_start() { block=$1 began=$SECONDS; echo "newcomer: README block $1:"; }
block_end() { echo "newcomer: README block $block took $((SECONDS - began)) s"; }
HELPERS
  awk '/^```sh$/ { on = 1; print "block_start " ++n; next }
       on && /^```$/ { on = 0; print "block_end"; next }
       on { line = $0; gsub(/\047/, "\047\\\047\047", line)
            print "printf \047$ %s\\n\047 \047" line "\047"
            print }' README.md
  cat <<'CHECKS'
echo "newcomer: the README's examples through $(command -v qhost)"
[[ $(command -v qhost) == $PWD/build/default/bin/qhost ]]
tests/checks/check_doc_examples.sh "$(command -v qhost)" README.md
echo "newcomer: the install in ~/qplugins"
listed=$(~/qplugins/bin/qhost --list)
for plugin in Q_Strings.so Q_NthFields.so; do
  grep -qx "$HOME/qplugins/Plugins/$plugin" <<<"$listed" ||
    { echo "newcomer: the installed qhost did not load ~/qplugins/Plugins/$plugin" >&2; exit 1; }
done
tests/checks/check_manual.sh ~/qplugins/bin/qhost ~/qplugins/share/man/man1/qhost.1
tests/checks/check_links.sh ~/qplugins/share/doc/QPlugins
echo "newcomer: a plain cmake -B build, configured with no build type"
cmake -S . -B build/plain -G Ninja >/dev/null
grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' build/plain/CMakeCache.txt ||
  { echo "newcomer: a plain cmake -B build does not build optimised" >&2; exit 1; }
CHECKS
} > "$work/readme.sh"
HOME=$work/home bash "$work/readme.sh"
echo "newcomer: every README command ran as written from a fresh clone"
