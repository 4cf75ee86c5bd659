// qhost's fuzz target replayed in every stage of the suite: its committed
// seeds (fuzz/corpus/qhost) and, from each, a fixed stream of copies with
// bytes changed, each checked as the fuzz target checks its inputs
// (fuzz/qhost_case.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/qhost_case.h"
#include "host/host.h"
#include "tools/qhost/language/catalog.h"

namespace {

TEST(QhostFuzzSeeds, GiveAnswersOrClearErrors) {
  host::Host host;
  host.SetRecording(false);
  qhost::Catalog catalog(host);
  std::string error;
  ASSERT_TRUE(catalog.Load(QP_STRINGS_PLUGIN, &error)) << error;
  ASSERT_TRUE(catalog.Load(QP_NTHFIELDS_PLUGIN, &error)) << error;
  std::mt19937 rng(18);
  int seen = 0;
  for (const auto &entry : std::filesystem::directory_iterator(QP_FUZZ_CORPUS "/qhost")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> seed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(fuzzcase::QhostFault(catalog, seed.data(), seed.size()), "")
        << entry.path().filename();
    for (int round = 0; round < 300 && !seed.empty(); round++) {
      std::vector<uint8_t> changed = seed;
      for (int k = 0; k < 1 + round % 3; k++) changed[rng() % changed.size()] = uint8_t(rng());
      ASSERT_EQ(fuzzcase::QhostFault(catalog, changed.data(), changed.size()), "")
          << entry.path().filename() << " round " << round;
    }
    seen++;
  }
  EXPECT_GT(seen, 0) << "no seeds in " QP_FUZZ_CORPUS "/qhost";
}

}  // namespace
