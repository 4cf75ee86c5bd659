// The plug-ins against the reference model of fuzz/, on the committed fuzz
// seeds (every input a fuzzer ever found among them) and on a fixed stream of
// pseudo-random inputs decoded as the fuzz targets decode theirs: the
// differential fuzzing that every stage of the suite repeats.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fuzz/differential.h"

namespace {

using Decoder = fuzzcase::Call (*)(const uint8_t *, size_t);

class Differential : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = std::make_unique<host::Host>();
    std::string error;
    ASSERT_TRUE(host_->Load(QP_STRINGS_PLUGIN, &error)) << error;
    ASSERT_TRUE(host_->Load(QP_NTHFIELDS_PLUGIN, &error)) << error;
    host_->SetRecording(false);
  }
  static void TearDownTestSuite() { host_.reset(); }

  static std::string Check(Decoder decode, const std::vector<uint8_t> &input) {
    return fuzzcase::Difference(*host_, decode(input.data(), input.size()));
  }

  static void Seeds(const std::string &target, Decoder decode) {
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(QP_FUZZ_CORPUS "/" + target)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(Check(decode, input), "") << entry.path().filename();
      seen++;
    }
    EXPECT_GT(seen, 0) << "no seeds in " << QP_FUZZ_CORPUS "/" + target;
  }

  static void RandomInputs(Decoder decode, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 30000; round++) {
      // Mostly short texts, where the edges lie close together.
      std::vector<uint8_t> input(10 + rng() % (round % 4 ? 8 : 64));
      for (uint8_t &b : input) b = static_cast<uint8_t>(rng());
      std::string difference = Check(decode, input);
      ASSERT_EQ(difference, "") << "round " << round;
    }
  }

  static std::unique_ptr<host::Host> host_;
};

std::unique_ptr<host::Host> Differential::host_;

TEST_F(Differential, StringsOnTheSeeds) { Seeds("strings", fuzzcase::DecodeStringsCall); }

TEST_F(Differential, StringsOnRandomInputs) {
  RandomInputs(fuzzcase::DecodeStringsCall, 20261222);
}

TEST_F(Differential, FieldsOnTheSeeds) { Seeds("fields", fuzzcase::DecodeFieldsCall); }

TEST_F(Differential, FieldsOnRandomInputs) { RandomInputs(fuzzcase::DecodeFieldsCall, 20261223); }

}  // namespace
