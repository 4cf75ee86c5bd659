#!/usr/bin/env bash
# Checks that every relative link of the Markdown documents under DIR, such
# as [the reference](docs/methods.md#q_mid), leads to a file there: run on
# the source tree and on an installed one.
#
#   check_links.sh DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 DIR" >&2; exit 2; }
bad=0 count=0
while IFS= read -r -d '' document; do
  dir=$(dirname "$document")
  while IFS= read -r target; do
    [[ $target =~ ^[a-z]+: || -z $target ]] && continue  # https: and the like, and #anchors
    count=$((count + 1))
    if [[ ! -e $dir/$target ]]; then
      echo "$document links to $target, which is not there" >&2
      bad=1
    fi
  done < <(grep -oE '\]\([^)]+\)' "$document" | sed -E 's/^\]\(//; s/\)$//; s/#.*//')
done < <(find "$1" -name build -prune -o -name '*.md' -print0)
[[ $bad -eq 0 ]] && echo "$1: $count links, each to a file there"
exit $bad
