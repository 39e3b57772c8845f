// Text forms of paths, values and instances, as cmpicli reads and prints them.
#include <gtest/gtest.h>

#include "cmpihost/text.h"

namespace {

using cmpihost::DateTime;
using cmpihost::FormatObjectPath;
using cmpihost::FormatValue;
using cmpihost::Instance;
using cmpihost::ObjectPath;
using cmpihost::ParseObjectPath;
using cmpihost::Value;

TEST(TextForms, ObjectPathsReadAndPrint) {
  struct Case {
    const char* text;
    ObjectPath path;
    const char* printed;  // nullptr: prints as read
  };
  const ObjectPath share = ObjectPath("root/cimv2", "VLX_SambaFileShare").key("InstanceID", "Samba:docs");
  const Case cases[] = {
      {"VLX_SambaFileShare", ObjectPath("root/cimv2", "VLX_SambaFileShare"), "root/cimv2:VLX_SambaFileShare"},
      {"root/cimv2:VLX_SambaFileShare.InstanceID=\"Samba:docs\"", share, nullptr},
      {"VLX_SambaFileShare.InstanceID=\"Samba:docs\"", share,
       "root/cimv2:VLX_SambaFileShare.InstanceID=\"Samba:docs\""},
      {"root/x:C.A=\"v\",B=\"w\"", ObjectPath("root/x", "C").key("A", "v").key("B", "w"), nullptr},
      {"root/x:C.S=\"a \\\"q\\\" \\\\ b\"", ObjectPath("root/x", "C").key("S", "a \"q\" \\ b"), nullptr},
      {"root/x:C.N=-5,U=18446744073709551615,F=TRUE",
       ObjectPath("root/x", "C")
           .key("N", Value::Sint64(-5))
           .key("U", Value::Uint64(18446744073709551615ULL))
           .key("F", Value::Boolean(true)),
       nullptr},
      {"root/x:C.Dotted=\"a.b,c=d\"", ObjectPath("root/x", "C").key("Dotted", "a.b,c=d"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ObjectPath read = ParseObjectPath(c.text, "root/cimv2");
    EXPECT_EQ(read, c.path);
    EXPECT_EQ(FormatObjectPath(read), c.printed ? c.printed : c.text);
  }
}

// Association paths print their reference keys quoted; reading such a path
// back gives references again, so `gi` can name an association instance.
TEST(TextForms, ReferenceKeysPrintQuotedAndReadBackAsReferences) {
  const ObjectPath inner = ObjectPath("root/x", "W").key("Name", "a");
  const ObjectPath outer = ObjectPath("root/x", "L").key("Left", inner);
  const std::string text = FormatObjectPath(outer);
  EXPECT_EQ(text, "root/x:L.Left=\"root/x:W.Name=\\\"a\\\"\"");
  EXPECT_EQ(ParseObjectPath(text).keys.at("Left"), Value::Ref(inner));
  EXPECT_EQ(ParseObjectPath("L.Note=\"just text\"").keys.at("Note"), Value::String("just text"));
}

TEST(TextForms, MalformedPathsAreRefused) {
  for (const char* bad : {"", "root/x:", "C.", "C.K", "C.K=\"open", "C.K=\"v\"junk", "C.K=v w", "C.=\"v\"",
                          "Bad Class.K=1", "Samba:docs\";Comment=x"}) {
    EXPECT_THROW(ParseObjectPath(bad), cmpihost::ParseError) << bad;
    EXPECT_EQ(cmpihost::TryParseObjectPath(bad), std::nullopt) << bad;
  }
}

TEST(TextForms, ValuesPrintMofLike) {
  const struct {
    Value value;
    const char* text;
  } cases[] = {
      {Value::String("Team \"A\"\n"), "\"Team \\\"A\\\"\\n\""},
      {Value::Boolean(true), "TRUE"},
      {Value::Boolean(false), "FALSE"},
      {Value::Sint32(-3), "-3"},
      {Value::Uint64(18446744073709551615ULL), "18446744073709551615"},
      {Value::Real32(0.1f), "0.1"},
      {Value::Real64(2.5), "2.5"},
      {Value::Char16('x'), "'x'"},
      {Value::DateTimeValue(DateTime{1700000000ULL * 1000000 + 164592, false}), "20231114221320.164592+000"},
      {Value::DateTimeValue(DateTime{90061000001ULL, true}), "00000001010101.000001:000"},
      {Value::Ref(ObjectPath("root/x", "W").key("Name", "a")), "root/x:W.Name=\"a\""},
      {Value::Null(CMPI_string), "NULL"},
      {Value::Array(CMPI_uint8, {Value::Uint8(1), Value::Null(CMPI_uint8)}), "{1, NULL}"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatValue(c.value), c.text);
}

TEST(TextForms, InstancesPrintMofLike) {
  Instance widget(ObjectPath("root/x", "Tiny_Widget").key("Name", "a"));
  widget.set("Name", "a").set("Count", Value::Sint32(1)).set("Enabled", Value::Boolean(true));
  EXPECT_EQ(cmpihost::FormatInstance(widget),
            "instance of Tiny_Widget {\n"
            "    Name = \"a\";\n"
            "    Count = 1;\n"
            "    Enabled = TRUE;\n"
            "};\n");
}

TEST(TextForms, CodeAndTypeNames) {
  EXPECT_EQ(cmpihost::RcName(CMPI_RC_ERR_ALREADY_EXISTS), "CMPI_RC_ERR_ALREADY_EXISTS");
  EXPECT_EQ(cmpihost::RcName(static_cast<CMPIrc>(42)), "CMPI_RC_42");
  EXPECT_EQ(cmpihost::TypeName(CMPI_uint32A), "uint32[]");
  EXPECT_EQ(cmpihost::TypeFromName("datetime"), CMPIType{CMPI_dateTime});
  EXPECT_EQ(cmpihost::TypeFromName("string[]"), CMPIType{CMPI_stringA});
  EXPECT_EQ(cmpihost::TypeFromName("uint31"), std::nullopt);
}

}  // namespace
