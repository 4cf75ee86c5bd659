// The field plug-in's table as the host sees it, and the two plug-ins side
// by side in one host process, each with its own frame.
#include "tests/support/plugin_test.h"

namespace {

using host::Event;

// Loads the field plug-in into a fresh host, alone and beside the string plug-in, and checks the
// rows it registers, the host entries it looks up and the answers it gives. The event log
// separates looking an entry up from calling it, which shows that each plug-in finds an entry once
// and keeps it. The declarations below stand in registration order and are compared as text, so
// their mixed "As" and "as" matter.
const char *const kFieldsDeclarations[] = {
    "Q_NthField(source As String, separator As String, fieldNumber As Integer) as String",
    "Q_CountFields(source As String, separator As String) as Integer",
    "Q_FieldTop(source As String, separator As String, Point as Integer) as Integer",
    "Q_NthFieldTop(source As String, separator As String, fieldNumber as Integer) as Integer",
    "Q_FieldNumber(source As String, separator As String, fieldNumber as Integer) as Integer",
    "Q_InsertField(source As String, separator As String, fieldNumber as Integer, "
    "value as String) as String",
    "Q_RemoveField(source As String, separator As String, fieldNumber as Integer) as String",
    "Q_ChangeField(source As String, separator As String, fieldNumber as Integer, "
    "value as String) as String",
};

using FieldsFrame = FreshHostTest;

TEST_F(FieldsFrame, AnnouncesVersion5ThenRegistersTheEightRowsInOrder) {
  const host::Plugin *plugin = LoadFresh(QP_NTHFIELDS_PLUGIN);
  ASSERT_NE(plugin, nullptr);
  ExpectRows(kFieldsDeclarations, 8);
  // Eight registrations but a single lookup: the address found for the first row serves the rest.
  EXPECT_EQ(Count(Event::kLookup, "PluginRegisterMethod"), 1);
  ASSERT_EQ(plugin->methods.size(), 8u);
  EXPECT_EQ(plugin->methods[2].signature.parameters[2].name, "Point");
}

// The calls alternate between the plug-ins so that state shared by mistake would disturb the next
// answer.
TEST_F(FieldsFrame, BothPlugInsLoadIntoOneHostEachWithItsOwnTableAndFrame) {
  const host::Plugin *strings = LoadFresh(QP_STRINGS_PLUGIN);
  const host::Plugin *fields = LoadFresh(QP_NTHFIELDS_PLUGIN);
  ASSERT_NE(strings, nullptr);
  ASSERT_NE(fields, nullptr);
  ASSERT_EQ(strings->methods.size(), 12u);
  ASSERT_EQ(fields->methods.size(), 8u);
  for (const host::Method &m : strings->methods)
    EXPECT_EQ(m.signature.name.find("Field"), std::string::npos) << m.declaration;
  for (size_t i = 0; i < 8; i++) EXPECT_EQ(fields->methods[i].declaration, kFieldsDeclarations[i]);
  // Each file bound the host's entries through its own cache.
  EXPECT_EQ(Count(Event::kLookup, "PluginRegisterMethod"), 2);
  EXPECT_EQ(Call("Q_Mid", {S("abc"), I(2), I(1)}), S("b"));
  EXPECT_EQ(Call("Q_NthField", {S("a,b"), S(","), I(2)}), S("b"));
  EXPECT_EQ(Call("Q_Mid", {S("abc"), I(3), I(1)}), S("c"));
  EXPECT_EQ(Call("Q_ChangeField", {S("a,b"), S(","), I(1), S("x")}), S("x,b"));
  // Four string results were built, two by each plug-in, yet there is one lookup for each of them.
  EXPECT_EQ(Count(Event::kLookup, "REALBuildString"), 2);
  // Running one file's main again registers its own rows only.
  host_.ClearEvents();
  // The log was emptied just before, so the counts below belong to this second run alone. It
  // registers eight rows without a new lookup, and the host's table stays at eight instead of
  // growing to sixteen.
  host_.RunMain(fields);
  EXPECT_EQ(Count(Event::kCall, "PluginRegisterMethod"), 8);
  EXPECT_EQ(Count(Event::kLookup, "PluginRegisterMethod"), 0);
  EXPECT_EQ(strings->methods.size(), 12u);
  EXPECT_EQ(fields->methods.size(), 8u);
  EXPECT_EQ(Call("Q_InStr", {I(1), S("a,b"), S("B")}), I(3));
  EXPECT_EQ(Call("Q_CountFields", {S("a,b"), S(",")}), I(2));
}

TEST_F(FieldsFrame, WithoutREALBuildStringStringResultsAreNull) {
  // Withheld before the plug-in loads, because an address already found would be kept and used.
  host_.Withhold(host::Entry::kREALBuildString);
  LoadFresh(QP_NTHFIELDS_PLUGIN);
  EXPECT_EQ(Call("Q_NthField", {S("a,b"), S(","), I(1)}), N);
  EXPECT_EQ(Call("Q_InsertField", {S("a,b"), S(","), I(1), S("x")}), N);  // buffer released
  EXPECT_EQ(Call("Q_RemoveField", {S("a,b"), S(","), I(1)}), N);
  // Field 9 of two takes the padding path, and the empty separator in the next line takes the
  // unchanged-source path; both end in REALBuildString, so both give null.
  EXPECT_EQ(Call("Q_ChangeField", {S("a,b"), S(","), I(9), S("x")}), N);
  EXPECT_EQ(Call("Q_ChangeField", {S("a,b"), S(""), I(1), S("x")}), N);
  EXPECT_EQ(Call("Q_CountFields", {S("a,b"), S(",")}), I(2));  // integers need no entry
}

}  // namespace
