// The fixture of every test of the string plug-in: Q_Strings.so loaded once
// per test suite.
#ifndef TESTS_SUPPORT_STRINGS_TEST_H
#define TESTS_SUPPORT_STRINGS_TEST_H

#include "tests/support/plugin_test.h"

class StringsTest : public PluginTest {
 protected:
  static void SetUpTestSuite() { LoadPlugin(QP_STRINGS_PLUGIN); }
  static void TearDownTestSuite() { UnloadPlugin(); }
};

#endif
