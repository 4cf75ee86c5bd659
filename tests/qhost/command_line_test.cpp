// qhost's command line as a record, tested in the process: every option
// rule without starting qhost.
#include <stdio.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/qhost/command_line.h"

namespace {

using qhost::CommandLine;
using qhost::Source;

// A record in a line: the action, the mode, the flags, the plug-ins, the
// sources (e: an expression, f: a file; the line mode's expressions, then
// its files) and the separator's bytes in hex.
std::string Picture(const CommandLine &c) {
  // Anything that is neither help nor version reads as "run", so an action added to the enum would
  // pass for a run here until it gets a word of its own. The parts below follow a fixed order,
  // whatever the order of the options: --list --hex --echo gives "list echo hex".
  std::string s = c.action == CommandLine::Action::kHelp      ? "help"
                  : c.action == CommandLine::Action::kVersion ? "version"
                                                              : "run";
  const qhost::LineOptions &lines = c.lines;
  // lineMode is asked first, so a run over expressions shows nothing of lines.mode. Within the
  // line mode, whatever is not kEach reads as "filter".
  s += !c.lineMode                                     ? " expressions"
       : lines.mode == qhost::LineOptions::Mode::kEach ? " each"
                                                       : " filter";
  if (c.list) s += " list";
  if (c.echo) s += " echo";
  if (lines.hex) s += " hex";
  if (lines.utf8) s += " utf8";
  // The one flag shown when it is off: messages about files are on by default, and both -s and
  // --no-messages clear it.
  if (!lines.fileMessages) s += " no-messages";
  // Zero stands for no count given. It cannot be mistaken for a user's choice, as the parser
  // refuses "-j 0" and takes 1 to 1024.
  if (lines.jobs) s += " jobs:" + std::to_string(lines.jobs);
  for (const std::string &p : c.plugins) s += " plugin:" + p;
  // Sources keep the order of the command line, expressions and files mixed: -e 1 x.bas - -e2
  // gives e, f, f, e. The number in the brackets counts the -e options alone, so the last one is
  // "-e 2" although two files stand before it.
  for (const Source &source : c.sources)
    s += source.kind == Source::kFile ? " f:" + source.text
                                      : " e[" + source.where + "]:" + source.text;
  // These two lists are walked outside the line mode too, as c.sources is within it, so an entry
  // put in the wrong list, or in both, changes the picture and fails its case. Expressions and
  // files are apart here, so their order relative to each other is not shown.
  for (const auto &e : lines.expressions) s += " e[" + e.where + "]:" + e.text;
  for (const std::string &file : lines.files) s += " f:" + file;
  if (lines.firstLine != 1) s += " first:" + std::to_string(lines.firstLine);
  // An empty label differs from the default and is shown as " label:" with nothing after it, which
  // is how the "--label=" case tells it from no label.
  if (lines.label != "<stdin>") s += " label:" + lines.label;
  // Written even when no bytes follow: "sep:" alone is an empty separator, as &B"" gives, while
  // "sep:09" is the default tab.
  s += " sep:";
  // The bytes must be unsigned. Where char is signed, 0x81 would reach snprintf as a negative int,
  // print as FFFFFF81 and be cut to "FFF" by the small buffer.
  for (unsigned char b : lines.separator) {
    char hex[4];
    snprintf(hex, sizeof hex, "%02X", b);
    s += hex;
  }
  return s;
}

// Each row pairs the arguments, without the program's name, with the whole picture expected.
// Because the picture leaves defaults out, a row also checks that no other shown field was
// touched. Some rows hold rules between options: --hex with --filter turns utf8 on, --utf8 changes
// the separator's bytes from 8141 to E38081, and --help ends the parsing, so the --bogus after it
// is not refused.
TEST(QhostCommandLine, ParsesIntoARecord) {
  const struct {
    std::vector<std::string> args;
    const char *picture;
  } cases[] = {
      {{}, "run expressions sep:09"},
      {{"-e", "1", "x.bas", "-", "-e2"}, "run expressions e[-e 1]:1 f:x.bas f:- e[-e 2]:2 sep:09"},
      {{"--plugin", "a.so", "--plugin=b.so", "--list", "--hex", "--echo"},
       "run expressions list echo hex plugin:a.so plugin:b.so sep:09"},
      {{"--", "-e", "--list"}, "run expressions f:-e f:--list sep:09"},
      {{""}, "run expressions f: sep:09"},
      {{"--each", "line", "-e", "n", "f"}, "run each e[--each]:line e[-e 1]:n f:f sep:09"},
      {{"--each=Q_Mid(line, 1, 1)"}, "run each e[--each]:Q_Mid(line, 1, 1) sep:09"},
      {{"--filter", "1", "--hex"}, "run filter hex utf8 e[--filter]:1 sep:09"},  // --hex: UTF-8 too
      {{"-s", "--each", "line"}, "run each no-messages e[--each]:line sep:09"},
      {{"--filter", "1", "--no-messages"}, "run filter no-messages e[--filter]:1 sep:09"},
      {{"--each", "line", "--sep", "、"}, "run each e[--each]:line sep:8141"},  // in CP932
      {{"--each", "line", "--utf8", "--sep", "、"}, "run each utf8 e[--each]:line sep:E38081"},
      {{"--each", "line", "--sep", "&b\"00 5c\""}, "run each e[--each]:line sep:005C"},
      {{"--each", "line", "--sep", "&B\"\""}, "run each e[--each]:line sep:"},
      {{"--each", "line", "--sep", ",", "--sep", ";"},
       "run each e[--each]:line sep:3B"},  // the last
      {{"--each", "n", "--first-line", "1"}, "run each e[--each]:n sep:09"},
      {{"--filter", "1", "--first-line=2147483647"},
       "run filter e[--filter]:1 first:2147483647 sep:09"},
      {{"--each", "n", "--first-line", "0000000042"}, "run each e[--each]:n first:42 sep:09"},
      {{"--each", "n", "--first-line", "9223372036854775807"},
       "run each e[--each]:n first:9223372036854775807 sep:09"},
      {{"--label", "x.bas"}, "run expressions label:x.bas sep:09"},
      {{"--each", "n", "--label=", "-"}, "run each e[--each]:n f:- label: sep:09"},
      {{"-e", "1", "--help", "--bogus"}, "help expressions e[-e 1]:1 sep:09"},  // where it stands
      {{"-h"}, "help expressions sep:09"},
      {{"-V"}, "version expressions sep:09"},
      {{"--version", "--each"}, "version expressions sep:09"},
      // -j as -e: joined or apart, or --jobs with "="; the last one counts.
      {{"--each", "line", "-j", "4"}, "run each jobs:4 e[--each]:line sep:09"},
      {{"-j16", "--filter", "1"}, "run filter jobs:16 e[--filter]:1 sep:09"},
      {{"--jobs=1024", "--each", "n", "--jobs", "2"}, "run each jobs:2 e[--each]:n sep:09"},
  };
  for (const auto &c : cases) {
    // A new record for each row, so that nothing set by one command line carries into the next
    // picture.
    CommandLine command;
    std::string error;
    // A refused row ends the test here, since the picture of a record parsed halfway would say
    // nothing useful; the parser's own message is printed with it.
    ASSERT_TRUE(qhost::ParseCommandLine(c.args, &command, &error)) << c.picture << ": " << error;
    EXPECT_EQ(Picture(command), c.picture);
  }
}

// Each usage error names the options at fault.
TEST(QhostCommandLine, RefusesBadUsageByName) {
  // The rows at the edges matter most. 9223372036854775808 is one past the largest signed 64-bit
  // number and the twenty nines overflow an unsigned one too, so the parser has to notice
  // overflow, not wrap. "+1" and " 1", which strtoll would take, are refused. Control bytes and
  // stray bytes come back as escapes, like \x1B. -j and --jobs are named as typed, but -s is named
  // --no-messages.
  const struct {
    std::vector<std::string> args;
    const char *error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"--bogus\x1b[31m"}, "unknown option --bogus\\x1B[31m"},
      {{"-e"}, "-e needs an expression"},
      {{"--each"}, "--each needs an expression"},
      {{"--filter"}, "--filter needs an expression"},
      {{"--sep"}, "--sep needs a text"},
      {{"--plugin"}, "--plugin needs a file"},
      {{"--hex=1"}, "--hex takes no value"},
      {{"--echo=", "-e", "1"}, "--echo takes no value"},
      {{"--sep", ","}, "--sep goes with --each"},
      {{"--utf8"}, "--utf8 goes with --each or --filter"},
      {{"-s", "-e", "1"}, "--no-messages goes with --each or --filter"},
      {{"--each", "1", "--no-messages=no"}, "--no-messages takes no value"},
      {{"--each", "n", "--first-line"}, "--first-line needs a line number"},
      {{"--first-line", "5", "-e", "1"}, "--first-line goes with --each or --filter"},
      {{"--each", "n", "--first-line", "0"},
       "--first-line takes a line number from 1 to 9223372036854775807, not '0'"},
      {{"--each", "n", "--first-line", "9223372036854775808"},
       "--first-line takes a line number from 1 to 9223372036854775807, not '9223372036854775808'"},
      {{"--each", "n", "--first-line", "99999999999999999999"},
       "--first-line takes a line number from 1 to 9223372036854775807, not "
       "'99999999999999999999'"},
      {{"--each", "n", "--first-line=-1"},
       "--first-line takes a line number from 1 to 9223372036854775807, not '-1'"},
      {{"--each", "n", "--first-line", "+1"},
       "--first-line takes a line number from 1 to 9223372036854775807, not '+1'"},
      {{"--each", "n", "--first-line", " 1"},
       "--first-line takes a line number from 1 to 9223372036854775807, not ' 1'"},
      {{"--each", "n", "--first-line="},
       "--first-line takes a line number from 1 to 9223372036854775807, not ''"},
      {{"--each", "n", "--first-line", "1\a"},
       "--first-line takes a line number from 1 to 9223372036854775807, not '1\\x07'"},
      {{"--label"}, "--label needs a name"},
      {{"--each", "1", "--each", "2"}, "one --each or --filter, not --each and --each"},
      {{"--filter", "1", "--each", "2"}, "one --each or --filter, not --filter and --each"},
      {{"--each", "1", "--echo"}, "--echo does not go with --each, which writes the answers alone"},
      {{"--filter", "1", "--echo"},
       "--echo does not go with --filter, which writes the lines themselves"},
      {{"--list", "--filter", "1"}, "--list does not go with --filter"},
      {{"--filter", "1", "--sep", ","},
       "--sep does not go with --filter, which writes the lines themselves"},
      {{"--each", "1", "--sep", "é"},
       "--sep: the text has no CP932 form for U+00E9 (é); write such bytes as &b\"..\""},
      {{"--each", "1", "--sep", "&b\"5\""},
       "--sep: a bytes literal holds pairs of hexadecimal digits, like &b\"95 5C\""},
      {{"--each", "1", "--sep", "&b\"5C"}, "--sep: the string has no closing quote"},
      {{"--each", "1", "--sep", "&b\"5C\"x"},
       "--sep: one bytes literal, &b\"..\", and nothing after it"},
      {{"--each", "1", "-j"}, "-j needs a number of jobs"},
      {{"--each", "1", "--jobs"}, "--jobs needs a number of jobs"},
      {{"--each", "1", "-j", "0"}, "-j: '0' is not a number of jobs from 1 to 1024"},
      {{"--each", "1", "-j1025"}, "-j: '1025' is not a number of jobs from 1 to 1024"},
      {{"--each", "1", "--jobs=four"}, "--jobs: 'four' is not a number of jobs from 1 to 1024"},
      {{"--each", "1", "-j", "-4"}, "-j: '-4' is not a number of jobs from 1 to 1024"},
      {{"--each", "1", "-j", "99999"}, "-j: '99999' is not a number of jobs from 1 to 1024"},
      {{"--each", "1", "-j", "4\xff"}, "-j: '4\\xFF' is not a number of jobs from 1 to 1024"},
      {{"-j", "2", "-e", "1"}, "-j goes with --each or --filter"},
      {{"--jobs=2"}, "--jobs goes with --each or --filter"},
  };
  for (const auto &c : cases) {
    CommandLine command;
    std::string error;
    // Unlike the test above, a failure here does not stop the loop, so one run reports every row
    // that went wrong.
    EXPECT_FALSE(qhost::ParseCommandLine(c.args, &command, &error)) << c.error;
    // The whole message is compared, so rewording an error in the parser means changing its row
    // here.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
