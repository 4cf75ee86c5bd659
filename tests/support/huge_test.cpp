#include "tests/support/huge_test.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

namespace {

// What the cases need at most at once: a 2 GiB answer built in the
// plug-in's buffer and its copy in the host string, with room to spare.
// The long texts themselves cost nearly nothing (see huge_test.h).
constexpr int64_t kNeededBytes = 5LL << 30;

struct LongText {
  HostString handle;
  unsigned char *bytes;
};

// The long texts, by length and by their place among a call's long
// arguments.
std::map<std::pair<int32_t, int>, LongText> &Texts() {
  static std::map<std::pair<int32_t, int>, LongText> texts;
  return texts;
}

// The long texts of one call, with its bytes written in; zero again once it
// is over.
class Arguments {
 public:
  Arguments(host::Host &host, const std::vector<Arg> &args) : args_(args) {
    int longs = 0;
    for (const Arg &a : args) {
      if (a.kind == Arg::kInt) {
        prepared_.push_back(host::Argument::Int(a.number));
      } else if (a.kind == Arg::kStr) {
        HostString s = host.NewString(a.head);
        shorts_.push_back(s);
        prepared_.push_back(host::Argument::Str(s));
      } else {
        auto key = std::make_pair(a.number, longs++);
        auto it = Texts().find(key);
        if (it == Texts().end()) {
          LongText t;
          t.handle = host.NewZeroString(a.number, &t.bytes);
          it = Texts().emplace(key, t).first;
        }
        unsigned char *text = it->second.bytes;
        memcpy(text, a.head.data(), a.head.size());
        memcpy(text + a.number - a.tail.size(), a.tail.data(), a.tail.size());
        written_.push_back(text);
        prepared_.push_back(host::Argument::Str(it->second.handle));
      }
    }
  }
  ~Arguments() {
    size_t w = 0;
    for (const Arg &a : args_) {
      if (a.kind != Arg::kLong) continue;
      unsigned char *text = written_[w++];
      memset(text, 0, a.head.size());
      memset(text + a.number - a.tail.size(), 0, a.tail.size());
    }
  }
  const host::Argument *data() const { return prepared_.data(); }
  size_t size() const { return prepared_.size(); }
  const std::vector<HostString> &shorts() const { return shorts_; }

 private:
  const std::vector<Arg> &args_;
  std::vector<host::Argument> prepared_;
  std::vector<HostString> shorts_;
  std::vector<unsigned char *> written_;
};

// Bytes of an answer as messages show them (host/hex.h).
std::string HexBytes(const unsigned char *p, size_t n) {
  return Hex(std::string(reinterpret_cast<const char *>(p), n));
}

// The first offset where `bytes` differ from `count` copies of `byte`, or
// -1.  Compared a block at a time with memcmp.
int64_t FirstOther(const unsigned char *bytes, int64_t count, unsigned char byte) {
  static unsigned char block[1 << 20];
  memset(block, byte, sizeof block);
  for (int64_t done = 0; done < count;) {
    size_t n = static_cast<size_t>(std::min<int64_t>(count - done, sizeof block));
    if (memcmp(bytes + done, block, n) != 0) {
      for (size_t i = 0;; i++)
        if (bytes[done + i] != byte) return done + static_cast<int64_t>(i);
    }
    done += static_cast<int64_t>(n);
  }
  return -1;
}

std::string Check(HostString answer, const Pieces &want) {
  if (!answer) return "the answer is the null handle";
  int64_t length = 0;
  for (const Piece &p : want) length += p.literal.empty() ? p.count : p.literal.size();
  const int64_t got = answer->length;
  const unsigned char *bytes = answer->buffer + 1;
  std::string head = HexBytes(bytes, static_cast<size_t>(std::min<int64_t>(got, 8)));
  std::string tail = got > 8 ? HexBytes(bytes + got - 8, 8) : "";
  if (got != length)
    return "the answer has " + std::to_string(got) + " bytes, not " + std::to_string(length) +
           "; it begins " + head + (tail.empty() ? "" : " and ends " + tail);
  int64_t at = 0;
  for (const Piece &p : want) {
    int64_t differs;
    if (p.literal.empty()) {
      differs = FirstOther(bytes + at, p.count, p.byte);
      if (differs < 0) {
        at += p.count;
        continue;
      }
    } else {
      auto expected = reinterpret_cast<const unsigned char *>(p.literal.data());
      auto mismatch = std::mismatch(expected, expected + p.literal.size(), bytes + at);
      if (mismatch.first == expected + p.literal.size()) {
        at += static_cast<int64_t>(p.literal.size());
        continue;
      }
      differs = mismatch.first - expected;
    }
    int64_t where = at + differs;
    return "byte " + std::to_string(where) + " of the answer is " + HexBytes(bytes + where, 1) +
           "; it ends " + tail;
  }
  return "";
}

}  // namespace

Pieces BytesOf(const Arg &text) {
  int64_t zeros = static_cast<int64_t>(text.number) - text.head.size() - text.tail.size();
  return {Lit(text.head), Fill(zeros), Lit(text.tail)};
}

std::string Describe(const char *method, const std::vector<Arg> &args) {
  std::string out = std::string(method) + "(";
  for (size_t i = 0; i < args.size(); i++) {
    const Arg &a = args[i];
    if (i) out += ", ";
    // clang-format off
    if (a.kind == Arg::kInt) out += std::to_string(a.number);
    else if (a.kind == Arg::kStr) out += Hex(a.head);
    // clang-format on
    else
      out += "long " + std::to_string(a.number) + (a.head.empty() ? "" : " " + Hex(a.head) + "..") +
             (a.tail.empty() ? "" : " .." + Hex(a.tail));
  }
  return out + ")";
}

void HugeTest::TearDownTestSuite() {
  Texts().clear();  // the host frees them
  UnloadPlugin();
}

int32_t HugeTest::CallInteger(const char *method, const std::vector<Arg> &args) {
  const host::Method *m = Host().Find(method);
  if (!m) {
    ADD_FAILURE() << method << " is not registered";
    return 0;
  }
  Arguments prepared(Host(), args);
  int32_t answer = Host().CallPrepared(m, prepared.data(), prepared.size(), nullptr);
  for (HostString s : prepared.shorts()) Host().Release(s);
  return answer;
}

std::string HugeTest::CallString(const char *method, const std::vector<Arg> &args,
                                 const Pieces &want) {
  const host::Method *m = Host().Find(method);
  if (!m) return std::string(method) + " is not registered";
  Arguments prepared(Host(), args);
  HostString answer = nullptr;
  Host().CallPrepared(m, prepared.data(), prepared.size(), &answer);
  std::string differs = Check(answer, want);
  Host().Release(answer);  // a 2 GiB answer goes at once
  for (HostString s : prepared.shorts()) Host().Release(s);
  return differs;
}

void HugeTest::Expect(const std::vector<IntegerCase> &cases) {
  for (const IntegerCase &c : cases)
    EXPECT_EQ(CallInteger(c.method, c.args), c.want) << Describe(c.method, c.args);
}

void HugeTest::Expect(const std::vector<StringCase> &cases) {
  for (const StringCase &c : cases)
    EXPECT_EQ(CallString(c.method, c.args, c.want), "") << Describe(c.method, c.args);
}

// The cases skip, saying why, when the machine has too little memory free:
// the system's MemAvailable, or less where a control group (a container, a
// CI job) limits this process to less.  Past its limit a process is killed,
// not refused, however much memory the machine has.
static int64_t MeminfoField(const char *path, const std::string &wanted) {
  std::ifstream in(path);
  std::string key;
  int64_t value;
  while (in >> key >> value) {
    if (key == wanted) return value;
    in.ignore(1 << 10, '\n');
  }
  return -1;
}

static int64_t FileNumber(const std::string &path) {
  std::ifstream in(path);
  int64_t value;
  return in >> value ? value : -1;  // -1 also for "max", no limit
}

// The room left under a control group's limits: for the group of this
// process and each one above it that has a limit, the limit less what the
// group uses (page cache that can be dropped not counted), the least of
// them; -1 where none has a limit.  cgroup v2 ("0::PATH" in
// /proc/self/cgroup), or v1's memory controller ("N:memory:PATH"); a path
// not seen under the mount (a container's own namespace) is its root.
static int64_t GroupRoom() {
  std::ifstream groups("/proc/self/cgroup");
  int64_t room = -1;
  for (std::string line; std::getline(groups, line);) {
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const bool v2 = controllers.empty();
    if (!v2 && (',' + controllers + ',').find(",memory,") == std::string::npos) continue;
    const std::string mount = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
    for (std::string at = line.substr(second + 1);; at = at.substr(0, at.rfind('/'))) {
      const std::string d = mount + at + "/";
      const int64_t limit = FileNumber(d + (v2 ? "memory.max" : "memory.limit_in_bytes"));
      const int64_t used = FileNumber(d + (v2 ? "memory.current" : "memory.usage_in_bytes"));
      // v1 without a limit reads as the largest page-aligned number.
      if (limit >= 0 && used >= 0 && limit < (INT64_C(1) << 62)) {
        const std::string stat = d + "memory.stat";
        const int64_t cache =
            MeminfoField(stat.c_str(), v2 ? "inactive_file" : "total_inactive_file");
        const int64_t left = limit - used + (cache > 0 ? cache : 0);
        if (room < 0 || left < room) room = left;
      }
      if (at.empty() || at == "/") break;
    }
  }
  return room;
}

static int64_t MemAvailable() {
  const int64_t kib = MeminfoField("/proc/meminfo", "MemAvailable:");
  const int64_t system = kib < 0 ? -1 : kib << 10, group = GroupRoom();
  return group >= 0 && group < system ? group : system;
}

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int64_t available = MemAvailable();
  if (available < kNeededBytes) {
    // clang-format off
    printf("huge: skipped: the cases on 2 GiB host strings need %.1f GiB of available memory "
           "(MemAvailable in /proc/meminfo, or its control group's limit); there are %.1f GiB\n",
           kNeededBytes / 1073741824.0, available / 1073741824.0);
    // clang-format on
    return 77;  // the test's SKIP_RETURN_CODE
  }
  return RUN_ALL_TESTS();
}
