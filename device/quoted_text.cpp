/*
 * Walks a string from front to back and builds a copy fit for a terminal. AppendEscaped does the
 * work for both entry points: bytes below 0x80 are judged one by one, while higher bytes go
 * through Utf8Length, which tells whole characters from stray bytes. Nothing is shared between
 * calls.
 */
#include "quoted_text.h"

#include <cstdint>
#include <cstdio>

namespace k5w {

namespace {
constexpr uint32_t kFirstC1 = 0x80;
constexpr uint32_t kLastC1 = 0x9F;
constexpr unsigned char kDelete = 0x7F;

// The length of the valid UTF-8 character at the start of text and its code point; 0 when the
// bytes are no valid character (overlong forms and surrogates included).
size_t Utf8Length(std::string_view text, uint32_t& code) {
  // Reads text[0] unchecked, so text must not be empty. After a return of 0, code may hold a
  // partial value.
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  uint32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3Fu);
  }
  // The prefix tests alone let overlong forms through: C0 80 decodes to 0, below the minimum 0x80
  // for two bytes, and is refused here.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendByteEscape(std::string& out, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02x", byte);
  out += escape;
}

void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
  size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      uint32_t code = 0;
      const size_t length = Utf8Length(text.substr(at), code);
      // A C1 control can be valid UTF-8: C2 85 decodes to 0x85, so both bytes are escaped, giving
      // \xc2\x85.
      if (length > 0 && (code < kFirstC1 || code > kLastC1)) {
        out.append(text.substr(at, length));
      } else {
        // Length 0 means an invalid byte: just that one is escaped and skipped, so decoding
        // resumes at the very next byte.
        for (size_t i = 0; i < std::max<size_t>(length, 1); ++i) {
          AppendByteEscape(out, static_cast<unsigned char>(text[at + i]));
        }
      }
      at += std::max<size_t>(length, 1);
      continue;
    }
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\\') {
      out += "\\\\";
    } else if (quoted && byte == '"') {
      out += "\\\"";
    } else if (byte < 0x20 || byte == kDelete) {
      AppendByteEscape(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
    ++at;
  }
}
}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text, false);
  return out;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  AppendEscaped(out, text, true);
  return out + "\"";
}

}  // namespace k5w
