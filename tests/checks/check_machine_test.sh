#!/usr/bin/env bash
# tools/machine-check on a machine of its own making: devices, temporary
# folders and a home in a scratch folder.  What a stage may leave passes;
# each thing it must not leave fails, named in the message.
#
#   tests/checks/check_machine_test.sh MACHINE_CHECK
set -uo pipefail
check=${1:?usage: check_machine_test.sh MACHINE_CHECK}
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
failures=0
unset QP_MACHINE_CHECK  # the cases below set it where they need it

# A fresh machine for each case: /dev/null stands for a device, a temporary
# folder with the stage's own folder in it, a home with a cache and a clone.
fresh() {
  rm -rf "$top/m"
  mkdir -p "$top/m/tmp/own" "$top/m/home/.cache" "$top/m/home/clone" "$top/m/shm"
  : >"$top/m/home/.profile"
  ln -s /dev/null "$top/m/dev-null"
  machine --mark
}
# The check on that machine: machine [--mark].
machine() {
  QP_MACHINE_DEVICES="$top/m/dev-null" QP_MACHINE_TEMPS="$top/m/tmp $top/m/shm" \
    HOME="$top/m/home" "$check" "$@" "$top/m/began" "$top/m/tmp/own" "$top/m/home/clone"
}
# expect pass|fail WHAT-THE-MESSAGE-NAMES CASE: runs the check after the case.
expect() {
  local want=$1 named=$2 case=$3 out status
  out=$(machine 2>&1)
  status=$?
  if [[ $want == pass && $status -ne 0 ]] || [[ $want == fail && $status -eq 0 ]] ||
     [[ -n $named && $out != *"$named"* ]]; then
    echo "FAILED: $case: expected $want${named:+ naming $named}, got status $status: $out"
    failures=$((failures + 1))
  else
    echo "ok: $case"
  fi
}

fresh
expect pass "" "nothing done"

fresh
echo x >"$top/m/tmp/own/a"; mkdir -p "$top/m/home/.cache/tool"; echo x >"$top/m/home/.cache/tool/b"
echo x >"$top/m/home/clone/built"
expect pass "" "files in the stage's own folder, the cache and the clone"

fresh
rm "$top/m/dev-null"; : >"$top/m/dev-null"
expect fail "$top/m/dev-null is no longer a character device" "a device replaced by a file"

fresh
echo x >"$top/m/tmp/left"
expect fail "$top/m/tmp/left" "a file left in a temporary folder"

fresh
mkdir "$top/m/tmp/runner"
machine --mark
mkdir "$top/m/tmp/runner/job"; echo x >"$top/m/tmp/runner/job/out"
expect pass "" "a folder that was there before filling (another program's)"

fresh
echo x >"$top/m/shm/segment"
expect fail "$top/m/shm/segment" "a file left in a second temporary folder"

fresh
mkdir "$top/m/home/.config"; echo x >"$top/m/home/.config/tool.ini"
expect fail "$top/m/home/.config/tool.ini" "a file made in the home outside its cache"

fresh
rm "$top/m/home/.profile"
expect fail "$top/m/home/.profile was deleted" "a file of the home deleted"

fresh
: >"$top/m/tmp/was-there"
machine --mark
rm "$top/m/tmp/was-there"; echo x >"$top/m/home/.profile"
expect pass "" "another program's temporary file gone, a file of the home written in place"

# On a shared machine, the devices alone.
export QP_MACHINE_CHECK=devices
fresh
echo x >"$top/m/tmp/left"; echo x >"$top/m/home/left"
expect pass "" "the devices alone: files left are not looked for"

fresh
rm "$top/m/dev-null"; : >"$top/m/dev-null"
expect fail "$top/m/dev-null is no longer a character device" "the devices alone: a device replaced"

((failures == 0))
