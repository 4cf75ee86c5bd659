// The fixture of every method test of the field plug-in: Q_NthFields.so
// loaded once per test suite.
#ifndef TESTS_SUPPORT_FIELDS_TEST_H
#define TESTS_SUPPORT_FIELDS_TEST_H

#include "tests/support/plugin_test.h"

// Shift_JIS texts: 0x95 0x5C is a two-byte character whose second byte is a
// backslash; 0x81 0x41, the ideographic comma, makes a two-byte separator.
inline const std::string Hyo = "\x95\x5C";
inline const std::string Touten = "\x81\x41";

class FieldsTest : public PluginTest {
 protected:
  static void SetUpTestSuite() { LoadPlugin(QP_NTHFIELDS_PLUGIN); }
  static void TearDownTestSuite() { UnloadPlugin(); }
};

#endif
