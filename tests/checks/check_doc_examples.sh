#!/usr/bin/env bash
# Runs every ```qhost block of a Markdown file through `qhost --echo` and
# compares the block with qhost's transcript, so that the document shows the
# answers the plug-ins really give.  In a block, a line "EXPR → ANSWER" is the
# call EXPR with its answer; other lines (comments, blank lines) stay as they
# are.  Options after the fence's word go to qhost: ```qhost --hex
#
# A ```console qhost block is a shell session at the top of the source tree,
# as a reader who followed the README's start runs it there: each line
# "$ COMMAND" is run by bash, with QHOST first on the PATH as `qhost` and
# LC_ALL=C, and the lines after it, up to the next command, are its output
# and messages.
#
#   check_doc_examples.sh QHOST DOC            differences make it fail
#   check_doc_examples.sh --update QHOST DOC   writes qhost's answers into DOC
set -euo pipefail
update=0
if [[ ${1:-} == --update ]]; then update=1; shift; fi
[[ $# -eq 2 ]] || { echo "usage: $0 [--update] QHOST DOC" >&2; exit 2; }
qhost=$1 doc=$2
top=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A session: each command of the file $1 after "$ ", then what it writes.
mkdir "$tmp/bin"
ln -s "$(realpath "$qhost")" "$tmp/bin/qhost"
cat > "$tmp/session" <<'SESSION'
while IFS= read -r command; do
  printf '$ %s\n' "$command"
  bash -c "$command" < /dev/null 2>&1 || true
done < "$1"
SESSION

awk -v qhost="$qhost" -v tmp="$tmp" -v top="$top" '
  function quote(s) { gsub(/'\''/, "'\''\\'\'''\''", s); return "'\''" s "'\''" }
  !inblock && /^```qhost( |$)/ {
    print; inblock = 1; session = 0; n++; file = tmp "/block" n; printf "" > file
    options = substr($0, 9); next
  }
  !inblock && /^```console qhost$/ {
    print; inblock = 1; session = 1; n++; file = tmp "/block" n; printf "" > file; next
  }
  inblock && /^```$/ {
    close(file)
    if (session)
      command = "cd " quote(top) " && PATH=" quote(tmp "/bin") ":\"$PATH\" LC_ALL=C bash " \
                quote(tmp "/session") " " quote(file)
    else
      command = quote(qhost) " --echo " options " < " quote(file) " 2>&1"
    while ((command | getline line) > 0) print line
    close(command)
    print; inblock = 0; next
  }
  inblock && session {
    if (substr($0, 1, 2) == "$ ") print substr($0, 3) >> file
    next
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
  echo "$doc has no \`\`\`qhost block and no \`\`\`console qhost block" >&2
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
