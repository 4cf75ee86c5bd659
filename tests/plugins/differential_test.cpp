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

class Differential : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = std::make_unique<host::Host>();
    std::string error;
    strings_ = host_->Load(QP_STRINGS_PLUGIN, &error);
    ASSERT_NE(strings_, nullptr) << error;
    fields_ = host_->Load(QP_NTHFIELDS_PLUGIN, &error);
    ASSERT_NE(fields_, nullptr) << error;
    host_->SetRecording(false);
  }
  static void TearDownTestSuite() { host_.reset(); }

  // Decoded as the fuzz target of that plug-in decodes its input.
  static std::string Check(const host::Plugin *plugin, const std::vector<uint8_t> &input) {
    return fuzzcase::Difference(*host_, fuzzcase::DecodeCall(*plugin, input.data(), input.size()));
  }

  static void Seeds(const std::string &target, const host::Plugin *plugin) {
    int seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(QP_FUZZ_CORPUS "/" + target)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(Check(plugin, input), "") << entry.path().filename();
      seen++;
    }
    EXPECT_GT(seen, 0) << "no seeds in " << QP_FUZZ_CORPUS "/" + target;
  }

  static void RandomInputs(const host::Plugin *plugin, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 30000; round++) {
      // Mostly short texts, where the edges lie close together.
      std::vector<uint8_t> input(10 + rng() % (round % 4 ? 8 : 64));
      for (uint8_t &b : input) b = static_cast<uint8_t>(rng());
      std::string difference = Check(plugin, input);
      ASSERT_EQ(difference, "") << "round " << round;
    }
  }

  static std::unique_ptr<host::Host> host_;
  static const host::Plugin *strings_, *fields_;
};

std::unique_ptr<host::Host> Differential::host_;
const host::Plugin *Differential::strings_ = nullptr, *Differential::fields_ = nullptr;

TEST_F(Differential, StringsOnTheSeeds) { Seeds("strings", strings_); }

TEST_F(Differential, StringsOnRandomInputs) { RandomInputs(strings_, 20261222); }

TEST_F(Differential, FieldsOnTheSeeds) { Seeds("fields", fields_); }

TEST_F(Differential, FieldsOnRandomInputs) { RandomInputs(fields_, 20261223); }

}  // namespace
