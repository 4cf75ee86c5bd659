// qhost on an answer of 2^31 - 1 bytes, the longest host string: written as
// Shift_JIS, with --utf8 and with --hex, byte for byte through a pipe.  The
// conversions go block by block, so that they take no more memory than
// writing the bytes as they are: the peak of each run is printed, and a
// conversion's may not exceed the plain run's by more than a fraction of the
// answer (a copy of it would be the answer's size again).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int64_t kLength = INT32_MAX;
// The answer: field 2147483647 put into an empty line, after as many empty
// fields as it takes, each ended by "/".
const char kInsert[] = "Q_InsertField(line, \"/\", 2147483647, \"z\")";

// Output expected as repeats: `count` copies of `text`, in order.
struct Repeat {
  int64_t count;
  std::string text;
};

struct Outcome {
  int status = -1;
  int64_t bytes = 0;
  std::string fault;  // where the output first differs from the repeats
  long peakKib = 0;   // the child's largest resident set
};

// Runs qhost with `args` on an empty line and compares what it writes with
// `want` as it comes.
Outcome Qhost(const std::vector<std::string> &args, const std::vector<Repeat> &want) {
  Outcome o;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return o;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, in[0], 0);
  posix_spawn_file_actions_adddup2(&files, out[1], 1);
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&files, fd);
  std::vector<char *> argv{const_cast<char *>(QHOST_PROGRAM)};
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int spawned = posix_spawn(&pid, QHOST_PROGRAM, &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) return o;
  EXPECT_EQ(write(in[1], "\n", 1), 1);
  close(in[1]);

  size_t run = 0, within = 0;  // the byte expected next: want[run], at `within` of its copies
  int64_t copy = 0;
  std::vector<char> block(size_t{1} << 20);
  for (ssize_t n; (n = read(out[0], block.data(), block.size())) > 0;) {
    for (ssize_t i = 0; i < n; i++, o.bytes++) {
      while (run < want.size() && copy == want[run].count) run++, copy = 0;
      if (!o.fault.empty()) continue;
      if (run == want.size() || block[static_cast<size_t>(i)] != want[run].text[within]) {
        o.fault = "byte " + std::to_string(o.bytes) + " differs";
        continue;
      }
      if (++within == want[run].text.size()) within = 0, copy++;
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  o.peakKib = usage.ru_maxrss;
  return o;
}

TEST(HugeQhost, ConvertsALongAnswerBlockByBlock) {
  const std::vector<Repeat> bytes = {{kLength - 1, "/"}, {1, "z\n"}};
  const std::vector<Repeat> hex = {
      {kLength - 1, "/"}, {1, "z ["}, {kLength - 1, "2F "}, {1, "7A]\n"}};
  const struct {
    const char *form;
    std::vector<std::string> args;
    const std::vector<Repeat> &want;
    int64_t size;
  } forms[] = {
      {"Shift_JIS", {"--each", kInsert}, bytes, kLength + 1},
      {"--utf8", {"--utf8", "--each", kInsert}, bytes, kLength + 1},
      {"--hex", {"--hex", "--each", kInsert}, hex, 4 * kLength + 3},
  };
  long plainKib = 0;
  for (const auto &f : forms) {
    Outcome o = Qhost(f.args, f.want);
    EXPECT_EQ(o.status, 0) << f.form;
    EXPECT_EQ(o.fault, "") << f.form;
    EXPECT_EQ(o.bytes, f.size) << f.form;
    printf("qhost %s: %lld bytes written, peak resident set %.2f GiB\n", f.form,
           static_cast<long long>(o.bytes), o.peakKib / 1048576.0);
    if (plainKib == 0) plainKib = o.peakKib;
    EXPECT_LT(o.peakKib - plainKib, (kLength >> 10) / 8) << f.form << ": the answer was copied";
  }
}

}  // namespace
