#!/usr/bin/python3
# qhost-dask against one qhost run, on a cluster of two worker processes on
# 127.0.0.1 that this test starts: output, messages and exit status equal
# byte for byte, on a file of 200 MB of CRLF lines without a final LF, and
# again with a worker killed in the middle of the run; a bad expression
# reported once; the first failing line in the file's order winning over
# the parts after it; the statuses of --filter; qhost-dask's own cluster
# on this machine; and its command line, which needs no cluster.
# Everything it writes stays in WORK (the files, the outputs, the workers'
# space, the temporary files), removed when every check passed; it exits
# 77, skipped, where Dask's distributed is missing.
#
#   qhost_dask_test.py QHOST QHOST_DASK WORK VERSION
import logging
import os
import random
import shutil
import subprocess
import sys

QHOST, QHOST_DASK, WORK, VERSION = sys.argv[1:5]
VERSION = VERSION.encode()
BIG_SIZE = 200 * 10**6
BIG_BLOCK = "8M"  # 24 parts

failures = 0


def check(what, got, wanted):
    global failures
    if got != wanted:
        failures += 1
        shown = [x if not isinstance(x, bytes) or len(x) < 400 else x[:200] + b"..." + x[-200:]
                 for x in (got, wanted)]
        print("FAILED: %s:\n  got    %r\n  wanted %r" % (what, *shown))
    else:
        print("ok: " + what)


def lines_file(path, size, seed):
    """A file of about `size` bytes of CRLF lines of Shift_JIS and ASCII and
    the bytes a cut must keep whole (a 0x5C second byte, a lone lead byte
    before the CRLF, a lone CR, NUL), and no LF after its last line.  Its
    lines repeat with a period that is no power of two, so that the cuts
    fall anywhere in them."""
    pieces = [b"\x93\x8c\x8b\x9e", b"\x95\x5c", b"\x83\x5c", b"abc", b",", b"/", b"\x82",
              b"a\rb", b"\0", b"\x82\xa0\x82\xa2", b" ", b"12345"]
    rng = random.Random(seed)
    lines = [b"".join(rng.choice(pieces) for _ in range(rng.randrange(0, 12)))
             for _ in range(30011)]
    block = b"\r\n".join(lines) + b"\r\n"
    with open(path, "wb") as f:
        f.write(block * (size // len(block)))
        f.write(block[: size % len(block)].rstrip(b"\r\n"))


def run(args, stdout_path=None):
    """(status, output, messages) of a program; with a path, its output goes
    into that file instead (and the output given is None)."""
    if stdout_path:
        with open(stdout_path, "wb") as out:
            p = subprocess.run(args, stdout=out, stderr=subprocess.PIPE)
        return p.returncode, None, p.stderr
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout, p.stderr


def same_files(a, b):
    with open(a, "rb") as x, open(b, "rb") as y:
        while True:
            i, j = x.read(1 << 24), y.read(1 << 24)
            if i != j:
                return False
            if not i:
                return True


def against_qhost(what, dask_args, qhost_args, path, to_files=False, own_message=False):
    """qhost-dask's run beside one qhost run over `path`: status, output,
    messages (with own_message, qhost-dask's own, as qhost-dask names
    itself)."""
    if to_files:
        wanted = run([QHOST, *qhost_args, path], os.path.join(WORK, "wanted"))
        got = run([QHOST_DASK, *dask_args, *qhost_args, path], os.path.join(WORK, "got"))
        check(what + ": the output", same_files(*(os.path.join(WORK, f) for f in ("got", "wanted"))),
              True)
        os.unlink(os.path.join(WORK, "got"))
        os.unlink(os.path.join(WORK, "wanted"))
    else:
        wanted = run([QHOST, *qhost_args, path])
        got = run([QHOST_DASK, *dask_args, *qhost_args, path])
        check(what + ": the output", got[1], wanted[1])
    if own_message:
        wanted = wanted[:2] + (wanted[2].replace(b"qhost: ", b"qhost-dask: ", 1),)
    check(what + ": the messages", got[2], wanted[2])
    check(what + ": the status", got[0], wanted[0])
    return wanted


def killing_qhost(path, calls, kill_at):
    """A qhost whose call number `kill_at` (0 the first) kills the worker
    that made it, as a machine that fails would; every other call, and that
    part's call again, runs qhost."""
    with open(path, "w") as f:
        f.write('#!/bin/sh\nn=0\nwhile ! mkdir "%s/$n" 2>/dev/null; do n=$((n + 1)); done\n'
                'if [ $n -eq %d ]; then kill -KILL $PPID; exit 1; fi\nexec "%s" "$@"\n'
                % (calls, kill_at, QHOST))
    os.chmod(path, 0o755)


def command_line():
    """The usage errors qhost-dask finds itself, --help and --version."""
    try_help = b"Try 'qhost-dask --help' for more information.\n"
    cases = [
        (["x"], b"runs qhost's line mode: give --each EXPR or --filter EXPR"),
        (["--each", "line"], b"name the FILE to read, a path every worker reads"),
        (["--each", "line", "-"], b"reads a FILE every worker reads, not standard input"),
        (["--each", "line", "a", "b"], b"reads one FILE, not 2"),
        (["--each", "line", "--filter", "1", "a"], b"one --each or --filter, not --each and --filter"),
        (["--each", "line", "a", "--block-size"], b"--block-size needs a value"),
        (["--each", "line", "a", "--block-size=0"],
         b"--block-size takes a size such as 65536, 512K or 64M, not '0'"),
        (["--each", "line", "a", "--block-size", "64Q"],
         b"--block-size takes a size such as 65536, 512K or 64M, not '64Q'"),
        (["--each", "line", "a", "--workers", "0"], b"--workers takes a number from 1 to 4096, not '0'"),
        (["--each", "line", "a", "--first-line", "9223372036854775808"],
         b"--first-line takes a number from 1 to 9223372036854775807, not '9223372036854775808'"),
        (["--scheduler", "tcp://127.0.0.1:1", "--workers", "2", "--each", "line", "a"],
         b"--workers sizes this machine's own cluster, not one given by --scheduler"),
        # A value is quoted as qhost quotes it: an ESC, a byte that is no
        # UTF-8 (0xFF, given as Python gives it) and a C1 control as \xNN,
        # a printable character as itself.
        (["--each", "line", "a", "--block-size", "\x1b[2J"],
         b"--block-size takes a size such as 65536, 512K or 64M, not '\\x1B[2J'"),
        (["--each", "line", "a", "--workers", "4\udcff\u0085"],
         b"--workers takes a number from 1 to 4096, not '4\\xFF\\xC2\\x85'"),
        (["--each", "line", "a", "--first-line", "\u56db"],
         "--first-line takes a number from 1 to 9223372036854775807, not '\u56db'".encode()),
    ]
    for args, message in cases:
        what = " ".join(args).encode("unicode_escape").decode()
        check("usage: %s" % what, run([QHOST_DASK, *args]),
              (2, b"", b"qhost-dask: " + message + b"\n" + try_help))
    # The same values, and more, as qhost's -j quotes them: an overlong form
    # and a zero-width space escaped byte by byte, a character cut short.
    for value in ["\x1b[2J", "4\udcff\u0085", "\u56db", "\udce0\udc80\udc80", "\u200b",
                  "\udce3\udc81", "\U0001F600"]:
        ours = run([QHOST_DASK, "--each", "line", "a", "--workers", value])[2].split(b"'")[1]
        qhosts = run([QHOST, "-j", value, "--each", "line"])[2].split(b"'")[1]
        check("quoted as qhost quotes %s" % ascii(value), ours, qhosts)
    # A value that looks like an option or a file is the option's own.
    status, _, err = run([QHOST_DASK, "-e", "-", "--each", "x", "--sep", "a", "--plugin", "b"])
    check("the values of qhost's options", err[:50], b"qhost-dask: name the FILE to read, a path every wo")
    check("--help", run([QHOST_DASK, "-e", "1", "--help", "--bogus"])[1][:18], b"usage: qhost-dask ")
    check("--version", run([QHOST_DASK, "--version"])[1], b"qhost-dask (QPlugins) %s\n" % VERSION)


def main():
    command_line()
    shutil.rmtree(WORK, ignore_errors=True)
    temporary = os.path.join(WORK, "tmp")
    os.makedirs(temporary)
    # Dask's workers' space and every temporary file, here and in the
    # programs run, and no configuration read from or written to $HOME.
    os.environ.update(TMPDIR=temporary, DASK_CONFIG=os.path.join(WORK, "dask-config"))
    try:
        from distributed import Client, LocalCluster
    except ImportError:
        print("skipped: no Dask distributed for %s (Debian's python3-distributed)" % sys.executable)
        return 77

    big, small = os.path.join(WORK, "big.txt"), os.path.join(WORK, "small.txt")
    lines_file(big, BIG_SIZE, 1)
    lines_file(small, 1 << 20, 2)
    with open(big, "rb") as f:
        f.seek(-2, os.SEEK_END)
        assert f.read(2)[-1:] != b"\n"
    cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                           dashboard_address=":0", local_directory=os.path.join(WORK, "space"),
                           silence_logs=logging.CRITICAL)
    client = Client(cluster)
    try:
        on = ["--scheduler", cluster.scheduler_address, "--qhost", QHOST]
        nth = ["--each", "n", "-e", 'Q_Mid(line, 2, 3)', "-e", 'Q_NthField(line, "\\", 2)']
        against_qhost("200 MB, --each", on + ["--block-size", BIG_BLOCK], nth, big, True)

        # A worker killed by the 13th call of qhost (the probe's is the
        # first): the part is run again, the parts it held are computed
        # again, and the output is the same.
        calls = os.path.join(WORK, "calls")
        os.mkdir(calls)
        killer = os.path.join(WORK, "killing-qhost")
        killing_qhost(killer, calls, 12)
        before = set(client.run(os.getpid).values())
        kept = ["--filter", 'Q_InStr(1, line, "\\")']
        against_qhost("200 MB, --filter, a worker killed in the middle",
                      on + ["--block-size", BIG_BLOCK, "--qhost", killer], kept, big, True)
        client.wait_for_workers(2, timeout=60)
        after = set(client.run(os.getpid).values())
        check("the worker was killed and another took its place", len(before - after), 1)
        check("its part was run again", len(os.listdir(calls)) > 25, True)

        parts = on + ["--block-size", "20K"]  # 52 parts
        for mode in ("--each", "--filter"):
            wanted = against_qhost("a bad expression, %s" % mode, parts,
                                   [mode, "Q_Midd(line)", "-e", "Q_Mid(line, 1)"], small)
            check("reported once, %s" % mode, wanted[2].count(b"Q_Midd"), 1)
        # n passes the Integer range at the middle of the file: every part
        # after that part fails too, and the first failure alone is told.
        with open(small, "rb") as f:
            middle = 2**31 - 1 - f.read().count(b"\n") // 2
        for mode in ("--each", "--filter"):
            wanted = against_qhost("n past 2147483647 in the middle, %s" % mode,
                                   parts + ["--first-line", str(middle)],
                                   [mode, "n", "--first-line=%d" % middle], small)
            check("the message, %s" % mode, wanted[2].count(b"\n"), 1)
        against_qhost("--filter, no line kept", parts, ["--filter", 'Q_InStr(1, line, "z")'], small)
        against_qhost("qhost's usage errors", parts, ["--each", "line", "--bogus"], small)
        against_qhost("--utf8 and a separator", parts,
                      ["--utf8", "--each", "line", "-e", "n", "--sep", "、"], small)
        # A line longer than a part: the parts that begin inside it are empty.
        long_line = os.path.join(WORK, "long.txt")
        with open(long_line, "wb") as f:
            f.write(b"x" * 50000 + b"\r\n\x95\x5c\n" + b"y" * 30000 + b"\r\nz")
        against_qhost("a line longer than a part", parts, ["--each", "n", "-e", "Q_Mid(line, 1, 1)"],
                      long_line)
        empty = os.path.join(WORK, "empty.txt")
        open(empty, "wb").close()
        for mode in ("--each", "--filter"):
            against_qhost("an empty file, %s" % mode, parts, [mode, "1"], empty)
        against_qhost("a file that cannot be read", parts, ["--each", "line"],
                      os.path.join(WORK, "absent"), own_message=True)
    finally:
        client.close()
        cluster.close()
    wanted = against_qhost("its own cluster of two", ["--workers", "2", "--block-size", "100K"],
                           ["--each", "n", "-e", "line", "-j", "2"], small)
    # An output that is the input is refused before any cluster is started.
    appended = os.path.join(WORK, "appended.txt")
    shutil.copyfile(small, appended)
    with open(appended, "ab") as out:
        refused = subprocess.run([QHOST_DASK, "--each", "line", appended], stdout=out,
                                 stderr=subprocess.PIPE)
    check("an output that is the input", (refused.returncode, refused.stderr),
          (2, b"qhost-dask: %s: input file is also the output\n" % appended.encode()))
    check("an output that is the input: the file as it was", same_files(appended, small), True)
    check("its own cluster: left nothing in the temporary folder", os.listdir(temporary), [])
    return 1 if failures else 0


if __name__ == "__main__":
    status = main()
    if status in (0, 77):
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(status)
