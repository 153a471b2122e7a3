/*
 * Turns a JsonValue into JSON text, on one line or indented. WriteJson makes a Writer for one
 * document; Value chooses by type, and Array and Object call it back for what they hold, one level
 * deeper. All of them append to the same text_, which Take moves out at the end, so a Writer is
 * used once.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace k5w::cli {

namespace {
constexpr int kIndentStep = 2;

class Writer {
 public:
  explicit Writer(JsonLayout layout) : indented_(layout == JsonLayout::kIndented) {}

  void Value(const JsonValue& value, int depth) {
    if (value.IsNull()) {
      text_ += "null";
    } else if (const bool* flag = value.AsBool()) {
      text_ += *flag ? "true" : "false";
    } else if (const double* number = value.AsNumber()) {
      Number(*number);
    } else if (const std::string* string = value.AsString()) {
      String(*string);
    } else if (const JsonValue::Array* array = value.AsArray()) {
      Array(*array, depth);
    } else {
      // The remaining type must be an object, as the branches above cover the others.
      Object(*value.AsObject(), depth);
    }
  }

  std::string Take() { return std::move(text_); }

 private:
  void Number(double number) {
    // JSON has no infinity or NaN; nothing the tool writes produces them.
    if (!std::isfinite(number)) {
      text_ += "null";
      return;
    }
    char digits[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double:
    // 1000.0 is written "1000" and 0.1 "0.1". At most 24 characters are needed, so the buffer
    // suffices and the result needs no check.
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    text_.append(digits, result.ptr);
  }

  void String(const std::string& string) {
    text_ += '"';
    for (char c : string) {
      switch (c) {
        case '"':
          text_ += "\\\"";
          break;
        case '\\':
          text_ += "\\\\";
          break;
        case '\n':
          text_ += "\\n";
          break;
        case '\r':
          text_ += "\\r";
          break;
        case '\t':
          text_ += "\\t";
          break;
        case '\b':
          text_ += "\\b";
          break;
        case '\f':
          text_ += "\\f";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            text_ += escape;
          } else {
            text_ += c;
          }
      }
    }
    text_ += '"';
  }

  void Array(const JsonValue::Array& array, int depth) {
    text_ += '[';
    for (size_t i = 0; i < array.size(); ++i) {
      if (i > 0) text_ += ',';
      Break(depth + 1);
      Value(array[i], depth + 1);
    }
    // Puts the closing bracket on its own line at the outer level; an empty array stays "[]".
    if (!array.empty()) Break(depth);
    text_ += ']';
  }

  void Object(const JsonValue::Object& object, int depth) {
    text_ += '{';
    for (size_t i = 0; i < object.size(); ++i) {
      if (i > 0) text_ += ',';
      Break(depth + 1);
      String(object[i].first);
      text_ += indented_ ? ": " : ":";
      Value(object[i].second, depth + 1);
    }
    if (!object.empty()) Break(depth);
    text_ += '}';
  }

  // Does nothing in the compact layout, so callers need not ask which layout is in use.
  void Break(int depth) {
    if (!indented_) return;
    text_ += '\n';
    text_.append(static_cast<size_t>(depth * kIndentStep), ' ');
  }

  bool indented_;
  std::string text_;
};
}  // namespace

std::string WriteJson(const JsonValue& value, JsonLayout layout) {
  Writer writer(layout);
  writer.Value(value, 0);
  return writer.Take();
}

}  // namespace k5w::cli
