// The line mode's work on several workers (line_jobs.h), tested directly
// with workers of the test's own, on files of random lines: whatever the
// jobs and the block size, the output, the messages, n and the status are
// those of one worker reading line after line, as a plain loop over the
// files gives them here.  The workers write each line with its n, leave
// out the lines that begin "skip" (as --filter leaves lines out) and fail
// at a line "FAIL" (as an expression may fail on a line).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/qhost/io/lines.h"
#include "tools/qhost/modes/line_jobs.h"

namespace {

using qhost::LineJobs;

void Work(void *, LineJobs *jobs) {
  LineJobs::Seat seat(jobs);
  qhost::Piece piece;
  while (jobs->Take(&seat, &piece)) {
    qhost::Outcome outcome;
    qhost::LineCursor lines(piece.block.text, piece.block.length);
    qhost::Line line;
    uint64_t n = piece.first;
    while (!jobs->Dropped(piece) && lines.Next(&line)) {
      const std::string text(reinterpret_cast<const char *>(line.text), line.length);
      if (text == "FAIL") {
        outcome.failed = true;
        outcome.message = "the line failed";
        break;
      }
      outcome.lines++;
      if (text.compare(0, 4, "skip") != 0) {
        const std::string written = std::to_string(n) + ":" + text +
                                    (line.ending == qhost::Ending::kLf     ? "\n"
                                     : line.ending == qhost::Ending::kCrLf ? "\r\n"
                                                                           : "");
        seat.out.Append(written.data(), written.size());
        outcome.wroteLine = true;
        outcome.endsOpen = line.ending == qhost::Ending::kNone;
      }
      n++;
    }
    jobs->Done(&seat, piece, outcome);
  }
}

struct Answered {
  std::string out, err;
  bool wrote = false, failed = false;
  bool operator==(const Answered &o) const {
    return out == o.out && err == o.err && wrote == o.wrote && failed == o.failed;
  }
};

std::string Slurp(int fd) {
  std::string s;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    s.append(buffer, static_cast<size_t>(n));
  return s;
}

Answered Jobs(const std::vector<std::string> &paths, unsigned jobs, size_t blockBytes) {
  Answered run;
  int out = memfd_create("line_jobs_out", MFD_CLOEXEC);
  char *err = nullptr;
  size_t errBytes = 0;
  FILE *errors = open_memstream(&err, &errBytes);
  {
    qhost::BlockWriter writer(out);
    qhost::JobsSetup setup;
    setup.jobs = jobs;
    setup.shape.blockBytes = blockBytes;
    setup.countFirst = true;
    LineJobs lineJobs(paths, setup, &writer, errors);
    lineJobs.Run(&Work, nullptr);
    writer.Flush();
    run.wrote = lineJobs.wrote();
    run.failed = lineJobs.failed();
    run.out = Slurp(out);
  }
  fclose(errors);
  run.err.assign(err, errBytes);
  free(err);
  close(out);
  return run;
}

// One worker reading line after line, as the line mode's loop did before
// it had workers: the files in turn, n over all of them, an LF before a
// line written after one without an ending.
Answered Plain(const std::vector<std::string> &paths, const std::vector<std::string> &contents) {
  Answered run;
  uint64_t n = 1;
  bool open = false;
  for (size_t f = 0; f < paths.size(); f++) {
    if (contents[f] == "(missing)" || contents[f] == "(folder)") {
      run.err += "qhost: cannot read " + paths[f] + ": " +
                 (contents[f] == "(missing)" ? "No such file or directory" : "Is a directory") +
                 "\n";
      run.failed = true;
      continue;
    }
    const std::string &text = contents[f];
    uint64_t inFile = 0;
    for (size_t begin = 0; begin < text.size();) {
      size_t lf = text.find('\n', begin);
      size_t end = lf == std::string::npos ? text.size() : lf;
      std::string ending = lf == std::string::npos ? "" : "\n";
      if (!ending.empty() && end > begin && text[end - 1] == '\r') end--, ending = "\r\n";
      const std::string line = text.substr(begin, end - begin);
      begin = lf == std::string::npos ? text.size() : lf + 1;
      inFile++;
      if (line == "FAIL") {
        run.err += "qhost: " + paths[f] + ":" + std::to_string(inFile) + ": the line failed\n";
        run.failed = true;
        return run;
      }
      if (line.compare(0, 4, "skip") != 0) {
        if (open) run.out += "\n";
        run.out += std::to_string(n) + ":" + line + ending;
        open = ending.empty();
        run.wrote = true;
      }
      n++;
    }
  }
  return run;
}

class QhostLineJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "line_jobs_XXXXXX";
    ASSERT_NE(mkdtemp(folder_.data()), nullptr);
  }
  void TearDown() override {
    for (const std::string &path : made_) (unlink(path.c_str()) == 0 || rmdir(path.c_str()) == 0);
    rmdir(folder_.c_str());
  }
  // The files of `contents`, "(missing)" one never made, "(folder)" a folder.
  std::vector<std::string> Files(const std::vector<std::string> &contents) {
    std::vector<std::string> paths;
    for (const std::string &content : contents) {
      paths.push_back(folder_ + "/" + std::to_string(made_.size() + paths.size()));
      if (content == "(folder)") {
        mkdir(paths.back().c_str(), 0700);
      } else if (content != "(missing)") {
        FILE *file = fopen(paths.back().c_str(), "wb");
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
      }
    }
    made_.insert(made_.end(), paths.begin(), paths.end());
    return paths;
  }
  // Every way of answering them agrees with the plain loop.
  void Check(const std::vector<std::string> &contents, const std::string &what) {
    const std::vector<std::string> paths = Files(contents);
    const Answered plain = Plain(paths, contents);
    for (unsigned jobs : {1u, 2u, 3u, 8u}) {
      for (size_t blockBytes : {1, 2, 3, 5, 16, 64, 4096}) {
        const Answered run = Jobs(paths, jobs, blockBytes);
        EXPECT_EQ(run.out, plain.out) << what << ", -j " << jobs << ", blocks of " << blockBytes;
        EXPECT_EQ(run.err, plain.err) << what << ", -j " << jobs << ", blocks of " << blockBytes;
        EXPECT_EQ(run.wrote, plain.wrote) << what << ", -j " << jobs;
        EXPECT_EQ(run.failed, plain.failed) << what << ", -j " << jobs;
      }
    }
  }

  std::string folder_;
  std::vector<std::string> made_;
};

TEST_F(QhostLineJobs, WriteWhatOneWorkerWritesOnTheHardCases) {
  Check({"1\n2\n3", "4\r\n5\n"}, "a file without a final LF, then another");
  Check({"x\nz", "skip\ny\n"}, "the LF before the next line written");
  Check({"x\nskip", "y\n"}, "no LF after a line not written");
  Check({"a\n", "(missing)", "(folder)", "", "b\r\n\r\nc"}, "inputs that cannot be read");
  Check({"a\nb\nFAIL\nc\n", "d\n"}, "a failing line ends the run");
  Check({"a\n", "(missing)", "b\nFAIL\nFAIL\n", "(folder)"}, "the first failure in input order");
  Check({"skip\nskip\n", "skip"}, "nothing written");
}

TEST_F(QhostLineJobs, WriteWhatOneWorkerWritesOnRandomFiles) {
  std::mt19937 random(20270103);
  const char *const pieces[] = {"", "a", "bc", "skip", "\x82", "\x95\x5C", "\r", "FAIL"};
  for (int round = 0; round < 12; round++) {
    std::vector<std::string> contents;
    for (int f = 0, files = 1 + random() % 4; f < files; f++) {
      std::string content;
      for (int l = 0, lines = random() % 30; l < lines; l++) {
        // A rare FAIL, so that most rounds run to the end.
        size_t piece = random() % 7 + (random() % 40 == 0);
        content += pieces[piece];
        if (piece != 7 && random() % 2) content += pieces[random() % 7];
        content += random() % 3 ? "\n" : "\r\n";
      }
      if (random() % 3 == 0 && !content.empty()) content.pop_back();
      contents.push_back(content);
    }
    Check(contents, "round " + std::to_string(round));
  }
}

}  // namespace
