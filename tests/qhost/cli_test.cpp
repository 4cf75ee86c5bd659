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

extern char **environ;

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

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
  static const std::string folder = [] {
    std::string name = ::testing::TempDir() + "qhost_cli_XXXXXX";
    if (!mkdtemp(name.data())) abort();
    static std::string removed = name;
    atexit([] { rmdir(removed.c_str()); });
    return name;
  }();
  return folder;
}

std::string TempFile(const std::string &name, const std::string &content) {
  std::string path = PrivateFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Where qhost's standard output goes: a file, which is then read; a full
// disk (/dev/full); or nowhere, the descriptor closed.
enum class Out { kFile, kFull, kClosed };

// The environment with `more` ("NAME=VALUE") added.
std::vector<char *> Environment(const std::vector<std::string> &more) {
  std::vector<char *> all;
  for (char **e = environ; *e; e++) all.push_back(*e);
  for (const std::string &m : more) all.push_back(const_cast<char *>(m.c_str()));
  all.push_back(nullptr);
  return all;
}

// Runs `program` (qhost unless named) with `args`, `input` on its standard
// input, and `env` added to its environment.
Outcome Qhost(const std::vector<std::string> &args, const std::string &input = "",
              Out to = Out::kFile, const char *program = QHOST_PROGRAM,
              const std::vector<std::string> &env = {}) {
  std::string in = TempFile("in", input), out = TempFile("out", ""), err = TempFile("err", "");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  if (to == Out::kClosed)
    posix_spawn_file_actions_addclose(&files, 1);
  else
    posix_spawn_file_actions_addopen(&files, 1, to == Out::kFull ? "/dev/full" : out.c_str(),
                                     O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
  std::vector<char *> argv{const_cast<char *>(program)};
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  Outcome o;
  std::vector<char *> environment = Environment(env);
  if (posix_spawn(&pid, program, &files, nullptr, argv.data(), environment.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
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
      // A null String joins as the empty one, as in the line mode.
      {{"-e", "Nil + \"x\"", "-e", "Q_NthField(\"c\", \",\", 2) + \"!\""}, "\"x\"\n\"!\"\n"},
      {{"-e", "\"a\" + &b\"09 5C 22\""}, "\"a\\x09\\\"\"\"\n"},  // a tab, a backslash, a quote
      {{"-eQ_Mid(\"abc\", 2, 1)"}, "\"b\"\n"},                   // -e's value joined
  };
  for (const auto &c : cases) {
    Outcome o = Qhost(c.args);
    EXPECT_EQ(o.out, c.out) << c.args.back() << "\n" << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 0) << c.args.back();
  }
}

// Runs every expression of `cases` in one qhost, each as an -e, and
// compares each answer.
struct Answered {
  std::string expression, answer;
};
void CheckAnswers(const std::vector<Answered> &cases) {
  std::vector<std::string> args;
  for (const Answered &c : cases) args.insert(args.end(), {"-e", c.expression});
  Outcome o = Qhost(args);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
  std::istringstream lines(o.out);
  std::string line;
  for (const Answered &c : cases) {
    std::getline(lines, line);
    EXPECT_EQ(line, c.answer) << c.expression;
  }
}

// The comparisons give BASIC's True, -1, and False, 0; And, Or, Xor and Not
// work bit by bit on 32-bit Integers, defined at every edge.
TEST(QhostCli, AnswersOperatorsAsBasicDoes) {
  CheckAnswers({
      {"1 = 1", "-1"},
      {"1 = 2", "0"},
      {"1 <> 2", "-1"},
      {"-2147483648 < 2147483647", "-1"},
      {"-2147483648 > 2147483647", "0"},
      {"&h80000000 <= -2147483648", "-1"},  // the same Integer
      {"&hFFFFFFFF >= 0", "0"},             // -1
      {"2147483647 >= 2147483647", "-1"},
      {"0 < -1", "0"},
      {"Not 0", "-1"},
      {"Not -1", "0"},
      {"Not 1", "-2"},  // bitwise: Not of any nonzero but -1 is nonzero
      {"Not -2147483648", "2147483647"},
      {"Not 2147483647", "-2147483648"},
      {"Not (1 = 2)", "-1"},
      {"not NOT 5", "5"},
      {"-2147483648 And -1", "-2147483648"},
      {"-2147483648 Or 2147483647", "-1"},
      {"-1 Xor 2147483647", "-2147483648"},
      {"12 And 10", "8"},
      {"12 Or 10", "14"},
      {"12 Xor 10", "6"},
      {"(1 = 1) And (2 = 2)", "-1"},
      {"1 = 1 And 2 = 3", "0"},
      {"1 = 2 Or 3 = 3", "-1"},
      {"1 Or 1 Xor 1", "0"},                 // (1 Or 1) Xor 1: Xor beside Or, from the left
      {"1 Xor 1 Or 1", "1"},                 // (1 Xor 1) Or 1
      {"2 Or 1 And 0", "2"},                 // And binds tighter than Or
      {"Not 0 And 0", "0"},                  // (Not 0) And 0: Not binds tighter than And
      {"Not 1 = 2", "-1"},                   // Not (1 = 2): comparison tighter than Not
      {"1 = 1 = -1", "-1"},                  // (1 = 1) = -1
      {"\"ab\" + \"c\" = \"abc\"", "-1"},    // "+" tighter than "="
      {"Q_Mid(\"abc\", 1 = 1, 5)", "\"\""},  // a comparison is an Integer argument
      {"Q_InStr(1, \"日本\", \"本\") = 2", "-1"},
      // Strings by their bytes; Nil is the empty String.
      {"Nil = \"\"", "-1"},
      {"Nil = Nil", "-1"},
      {"Nil < \"a\"", "-1"},
      {"\"\" < &b\"00\"", "-1"},
      {"\"a\" < \"ab\"", "-1"},
      {"\"abc\" = \"ABC\"", "0"},  // exact: case counts
      {"\"B\" < \"a\"", "-1"},
      {"\"a\" < \"あ\"", "0"},           // 82 A0 reads as signed: it sorts before "a"
      {"&b\"82\" < &b\"82 A0\"", "-1"},  // a lone lead byte, then the character it begins
      {"&b\"7F\" < &b\"80\"", "0"},
      {"&b\"FF\" < &b\"00\"", "-1"},
      {"&b\"95 5C\" = \"表\"", "-1"},
  });
}

// The order of two Strings is Q_StrComp's in mode 0, for every operator,
// on the bytes at the edges of a signed and an unsigned reading.
TEST(QhostCli, ComparesStringsAsStrCompInModeZero) {
  const std::vector<std::string> values = {"Nil",      "\"\"",        "&b\"00\"", "&b\"7F\"",
                                           "&b\"80\"", "&b\"82\"",    "&b\"FF\"", "\"a\"",
                                           "\"ab\"",   "&b\"82 A0\"", "\"A\""};
  std::vector<Answered> cases;
  for (const std::string &a : values) {
    for (const std::string &b : values) {
      for (const char *op : {"=", "<>", "<", ">", "<=", ">="})
        cases.push_back(
            {"(" + a + " " + op + " " + b + ") = (Q_StrComp(" + a + ", " + b + ", 0) " + op + " 0)",
             "-1"});
    }
  }
  CheckAnswers(cases);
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
  EXPECT_EQ(plain.status, 1);

  Outcome echoed = Qhost({"--echo", "-"}, script);
  EXPECT_EQ(echoed.out,
            "' Searching\n"
            "Q_InStr(1, \"Hello World hello\", \"HELLO\") → 1   ' case ignored\n"
            "\n"
            "Q_Mid(\"abcdef\", 2, 3) → \"bcd\"\n"
            "Q_Mid(\"a\") → error: column 1: Q_Mid takes 3 arguments, not 1; the declaration is "
            "Q_Mid(source As String, start As Integer, length As Integer) as String\n");
  EXPECT_EQ(echoed.status, 1);

  // --label names standard input in the messages.
  Outcome labelled = Qhost({"--label", "piped.bas"}, script);
  EXPECT_NE(labelled.err.find("qhost: piped.bas:5: column 1: Q_Mid takes 3 arguments"),
            std::string::npos)
      << labelled.err;

  // A UTF-8 mark, CRLF line ends, no final newline.
  Outcome piped = Qhost({}, "\xEF\xBB\xBFQ_Mid(\"abc\", 1, 1)\r\nQ_Mid(\"abc\", 2, 1)");
  EXPECT_EQ(piped.out, "\"a\"\n\"b\"\n");
  EXPECT_EQ(piped.status, 0);
  unlink(path.c_str());
}

// Every kind of failed expression: the message names the thing, the line
// goes on to the next expression, and the status is 1.
TEST(QhostCli, FailedExpressionsSayWhatAndWhere) {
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
      // line and n, as the line mode knows them, have no value here.
      {"Q_Mid(line, 1, 1)", "-e 1: column 7: line has a value only in --each and --filter"},
      {"Q_Mid(\"a\", N, 1)", "column 12: N has a value only in --each and --filter"},
      {"Q_Mid(lin, 1, 1)",
       "column 7: no variable named lin (--each and --filter know line and n); a call is "
       "written lin(...)"},
      // The operators take like with like, and And, Or, Xor and Not Integers.
      {"1 = \"a\"", "column 5: \"=\" compares an Integer with an Integer, not with a String"},
      {"\"a\" < 1", "column 7: \"<\" compares a String with a String, not with an Integer"},
      {"Nil >= 0", "column 8: \">=\" compares a String with a String, not with an Integer"},
      {"1 <> Nil", "column 6: \"<>\" compares an Integer with an Integer, not with Nil"},
      {"\"a\" = \"b\" = \"c\"",
       "column 13: \"=\" compares an Integer with an Integer, not with a String"},
      {"\"a\" And 1",
       "column 1: \"And\" works on Integers, as comparisons give them, not on a String"},
      {"1 Or Nil", "column 6: \"Or\" works on Integers, as comparisons give them, not on Nil"},
      {"1 = 1 Xor \"x\"", "column 11: \"Xor\" works on Integers"},
      {"Not \"a\"",
       "column 5: \"Not\" works on Integers, as comparisons give them, not on a String"},
      {"Q_Mid(\"a\" = \"a\", 1, 1)",
       "argument 1 of Q_Mid (source) must be a String, not an Integer"},
      {"Q_Mid(\"é\", 1, 1) = 1", "column 8: the text has no CP932 form for U+00E9 (é)"},
      // Bytes of the expression are named safely: no raw control byte, no
      // invisible character reaches the terminal.
      {"1 = \x1B[31m", "column 5: unexpected \"\\x1B\""},
      {"Q_Mid(\"\u202E\", 1, 1)", "column 8: the text has no CP932 form for U+202E; write"},
      {"Q_Mid(\"\xED\xA0\x80\", 1, 1)",  // a surrogate: no UTF-8, named by its first byte
       "column 8: the text has no CP932 form for the byte 0xED, which is not UTF-8"},
  };
  for (const auto &c : cases) {
    Outcome o = Qhost({"-e", c.expression, "-e", "Q_Mid(\"ok\", 1, 2)"});
    EXPECT_EQ(o.status, 1) << c.expression;
    EXPECT_EQ(o.out, "\"ok\"\n") << c.expression;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.expression << "\n" << o.err;
  }
}

// A usage error is one line and the pointer to --help, with status 2 and
// nothing on standard output; so is a plug-in file that cannot be loaded,
// without the pointer.
TEST(QhostCli, BadUsageAndUnloadablePlugInsExitWithTwo) {
  const std::string kTry = "Try 'qhost --help' for more information.\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--bogus"}, "qhost: unknown option --bogus\n" + kTry},
      {{"-x", "-e", "1"}, "qhost: unknown option -x\n" + kTry},
      {{"-e"}, "qhost: -e needs an expression\n" + kTry},
      {{"--plugin"}, "qhost: --plugin needs a file\n" + kTry},
      {{"--each"}, "qhost: --each needs an expression\n" + kTry},
      {{"--list=yes"}, "qhost: --list takes no value\n" + kTry},
      {{"--sep", ",", "-e", "1"}, "qhost: --sep goes with --each\n" + kTry},
      {{"--utf8", "-e", "1"}, "qhost: --utf8 goes with --each or --filter\n" + kTry},
      {{"--filter", "1", "--sep", ","},
       "qhost: --sep does not go with --filter, which writes the lines themselves\n" + kTry},
      {{"--echo", "--each", "1"},
       "qhost: --echo does not go with --each, which writes the answers alone\n" + kTry},
      {{"--list", "--each", "line"}, "qhost: --list does not go with --each\n" + kTry},
      {{"--filter", "1", "--list"}, "qhost: --list does not go with --filter\n" + kTry},
      {{"--each", "1", "--filter", "1"},
       "qhost: one --each or --filter, not --each and --filter\n" + kTry},
      {{"--each", "line", "--sep", "é"},
       "qhost: --sep: the text has no CP932 form for U+00E9 (é); write such bytes as &b\"..\"\n" +
           kTry},
      {{"--each", "line", "--sep=&b\"8\""},
       "qhost: --sep: a bytes literal holds pairs of hexadecimal digits, like &b\"95 5C\"\n" +
           kTry},
      // --sep is one literal, not an expression with a comment after it.
      {{"--each", "line", "--sep", "&b\"41\" ' c"},
       "qhost: --sep: one bytes literal, &b\"..\", and nothing after it\n" + kTry},
      {{"--each", "line", "--sep", "&b\"41\" "},
       "qhost: --sep: one bytes literal, &b\"..\", and nothing after it\n" + kTry},
      // ... and refused alike with and without --utf8.
      {{"--utf8", "--each", "line", "--sep", "\xFF"},
       "qhost: --sep: the text has no CP932 form for the byte 0xFF, which is not UTF-8; write "
       "such bytes as &b\"..\"\n" +
           kTry},
      {{"--each", "line", "--sep", "\xFF"},
       "qhost: --sep: the text has no CP932 form for the byte 0xFF, which is not UTF-8; write "
       "such bytes as &b\"..\"\n" +
           kTry},
      {{"--utf8", "--each", "line", "--sep", "é"},
       "qhost: --sep: the text has no CP932 form for U+00E9 (é); write such bytes as &b\"..\"\n" +
           kTry},
      {{"--each", "line", "--sep", "&b\"4\x07\""},
       "qhost: --sep: a bytes literal holds pairs of hexadecimal digits, like &b\"95 5C\"\n" +
           kTry},
      {{"--plugin", "/nonexistent/Q_X.so", "-e", "1"},
       "qhost: plug-in file /nonexistent/Q_X.so does not exist\n"},
      {{"--plugin", QHOST_NO_MAIN_PLUGIN, "-e", "1"},
       "qhost: plug-in file " QHOST_NO_MAIN_PLUGIN " has no REALPluginMain\n"},
      {{"--plugin", QHOST_DATA_MAIN_PLUGIN, "-e", "1"},
       "qhost: cannot load plug-in file " QHOST_DATA_MAIN_PLUGIN
       ": REALPluginMain is a data object, not a function\n"},
  };
  for (const auto &c : cases) {
    Outcome o = Qhost(c.args);
    EXPECT_EQ(o.status, 2) << c.args[0];
    EXPECT_EQ(o.err, c.err) << c.args[0];
    EXPECT_EQ(o.out, "");
  }
  Outcome o = Qhost({"--plugin", QHOST_PROGRAM, "-e", "1"});
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.err.find("cannot load plug-in file " QHOST_PROGRAM ": a program"), std::string::npos)
      << o.err;
}

TEST(QhostCli, HelpAndVersion) {
  for (const char *help : {"--help", "-h"}) {
    Outcome o = Qhost({"-e", "1", help, "--bogus"});  // ends the parse where it stands
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.substr(0, 14), "usage: qhost [");
    EXPECT_NE(o.out.find("With --filter, as grep: 0 a line was written, 1 none was, 2 an error."),
              std::string::npos)
        << o.out;
    EXPECT_EQ(o.err, "");
  }
  for (const char *version : {"--version", "-V"}) {
    Outcome o = Qhost({version});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "qhost (QPlugins) " QP_VERSION "\n");
  }
}

// Every way a run can fail ends with a status that says so, in every mode:
// a write that fails, at once or when the output is closed; an input that
// cannot be read; and --filter's statuses as grep's.
TEST(QhostCli, ExitStatusesNeverReportAFailureAsSuccess) {
  const std::string kFull = "qhost: cannot write the output: No space left on device\n";
  const std::string kClosed = "qhost: cannot write the output: Bad file descriptor\n";
  const std::string script = TempFile("script.bas", "Q_Mid(\"abc\", 2, 1)\n");
  const struct {
    const char *what;
    std::vector<std::string> args;
    std::string input;
    Out to;
    int status;
    std::string out, err;
  } cases[] = {
      {"-e on a full disk", {"-e", "\"x\""}, "", Out::kFull, 1, "", kFull},
      {"a script echoed", {"--echo", script}, "", Out::kFull, 1, "", kFull},
      {"standard input", {}, "1\n", Out::kFull, 1, "", kFull},
      {"--list", {"--list"}, "", Out::kFull, 1, "", kFull},
      {"--help", {"--help"}, "", Out::kFull, 1, "", kFull},
      {"--version", {"--version"}, "", Out::kFull, 1, "", kFull},
      {"--each", {"--each", "line"}, "a\n", Out::kFull, 1, "", kFull},
      {"--filter", {"--filter", "1"}, "a\n", Out::kFull, 2, "", kFull},
      {"standard output closed", {"-e", "1"}, "", Out::kClosed, 1, "", kClosed},
      {"standard output closed, nothing to write",
       {"-e", "' nothing"},
       "",
       Out::kClosed,
       0,
       "",
       ""},
      {"a NUL in a script: named, and the message whole",
       {"-"},
       std::string("f(\0)\n", 5),
       Out::kFile,
       1,
       "",
       "qhost: <stdin>:1: column 3: unexpected \"\\x00\"\n"},
      {"a directory as a script",
       {"/", "-e", "1"},
       "",
       Out::kFile,
       1,
       "1\n",
       "qhost: cannot read /: Is a directory\n"},
      {"a missing script, then the rest",
       {"/nonexistent/x.bas", "-e", "1"},
       "",
       Out::kFile,
       1,
       "1\n",
       "qhost: cannot read /nonexistent/x.bas: No such file or directory\n"},
      {"--each: a bad expression",
       {"--each", "Q_Mid(line)"},
       "a\n",
       Out::kFile,
       1,
       "",
       "qhost: --each: column 1: Q_Mid takes 3 arguments, not 1; the declaration is "
       "Q_Mid(source As String, start As Integer, length As Integer) as String\n"},
      {"--filter: a line kept",
       {"--filter", "Q_InStr(1, line, \"b\")"},
       "a\nb\n",
       Out::kFile,
       0,
       "b\n",
       ""},
      {"--filter: none kept",
       {"--filter", "Q_InStr(1, line, \"z\")"},
       "a\nb\n",
       Out::kFile,
       1,
       "",
       ""},
      {"--filter: nothing read", {"--filter", "1"}, "", Out::kFile, 1, "", ""},
      {"--filter: a bad expression",
       {"--filter", "Q_Mid(line)"},
       "a\n",
       Out::kFile,
       2,
       "",
       "qhost: --filter: column 1: Q_Mid takes 3 arguments, not 1; the declaration is "
       "Q_Mid(source As String, start As Integer, length As Integer) as String\n"},
      {"--filter: a line kept, a file not read",
       {"--filter", "1", "-", "/"},
       "a\n",
       Out::kFile,
       2,
       "a\n",
       "qhost: cannot read /: Is a directory\n"},
  };
  for (const auto &c : cases) {
    Outcome o = Qhost(c.args, c.input, c.to);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    if (c.to == Out::kFile) {
      EXPECT_EQ(o.out, c.out) << c.what;
    }
  }
  unlink(script.c_str());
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
  EXPECT_EQ(lines, 13u);  // the file and its twelve rows
}

TEST(QhostCli, LoadsTheBuiltPlugInsByDefault) {
  Outcome o = Qhost({"--list"});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find(std::string(QP_STRINGS_PLUGIN) + "\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(std::string(QP_NTHFIELDS_PLUGIN) + "\n"), std::string::npos) << o.out;
}

void Copy(const std::string &from, const std::string &to, mode_t mode) {
  std::ofstream(to, std::ios::binary) << Slurp(from);
  chmod(to.c_str(), mode);
}

// A qhost copied out of its build tree takes the plug-ins in ../Plugins
// beside itself, never the build tree's, and names where it looked when
// there are none.
TEST(QhostCli, FindsThePlugInsBesideItselfAndNamesWhatItTried) {
  std::string top = ::testing::TempDir() + "qhost_copy_" + std::to_string(getpid());
  for (const char *dir : {"", "/bin", "/Plugins"}) mkdir((top + dir).c_str(), 0700);
  std::string program = top + "/bin/qhost", strings = top + "/Plugins/Q_Strings.so";
  Copy(QHOST_PROGRAM, program, 0700);
  Outcome none = Qhost({"-e", "1"}, "", Out::kFile, program.c_str());
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "qhost: no plug-in file found: no Q_Strings.so and Q_NthFields.so in " + top +
                          "/bin/../Plugins; name one with --plugin FILE\n");
  Copy(QP_STRINGS_PLUGIN, strings, 0600);
  Outcome found =
      Qhost({"--list", "-e", "Q_Mid(\"日本語\", 2, 1)"}, "", Out::kFile, program.c_str());
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out.substr(0, strings.size() + 1), strings + "\n");
  EXPECT_EQ(found.out.find(QP_NTHFIELDS_PLUGIN), std::string::npos) << found.out;
  EXPECT_EQ(found.out.substr(found.out.size() - 6), "\"本\"\n");
  for (const std::string &f : {program, strings}) unlink(f.c_str());
  for (const char *dir : {"/bin", "/Plugins", ""}) rmdir((top + dir).c_str());
}

// qhost at a terminal of its own (a pseudo-terminal), its HOME a folder of
// the test's: keys are typed once what was awaited has been shown, as a
// person would type them.
class Terminal {
 public:
  explicit Terminal(const std::string &home) {
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      setenv("HOME", home.c_str(), 1);
      setenv("TERM", "dumb", 1);
      execl(QHOST_PROGRAM, QHOST_PROGRAM, static_cast<char *>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() { End(); }
  bool Started() const { return pid_ > 0; }

  // Waits until `wanted` is shown after what was already waited for.
  bool UpTo(const std::string &wanted) {
    char buffer[4096];
    for (;;) {
      size_t at = seen_.find(wanted, from_);
      if (at != std::string::npos) {
        from_ = at + wanted.size();
        return true;
      }
      pollfd ready{terminal_, POLLIN, 0};
      // A hung prompt fails, not hangs: after two minutes, far beyond what
      // the slowest build on a loaded machine takes.
      if (poll(&ready, 1, 120000) <= 0) return false;
      ssize_t n = read(terminal_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<size_t>(n));
    }
  }
  bool Type(const std::string &keys) {
    return write(terminal_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  void Signal(int signal) { kill(pid_, signal); }
  // Everything shown until qhost ended, and its wait status.
  int End() {
    if (terminal_ < 0) return status_;
    UpTo("\x01");  // everything up to the end
    close(terminal_);
    terminal_ = -1;
    kill(pid_, SIGKILL);  // a no-op unless it hung
    waitpid(pid_, &status_, 0);
    return status_;
  }
  const std::string &seen() const { return seen_; }

 private:
  int terminal_ = -1, status_ = -1;
  pid_t pid_ = -1;
  std::string seen_;
  size_t from_ = 0;  // what was already waited for
};

// At a terminal: a prompt, answers, and the history kept for the next session.
TEST(QhostCli, PromptsAtATerminalAndKeepsTheHistory) {
  std::string home = PrivateFolder() + "/home";
  mkdir(home.c_str(), 0700);
  Terminal t(home);
  ASSERT_TRUE(t.Started());
  EXPECT_TRUE(t.UpTo("qhost> ") && t.Type("Q_Mid(\"日本語\", 2, 1)\r"));
  EXPECT_TRUE(t.UpTo("\"本\"") && t.UpTo("qhost> ") && t.Type("Q_Mid(\"a\")\r"));
  EXPECT_TRUE(t.UpTo("not 1") && t.UpTo("qhost> ") && t.Type("\x04"));
  int status = t.End();
  EXPECT_NE(t.seen().find("qhost> "), std::string::npos) << t.seen();
  EXPECT_NE(t.seen().find("\"本\""), std::string::npos) << t.seen();
  EXPECT_NE(t.seen().find("Q_Mid takes 3 arguments, not 1"), std::string::npos) << t.seen();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  std::string history = Slurp(home + "/.qhost_history");
  EXPECT_NE(history.find("Q_Mid(\"日本語\", 2, 1)\nQ_Mid(\"a\")\n"), std::string::npos) << history;
  unlink((home + "/.qhost_history").c_str());
  rmdir(home.c_str());
}

// Ctrl-C cancels the line being typed and gives a new prompt, twice over,
// as at a shell's prompt, and never ends qhost; every way the session ends
// writes the history: Ctrl-D, exit, SIGTERM, SIGHUP (qhost then ends by
// that signal).
TEST(QhostCli, CancelsTheLineAtCtrlCAndKeepsTheHistoryHoweverItEnds) {
  std::string home = PrivateFolder() + "/home";
  mkdir(home.c_str(), 0700);
  const struct {
    const char *how;
    const char *keys;  // typed at the last prompt
    int signal;        // or sent there
  } endings[] = {
      {"Ctrl-D", "\x04", 0},
      {"exit", "  Exit \r", 0},
      {"SIGTERM", "", SIGTERM},
      {"SIGHUP", "", SIGHUP},
  };
  for (const auto &e : endings) {
    Terminal t(home);
    ASSERT_TRUE(t.Started());
    EXPECT_TRUE(t.UpTo("qhost> ") && t.Type("Q_Mid(\"half"));
    EXPECT_TRUE(t.UpTo("half") && t.Type("\x03")) << e.how;
    EXPECT_TRUE(t.UpTo("^C") && t.UpTo("qhost> ") && t.Type("\x03")) << e.how;
    EXPECT_TRUE(t.UpTo("qhost> ") && t.Type("Q_Mid(\"abc\", 2, 1)\r")) << e.how;
    EXPECT_TRUE(t.UpTo("\"b\"") && t.UpTo("qhost> ")) << e.how;
    if (e.signal)
      t.Signal(e.signal);
    else
      t.Type(e.keys);
    int status = t.End();
    if (e.signal)
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == e.signal) << e.how << ": " << status;
    else
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e.how << ": " << status;
    std::string history = Slurp(home + "/.qhost_history");
    EXPECT_NE(history.find("Q_Mid(\"abc\", 2, 1)\n"), std::string::npos) << e.how << history;
    EXPECT_EQ(history.find("half"), std::string::npos) << e.how << ": " << history;
    unlink((home + "/.qhost_history").c_str());
  }
  // A history that cannot be written (a folder stands in its place) is
  // said once, and the session ends as it would.
  mkdir((home + "/.qhost_history").c_str(), 0700);
  Terminal t(home);
  ASSERT_TRUE(t.Started());
  EXPECT_TRUE(t.UpTo("qhost> ") && t.Type("1\r") && t.UpTo("qhost> ") && t.Type("\x04"));
  int status = t.End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string said = "qhost: cannot write the history to " + home + "/.qhost_history: ";
  const size_t at = t.seen().find(said);
  EXPECT_NE(at, std::string::npos) << t.seen();
  EXPECT_EQ(t.seen().find(said, at + 1), std::string::npos) << t.seen();
  rmdir((home + "/.qhost_history").c_str());
  rmdir(home.c_str());
}

// At a terminal the line mode's lines come as they are answered, with any
// jobs: each line sent down the pipe on standard input shows before the
// next is sent.
TEST(QhostCli, AnswersLinesAtATerminalAsTheyCome) {
  for (const char *jobs : {"1", "4"}) {
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(input[0], STDIN_FILENO);
      close(input[0]);
      close(input[1]);
      execl(QHOST_PROGRAM, QHOST_PROGRAM, "-j", jobs, "--each", "Q_Mid(line, 2, 9)",
            static_cast<char *>(nullptr));
      _exit(127);
    }
    close(input[0]);
    std::string seen;
    // Waits up to two minutes (far beyond a slow build's start) for `wanted`.
    auto shows = [&](const std::string &wanted) {
      char buffer[256];
      while (seen.find(wanted) == std::string::npos) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 120000) <= 0) return false;
        ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<size_t>(n));
      }
      return true;
    };
    for (const char *line : {"xfirst\n", "xsecond\n", "xthird\n"}) {
      ASSERT_EQ(write(input[1], line, strlen(line)), static_cast<ssize_t>(strlen(line)));
      EXPECT_TRUE(shows(std::string(line + 1, strlen(line) - 2)))
          << line << " -j " << jobs << ": " << seen;
    }
    close(input[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// The line mode on files.  Each case's files are written first and named
// %1, %2, ... in its arguments and its messages; %0 names a file that does
// not exist.  Its output is compared byte for byte, its messages and its
// status exactly: with one job, and with four on blocks of 3 bytes, so that
// the edges of the blocks fall everywhere in the lines (a large case on
// blocks of their usual size, which its long line runs through).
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
  for (size_t i = paths.size(); i-- > 0;) {
    std::string mark = "%" + std::to_string(i);
    for (size_t at; (at = s.find(mark)) != std::string::npos;) s.replace(at, mark.size(), paths[i]);
  }
  return s;
}

void Check(const LineCase &c) {
  std::vector<std::string> paths = {PrivateFolder() + "/absent"};  // never made
  for (size_t i = 0; i < c.files.size(); i++)
    paths.push_back(TempFile("file" + std::to_string(i + 1), c.files[i]));
  std::vector<std::string> args;
  for (const std::string &a : c.args) args.push_back(Substituted(a, paths));
  size_t bytes = c.input.size();
  for (const std::string &file : c.files) bytes += file.size();
  const bool large = bytes > 4096;  // no block for every 3 bytes of 100 MiB
  const struct {
    std::vector<std::string> jobs, env;
  } runs[] = {{{"-j", "1"}, {}},
              {{"-j", "4"}, {large ? "QHOST_BLOCK_BYTES=4194304" : "QHOST_BLOCK_BYTES=3"}}};
  for (const auto &run : runs) {
    if (large && run.jobs[1] == "1") continue;
    std::vector<std::string> withJobs = run.jobs;
    withJobs.insert(withJobs.end(), args.begin(), args.end());
    Outcome o = Qhost(withJobs, c.input, Out::kFile, QHOST_PROGRAM, run.env);
    const std::string how = std::string(c.what) + ", -j " + run.jobs[1];
    EXPECT_EQ(o.out, c.out) << how;
    EXPECT_EQ(o.err, Substituted(c.err, paths)) << how;
    EXPECT_EQ(o.status, c.status) << how;
  }
  for (size_t i = 1; i < paths.size(); i++) unlink(paths[i].c_str());
}

const std::string kNth2 = "Q_NthField(line, \"/\", 2)";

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
        "-e", "Q_Midd(line)", "-e", "line + n", "-e", "", "%0"}, {}, "", "", 1,
       "qhost: --each: column 1: Q_NthField takes 3 arguments, not 2; the declaration is "
       "Q_NthField(source As String, separator As String, fieldNumber As Integer) as String\n"
       "qhost: -e 1: column 7: no variable named lines (--each and --filter know line and n); a "
       "call is written lines(...)\n"
       "qhost: -e 2: column 16: argument 3 of Q_Mid (length) must be an Integer, not a String; "
       "the declaration is Q_Mid(source As String, start As Integer, length As Integer) as String\n"
       "qhost: -e 3: column 1: no method named Q_Midd is registered; nearest: Q_Mid\n"
       "qhost: -e 4: column 8: \"+\" joins strings, not an Integer\n"
       "qhost: -e 5: column 1: the expression is empty\n"},
      // The jobs of grep -v, tail -n +2, awk -F, '$2 == ...' and sed -n 2,3p.
      {"grep -v: the lines without ソ", {"--filter", "Q_InStr(1, line, \"ソ\") = 0", "%1"},
       {"\x83\x5C\r\n\x83\x83\\\na\x83\x5C\nb"}, "", "\x83\x83\\\nb", 0, ""},
      {"Not of a position is no grep -v: Not 1 is -2, which keeps the line",
       {"--filter", "Not Q_InStr(1, line, \"b\")", "%1"}, {"a\nb\n"}, "", "a\nb\n", 0, ""},
      {"the first line skipped", {"--filter", "n > 1", "%1"}, {"head\na\r\nb"}, "", "a\r\nb", 0,
       ""},
      {"a column equals 東京都", {"--filter", "Q_NthField(line, \",\", 2) = \"東京都\"", "%1"},
       {"1,\x93\x8C\x8B\x9E\x93\x73\n2,\x8B\x9E\x93\x73\n3,\x93\x8C\x8B\x9E\x93\x73,x\n"}, "",
       "1,\x93\x8C\x8B\x9E\x93\x73\n3,\x93\x8C\x8B\x9E\x93\x73,x\n", 0, ""},
      {"lines 2 to 3", {"--filter", "n >= 2 and n <= 3", "%1"}, {"1\n2\n3\n4\n"}, "", "2\n3\n", 0,
       ""},
      {"comparisons answered for each line", {"--each", "line = \"a\"", "-e", "line < \"b\"", "%1"},
       {"a\nb\n"}, "", "-1\t-1\n0\t0\n", 0, ""},
      {"--filter takes Integers only", {"--filter", "Q_Mid(line, 1, 1)", "%0"}, {}, "", "", 2,
       "qhost: --filter: column 1: --filter keeps a line when every expression gives an Integer "
       "other than 0; this one gives a String\n"},
      {"--filter keeps a line when every expression is nonzero",
       {"--filter", "Q_InStr(1, line, \"a\")", "-e", "Q_InStr(1, line, \"b\")", "%1"},
       {"ab\nb\nA,B\r\na"}, "", "ab\nA,B\r\n", 0, ""},
      {"--sep, typed in UTF-8, written in CP932", {"--each", "line", "-e", "n", "--sep", "、", "%1"},
       {"a\nb"}, "", "a\x81\x41" "1\nb\x81\x41" "2", 0, ""},
      {"--sep as bytes", {"--each", "line", "-e", "n", "--sep", "&b\"00 5C\"", "%1"}, {"a\n"}, "",
       std::string("a\0\\1\n", 5), 0, ""},
      {"--sep as bytes, with --utf8", {"--utf8", "--each", "line", "-e", "n", "--sep=&b\"81\"", "%1"},
       {"\x95\x5C\n"}, "", "表\x81" "1\n", 0, ""},
      {"a null String is an empty answer, and joins as the empty text",
       {"--each", "Q_NthField(line, \"/\", 3)", "-e", "Q_NthField(line, \"/\", 3) + \"!\"", "-e",
        "Nil + \"!\"", "%1"},
       {"a/b\n"}, "", "\t!\t!\n", 0, ""},
      {"--utf8", {"--utf8", "--each", "line", "%1"}, {"\x95\x5C\nab\x82\r\n"}, "",
       "表\nab\\x82\r\n", 0, ""},
      {"--utf8: a tab and a backslash as themselves, other controls escaped",
       {"--utf8", "--each", "line", "%1"}, {"a\tb\\\x01\r\n"}, "", "a\tb\\\\x01\r\n", 0, ""},
      // Each byte of a character without a Unicode form, and of a lone lead
      // byte: the 0x5C after a user-defined F0 or an unused 85 is no
      // backslash, as the field count says.
      {"--utf8: every byte of a character without a Unicode form as \\xNN",
       {"--utf8", "--each", "line", "-e", "Q_CountFields(line, \"\\\")", "%1"},
       {"a\xF0\x5C" "b\x85\x5C" "c\x7F\x01\x1F\x1B\x82\n"}, "",
       "a\\xF0\\x5C" "b\\x85\\x5C" "c\\x7F\\x01\\x1F\\x1B\\x82\t1\n", 0, ""},
      {"--hex", {"--hex", "--filter", "1", "%1"}, {"\x95\x5C\n"}, "", "表 [95 5C]\n", 0, ""},
      // UTF-8 input: one warning a file, with the command that converts it,
      // and the answers as for any bytes; CP932 and ASCII files get none.
      {"UTF-8 files and standard input, warned of, answered as they are",
       {"--each", "Q_CountFields(line, \"\\\")", "%1", "-", "%2", "%3"},
       {"C:\\ソフト\\能力.txt\nC:\\ソフト\n", "C:\\\x83\x5C\x83\x74\x83\x67\n", "a\\b\n"},
       "東京\n", "3\n2\n1\n2\n2\n", 0,
       "qhost: warning: %1 looks like UTF-8, but qhost reads CP932 (Shift_JIS): convert it "
       "first, with iconv -f UTF-8 -t CP932\n"
       "qhost: warning: <stdin> looks like UTF-8, but qhost reads CP932 (Shift_JIS): convert it "
       "first, with iconv -f UTF-8 -t CP932\n"},
      // A part of a file that begins past its first line is not its start:
      // the run on the first part warns, as a run on the whole file does.
      {"UTF-8 from line 2 on: no warning",
       {"--each", "n", "--first-line", "2", "--label", "all.txt", "-"}, {}, "東京\n", "2\n", 0, ""},
      {"UTF-8 from line 1, standard input under a label",
       {"--each", "n", "--label", "all.txt", "-"}, {}, "東京\n", "1\n", 0,
       "qhost: warning: all.txt looks like UTF-8, but qhost reads CP932 (Shift_JIS): convert it "
       "first, with iconv -f UTF-8 -t CP932\n"},
      {"--no-messages: no word of a UTF-8 file nor of one not read, the status kept",
       {"-s", "--filter", "1", "%1", "%0", "/"}, {"東京\n"}, "", "東京\n", 2, ""},
      {"--first-line: n and the first file's lines from K, a later file's lines from 1",
       {"--each", "n", "-e", "line", "--first-line", "41", "%1", "%2"}, {"a\nb", "c\n"}, "",
       "41\ta\n42\tb\n43\tc\n", 0, ""},
      {"--first-line: n would pass INT32_MAX in the second file, named at its own line",
       {"--each", "n", "--first-line=2147483646", "%1", "%2"}, {"a\n", "b\r\nc\r\nd\r\n"}, "",
       "2147483646\n2147483647\r\n", 1,
       "qhost: %2:2: n would be beyond the Integer range; the rest is not read\n"},
      {"--first-line: the message's line is past INT32_MAX, as is --filter's status",
       {"--filter", "n", "--first-line", "2147483647"}, {}, "a\nb\n", "a\n", 2,
       "qhost: <stdin>:2147483648: n would be beyond the Integer range; the rest is not read\n"},
      {"--label names standard input, not a file, with the first line",
       {"--each", "n", "--label", "part.csv", "--first-line", "2147483647", "-", "%0"}, {},
       "a\nb\n", "2147483647\n", 1,
       "qhost: part.csv:2147483648: n would be beyond the Integer range; the rest is not read\n"},
      {"--first-line past INT32_MAX: n fails at the first line",
       {"--filter", "Q_InStr(1, line, \"a\")", "-e", "n", "--first-line", "2147483648", "%1"},
       {"a\n"}, "", "", 2,
       "qhost: %1:2147483648: n would be beyond the Integer range; the rest is not read\n"},
      {"--first-line: without n, the lines past INT32_MAX and INT64_MAX are read on",
       {"--each", "line", "--first-line", "9223372036854775807", "%1"}, {"a\nb\nc"}, "",
       "a\nb\nc", 0, ""},
      {"a line of 100 MiB", {"--each", "Q_NthField(line, \",\", 2)", "%1"},
       {huge + ",end\r\nnext,x\n"}, "", "end\r\nx\n", 0, ""},
  };
  // clang-format on
  for (const LineCase &c : cases) Check(c);
}

// Runs `args` on `files` (after the arguments) at -j 1, and at -j 2 on
// blocks of 7 bytes and -j 4 on blocks of 1 and of 64: each gives -j 1's
// output, messages and status.
void SameOnEveryJobs(const std::vector<std::string> &args, const std::vector<std::string> &files,
                     const std::string &input) {
  std::vector<std::string> all = args;
  all.insert(all.end(), files.begin(), files.end());
  std::vector<std::string> one = {"-j", "1"};
  one.insert(one.end(), all.begin(), all.end());
  const Outcome want = Qhost(one, input);
  const struct { const char *jobs, *block; } runs[] = {{"2", "7"}, {"4", "1"}, {"4", "64"}};
  for (const auto &run : runs) {
    std::vector<std::string> many = {"-j", run.jobs};
    many.insert(many.end(), all.begin(), all.end());
    Outcome o = Qhost(many, input, Out::kFile, QHOST_PROGRAM,
                      {std::string("QHOST_BLOCK_BYTES=") + run.block});
    const std::string how = args[args.size() - 1] + ", -j " + run.jobs + ", blocks of " + run.block;
    EXPECT_EQ(o.out, want.out) << how;
    EXPECT_EQ(o.err, want.err) << how;
    EXPECT_EQ(o.status, want.status) << how;
  }
}

// -j N on the files where blocks could go wrong, in every mode: CRLF lines
// and lone CRs, a lone lead byte at the end of lines of every length (so
// that it falls at every block edge), 0x5C second bytes, files without a
// final LF, standard input among the files, files that cannot be read, a
// file in UTF-8 whose first block is ASCII.
TEST(QhostCli, JobsAnswerAsOneJobDoes) {
  std::string edges, csv;
  for (int n = 0; n < 200; n++) {
    edges += std::string(static_cast<size_t>(n % 11), 'a') + (n % 3 ? "\x82" : "\x95\x5C");
    edges += n % 5 ? "\n" : "\r\n";
    csv += "\x83\x5C," + std::to_string(n) + (n % 7 ? ",x\r" : "") + ",\x95\x5C\\\r\n";
  }
  const std::vector<std::string> files = {TempFile("edges", edges),
                                          TempFile("csv", csv),
                                          TempFile("open", "no final LF\x82"),
                                          PrivateFolder() + "/absent",
                                          "-",
                                          "/",
                                          TempFile("last", "\r\nlast"),
                                          TempFile("utf8", "ascii first\n日本語\nかな\n")};
  const std::string input = "from standard input\n\x82\nno LF";
  const std::vector<std::vector<std::string>> modes = {
      {"--each", "line"},
      {"-s", "--each", "line"},
      {"--each", "n", "-e", "Q_NthField(line, \",\", 2)", "--sep", "|"},
      {"--each", "Q_ReplaceAll(line, \"\\\", \"/\")"},
      {"--filter", "Q_InStr(1, line, \"a\")", "-e", "Q_InStrB(1, Q_Mid(\"yny\", n, 1), \"y\")"},
      {"--filter", "Q_InStrB(1, line, &b\"5C\")"},
      {"--filter", "Q_CountFields(line, \",\") - 1"},
      {"--utf8", "--each", "Q_Mid(line, 2, 3)"},
      {"--hex", "--filter", "Q_InBackStr(1, line, \"x\")"},
      // n passes the Integer range at the second file's line 52: the run
      // ends there, after every line before it, whatever block fails first.
      {"--first-line", "2147483397", "--each", "n", "-e", "line"},
      {"--first-line", "2147483397", "--filter", "Q_InStr(1, line, \"a\")", "-e", "n"},
  };
  for (const auto &mode : modes) SameOnEveryJobs(mode, files, input);
  const Outcome ended = Qhost({"--first-line", "2147483397", "--each", "n", files[0], files[1]});
  EXPECT_EQ(ended.err, "qhost: " + files[1] +
                           ":52: n would be beyond the Integer range; the rest is not read\n");
  EXPECT_EQ(ended.out.substr(ended.out.size() - 12), "2147483647\r\n");
  for (const std::string &f : files)
    if (f.compare(0, PrivateFolder().size(), PrivateFolder()) == 0) unlink(f.c_str());
}

// --filter on a search of line for a literal evaluates only the lines in
// which a search of the whole block finds the literal's bytes; the lines it
// keeps are those kept when every line is evaluated: here through line +
// "", a join, which the block search leaves alone.
TEST(QhostCli, FilterBySearchKeepsWhatEveryLineGives) {
  std::string text;
  const char *const lines[] = {
      "Hello world",
      "hello",
      "HELLO\r",
      "he\r\nllo",
      "表\\",
      "ソ",
      "ャ\\",
      "\x82",
      "a\x82",
      "xlo",
      "lo",
      "LOL",
      "\x83\x41lo",
      "aAaA",
      "",
      "\r",
      "x\\x",
      "hello hello hello hello hello hello hello hello hello hello hello hello hello!"};
  for (int round = 0; round < 40; round++)
    for (const char *line : lines) text += std::string(line) + (round % 3 ? "\n" : "\r\n");
  const std::string file = TempFile("searched", text);
  const char *const searches[] = {
      "Q_InStr(1, line, \"lo\")",
      "Q_InStr(1, line, \"LO\")",
      "Q_InStrComp(1, line, \"lo\")",
      "Q_InStrB(1, line, \"\\\")",
      "Q_InStr(1, line, \"\\\")",
      "Q_InStr(3, line, \"l\")",
      "Q_InStrB(-1, line, \"l\")",
      "Q_InBackStr(1, line, \"H\")",
      "Q_InBackStrB(2, line, &b\"0D\")",
      "Q_InBackStrComp(1, line, \"A\")",
      "Q_InStr(1, line, &b\"82\")",
      "Q_InStrComp(1, line, \"ソ\")",
      "Q_InStr(1, line, \"A\")",
      "Q_InStr(1, line, &b\"0A\")",
      "Q_InStrComp(1, line, &b\"0D\")",
      "Q_InStr(1, line, \"HELLO HELLO HELLO HELLO HELLO HELLO HELLO HELLO HELLO HELLO HELLO\")",
      // Comparisons with a constant: those false of 0 search the block first,
      // the others (the lines without the key among them) every line.
      "Q_InStr(1, line, \"lo\") > 0",
      "Q_InStr(1, line, \"lo\") <> 0",
      "0 < Q_InStrB(1, line, \"\\\")",
      "Q_InStr(1, line, \"lo\") >= 2",
      "Q_InStr(1, line, \"lo\") = 0",
      "Q_InStr(1, line, \"lo\") < 1",
      "-1 < Q_InStr(1, line, \"lo\")",
      "Q_InStr(1, line, \"lo\") > n",
      "Q_InStr(1, line, \"lo\") > Q_InStr(1, line, \"x\")",
  };
  for (const char *search : searches) {
    std::string every = search;
    every.replace(every.find("line"), 4, "line + \"\"");
    for (const char *jobs : {"1", "4"}) {
      // Four jobs on blocks of 50 bytes: lines in every position at an edge.
      const std::vector<std::string> env = {std::string("QHOST_BLOCK_BYTES=") +
                                            (jobs[0] == '1' ? "4194304" : "50")};
      Outcome a = Qhost({"-j", jobs, "--filter", search, file}, "", Out::kFile, QHOST_PROGRAM, env);
      Outcome b = Qhost({"-j", jobs, "--filter", every, file}, "", Out::kFile, QHOST_PROGRAM, env);
      EXPECT_EQ(a.out, b.out) << search << " -j " << jobs;
      EXPECT_EQ(a.status, b.status) << search << " -j " << jobs;
      EXPECT_EQ(a.err, "") << search;
    }
  }
  unlink(file.c_str());
}

// An input that is the output's own regular file, by any name or on
// standard input, is refused as grep refuses it (reading it would grow it
// without end), and the other inputs are read; a terminal, a pipe or
// /dev/null is no such file.  Each run is a shell line, $1 the output file
// (holding "a\n"), $2 another input ("b\n"), $3 a hard link to $1; a qhost
// that read its output would be stopped by the file size limit.
TEST(QhostCli, LineModeRefusesAnInputThatIsTheOutput) {
  const struct {
    const char *what, *command;
    int status;
    std::string file, err;  // $1 afterwards, the messages
  } cases[] = {
      {"named", "\"$0\" --each line \"$1\" \"$2\" >> \"$1\"", 2, "a\nb\n",
       "qhost: %1: input file is also the output\n"},
      {"by a link", "\"$0\" --filter 1 \"$3\" \"$2\" >> \"$1\"", 2, "a\nb\n",
       "qhost: %3: input file is also the output\n"},
      {"standard input", "\"$0\" --each line - \"$2\" < \"$1\" >> \"$1\"", 2, "a\nb\n",
       "qhost: <stdin>: input file is also the output\n"},
      {"another file", "\"$0\" --each line \"$2\" >> \"$1\"", 0, "a\nb\n", ""},
      {"/dev/null, read and written", "\"$0\" --each line /dev/null \"$1\" > /dev/null", 0, "a\n",
       ""},
  };
  for (const auto &c : cases) {
    std::vector<std::string> paths = {"", TempFile("output", "a\n"), TempFile("other", "b\n"),
                                      PrivateFolder() + "/link"};
    ASSERT_EQ(link(paths[1].c_str(), paths[3].c_str()), 0);
    Outcome o = Qhost({"-c", std::string("ulimit -f 64; ") + c.command, QHOST_PROGRAM, paths[1],
                       paths[2], paths[3]},
                      "", Out::kFile, "/bin/sh");
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.err, Substituted(c.err, paths)) << c.what;
    EXPECT_EQ(Slurp(paths[1]), c.file) << c.what;
    for (size_t i = 1; i < paths.size(); i++) unlink(paths[i].c_str());
  }
}

// A reader that goes away (| head) ends the run without a message, in every
// mode and with any jobs: SIGPIPE ends it, as it ends cat and grep, or,
// where SIGPIPE is ignored, the run stops at the failed write with the
// status of one.
TEST(QhostCli, EndsQuietlyWhenTheReaderGoesAway) {
  std::string many = "line\n", calls = "\"line\"\n";
  while (many.size() < (size_t{8} << 20)) many += many;  // far more than a pipe holds
  while (calls.size() < (size_t{1} << 20)) calls += calls;
  std::string path = TempFile("many", many), script = TempFile("calls", calls),
              err = TempFile("err", "");
  const struct {
    std::vector<std::string> args;
    const char *head;
    int ignoredStatus;  // where SIGPIPE is ignored
  } modes[] = {
      {{"--each", "line", path}, "line\nline\n", 1},
      {{"--filter", "1", path}, "line\nline\n", 2},
      {{"-j", "4", "--each", "line", path}, "line\nline\n", 1},  // every worker stops
      // Standard input after the file is a pipe that never ends: its reader
      // is woken to stop too.
      {{"-j", "4", "--filter", "1", path, "-"}, "line\nline\n", 2},
      {{script}, "\"line\"\n\"li", 1},
  };
  for (const auto &mode : modes) {
    for (void (*disposition)(int) : {SIG_DFL, SIG_IGN}) {
      int pipeEnds[2], silent[2];
      ASSERT_EQ(pipe(pipeEnds), 0);
      ASSERT_EQ(pipe(silent), 0);
      posix_spawn_file_actions_t files;
      posix_spawn_file_actions_init(&files);
      posix_spawn_file_actions_adddup2(&files, silent[0], 0);
      posix_spawn_file_actions_adddup2(&files, pipeEnds[1], 1);
      for (int fd : {pipeEnds[0], silent[0], silent[1]})
        posix_spawn_file_actions_addclose(&files, fd);
      posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_TRUNC, 0);
      std::vector<char *> argv{const_cast<char *>(QHOST_PROGRAM)};
      for (const std::string &a : mode.args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      void (*before)(int) =
          signal(SIGPIPE, disposition);  // an ignored signal stays so in the child
      pid_t pid;
      ASSERT_EQ(posix_spawn(&pid, QHOST_PROGRAM, &files, nullptr, argv.data(), environ), 0);
      signal(SIGPIPE, before);
      posix_spawn_file_actions_destroy(&files);
      close(pipeEnds[1]);
      close(silent[0]);
      // The first bytes, in as many reads as they come in (a line at a time
      // from a script).
      std::string head;
      char buffer[10];
      for (ssize_t n = 1; n > 0 && head.size() < sizeof buffer;)
        if ((n = read(pipeEnds[0], buffer, sizeof buffer - head.size())) > 0)
          head.append(buffer, static_cast<size_t>(n));
      EXPECT_EQ(head, mode.head);
      close(pipeEnds[0]);
      int status = 0;
      waitpid(pid, &status, 0);
      close(silent[1]);
      EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                disposition == SIG_DFL ? 128 + SIGPIPE : mode.ignoredStatus)
          << mode.args[0];
      EXPECT_EQ(Slurp(err), "") << mode.args[0];
    }
  }
  for (const std::string &f : {path, script, err}) unlink(f.c_str());
}

TEST(QhostCli, ShowsTheNullHandleApartFromTheEmptyString) {
  Outcome o = Qhost({"--hex", "-e", "Q_NthField(\"a,,b\", \",\", 2)", "-e",
                     "Q_NthField(\"a,,b\", \",\", 0)", "-e",
                     "Q_InsertField(\"東京\", \",\", 2, Q_NthField(\"x\", \",\", 9))"});
  EXPECT_EQ(o.out, "\"\" []\nNil\n\"東京,\" [93 8C 8B 9E 2C]\n") << o.err;
  EXPECT_EQ(o.status, 0);
}

}  // namespace
