#!/usr/bin/env bash
# Runs every ```qhost block of a Markdown file through `qhost --echo` and
# compares the block with qhost's transcript, so that the document shows the
# answers the plug-ins really give.  In a block, a line "EXPR → ANSWER" is the
# call EXPR with its answer; other lines (comments, blank lines) stay as they
# are.  Options after the fence's word go to qhost: ```qhost --hex
#
#   check_doc_examples.sh QHOST DOC            differences make it fail
#   check_doc_examples.sh --update QHOST DOC   writes qhost's answers into DOC
set -euo pipefail
update=0
if [[ ${1:-} == --update ]]; then update=1; shift; fi
[[ $# -eq 2 ]] || { echo "usage: $0 [--update] QHOST DOC" >&2; exit 2; }
qhost=$1 doc=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

awk -v qhost="$qhost" -v tmp="$tmp" '
  function quote(s) { gsub(/'\''/, "'\''\\'\'''\''", s); return "'\''" s "'\''" }
  !inblock && /^```qhost( |$)/ {
    print; inblock = 1; n++; file = tmp "/block" n; printf "" > file
    options = substr($0, 9); next
  }
  inblock && /^```$/ {
    close(file)
    command = quote(qhost) " --echo " options " < " quote(file) " 2>&1"
    while ((command | getline line) > 0) print line
    close(command)
    print; inblock = 0; next
  }
  inblock {
    line = $0; at = index(line, " → ")
    if (at) line = substr(line, 1, at - 1)
    print line >> file; next
  }
  { print }
  END { print n > (tmp "/blocks") }
' "$doc" > "$tmp/answered.md"
if [[ $(cat "$tmp/blocks") -eq 0 ]]; then
  echo "$doc has no \`\`\`qhost block" >&2
  exit 1
fi

if [[ $update -eq 1 ]]; then
  cp "$tmp/answered.md" "$doc"
  exit 0
fi
if ! diff -u --label "$doc" --label "qhost's answers" "$doc" "$tmp/answered.md"; then
  echo "The examples above differ from qhost's answers; after checking them, update with" >&2
  echo "  $0 --update $qhost $doc" >&2
  exit 1
fi
