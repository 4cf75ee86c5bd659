// The frame as the host sees it: the version, the rows, and the binding of
// entries by name, with each entry supplied or withheld.  Every test loads a
// fresh copy of the plug-in file, so that its entry cache starts empty.
#include <ctype.h>
#include <locale.h>
#include <stdlib.h>

#include "tests/support/plugin_test.h"

namespace {

using host::Entry;
using host::Event;

const char *const kStringsDeclarations[] = {
    "Q_InStrB(start As Integer, source As String, find as String) as Integer",
    "Q_InStrComp(start As Integer, source As String, find as String) as Integer",
    "Q_InStr(start As Integer, source As String, find as String) as Integer",
    "Q_InBackStrB(start As Integer, source As String, find as String) as Integer",
    "Q_InBackStrComp(start As Integer, source As String, find as String) as Integer",
    "Q_InBackStr(start As Integer, source As String, find as String) as Integer",
    "Q_Mid(source As String, start As Integer, length As Integer) as String",
    "Q_Replace(sourceString As String, oldString As String, newString as String) as String",
    "Q_ReplaceAll(sourceString As String, oldString As String, newString as String) as String",
    "Q_StrComp(string1 As String, string2 As String, mode As Integer) as Integer",
    "Q_ToByteLength(source As String, length As Integer) as Integer",
    "Q_ToWordLength(source As String, length As Integer) as Integer",
};

class Frame : public FreshHostTest {
 protected:
  // Loads a fresh copy with the given entries withheld.
  const host::Plugin *Load(std::initializer_list<Entry> withheld = {}) {
    return LoadFresh(QP_STRINGS_PLUGIN, withheld);
  }
};

TEST_F(Frame, AnnouncesVersion5ThenRegistersTheRowsInOrder) {
  const host::Plugin *plugin = Load();
  auto events = host_.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Event::kLookup);
  EXPECT_EQ(events[0].name, "RegisterPluginVersion");
  EXPECT_EQ(events[1].kind, Event::kCall);
  EXPECT_EQ(events[1].name, "RegisterPluginVersion");
  EXPECT_EQ(events[1].number, 5);
  EXPECT_EQ(Count(Event::kLookup, "PluginRegisterMethod"), 1);
  ExpectRows(kStringsDeclarations, 12);
  ASSERT_EQ(plugin->methods.size(), 12u);
  EXPECT_EQ(plugin->methods[6].signature.name, "Q_Mid");
}

TEST_F(Frame, WithoutRegisterPluginVersionTheRowsAreStillRegistered) {
  const host::Plugin *plugin = Load({Entry::kRegisterPluginVersion});
  EXPECT_EQ(Count(Event::kLookup, "RegisterPluginVersion"), 1);
  EXPECT_EQ(Count(Event::kCall, "RegisterPluginVersion"), 0);
  EXPECT_EQ(plugin->methods.size(), 12u);
}

TEST_F(Frame, WithoutPluginRegisterMethodNothingIsRegisteredAndEachRowAsksAgain) {
  const host::Plugin *plugin = Load({Entry::kPluginRegisterMethod});
  EXPECT_EQ(Count(Event::kLookup, "PluginRegisterMethod"), 12);
  EXPECT_EQ(Count(Event::kCall, "PluginRegisterMethod"), 0);
  EXPECT_TRUE(plugin->methods.empty());
}

TEST_F(Frame, REALBuildStringIsLookedUpAtTheFirstStringResultOnly) {
  Load();
  EXPECT_EQ(Count(Event::kLookup, "REALBuildString"), 0);
  EXPECT_EQ(Call("Q_InStr", {I(1), S("abc"), S("b")}), I(2));  // builds no string
  EXPECT_EQ(Count(Event::kLookup, "REALBuildString"), 0);
  EXPECT_EQ(Call("Q_Mid", {S("abc"), I(2), I(1)}), S("b"));
  EXPECT_EQ(Call("Q_Mid", {S("abc"), I(3), I(1)}), S("c"));
  EXPECT_EQ(Count(Event::kLookup, "REALBuildString"), 1);
  EXPECT_EQ(Count(Event::kCall, "REALBuildString"), 2);
}

TEST_F(Frame, WithoutREALBuildStringStringResultsAreNullAndBuffersStillFreed) {
  Load({Entry::kREALBuildString});
  EXPECT_EQ(Call("Q_Mid", {S("abc"), I(2), I(1)}), N);
  EXPECT_EQ(Call("Q_Replace", {S("abc"), S("b"), S("x")}), N);  // its buffer is released
  EXPECT_EQ(Call("Q_ReplaceAll", {S("abc"), S("b"), S("x")}), N);
  EXPECT_EQ(Call("Q_Replace", {S("abc"), S("z"), S("x")}), N);  // unchanged: still no build
  EXPECT_EQ(Count(Event::kLookup, "REALBuildString"), 4);       // asked again each time
}

TEST_F(Frame, BuildUnchangedAsksForTheTextThenBuildsWithTheLengthWord) {
  Load();
  host_.ClearEvents();
  EXPECT_EQ(Call("Q_Replace", {S("abcd"), S("z"), S("x")}), S("abcd"));
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "StringGetCString");
  EXPECT_FALSE(calls[0].nullAddress);
  EXPECT_EQ(calls[1].name, "REALBuildString");
  EXPECT_EQ(calls[1].number, 4);
  EXPECT_EQ(calls[1].bytes, "abcd");
}

TEST_F(Frame, BuildUnchangedOnANullHandlePassesItOnAndBuildsFromZeroBytes) {
  Load();
  host_.ClearEvents();
  EXPECT_EQ(Call("Q_Replace", {N, S("a"), S("x")}), S(""));
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "StringGetCString");
  EXPECT_TRUE(calls[0].nullAddress);
  EXPECT_EQ(calls[1].number, 0);
}

TEST_F(Frame, WithoutStringGetCStringTheUnchangedSourceIsBuiltFromZeroBytes) {
  Load({Entry::kStringGetCString});
  host_.ClearEvents();
  EXPECT_EQ(Call("Q_Replace", {S("abcd"), S("z"), S("x")}), S(""));
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "REALBuildString");
  EXPECT_EQ(calls[0].number, 0);
  // Other results do not need the entry.
  EXPECT_EQ(Call("Q_Replace", {S("abcd"), S("b"), S("x")}), S("axcd"));
}

TEST_F(Frame, ASecondMainRegistersEveryRowAgainWithTheCachedEntries) {
  const host::Plugin *plugin = Load();
  host_.ClearEvents();
  host_.RunMain(plugin);
  EXPECT_EQ(Count(Event::kLookup, "RegisterPluginVersion"), 1);
  EXPECT_EQ(Count(Event::kCall, "RegisterPluginVersion"), 1);
  EXPECT_EQ(Count(Event::kLookup, "PluginRegisterMethod"), 0);
  EXPECT_EQ(Count(Event::kCall, "PluginRegisterMethod"), 12);
  EXPECT_EQ(plugin->methods.size(), 12u);
}

TEST_F(Frame, ANullResolverIsNeverCalledAndLeavesUnboundEntriesMissing) {
  const host::Plugin *plugin = Load();
  host_.ClearEvents();
  plugin->main(nullptr);  // a host that hands over no resolver
  // The cached PluginRegisterMethod still registers; nothing is looked up.
  EXPECT_EQ(Count(Event::kLookup, "RegisterPluginVersion"), 0);
  EXPECT_EQ(Count(Event::kCall, "PluginRegisterMethod"), 12);
  // REALBuildString was never bound: a string result is the null handle.
  EXPECT_EQ(Call("Q_Mid", {S("abc"), I(2), I(1)}), N);
  EXPECT_EQ(Count(Event::kLookup, "REALBuildString"), 0);
  host_.RunMain(plugin);  // the resolver back: bound at the next use
  EXPECT_EQ(Call("Q_Mid", {S("abc"), I(2), I(1)}), S("b"));
}

TEST_F(Frame, EntriesFoundLaterAreBoundAtTheirNextUse) {
  const host::Plugin *plugin = Load({Entry::kPluginRegisterMethod});
  EXPECT_TRUE(plugin->methods.empty());
  host_.Offer(Entry::kPluginRegisterMethod);
  host_.RunMain(plugin);
  EXPECT_EQ(plugin->methods.size(), 12u);
}

TEST_F(Frame, TheStandInRefusesCallsThatDoNotFitTheDeclaration) {
  Load();
  Value result;
  std::string error;
  EXPECT_FALSE(host_.Call("Q_Nothing", {}, &result, &error));
  EXPECT_FALSE(host_.Call("Q_Mid", {S("abc"), I(1)}, &result, &error));
  EXPECT_NE(error.find("Q_Mid(source As String"), std::string::npos) << error;
  EXPECT_NE(error.find("Q_Mid takes 3 arguments, not 2"), std::string::npos) << error;
  EXPECT_FALSE(host_.Call("Q_Mid", {I(1), I(1), I(1)}, &result, &error));
  EXPECT_NE(error.find("argument 1 of Q_Mid (source) must be a String, not an Integer"),
            std::string::npos)
      << error;
  EXPECT_FALSE(host_.Call("Q_Mid", {S("abc"), N, I(1)}, &result, &error));
  EXPECT_NE(error.find("(start) must be an Integer, not Nil"), std::string::npos) << error;
  EXPECT_TRUE(host_.Call("Q_Mid", {N, I(1), I(1)}, &result, &error)) << error;  // Nil is a String
}

TEST_F(Frame, TheStandInFindsNamesExactlyOrInAnyLetterCase) {
  Load();
  EXPECT_EQ(host_.Find("q_mid"), nullptr);
  const host::Method *mid = host_.Find("q_MID", host::Host::Case::kIgnored);
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid, host_.Find("Q_Mid"));
}

// The letter case of names and of the declarations' words is ASCII's under
// a locale whose case rules are not (qhost's prompt runs under the user's
// LC_CTYPE): a Turkish tolower lowers I to a dotless i, so that "Integer"
// and "Q_MID" would match no "integer" and no "Q_Mid" by it.  The locale
// is the build's (tests/strings/CMakeLists.txt); without it the case is
// skipped.
TEST_F(Frame, TheStandInFindsNamesInAnyLetterCaseWhateverTheLocale) {
#ifndef QP_TURKISH_LOCALE_PATH
  GTEST_SKIP() << "this build made no Turkish locale";
#else
  // setlocale, not newlocale, whose copy of LOCPATH glibc never frees.
  const std::string before = setlocale(LC_CTYPE, nullptr);
  setenv("LOCPATH", QP_TURKISH_LOCALE_PATH, 1);
  const bool turkish = setlocale(LC_CTYPE, "tr_TR.ISO-8859-9") != nullptr;
  unsetenv("LOCPATH");
  ASSERT_TRUE(turkish) << "no locale tr_TR.ISO-8859-9 in " QP_TURKISH_LOCALE_PATH;
  const bool notAscii = tolower('I') != 'i';  // the rules the case needs
  Load();                                     // the declarations parse under them
  const host::Method *mid = host_.Find("Q_MID", host::Host::Case::kIgnored);
  setlocale(LC_CTYPE, before.c_str());
  ASSERT_TRUE(notAscii);
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid, host_.Find("Q_Mid"));
#endif
}

TEST_F(Frame, TheStandInGivesAMethodAsItsDeclaredCFunctionOnly) {
  Load();
  const host::Method &mid = *host_.Find("Q_Mid");
  auto call = host::FunctionOf<HostString, HostString, int32_t, int32_t>(mid);
  ASSERT_NE(call, nullptr);
  HostString abc = host_.NewString("abc"), bc = call(abc, 2, 2);
  EXPECT_EQ(host::Host::Text(bc), "bc");
  host_.Release(bc);
  host_.Release(abc);
  EXPECT_EQ((host::FunctionOf<int32_t, HostString, int32_t, int32_t>(mid)), nullptr);
  EXPECT_EQ((host::FunctionOf<HostString, int32_t, int32_t, int32_t>(mid)), nullptr);
  EXPECT_EQ((host::FunctionOf<HostString, HostString, int32_t>(mid)), nullptr);
}

}  // namespace
