#include <gtest/gtest.h>

#include <string>

#include "quoted_text.h"

namespace k5w {
namespace {

TEST(QuotedTextTest, ControlCharactersAndBrokenUtf8AreEscapedPrintableTextIsKept) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"plain 1650", "plain 1650"},
      {"\x1b[31mred", "\\x1b[31mred"},          // a colour change
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},          // a line break cannot fake a second message
      {std::string("nul\0x", 5), "nul\\x00x"},  // NUL
      {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},  // C1 CSI, encoded as UTF-8
      {"\x9b"
       "2J",
       "\\x9b2J"},                           // C1 CSI as a bare byte
      {"\xff\xfe", "\\xff\\xfe"},            // no UTF-8 at all
      {"\xc0\xaf", "\\xc0\\xaf"},            // overlong form
      {"\xe2\x82", "\\xe2\\x82"},            // cut short
      {"é ü € 🖱", "é ü € 🖱"},  // other scripts and symbols stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Escaped(c.text), c.escaped);
    EXPECT_EQ(Quoted(c.text), "\"" + c.escaped + "\"");
  }
}

TEST(QuotedTextTest, QuotedEscapesTheQuoteItselfEscapedDoesNot) {
  EXPECT_EQ(Quoted("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(Escaped("say \"hi\""), "say \"hi\"");
}

}  // namespace
}  // namespace k5w
