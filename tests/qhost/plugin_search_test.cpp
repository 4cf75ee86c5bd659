// Where qhost finds its plug-in files, tested in the process on folders
// made for each test.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/qhost/plugin_search.h"

namespace {

// The places looked in, in order, each with the files it holds; a place
// that has any is the answer.
class QhostPluginSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qhost_search_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    top_ = pattern;
    for (const char *dir :
         {"/install", "/install/bin", "/install/Plugins", "/build", "/build/bin", "/build/plugins"})
      mkdir((top_ + dir).c_str(), 0700);
    Touch("/install/bin/qhost");
    Touch("/build/bin/qhost");
  }
  void TearDown() override {
    for (std::string f : made_) unlink(f.c_str());
    for (const char *dir : {"/install/bin", "/install/Plugins", "/install", "/build/bin",
                            "/build/plugins", "/build", ""})
      rmdir((top_ + dir).c_str());
  }
  std::string Touch(const std::string &file) {
    made_.push_back(top_ + file);
    std::ofstream(top_ + file) << "x";
    return top_ + file;
  }
  qhost::PluginSearch Search(const std::string &program) {
    return {top_ + program,
            top_ + "/build/bin/qhost",
            {top_ + "/build/plugins/Q_Strings.so", top_ + "/build/plugins/Q_NthFields.so"}};
  }

  std::string top_;
  std::vector<std::string> made_;
};

TEST_F(QhostPluginSearch, TakesThePlugInsBesideTheProgramFirst) {
  std::string strings = Touch("/install/Plugins/Q_Strings.so");
  std::string tried;
  EXPECT_EQ(qhost::FindPlugins(Search("/install/bin/qhost"), &tried),
            std::vector<std::string>{strings});  // either works without the other
  std::string fields = Touch("/install/Plugins/Q_NthFields.so");
  EXPECT_EQ(qhost::FindPlugins(Search("/install/bin/qhost"), &tried),
            (std::vector<std::string>{strings, fields}));
}

TEST_F(QhostPluginSearch, TakesTheBuildTreesOnlyForItsOwnProgram) {
  std::string strings = Touch("/build/plugins/Q_Strings.so"),
              fields = Touch("/build/plugins/Q_NthFields.so");
  std::string tried;
  EXPECT_EQ(qhost::FindPlugins(Search("/build/bin/qhost"), &tried),
            (std::vector<std::string>{strings, fields}));
  // A copy elsewhere finds none, and says where it looked.
  EXPECT_TRUE(qhost::FindPlugins(Search("/install/bin/qhost"), &tried).empty());
  EXPECT_EQ(tried, "Q_Strings.so and Q_NthFields.so in " + top_ + "/install/bin/../Plugins");
  // ../Plugins comes first for the build tree's program too.
  mkdir((top_ + "/build/Plugins").c_str(), 0700);
  std::string installed = Touch("/build/Plugins/Q_Strings.so");
  EXPECT_EQ(qhost::FindPlugins(Search("/build/bin/qhost"), &tried),
            std::vector<std::string>{installed});
  unlink(installed.c_str());
  rmdir((top_ + "/build/Plugins").c_str());
}

TEST_F(QhostPluginSearch, NamesEveryPlaceTriedWhenNoneHasAny) {
  std::string tried;
  EXPECT_TRUE(qhost::FindPlugins(Search("/build/bin/qhost"), &tried).empty());
  EXPECT_EQ(tried, "Q_Strings.so and Q_NthFields.so in " + top_ +
                       "/build/bin/../Plugins, nor the build tree's " + top_ +
                       "/build/plugins/Q_Strings.so and " + top_ + "/build/plugins/Q_NthFields.so");
}

}  // namespace
