/*
 * Reads JSON text into a JsonValue by recursive descent, giving either the value or one error with
 * its byte offset. Document reads a single value and then requires the end of the text; Value
 * picks a reader by the first character, and Object and Array call Value again for what they hold.
 * The readers share the cursor at_ and move it past what they accept. A failure is recorded by
 * Fail and passed up as nullopt or false, and each caller must stop at once on it. A Parser serves
 * one text only, since neither cursor nor error is reset.
 */
#include "json_parser.h"

#include <charconv>
#include <cstdint>

namespace k5w::cli {

namespace {
// Value, Object and Array call each other, so without a limit deeply nested input could exhaust
// the stack.
constexpr int kMaxDepth = 64;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  JsonParseResult Document() {
    SkipBlanks();
    std::optional<JsonValue> value = Value(0);
    if (value) {
      SkipBlanks();
      // The value itself was read, so only error_ tells of this failure; that is why error_ is
      // tested before the value is returned.
      if (at_ != text_.size()) Fail("unexpected text after the value");
    }
    if (!error_.empty()) return {std::nullopt, error_};
    return {std::move(value), {}};
  }

 private:
  std::optional<JsonValue> Value(int depth) {
    if (depth > kMaxDepth) return Fail("nesting deeper than 64 levels");
    if (at_ == text_.size()) return Fail("unexpected end of text");
    switch (text_[at_]) {
      case '{':
        return Object(depth);
      case '[':
        return Array(depth);
      case '"': {
        std::optional<std::string> string = String();
        if (!string) return std::nullopt;
        return JsonValue(std::move(*string));
      }
      case 't':
        return Literal("true", JsonValue(true));
      case 'f':
        return Literal("false", JsonValue(false));
      case 'n':
        return Literal("null", JsonValue());
      default:
        // Anything else is tried as a number, which also reports characters that can start no
        // value.
        return Number();
    }
  }

  std::optional<JsonValue> Object(int depth) {
    ++at_;
    JsonValue::Object members;
    SkipBlanks();
    if (Take('}')) return JsonValue(std::move(members));
    while (true) {
      SkipBlanks();
      // Also refuses a comma before the closing brace: after the comma only a name may follow.
      if (Peek() != '"') return Fail("expected a member name");
      const size_t nameAt = at_;
      std::optional<std::string> name = String();
      if (!name) return std::nullopt;
      for (const JsonValue::Member& member : members) {
        if (member.first == *name) {
          // Moves the cursor back so that the error points at the second name: {"a":1,"a":2}
          // reports byte 7. Keeping both would make lookup by name ambiguous.
          at_ = nameAt;
          return Fail("member \"" + *name + "\" repeated");
        }
      }
      SkipBlanks();
      if (!Take(':')) return Fail("expected ':'");
      SkipBlanks();
      std::optional<JsonValue> value = Value(depth + 1);
      if (!value) return std::nullopt;
      members.emplace_back(std::move(*name), std::move(*value));
      SkipBlanks();
      if (Take('}')) return JsonValue(std::move(members));
      if (!Take(',')) return Fail("expected ',' or '}'");
    }
  }

  std::optional<JsonValue> Array(int depth) {
    ++at_;
    JsonValue::Array elements;
    SkipBlanks();
    if (Take(']')) return JsonValue(std::move(elements));
    while (true) {
      SkipBlanks();
      // After a comma a value must follow, so "[1,]" fails here with "expected a value".
      std::optional<JsonValue> value = Value(depth + 1);
      if (!value) return std::nullopt;
      elements.push_back(std::move(*value));
      SkipBlanks();
      if (Take(']')) return JsonValue(std::move(elements));
      if (!Take(',')) return Fail("expected ',' or ']'");
    }
  }

  std::optional<JsonValue> Literal(std::string_view word, JsonValue value) {
    // Compares only the word's own length. In "truex" the word is accepted and the caller then
    // refuses the "x".
    if (text_.substr(at_, word.size()) != word) return Fail("unknown word");
    at_ += word.size();
    return value;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  std::optional<JsonValue> Number() {
    const size_t start = at_;
    Take('-');
    if (Take('0')) {
      // A zero must be the whole integer part: "0.5" passes, "01" does not.
      if (IsDigit(Peek())) return Fail("leading zero in a number");
    } else if (!Digits()) {
      at_ = start;
      return Fail("expected a value");
    }
    if (Take('.') && !Digits()) return Fail("expected digits after '.'");
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return Fail("expected digits in the exponent");
    }
    // The grammar is checked above because from_chars alone is looser; it would accept "inf", for
    // example. The conversion must end exactly at the cursor, and a number such as 1e400, too
    // large for a double, is refused.
    double number = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, number);
    if (error != std::errc{} || end != text_.data() + at_) {
      at_ = start;
      return Fail("number out of range");
    }
    return JsonValue(number);
  }

  bool Digits() {
    const size_t start = at_;
    while (IsDigit(Peek())) ++at_;
    // False when there was no digit at all, which is how callers detect a missing part.
    return at_ > start;
  }

  std::optional<std::string> String() {
    ++at_;
    std::string string;
    while (true) {
      if (at_ == text_.size()) return Fail("unterminated string");
      // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be taken
      // for control characters.
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return string;
      }
      if (c < 0x20) return Fail("control character in a string");
      if (c == '\\') {
        if (!Escape(string)) return std::nullopt;
      } else if (c < 0x80) {
        string += static_cast<char>(c);
        ++at_;
      } else if (!Utf8Sequence(string)) {
        return Fail("invalid UTF-8");
      }
    }
  }

  bool Escape(std::string& string) {
    ++at_;
    // At the end of the text this is '\0', which matches no escape. The default case steps back
    // again, so the cursor does not stay beyond the end.
    const char c = Peek();
    ++at_;
    switch (c) {
      case '"':
        string += '"';
        return true;
      case '\\':
        string += '\\';
        return true;
      case '/':
        string += '/';
        return true;
      case 'b':
        string += '\b';
        return true;
      case 'f':
        string += '\f';
        return true;
      case 'n':
        string += '\n';
        return true;
      case 'r':
        string += '\r';
        return true;
      case 't':
        string += '\t';
        return true;
      case 'u':
        return UnicodeEscape(string);
      default:
        --at_;
        Fail("unknown escape");
        return false;
    }
  }

  // \uXXXX, with a surrogate pair taking two escapes.
  bool UnicodeEscape(std::string& string) {
    uint32_t unit = 0;
    if (!Hex4(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return FailFalse("lone low surrogate");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32_t low = 0;
      // When Hex4 itself fails, its more exact message stays, as Fail keeps the first one.
      if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
        return FailFalse("high surrogate without its low half");
      }
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(string, unit);
    return true;
  }

  bool Hex4(uint32_t& unit) {
    if (text_.size() - at_ < 4) return FailFalse("short \\u escape");
    const char* first = text_.data() + at_;
    const auto [end, error] = std::from_chars(first, first + 4, unit, 16);
    // from_chars stops at the first character that is no hex digit, so "12G4" ends early and is
    // refused.
    if (error != std::errc{} || end != first + 4) return FailFalse("bad \\u escape");
    at_ += 4;
    return true;
  }

  // The lead byte tells the length and the others carry 6 bits each: 0xE9 becomes 0xC0 | 3 = 0xC3
  // and 0x80 | 0x29 = 0xA9.
  static void AppendUtf8(std::string& string, uint32_t code) {
    auto put = [&string](uint32_t byte) { string += static_cast<char>(byte); };
    if (code < 0x80) {
      put(code);
    } else if (code < 0x800) {
      put(0xC0 | code >> 6);
      put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      put(0xE0 | code >> 12);
      put(0x80 | (code >> 6 & 0x3F));
      put(0x80 | (code & 0x3F));
    } else {
      put(0xF0 | code >> 18);
      put(0x80 | (code >> 12 & 0x3F));
      put(0x80 | (code >> 6 & 0x3F));
      put(0x80 | (code & 0x3F));
    }
  }

  // One multi-byte UTF-8 character, copied as it is; overlong forms and surrogates refused.
  bool Utf8Sequence(std::string& string) {
    const auto lead = static_cast<unsigned char>(text_[at_]);
    size_t length = 0;
    uint32_t code = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07u, minimum = 0x10000;
    } else {
      return false;
    }
    if (text_.size() - at_ < length) return false;
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text_[at_ + i]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3Fu);
    }
    // The smallest code for the length catches overlong forms: C0 AF decodes to 0x2F, below 0x80.
    // Nothing is appended until the whole character has passed.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    string.append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // '\0' stands for the end of the text, so lookahead needs no bounds check. A NUL byte in the
  // text looks the same; String compares at_ with the size instead.
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }

  // The first error wins, since it is closest to the cause. The offset is the cursor at the time
  // of the call, so a reader that wants to point elsewhere moves at_ first.
  std::nullopt_t Fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
    return std::nullopt;
  }
  bool FailFalse(const std::string& what) {
    Fail(what);
    return false;
  }

  // Not a copy: the caller's text must outlive the parser.
  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};
}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  return Parser(text).Document();
}

}  // namespace k5w::cli
