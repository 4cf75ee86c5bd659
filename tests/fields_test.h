// The fixture of every method test of the field plug-in: Q_NthFields.so
// loaded once per test suite.
#ifndef TESTS_FIELDS_TEST_H
#define TESTS_FIELDS_TEST_H

#include "tests/plugin_test.h"

class FieldsTest : public PluginTest {
 protected:
  static void SetUpTestSuite() { LoadPlugin(QP_NTHFIELDS_PLUGIN); }
  static void TearDownTestSuite() { UnloadPlugin(); }
};

#endif
