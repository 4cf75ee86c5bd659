// qhost end to end: the program is run with arguments and standard input,
// and its output, messages and exit status are compared.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Runs the built qhost program as a child process and compares its output, messages and exit
// status with what is expected. The tests go through Qhost, which feeds and captures the standard
// streams by way of files and returns an Outcome; the line-mode table adds Check on top, which
// writes the input files and puts their paths into arguments and messages. Two tests start the
// child themselves, because one needs a pseudo-terminal and the other a pipe closed early. Files
// share one private folder under fixed names, so runs go one after another, and they must be
// unlinked before the folder can be removed at exit.
extern char **environ;

namespace {

// The status stays -1 when the program could not be started, which no expected status equals.
// Otherwise it is the exit status, or 128 plus the signal's number.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as empty, so a missing file shows up only in the comparison
// that follows.
std::string Slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of this process's own for the files each test writes (tests run
// in parallel, and other users' files may lie in the temporary folder),
// made at the first call and removed at exit, when its files are gone.
const std::string &PrivateFolder() {
  // The initializer of a local static runs once, so later calls return the same folder. mkdtemp
  // writes the final name over the X's in place, which is why it gets the string's own buffer.
  static const std::string folder = [] {
    std::string name = ::testing::TempDir() + "qhost_cli_XXXXXX";
    if (!mkdtemp(name.data())) abort();
    // atexit takes a plain function, so its lambda can capture nothing and reads the path from a
    // static. That static is made before the handler is registered, so it is destroyed only after
    // the handler has run. rmdir removes only an empty folder: a file left behind keeps it.
    static std::string removed = name;
    atexit([] { rmdir(removed.c_str()); });
    return name;
  }();
  return folder;
}

std::string TempFile(const std::string &name, const std::string &content) {
  std::string path = PrivateFolder() + "/" + name;
  // The stream is a temporary, destroyed at the end of this statement, so the content is flushed
  // and the file closed before a child opens it. A file of the same name is overwritten.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Runs qhost with `args`, `input` on its standard input.
Outcome Qhost(const std::vector<std::string> &args, const std::string &input = "") {
  // The output files are made here because the opens below do not pass O_CREAT. With files instead
  // of pipes, the child can write any amount while this process only waits, and neither blocks the
  // other.
  std::string in = TempFile("in", input), out = TempFile("out", ""), err = TempFile("err", "");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  // The pointers lead into the strings of `args`, not to copies, so `args` must stay unchanged
  // until the child is started. The list must end with a null pointer.
  std::vector<char *> argv{const_cast<char *>(QHOST_PROGRAM)};
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  Outcome o;
  // posix_spawn returns 0 or an error number, not -1. The child gets this process's environment.
  if (posix_spawn(&pid, QHOST_PROGRAM, &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is counted as a shell does, so a crash with SIGSEGV (11) gives 139 and
    // cannot pass for one of qhost's own statuses 0, 1 and 2.
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  o.out = Slurp(out);
  o.err = Slurp(err);
  for (const std::string &f : {in, out, err}) unlink(f.c_str());
  return o;
}

// The answers of single expressions, as printed.
TEST(QhostCli, AnswersExpressions) {
  // One entry may hold several -e options; their answers are then expected in order, one on a
  // line.
  const struct {
    std::vector<std::string> args;
    const char *out;
  } cases[] = {
      {{"-e", "Q_Mid(\"日本語\", 2, 1)"}, "\"本\"\n"},
      {{"-e", "Q_InStrB(1, \"表\", \"\\\")"}, "2\n"},  // 0x5C as a second byte, by bytes
      {{"-e", "Q_InStr(1, \"表\", \"\\\")"}, "0\n"},   // ... and by characters
      {{"-e", "Q_Mid(Q_Replace(\"表示\", \"示\", \"現\"), 2, 1)"}, "\"現\"\n"},
      {{"-e", "Q_Mid(&b\"61 62 82\", 3, 1)"}, "\"\\x82\"\n"},
      {{"--hex", "-e", "Q_Mid(&b\"61 62 82\", 3, 1)"}, "\"\\x82\" [82]\n"},
      {{"--hex", "-e", "Q_Mid(\"表\", 1, 1)", "-e", "Q_Mid(\"\", 1, 1)", "-e", "7"},
       "\"表\" [95 5C]\n\"\" []\n7\n"},
      {{"-e", "Q_Mid(Nil, 1, 1)"}, "\"\"\n"},
      {{"-e", "Q_ToByteLength(\"表\" + &b\"82\", 5)"}, "4\n"},
      {{"-e", "Q_Replace(\"a\"\"b\", \"\"\"\", \"\"\"\"\"\")"}, "\"a\"\"\"\"b\"\n"},
      {{"-e", "q_mid(\"abc\", &h2, -1)"}, "\"bc\"\n"},  // names in any case, as in BASIC
      {{"-e", "Q_Mid(\"abc\", -2147483648, 2147483647)"}, "\"\"\n"},
      {{"-e", "Nil", "-e", "\"\"", "-e", "&h80000000 ' no call"},
       "Nil\n\"\"\n"
       "-2147483648\n"},
  };
  for (const auto &c : cases) {
    Outcome o = Qhost(c.args);
    EXPECT_EQ(o.out, c.out) << c.args.back() << "\n" << o.err;
    // Standard error must be empty, so even a warning beside a right answer fails the case.
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0) << c.args.back();
  }
}

TEST(QhostCli, ReadsFilesAndStandardInputAndEchoesTranscripts) {
  std::string script =
      "' Searching\n"
      "Q_InStr(1, \"Hello World hello\", \"HELLO\")   ' case ignored\n"
      "\n"
      "  Q_Mid(\"abcdef\", 2, 3)\n"
      "Q_Mid(\"a\")\n";
  std::string path = TempFile("script.bas", script);
  Outcome plain = Qhost({path});
  EXPECT_EQ(plain.out, "1\n\"bcd\"\n");
  EXPECT_NE(plain.err.find(path + ":5: column 1: Q_Mid takes 3 arguments, not 1"),
            std::string::npos)
      << plain.err;
  // One failed line is enough for status 1, although the other lines were answered.
  EXPECT_EQ(plain.status, 1);

  Outcome echoed = Qhost({"--echo", "-"}, script);
  // With --echo the answer stands between the expression and its comment, the indentation is
  // dropped, and an error takes the place of the answer in the output itself.
  EXPECT_EQ(echoed.out,
            "' Searching\n"
            "Q_InStr(1, \"Hello World hello\", \"HELLO\") → 1   ' case ignored\n"
            "\n"
            "Q_Mid(\"abcdef\", 2, 3) → \"bcd\"\n"
            "Q_Mid(\"a\") → error: column 1: Q_Mid takes 3 arguments, not 1; the declaration is "
            "Q_Mid(source As String, start As Integer, length As Integer) as String\n");
  EXPECT_EQ(echoed.status, 1);

  // A UTF-8 mark, CRLF line ends, no final newline.
  Outcome piped = Qhost({}, "\xEF\xBB\xBFQ_Mid(\"abc\", 1, 1)\r\nQ_Mid(\"abc\", 2, 1)");
  // Without arguments the script comes from standard input. The mark is not taken as part of the
  // first expression, and the last line is answered though no newline ends it.
  EXPECT_EQ(piped.out, "\"a\"\n\"b\"\n");
  EXPECT_EQ(piped.status, 0);
  unlink(path.c_str());
}

// Every kind of failed expression: the message names the thing, the line
// goes on to the next expression, and the status is 1.
TEST(QhostCli, FailedExpressionsSayWhatAndWhere) {
  // Columns count characters from 1, not bytes: in Q_Mid("日本é", the é is the tenth character,
  // after six for Q_Mid(, the quote, 日 and 本, while its first byte is the fourteenth. A doubled
  // quote counts as the two characters typed, which puts the é after "a"" at column 11.
  const struct {
    const char *expression, *message;
  } cases[] = {
      {"Q_Midd(\"a\", 1, 1)",
       "-e 1: column 1: no method named Q_Midd is registered; nearest: Q_Mid"},
      {"InStr(1, \"a\", \"a\")", "nearest: Q_InStr"},
      {"Q_Mid(\"a\", 1)",
       "column 1: Q_Mid takes 3 arguments, not 2; the declaration is Q_Mid(source As String, "
       "start As Integer, length As Integer) as String"},
      {"Q_Mid(\"a\", \"1\", 1)",
       "column 12: argument 2 of Q_Mid (start) must be an Integer, not a String; the "
       "declaration is Q_Mid("},
      {"Q_Mid(\"a\", Nil, 1)", "argument 2 of Q_Mid (start) must be an Integer, not Nil"},
      {"Q_Mid(5, 1, 1)", "argument 1 of Q_Mid (source) must be a String, not an Integer"},
      {"Q_Mid(\"日本é\", 1, 1)", "column 10: the text has no CP932 form for U+00E9 (é)"},
      {"Q_Mid(\"a\"\"é\", 1, 1)", "column 11: the text has no CP932 form for U+00E9"},
      {"Q_Mid(\"a\" + 1, 1, 1)", "column 13: \"+\" joins strings, not an Integer"},
      {"Q_Mid(\"a\", 2147483648, 1)", "column 12: 2147483648 is out of the Integer range"},
      {"Q_Mid(\"a\", 1, 1", "column 16: \",\" or \")\" was expected, not the end of the line"},
  };
  for (const auto &c : cases) {
    // The second expression is a good one: its answer shows that the run went on, and being the
    // whole output, that the failed one printed nothing there.
    Outcome o = Qhost({"-e", c.expression, "-e", "Q_Mid(\"ok\", 1, 2)"});
    EXPECT_EQ(o.status, 1) << c.expression;
    EXPECT_EQ(o.out, "\"ok\"\n") << c.expression;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.expression << "\n" << o.err;
  }
}

TEST(QhostCli, BadUsageAndUnloadablePlugInsExitWithTwo) {
  // Three failures of a plug-in file are told apart: it does not exist, it loads but lacks the
  // entry point, or it exists and cannot be loaded, for which the qhost executable itself serves.
  const struct {
    std::vector<std::string> args;
    const char *message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-e"}, "-e needs an expression"},
      {{"--plugin"}, "--plugin needs a file"},
      {{"/nonexistent/script.bas"}, "cannot read /nonexistent/script.bas"},
      {{"--plugin", "/nonexistent/Q_X.so", "-e", "1"},
       "plug-in file /nonexistent/Q_X.so does not exist"},
      {{"--plugin", QHOST_NO_MAIN_PLUGIN, "-e", "1"}, "has no REALPluginMain"},
      {{"--plugin", QHOST_PROGRAM, "-e", "1"}, "cannot load plug-in file"},
      {{"--each"}, "--each needs an expression"},
      {{"--sep", ",", "-e", "1"}, "--sep goes with --each or --filter"},
      {{"--utf8", "-e", "1"}, "--utf8 goes with --each or --filter"},
      {{"--filter", "1", "--sep", ","}, "--sep joins the answers of --each"},
      {{"--echo", "--each", "1"}, "--echo is not for --each"},
      {{"--each", "1", "--filter", "1"}, "one --each or --filter, not --each and --filter"},
      {{"--each", "line", "--sep", "é"}, "--sep: the text has no CP932 form for U+00E9 (é)"},
  };
  for (const auto &c : cases) {
    Outcome o = Qhost(c.args);
    EXPECT_EQ(o.status, 2) << c.args[0];
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args[0] << "\n" << o.err;
    // Status 2 means that the run was refused before anything was answered, so the output must be
    // empty; a failed expression in a run that started gives 1.
    EXPECT_EQ(o.out, "");
  }
}

TEST(QhostCli, ListsEveryDeclarationByPlugIn) {
  Outcome o = Qhost({"--plugin", QP_STRINGS_PLUGIN, "--list"});
  EXPECT_EQ(o.status, 0);
  std::string head = std::string(QP_STRINGS_PLUGIN) + "\n" +
                     "  Q_InStrB(start As Integer, source As String, find as String) as Integer\n";
  EXPECT_EQ(o.out.substr(0, head.size()), head);
  EXPECT_NE(o.out.find("\n  Q_ToWordLength(source As String, length As Integer) as Integer\n"),
            std::string::npos);
  size_t lines = 0;
  for (char c : o.out) lines += c == '\n';
  // The exact count also shows that --plugin replaces the default plug-ins, since their files
  // would add lines. A declaration added to or removed from this plug-in changes the number.
  EXPECT_EQ(lines, 13u);  // the file and its twelve rows
}

TEST(QhostCli, LoadsTheBuiltPlugInsByDefault) {
  Outcome o = Qhost({"--list"});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find(std::string(QP_STRINGS_PLUGIN) + "\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(std::string(QP_NTHFIELDS_PLUGIN) + "\n"), std::string::npos) << o.out;
}

// At a terminal: a prompt, answers, and the history kept for the next session.
TEST(QhostCli, PromptsAtATerminalAndKeepsTheHistory) {
  // A home of the test's own keeps the user's history from being read or written. It lies in the
  // private folder, so it must be removed below before that folder can go.
  std::string home = PrivateFolder() + "/home";
  mkdir(home.c_str(), 0700);
  int terminal = -1;
  // The child gets the pseudo-terminal as its standard input, output and error, so qhost sees a
  // terminal and prompts. Answers and error messages therefore arrive here in one stream.
  pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Set after the fork, these change the child's environment alone.
    setenv("HOME", home.c_str(), 1);
    setenv("TERM", "dumb", 1);
    execl(QHOST_PROGRAM, QHOST_PROGRAM, static_cast<char *>(nullptr));
    // Reached only if execl fails. _exit skips the atexit handlers, which this copy of the test
    // process has inherited and which would remove the folder the parent is using.
    _exit(127);
  }
  // Each line is typed once the prompt is up, as a person would.
  std::string seen;
  // Without it the second wait for "qhost> " would be met at once by the first prompt, and keys
  // would be typed too early.
  size_t from = 0;  // what was already waited for
  // Reads until `wanted` appears after the last match, then moves `from` past it. Gives false on a
  // timeout, an error or the end of the output; what was read stays in `seen` for the checks
  // further down.
  auto upTo = [&](const std::string &wanted) {
    char buffer[4096];
    for (;;) {
      size_t at = seen.find(wanted, from);
      if (at != std::string::npos) {
        from = at + wanted.size();
        return true;
      }
      pollfd ready{terminal, POLLIN, 0};
      // A hung prompt fails, not hangs: after two minutes, far beyond what
      // the slowest build on a loaded machine takes.
      if (poll(&ready, 1, 120000) <= 0) return false;
      ssize_t n = read(terminal, buffer, sizeof buffer);
      // On Linux, reading this side after the child has closed its own gives an error (EIO), not
      // 0, so both count as the end.
      if (n <= 0) return false;
      seen.append(buffer, static_cast<size_t>(n));
    }
  };
  auto type = [&](const std::string &keys) {
    return write(terminal, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  };
  // The && chain types nothing unless the prompt came. A carriage return is what the Enter key
  // sends.
  EXPECT_TRUE(upTo("qhost> ") && type("Q_Mid(\"日本語\", 2, 1)\r"));
  EXPECT_TRUE(upTo("\"本\"") && upTo("qhost> ") && type("Q_Mid(\"a\")\r"));
  // 0x04 is Ctrl-D, which on an empty line ends the input.
  EXPECT_TRUE(upTo("not 1") && upTo("qhost> ") && type("\x04"));
  // This byte is not expected in the output, so the call reads on until the child closes the
  // terminal, or the time runs out; its false result is ignored.
  upTo("\x01");  // everything up to the end
  close(terminal);
  // The child has not been waited for yet, so its process number cannot have passed to another
  // process. If it did hang, the status then shows a signal and the check for an exit with 1
  // fails.
  kill(pid, SIGKILL);  // a no-op unless it hung
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_NE(seen.find("qhost> "), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"本\""), std::string::npos) << seen;
  EXPECT_NE(seen.find("Q_Mid takes 3 arguments, not 1"), std::string::npos) << seen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::string history = Slurp(home + "/.qhost_history");
  // The failed expression is kept too, in the order typed, so that it can be recalled and
  // corrected.
  EXPECT_NE(history.find("Q_Mid(\"日本語\", 2, 1)\nQ_Mid(\"a\")\n"), std::string::npos) << history;
  unlink((home + "/.qhost_history").c_str());
  rmdir(home.c_str());
}

// The line mode on files.  Each case's files are written first and named
// %1, %2, ... in its arguments and its messages; %0 names a file that does
// not exist.  Its output is compared byte for byte, its messages and its
// status exactly.
struct LineCase {
  const char *what;
  std::vector<std::string> args;
  std::vector<std::string> files;
  std::string input;  // on standard input
  std::string out;
  int status;
  std::string err;
};

std::string Substituted(std::string s, const std::vector<std::string> &paths) {
  // Goes from the highest number down so that %10 is replaced before %1 could match its first two
  // characters.
  for (size_t i = paths.size(); i-- > 0;) {
    std::string mark = "%" + std::to_string(i);
    // The search restarts at the beginning after each replacement, so a path must not contain its
    // own mark, or this would never end.
    for (size_t at; (at = s.find(mark)) != std::string::npos;) s.replace(at, mark.size(), paths[i]);
  }
  return s;
}

void Check(const LineCase &c) {
  // The absent file takes index 0, so the first file written lands at index 1 and matches %1.
  std::vector<std::string> paths = {PrivateFolder() + "/absent"};  // never made
  for (size_t i = 0; i < c.files.size(); i++)
    paths.push_back(TempFile("file" + std::to_string(i + 1), c.files[i]));
  std::vector<std::string> args;
  for (const std::string &a : c.args) args.push_back(Substituted(a, paths));
  Outcome o = Qhost(args, c.input);
  EXPECT_EQ(o.out, c.out) << c.what;
  // Only the messages have marks replaced; the output is compared as the case gives it.
  EXPECT_EQ(o.err, Substituted(c.err, paths)) << c.what;
  EXPECT_EQ(o.status, c.status) << c.what;
  // Starts at 1 because the absent file was never made.
  for (size_t i = 1; i < paths.size(); i++) unlink(paths[i].c_str());
}

// The second field between slashes: "a/b" gives "b".
const std::string kNth2 = "Q_NthField(line, \"/\", 2)";

// Texts with NULs pass their length, since a literal alone would be cut at the first NUL. "\x41"
// "1" is split because a hexadecimal escape would otherwise take in the digit 1. A line keeps its
// own ending, except that a last line without one gets an LF when another file's line follows: "a"
// then "b\n" gives "a\nb\n". The long line starts at 2 bytes and doubles until it passes 100 MiB,
// which happens at 128 MiB.
TEST(QhostCli, LineModeAnswersEachLineEndedAsItsInputWas) {
  // A line of 100 MiB: "あ" repeated, then a field.
  std::string huge = "\x82\xA0";
  while (huge.size() < (size_t{100} << 20)) huge += huge;
  // clang-format off
  const LineCase cases[] = {
      {"LF", {"--each", kNth2, "%1"}, {"a/b\nc/d\n"}, "", "b\nd\n", 0, ""},
      {"CRLF", {"--each", "line + \"|\"", "%1"}, {"a/b\r\nc/d\r\n"}, "", "a/b|\r\nc/d|\r\n", 0,
       ""},
      {"mixed, and none at the end", {"--each", kNth2, "%1"}, {"a/b\r\nc/d\ne/f"}, "",
       "b\r\nd\nf", 0, ""},
      {"byte for byte: lone CRs, NULs, invalid bytes", {"--each", "line", "%1"},
       {std::string("x\r\n\n\r\r\n\xFF\xFD\x80\0y\r", 14)}, "",
       std::string("x\r\n\n\r\r\n\xFF\xFD\x80\0y\r", 14), 0, ""},
      {"an empty file", {"--each", "line", "%1"}, {""}, "", "", 0, ""},
      {"empty lines", {"--each", "Q_CountFields(line, \"/\")", "%1"}, {"\n\r\n\n"}, "",
       "1\n1\r\n1\n", 0, ""},
      {"NUL bytes", {"--each", kNth2, "%1"}, {std::string("a\0/b\0c\n", 7)}, "",
       std::string("b\0c\n", 4), 0, ""},
      {"0x5C as a second byte: ソ\\表\\x cut and replaced",
       {"--each", "Q_NthField(line, \"\\\", 2)", "-e", "Q_ReplaceAll(line, \"\\\", \"/\")", "%1"},
       {"\x83\x5C\\\x95\x5C\\x\n"}, "", "\x95\x5C\t\x83\x5C/\x95\x5C/x\n", 0, ""},
      {"a lone lead byte at a line's end", {"--each", "Q_Mid(line, 3, 1)", "%1"},
       {"ab\x82\nab\x82\r\nab\x82"}, "", "\x82\n\x82\r\n\x82", 0, ""},
      {"found by characters: ソ, not the 83 5C inside ャ\\",
       {"--filter", "Q_InStr(1, line, \"ソ\")", "%1"}, {"\x83\x5C\r\n\x83\x83\\\na\x83\x5C"}, "",
       "\x83\x5C\r\na\x83\x5C", 0, ""},
      {"n across two files and standard input", {"--each", "n", "-e", "line", "%1", "-", "%2"},
       {"a\nb\n", "d\n"}, "c\n", "1\ta\n2\tb\n3\tc\n4\td\n", 0, ""},
      {"a file without a final ending, then another", {"--each", "line", "%1", "%2"},
       {"a", "b\n"}, "", "a\nb\n", 0, ""},
      {"standard input without files", {"--filter", "Q_InStr(1, line, \",\")"}, {}, "x\n,\n", ",\n",
       0, ""},
      {"an unreadable file among readable ones", {"--each", "line", "%1", "%0", "/", "%2"},
       {"a\n", "b\n"}, "", "a\nb\n", 1,
       "qhost: cannot read %0: No such file or directory\nqhost: cannot read /: Is a directory\n"},
      {"bad expressions, each reported, before any file is read",
       {"--each", "Q_NthField(line, \"/\")", "-e", "Q_Mid(lines, 1, 1)", "-e", "Q_Mid(line, n, \"1\")",
        "-e", "Q_Midd(line)", "-e", "line + n", "-e", "", "%0"}, {}, "", "", 2,
       "qhost: --each: column 1: Q_NthField takes 3 arguments, not 2; the declaration is "
       "Q_NthField(source As String, separator As String, fieldNumber As Integer) as String\n"
       "qhost: -e 1: column 7: no variable named lines (the variables are line and n); a call is "
       "written lines(...)\n"
       "qhost: -e 2: column 16: argument 3 of Q_Mid (length) must be an Integer, not a String; "
       "the declaration is Q_Mid(source As String, start As Integer, length As Integer) as String\n"
       "qhost: -e 3: column 1: no method named Q_Midd is registered; nearest: Q_Mid\n"
       "qhost: -e 4: column 8: \"+\" joins strings, not an Integer\n"
       "qhost: -e 5: column 1: the expression is empty\n"},
      {"--filter takes Integers only", {"--filter", "Q_Mid(line, 1, 1)", "%0"}, {}, "", "", 2,
       "qhost: --filter: column 1: --filter keeps a line when every expression gives an Integer "
       "other than 0; this one gives a String\n"},
      {"--filter keeps a line when every expression is nonzero",
       {"--filter", "Q_InStr(1, line, \"a\")", "-e", "Q_InStr(1, line, \"b\")", "%1"},
       {"ab\nb\nA,B\r\na"}, "", "ab\nA,B\r\n", 0, ""},
      {"--sep, typed in UTF-8, written in CP932", {"--each", "line", "-e", "n", "--sep", "、", "%1"},
       {"a\nb"}, "", "a\x81\x41" "1\nb\x81\x41" "2", 0, ""},
      {"a null String is an empty answer, and joins as the empty text",
       {"--each", "Q_NthField(line, \"/\", 3)", "-e", "Q_NthField(line, \"/\", 3) + \"!\"", "%1"},
       {"a/b\n"}, "", "\t!\n", 0, ""},
      {"--utf8", {"--utf8", "--each", "line", "%1"}, {"\x95\x5C\nab\x82\r\n"}, "",
       "表\nab\\x82\r\n", 0, ""},
      {"--hex", {"--hex", "--filter", "1", "%1"}, {"\x95\x5C\n"}, "", "表 [95 5C]\n", 0, ""},
      {"a line of 100 MiB", {"--each", "Q_NthField(line, \",\", 2)", "%1"},
       {huge + ",end\r\nnext,x\n"}, "", "end\r\nx\n", 0, ""},
  };
  // clang-format on
  for (const LineCase &c : cases) Check(c);
}

// A reader that goes away (| head) ends the run without a message: SIGPIPE
// ends it, as it ends cat and grep, or, where SIGPIPE is ignored, the run
// stops at the failed write with status 1.
TEST(QhostCli, LineModeEndsQuietlyWhenTheReaderGoesAway) {
  // Five bytes doubled 21 times make 10 MiB, so the child is still writing when the pipe is
  // closed.
  std::string many = "line\n";
  while (many.size() < (size_t{8} << 20)) many += many;  // far more than a pipe holds
  std::string path = TempFile("many", many), err = TempFile("err", "");
  // SIGPIPE's default action kills the child, seen here as 128 plus the signal's number. Both
  // dispositions are set explicitly because the test process may itself have been started with
  // SIGPIPE ignored.
  const struct {
    void (*disposition)(int);
    int status;
  } cases[] = {{SIG_DFL, 128 + SIGPIPE}, {SIG_IGN, 1}};
  for (const auto &c : cases) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pipeEnds[1], 1);
    // If the child kept this end, the pipe would still have a reader after the parent closed its
    // own, and the child would block on the full pipe instead of failing.
    posix_spawn_file_actions_addclose(&files, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
    const char *argv[] = {QHOST_PROGRAM, "--each", "line", path.c_str(), nullptr};
    void (*before)(int) =
        signal(SIGPIPE, c.disposition);  // an ignored signal stays so in the child
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, QHOST_PROGRAM, &files, nullptr, const_cast<char **>(argv), environ),
              0);
    // The disposition belongs to the whole test process, so it is put back as soon as the child
    // has started.
    signal(SIGPIPE, before);
    posix_spawn_file_actions_destroy(&files);
    // With the parent's copy of the write end closed, a child that dies early gives an end of file
    // below instead of a read that never returns.
    close(pipeEnds[1]);
    char head[10];
    EXPECT_EQ(read(pipeEnds[0], head, sizeof head), static_cast<ssize_t>(sizeof head));
    EXPECT_EQ(std::string(head, sizeof head), "line\nline\n");
    // This must come before waitpid: the child is blocked on a full pipe, and only the loss of its
    // reader lets it end.
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), c.status);
    // The file is truncated when each child starts, so the second case sees only its own messages.
    EXPECT_EQ(Slurp(err), "");
  }
  unlink(path.c_str());
  unlink(err.c_str());
}

TEST(QhostCli, ShowsTheNullHandleApartFromTheEmptyString) {
  // Field 2 of "a,,b" exists and is empty, while field 0 does not exist and gives the null handle,
  // shown as Nil. In the third expression such a null is passed on as the value to insert and
  // counts as empty text, so only the separator, 2C, is added after 東京.
  Outcome o = Qhost({"--hex", "-e", "Q_NthField(\"a,,b\", \",\", 2)", "-e",
                     "Q_NthField(\"a,,b\", \",\", 0)", "-e",
                     "Q_InsertField(\"東京\", \",\", 2, Q_NthField(\"x\", \",\", 9))"});
  EXPECT_EQ(o.out, "\"\" []\nNil\n\"東京,\" [93 8C 8B 9E 2C]\n") << o.err;
  EXPECT_EQ(o.status, 0);
}

}  // namespace
