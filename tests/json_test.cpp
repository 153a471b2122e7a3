#include <gtest/gtest.h>

#include <string>

#include "json_parser.h"
#include "json_writer.h"

namespace k5w::cli {
namespace {

JsonValue Parse(std::string_view text) {
  JsonParseResult result = ParseJson(text);
  EXPECT_TRUE(result.value.has_value()) << text << ": " << result.error;
  return result.value.value_or(JsonValue());
}

TEST(JsonTest, WriterProducesCompactAndIndentedText) {
  const JsonValue value = JsonValue::Object{
      {"name", "k5w"},
      {"version", 1},
      {"ratio", 1.5},
      {"on", true},
      {"none", nullptr},
      {"list", JsonValue::Array{1, "two", JsonValue::Array{}}},
      {"empty", JsonValue::Object{}},
  };
  EXPECT_EQ(WriteJson(value), R"({"name":"k5w","version":1,"ratio":1.5,"on":true,"none":null,)"
                              R"("list":[1,"two",[]],"empty":{}})");
  EXPECT_EQ(WriteJson(JsonValue::Object{{"a", JsonValue::Array{1, 2}}}, JsonLayout::kIndented),
            "{\n  \"a\": [\n    1,\n    2\n  ]\n}");
}

TEST(JsonTest, WriterEscapesWhatStringsMustNotCarry) {
  EXPECT_EQ(WriteJson(JsonValue("quote \" back \\ nl \n tab \t bell \x07")),
            R"("quote \" back \\ nl \n tab \t bell \u0007")");
  EXPECT_EQ(WriteJson(JsonValue("ÿ/")), "\"ÿ/\"");
}

TEST(JsonTest, WrittenValuesReadBackEqual) {
  const JsonValue value = JsonValue::Object{
      {"text", "a \"b\" \\ \n\x01 é 🖱"},
      {"numbers", JsonValue::Array{0, -1, 26000, 0.25, -1e-7, 1e300, 65535}},
      {"nested", JsonValue::Object{{"flag", false}, {"null", nullptr}}},
  };
  for (JsonLayout layout : {JsonLayout::kCompact, JsonLayout::kIndented}) {
    EXPECT_EQ(Parse(WriteJson(value, layout)), value);
  }
}

TEST(JsonTest, ParserReadsEscapesAndSurrogatePairs) {
  EXPECT_EQ(Parse(R"("\u0041\u00e9\u20ac\ud83d\uddb1\/\b\f\r")"),
            JsonValue("A\u00e9\u20ac\U0001F5B1/\b\f\r"));
  EXPECT_EQ(Parse(" \t\r\n[ 1 , {\"a\" : -0.5e+2 } ] \n"),
            JsonValue(JsonValue::Array{1, JsonValue::Object{{"a", -50.0}}}));
  const JsonValue nested = Parse(R"({"a":{"b":[true]}})");
  ASSERT_NE(nested.Find("a"), nullptr);
  EXPECT_EQ(*nested.Find("a")->Find("b"), JsonValue(JsonValue::Array{true}));
  EXPECT_EQ(nested.Find("b"), nullptr);
}

TEST(JsonTest, ParserRefusesWhatIsNotStrictJson) {
  const char* invalid[] = {
      "",
      "   ",
      "{",
      "[1,]",
      "{\"a\":1,}",
      "{\"a\" 1}",
      "{a:1}",
      "{\"a\":1,\"a\":2}",  // repeated member
      "[1] [2]",
      "// comment\n1",
      "'text'",
      "\"tab\tinside\"",
      "\"unterminated",
      "\"\\x41\"",
      "\"\\u12\"",
      "\"\\ud83d\"",       // high surrogate alone
      "\"\\udd00\"",       // low surrogate alone
      "\"\xff\"",          // not UTF-8
      "\"\xc0\xaf\"",      // overlong form
      "\"\xed\xa0\x80\"",  // encoded surrogate
      "01",
      "-",
      "1.",
      ".5",
      "1e",
      "+1",
      "0x10",
      "1e400",
      "NaN",
      "Infinity",
      "tru",
      "nul",
      "True",
  };
  for (const char* text : invalid) {
    const JsonParseResult result = ParseJson(text);
    EXPECT_FALSE(result.value.has_value()) << "accepted: " << text;
    EXPECT_FALSE(result.error.empty()) << text;
  }
}

TEST(JsonTest, ParserErrorNamesWhereTheTextGoesWrong) {
  EXPECT_EQ(ParseJson("{\"a\":1,}").error, "expected a member name at byte 7");
  EXPECT_EQ(ParseJson("[1] x").error, "unexpected text after the value at byte 4");
}

TEST(JsonTest, NestingIsBoundedSoDeepInputCannotExhaustTheStack) {
  const std::string fine = std::string(64, '[') + std::string(64, ']');
  EXPECT_TRUE(ParseJson(fine).value.has_value());
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(ParseJson(deep).value.has_value());
}

}  // namespace
}  // namespace k5w::cli
