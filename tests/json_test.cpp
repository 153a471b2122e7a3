/*
 * Exercises the JSON writer and parser, first apart with fixed texts and then together by reading
 * written values back. Parse is the way in for texts that must be accepted, while the tests of
 * refused input call ParseJson themselves, since they need the error text. A JsonParseResult is
 * read as one of two outcomes: a value with an empty error, or no value with a message that mostly
 * ends in a zero-based byte offset. ManyMembers builds the large objects for the last test.
 */
#include <gtest/gtest.h>

#include <string>

#include "json_parser.h"
#include "json_writer.h"

namespace k5w::cli {
namespace {

// A refused text fails the test but does not stop it, so the caller goes on to compare with a
// default JsonValue.
JsonValue Parse(std::string_view text) {
  JsonParseResult result = ParseJson(text);
  EXPECT_TRUE(result.value.has_value()) << text << ": " << result.error;
  return result.value.value_or(JsonValue());
}

// An object of count members "m0":0, "m1":1, ... and then the text given.
std::string ManyMembers(size_t count, std::string_view tail) {
  // With a count of 2 and the tail ,"m5":5 this gives {"m0":0,"m1":1,"m5":5}. The tail has to
  // bring its own comma.
  std::string text = "{";
  for (size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "\"m" : ",\"m") + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + std::string(tail) + "}";
}

TEST(JsonTest, WriterProducesCompactAndIndentedTextInTheOrderBuilt) {
  const JsonValue value = {
      {"name", "k5w"},
      {"version", 1},
      {"ratio", 1.5},
      {"on", true},
      {"none", nullptr},
      {"list", JsonValue::array({1, "two", JsonValue::array()})},
      {"empty", JsonValue::object()},
  };
  EXPECT_EQ(WriteJson(value), R"({"name":"k5w","version":1,"ratio":1.5,"on":true,"none":null,)"
                              R"("list":[1,"two",[]],"empty":{}})");
  EXPECT_EQ(WriteJson({{"a", {1, 2}}}, JsonLayout::kIndented),
            "{\n  \"a\": [\n    1,\n    2\n  ]\n}");
}

TEST(JsonTest, WriterEscapesWhatStringsMustNotCarryAndReplacesBrokenUtf8) {
  EXPECT_EQ(WriteJson(JsonValue("quote \" back \\ nl \n tab \t bell \x07 esc \x1b")),
            R"("quote \" back \\ nl \n tab \t bell \u0007 esc \u001b")");
  // A valid two-byte character passes through as it is, and the slash is written without a
  // backslash.
  EXPECT_EQ(WriteJson(JsonValue("ÿ/")), "\"ÿ/\"");
  // The literal is split because a hex escape takes in all hex digits that follow, and b is one of
  // them.
  EXPECT_EQ(WriteJson(JsonValue("a\xff"
                                "b")),
            "\"a\xEF\xBF\xBD"
            "b\"");
}

TEST(JsonTest, WrittenValuesReadBackEqual) {
  const JsonValue value = {
      {"text", "a \"b\" \\ \n\x01 é 🖱"},
      {"numbers", {0, -1, 26000, 0.25, -1e-7, 1e300, 65535}},
      {"nested", {{"flag", false}, {"null", nullptr}}},
  };
  for (JsonLayout layout : {JsonLayout::kCompact, JsonLayout::kIndented}) {
    EXPECT_EQ(Parse(WriteJson(value, layout)), value);
  }
}

TEST(JsonTest, ParserReadsEscapesSurrogatePairsAndKeepsMemberOrder) {
  // The raw string hands the escapes to the parser undecoded. The pair d83d ddb1 is 0x10000 + 0x3D
  // * 0x400 + 0x1B1 = 0x1F5B1.
  EXPECT_EQ(Parse(R"("\u0041\u00e9\u20ac\ud83d\uddb1\/\b\f\r")"),
            JsonValue("A\u00e9\u20ac\U0001F5B1/\b\f\r"));
  EXPECT_EQ(Parse(" \t\r\n[ 1 , {\"a\" : -0.5e+2 } ] \n"), JsonValue::array({1, {{"a", -50.0}}}));
  const JsonValue nested = Parse(R"({"z":{"b":[true]},"a":1})");
  EXPECT_EQ(nested.at("z").at("b"), JsonValue::array({true}));
  EXPECT_FALSE(nested.contains("b"));
  // Sorted members would put "a" first, so "z" shows that the order of the text was kept.
  EXPECT_EQ(nested.begin().key(), "z");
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
      "/* comment */ 1",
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

TEST(JsonTest, ParserErrorNamesWhatAndTheByteWhereTheTextGoesWrong) {
  // Offsets count bytes from 0, and a repeated member is placed at the opening quote of its second
  // name: in {"a":1,"a":2} that is byte 7. The case with escaped quotes and backslashes shows that
  // the place is right when the name is longer in the text than when decoded.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"a\":1,}",
       "syntax error while parsing object key - unexpected '}'; expected string literal at byte "
       "7"},
      {"[1] x", "unexpected text after the value at byte 4"},
      {"[1, \"\x1b[2J",
       "syntax error while parsing value - invalid string: control character "
       "U+001B (ESC) must be escaped to \\u001B at byte 5"},
      {"{\"a\":1,\"a\":2}", "member \"a\" repeated at byte 7"},
      {"{\"x\":{\"a\\\"\\\\\":1, \"a\\\"\\\\\" :2}}", "member \"a\\\"\\\\\" repeated at byte 17"},
      {"[{\"a\":1},{\"a\":2}]", ""},  // the same name in two objects is no repeat
  };
  for (const auto& [text, error] : cases) {
    EXPECT_EQ(ParseJson(text).error, error) << text;
  }
}

// The library underneath ends its input at a NUL byte, as in a C string.
TEST(JsonTest, ANulByteOrTextAfterTheValueIsRefusedWhereItIs) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes from an embedded NUL on, which a plain literal would lose on
  // becoming a std::string. Where a text has two faults, the earlier one is reported: in "[1,
  // x]\0" the x at byte 4 comes before the NUL at byte 6.
  const std::pair<std::string, std::string> cases[] = {
      {"[1]\0"s, "unexpected NUL byte at byte 3"},
      {"{\"a\":1} \n\0{garbage"s, "unexpected NUL byte at byte 9"},
      {"\0"s, "unexpected NUL byte at byte 0"},
      {"{\"a\":\0}"s, "unexpected NUL byte at byte 5"},
      {"[1,\0 2]"s, "unexpected NUL byte at byte 3"},
      {"\"a\0b\""s, "unexpected NUL byte at byte 2"},
      {"12\0"s, "unexpected NUL byte at byte 2"},
      {"tru\0e"s, "unexpected NUL byte at byte 3"},
      {"[1, x]\0"s, "syntax error while parsing value - invalid literal at byte 4"},
      {"[1] x\0"s, "unexpected text after the value at byte 4"},
      {"[1] [2]", "unexpected text after the value at byte 4"},
      {"{} {}", "unexpected text after the value at byte 3"},
      {"\"s\"\t,", "unexpected text after the value at byte 4"},
      {"true}", "unexpected text after the value at byte 4"},
      {"12 x", "unexpected text after the value at byte 3"},
      {"12x", "unexpected text after the value at byte 2"},
      {"-1.5e3 ]", "unexpected text after the value at byte 7"},
  };
  for (const auto& [text, error] : cases) {
    const JsonParseResult result = ParseJson(text);
    EXPECT_FALSE(result.value.has_value()) << text;
    EXPECT_EQ(result.error, error) << text;
  }
  EXPECT_EQ(Parse("[1] \t\r\n"), JsonValue::array({1}));
  EXPECT_EQ(Parse("12"), 12);
}

TEST(JsonTest, NestingIsBoundedTo64Levels) {
  const std::string fine = std::string(64, '[') + std::string(64, ']');
  EXPECT_TRUE(ParseJson(fine).value.has_value());
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The first 64 brackets fill bytes 0 to 63, so the one that goes too deep is at byte 64.
  EXPECT_EQ(ParseJson(deep).error, "nesting deeper than 64 levels at byte 64");
}

// A large object is read in time that grows with its size: a repeat after 100,000 members is
// found and named at its place.
TEST(JsonTest, ARepeatAfter100000MembersIsFoundAtItsPlace) {
  const std::string fine = ManyMembers(100000, "");
  const JsonParseResult parsed = ParseJson(fine);
  // This must be an ASSERT, as the next lines dereference the value.
  ASSERT_TRUE(parsed.value.has_value()) << parsed.error;
  EXPECT_EQ(parsed.value->size(), 100000u);
  EXPECT_EQ(parsed.value->at("m99999"), 99999);

  const std::string repeated = ManyMembers(100000, ",\"m5\":5");
  // Both texts are alike up to the closing brace of the first, at fine.size() - 1. There the
  // second has its comma, so the quote that opens the repeated name is at fine.size().
  EXPECT_EQ(ParseJson(repeated).error,
            "member \"m5\" repeated at byte " + std::to_string(fine.size()));
}

}  // namespace
}  // namespace k5w::cli
