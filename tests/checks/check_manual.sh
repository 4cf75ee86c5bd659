#!/usr/bin/env bash
# Renders a program's manual page (qhost's, qhost-dask's) with man -l, as a
# reader's man renders it: without a warning, with its sections, and naming
# every option that `PROGRAM --help` names, no more and no fewer.
#
#   check_manual.sh PROGRAM PAGE
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 PROGRAM PAGE" >&2; exit 2; }
program=$1 page=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8 MANWIDTH=80
# The reader's own settings of man would change the page rendered here:
# MAN_KEEP_FORMATTING keeps the bold and underlining in a file.
unset MAN_KEEP_FORMATTING MANOPT MANROFFOPT
man --warnings -l "$page" > "$tmp/page" 2> "$tmp/warnings" || { cat "$tmp/warnings" >&2; exit 1; }
if [[ -s $tmp/warnings ]]; then
  echo "$page: man -l warns:" >&2
  cat "$tmp/warnings" >&2
  exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" "$tmp/page" || { echo "$page has no section $section" >&2; exit 1; }
done
# The options as each lists them: --help's at the start of its indented
# lines, the page's at the start of its option paragraphs.
"$program" --help | sed -nE 's/^  (-[^ ,]*)(, (-[^ ]*))?.*/\1 \3/p' | tr ' ' '\n' | grep . |
  sort -u > "$tmp/help"
sed -nE 's/^       (-[^ ,]*)(, (-[^ ]*))?.*/\1 \3/p' "$tmp/page" | tr ' ' '\n' | grep . |
  sort -u > "$tmp/manual"
if ! diff -u --label "${program##*/} --help" --label "$page" "$tmp/help" "$tmp/manual"; then
  echo "$page and ${program##*/} --help name different options" >&2
  exit 1
fi
echo "$page: $(wc -l < "$tmp/manual") options, as --help names them"
