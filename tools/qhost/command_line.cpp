/*
 * Turns the arguments into a CommandLine, and holds the texts that --help, --version and a usage
 * error print. ParseCommandLine works in two steps: a loop over the arguments records what each
 * one asks for, and the checks after it decide which options go together, since the option that
 * sets the mode may come last. Expressions and files are first gathered in one list, which the
 * line mode then splits in two. A failing step puts its message in *error and gives false, which
 * ends the parse.
 */
#include "tools/qhost/command_line.h"

#include <utility>

#include "tools/qhost/io/cp932.h"
#include "tools/qhost/io/message_text.h"
#include "tools/qhost/language/lexer.h"

namespace qhost {

// Nothing ties this text to ParseCommandLine: an option, default or limit changed there must be
// changed here by hand. Each literal is one line of output, and \\xNN prints with a single
// backslash.
const char kHelpText[] =
    "usage: qhost [--plugin FILE]... [--list] [--hex] [--echo] [--label NAME]\n"
    "             [-e EXPR]... [FILE]...\n"
    "       qhost [--plugin FILE]... (--each | --filter) EXPR [-e EXPR]... [--sep TEXT]\n"
    "             [--utf8] [--hex] [-s] [--first-line K] [--label NAME] [-j N]\n"
    "             [FILE]...\n"
    "\n"
    "Loads the plug-in files and evaluates calls of their methods, written as\n"
    "BASIC writes them, one expression a line: Q_NthField(\"a,b,c\", \",\", 2).\n"
    "Expressions come from -e and from the FILEs (- is standard input), in the\n"
    "order given, or else from standard input: at a terminal, a prompt with line\n"
    "editing.\n"
    "\n"
    "  -e EXPR        evaluate EXPR (repeatable)\n"
    "  --echo         write each expression before its answer\n"
    "  --hex          show each String's bytes as well: \"表\" [95 5C]\n"
    "  --label NAME   name standard input NAME in messages, not <stdin>, as grep\n"
    "                 --label does\n"
    "  --list         print every registered declaration, by plug-in file\n"
    "  --plugin FILE  load this plug-in file (repeatable); without it, the files\n"
    "                 in ../Plugins beside qhost, or else, for the qhost of a\n"
    "                 build tree, the files that tree built\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print qhost's version and exit\n"
    "\n"
    "The line mode reads the FILEs (- or none: standard input) as lines of CP932,\n"
    "the Shift_JIS of Windows (iconv -f UTF-8 -t CP932 converts UTF-8 text), and\n"
    "runs the expressions on each, with line (its bytes, without its ending) and\n"
    "n (its number over all the FILEs):\n"
    "\n"
    "  --each EXPR    write EXPR's answer for each line, ended as the line was:\n"
    "                 a String as its bytes, an Integer in decimal\n"
    "  --filter EXPR  write the lines for which EXPR gives an Integer other than 0\n"
    "  -e EXPR        one more expression: its answer follows, after the\n"
    "                 separator (--each); it must be nonzero too (--filter)\n"
    "  --sep TEXT     the separator of --each's answers, a tab by default: TEXT\n"
    "                 in UTF-8, or bytes as in an expression: --sep '&b\"81 41\"'\n"
    "  --utf8         write the Strings in UTF-8, for reading: a tab and a\n"
    "                 backslash as themselves, each byte of a character that\n"
    "                 has no printable form as \\xNN (the input stays CP932)\n"
    "  --hex          as --utf8, with each String's bytes after it: 表 [95 5C]\n"
    "  -s, --no-messages  no message about a FILE that cannot be read, is the\n"
    "                 output or looks like UTF-8 (the status still tells)\n"
    "  --first-line K the first line's number, 1 unless K: for a part of a file\n"
    "                 that begins at its line K, n and the messages' FILE:LINE\n"
    "                 count from K (a later FILE's LINE from 1); n is an Integer,\n"
    "                 and an expression that uses it fails past 2147483647\n"
    "  -j, --jobs N   answer blocks of lines on N processors at once, with the\n"
    "                 output, n, messages and status of -j 1; by default as many\n"
    "                 as qhost may run on\n"
    "\n"
    "Syntax: \"text\" (UTF-8, converted to CP932; \"\" for a quote), &b\"95 5C\" (exact\n"
    "bytes), 123, -1, &hFF (32-bit Integers), Nil (the null String; it joins as\n"
    "the empty one), line and n (the line mode's), ( ) to group, ' a comment.\n"
    "The operators, tightest first (those of a level from the left):\n"
    "\n"
    "  a + b          Strings joined\n"
    "  a = b          and <>, <, >, <=, >=: two Integers, or two Strings by their\n"
    "                 bytes as Q_StrComp(a, b, 0) orders them; -1 true, 0 false\n"
    "  Not a\n"
    "  a And b\n"
    "  a Or b, a Xor b\n"
    "\n"
    "Not, And, Or and Xor work bit by bit on Integers, as in BASIC: Not 1 is -2,\n"
    "so \"no ソ in line\" is Q_InStr(1, line, \"ソ\") = 0, never Not Q_InStr(...).\n"
    "The lines after the first that hold no ソ:\n"
    "\n"
    "  qhost --filter 'Q_InStr(1, line, \"ソ\") = 0 And n > 1' FILE\n"
    "\n"
    "Exit status: 0 done; 1 an expression failed, an input could not be read or\n"
    "the output could not be written; 2 bad usage, a plug-in file that cannot be\n"
    "loaded, or an input that is the output file.\n"
    "With --filter, as grep: 0 a line was written, 1 none was, 2 an error.  The\n"
    "manual page, man qhost, tells more.\n";

const char kVersionText[] = "qhost (QPlugins) " QP_VERSION "\n";

const char kTryHelp[] = "Try 'qhost --help' for more information.\n";

namespace {

// Always false, so that a caller can set the message and give up in a single return.
bool Fail(const std::string &message, std::string *error) {
  *error = message;
  return false;
}

// --sep's value as the bytes to write: a bytes literal and nothing else, or
// text in UTF-8 that has a CP932 form, written in CP932, or as it is with
// --utf8.  The value is taken whole: it is not an expression, so a quote in
// it is no comment, and a text is refused with --utf8 exactly when it is
// refused without it.
bool Separator(const std::string &text, bool utf8, std::string *bytes, std::string *error) {
  // A value shorter than three characters is compared as it is and so counts as text: --sep '&b'
  // stands for those two characters.
  if (text.compare(0, 3, "&b\"") == 0 || text.compare(0, 3, "&B\"") == 0) {
    Lexer lexer(text);
    Token literal;
    SyntaxError syntax;
    if (!lexer.Next(&literal, &syntax)) return Fail("--sep: " + syntax.message, error);
    // The literal must reach the end of the value, so a second token or even a trailing space is
    // refused.
    if (literal.end != text.size())
      return Fail("--sep: one bytes literal, &b\"..\", and nothing after it", error);
    *bytes = literal.text;
    return true;
  }
  size_t bad = 0;
  std::string what;
  if (!ToCp932(text, bytes, &bad, &what))
    return Fail("--sep: the text has no CP932 form for " + what + "; write such bytes as &b\"..\"",
                error);
  // The CP932 bytes just made are dropped here; the conversion served as the check. A bytes
  // literal has returned above and keeps its bytes with --utf8 too.
  if (utf8) *bytes = text;
  return true;
}

// --first-line's value: decimal digits alone, from 1 to INT64_MAX.  Not
// to INT32_MAX alone: the parts of a file of more lines than that start past
// it, and expressions without n read them as one run over the file does.
bool FirstLine(const std::string &text, uint64_t *line, std::string *error) {
  uint64_t value = 0;
  bool digits = !text.empty() && text.size() <= 19;  // below 10^19 < 2^64
  for (size_t i = 0; digits && i < text.size(); i++) {
    digits = text[i] >= '0' && text[i] <= '9';
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  // Nineteen digits can still exceed INT64_MAX: 9223372036854775808 fits value and is refused
  // here, as is 0.
  if (!digits || value < 1 || value > INT64_MAX)
    return Fail("--first-line takes a line number from 1 to 9223372036854775807, not '" +
                    MessageText(text) + "'",
                error);
  *line = value;
  return true;
}

// -j's value: a decimal number from 1 to kMostJobs.
bool Jobs(const std::string &text, unsigned *jobs) {
  // Four characters keep n at 9999 or less, so the sum cannot overflow; the real limit is tested
  // at the end.
  if (text.empty() || text.size() > 4) return false;
  unsigned n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  *jobs = n;
  // *jobs is set even when the number is out of range, so it counts only when this gives true.
  return n >= 1 && n <= kMostJobs;
}

const char *ModeName(LineOptions::Mode mode) {
  return mode == LineOptions::Mode::kEach ? "--each" : "--filter";
}

}  // namespace

// Starts from a fresh record, so nothing of an earlier parse remains. When it gives false,
// *command is partly filled and not to be used; when it gives true, *error is left as it was.
bool ParseCommandLine(const std::vector<std::string> &args, CommandLine *command,
                      std::string *error) {
  *command = CommandLine{};
  LineOptions &lines = command->lines;
  std::string separator, jobsGiven;  // jobsGiven: -j or --jobs, as written
  bool separatorGiven = false, firstLineGiven = false, optionsEnd = false;
  size_t expressions = 0;
  for (size_t i = 0; i < args.size(); i++) {
    std::string arg = args[i], value;
    bool joined = false;  // the value came with the option
    // Split at the first '=', so --sep== has the value "=". args[i] keeps the argument whole, for
    // the case that it turns out to be a file.
    if (arg.compare(0, 2, "--") == 0 && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      joined = true;
    } else if (arg.size() > 2 && (arg.compare(0, 2, "-e") == 0 || arg.compare(0, 2, "-j") == 0)) {
      // A short option's value starts right after its letter, so -e=X gives the expression "=X".
      // Other short options are not split: -sh is an unknown option.
      value = arg.substr(2);
      arg = arg.substr(0, 2);
      joined = true;
    }
    // The value of an option that takes one; false when there is none.
    auto takeValue = [&]() {
      // Joined counts even when the value is empty, as in --sep=, so the next argument is not
      // taken for it.
      if (joined) return true;
      if (i + 1 >= args.size()) return false;
      // Moves the loop past the value, whatever it looks like: --sep --hex takes "--hex" as the
      // separator and does not set hex.
      value = args[++i];
      return true;
    };
    auto noValue = [&]() { return !joined || Fail(arg + " takes no value", error); };

    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      // The whole args[i], not arg, which has lost what follows '=': after --, the argument --x=y
      // is the file of that name.
      command->sources.push_back({Source::kFile, args[i], ""});
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-e") {
      if (!takeValue()) return Fail("-e needs an expression", error);
      // The number counts -e alone: with --filter A -e B -e C the messages say --filter, -e 1 and
      // -e 2.
      command->sources.push_back(
          {Source::kExpression, value, "-e " + std::to_string(++expressions)});
    } else if (arg == "--each" || arg == "--filter") {
      // lineMode also tells that the option came before, so --each twice is refused like --each
      // with --filter.
      if (command->lineMode)
        return Fail(
            std::string("one --each or --filter, not ") + ModeName(lines.mode) + " and " + arg,
            error);
      if (!takeValue()) return Fail(arg + " needs an expression", error);
      command->lineMode = true;
      lines.mode = arg == "--each" ? LineOptions::Mode::kEach : LineOptions::Mode::kFilter;
      // Goes into the same list as -e's, so an -e written before --each stays the first
      // expression.
      command->sources.push_back({Source::kExpression, value, arg});
    } else if (arg == "--sep") {
      if (!takeValue()) return Fail("--sep needs a text", error);
      // Kept as typed: its bytes depend on --utf8 and --hex, which may still follow.
      separator = value;
      separatorGiven = true;
    } else if (arg == "--first-line") {
      if (!takeValue()) return Fail("--first-line needs a line number", error);
      if (!FirstLine(value, &lines.firstLine, error)) return false;
      firstLineGiven = true;
    } else if (arg == "--label") {
      if (!takeValue()) return Fail("--label needs a name", error);
      lines.label = value;
    } else if (arg == "-j" || arg == "--jobs") {
      if (!takeValue()) return Fail(arg + " needs a number of jobs", error);
      if (!Jobs(value, &lines.jobs))
        return Fail(arg + ": '" + MessageText(value) + "' is not a number of jobs from 1 to " +
                        std::to_string(kMostJobs),
                    error);
      // The spelling is kept so that the check after the loop can name the option as it was
      // written.
      jobsGiven = arg;
    } else if (arg == "--plugin") {
      if (!takeValue()) return Fail("--plugin needs a file", error);
      command->plugins.push_back(value);
    } else if (arg == "--utf8") {
      if (!noValue()) return false;
      lines.utf8 = true;
    } else if (arg == "-s" || arg == "--no-messages") {
      if (!noValue()) return false;
      lines.fileMessages = false;
    } else if (arg == "--list") {
      if (!noValue()) return false;
      command->list = true;
    } else if (arg == "--hex") {
      if (!noValue()) return false;
      lines.hex = true;
    } else if (arg == "--echo") {
      if (!noValue()) return false;
      command->echo = true;
    } else if (arg == "-h" || arg == "--help") {
      // Returns before the checks on pairs and reads nothing further: --help --bogus asks for the
      // help, --bogus --help is an error.
      command->action = CommandLine::Action::kHelp;
      return true;
    } else if (arg == "-V" || arg == "--version") {
      command->action = CommandLine::Action::kVersion;
      return true;
    } else {
      return Fail("unknown option " + MessageText(arg), error);
    }
  }

  // hex, label and plugins serve both modes, so they are not tested here. The sources stay in one
  // list, where expressions and files keep their common order.
  if (!command->lineMode) {
    if (separatorGiven) return Fail("--sep goes with --each", error);
    // hex has not set utf8 yet (that comes below), so --hex alone passes this test in the
    // expression mode.
    if (lines.utf8) return Fail("--utf8 goes with --each or --filter", error);
    if (!lines.fileMessages) return Fail("--no-messages goes with --each or --filter", error);
    if (firstLineGiven) return Fail("--first-line goes with --each or --filter", error);
    if (!jobsGiven.empty()) return Fail(jobsGiven + " goes with --each or --filter", error);
    return true;
  }
  const std::string mode = ModeName(lines.mode);
  const char *const writes = lines.mode == LineOptions::Mode::kEach
                                 ? "which writes the answers alone"
                                 : "which writes the lines themselves";
  if (command->echo) return Fail("--echo does not go with " + mode + ", " + writes, error);
  if (command->list) return Fail("--list does not go with " + mode, error);
  if (separatorGiven && lines.mode == LineOptions::Mode::kFilter)
    return Fail("--sep does not go with --filter, " + std::string(writes), error);
  // Must come before Separator, which keeps its text in UTF-8 when utf8 is set: --hex --sep 表 then
  // gives E8 A1 A8, not 95 5C.
  lines.utf8 = lines.utf8 || lines.hex;
  if (separatorGiven && !Separator(separator, lines.utf8, &lines.separator, error)) return false;
  // The line mode takes its expressions and its files apart, each in order.
  for (Source &source : command->sources) {
    if (source.kind == Source::kFile)
      lines.files.push_back(std::move(source.text));
    else
      lines.expressions.push_back({std::move(source.where), std::move(source.text)});
  }
  // Its strings have been moved from, so the entries hold nothing to rely on.
  command->sources.clear();
  return true;
}

}  // namespace qhost
