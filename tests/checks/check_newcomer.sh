#!/usr/bin/env bash
# A newcomer's path, end to end, on a fresh clone of the committed tree
# (build/newcomer/clone): the README's ```sh blocks (but those of its
# sections "Installing the plug-ins on ...", notes for the host's machine)
# run in order, as written, from the top of the clone, in one shell whose
# HOME is a fresh directory (so that ~/qplugins is the run's own); the
# first block, the README's start, is timed.  One line is not run as
# written: `.ci/run` alone, every stage, is the CI run that this stage is
# part of, so only its stage list is asked for.  Then, in the same shell:
# the README's examples through the qhost that the start put on the PATH,
# and what its install block installed: the installed qhost finding the
# installed plug-ins by itself, its manual page through man -l, the
# installed documents' links.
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
  # The sections "Installing the plug-ins on ..." are notes for the host's machine.
  awk '!on && /^#+ / { other = /^### Installing the plug-ins on / }
       other { next }
       /^```sh$/ { on = 1; print "block_start " ++n; next }
       on && /^```$/ { on = 0; print "block_end"; next }
       on { line = $0; gsub(/\047/, "\047\\\047\047", line)
            print "printf \047$ %s\\n\047 \047" line "\047"
            # Every stage at once is the CI run that this stage is part of.
            if ($0 ~ /^\.ci\/run( +#.*)?$/) print "tools/check --list >/dev/null"
            else print }' README.md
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
CHECKS
} > "$work/readme.sh"
HOME=$work/home bash "$work/readme.sh"
echo "newcomer: every README command ran as written from a fresh clone"
