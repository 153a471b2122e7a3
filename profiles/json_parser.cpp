#include "json_parser.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "quoted_text.h"

namespace k5w {

namespace {
constexpr size_t kMaxDepth = 64;

// The text as the library's parser reads it, one character at a time, noting how far it has
// read: the parser names no place for the errors found by the builder below.
class TrackedChars {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedChars(const char* at, const char** reached) : at_(at), reached_(reached) {}
  reference operator*() const { return *at_; }
  TrackedChars& operator++() {
    *reached_ = ++at_;
    return *this;
  }
  TrackedChars operator++(int) {
    TrackedChars before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedChars& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** reached_;
};

// Builds the document from the parser's events, refusing a member name repeated within an
// object and nesting beyond kMaxDepth. Members are appended without the ordered map's search
// for their name (which would make a large object take quadratic time); a set of the names of
// each open object finds a repeat instead. A tree, not a hash table: no names chosen to collide
// can slow it down.
class Builder {
 public:
  using Json = JsonValue;

  Builder(std::string_view text, const char* const* reached) : text_(text), reached_(reached) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(Json::number_integer_t value) { return PutNumber(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return PutNumber(value); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return PutNumber(value); }
  bool string(Json::string_t& value) { return Put(std::move(value)); }
  bool binary(Json::binary_t&) { return Fail("binary data", Reached()); }

  bool start_object(size_t) { return Open(Json::object(), true); }
  bool start_array(size_t) { return Open(Json::array(), false); }
  bool end_object() {
    names_.pop_back();
    return end_array();
  }
  bool end_array() {
    open_.pop_back();
    if (open_.empty()) valueEnd_ = Reached();
    return true;
  }

  bool key(Json::string_t& name) {
    if (!names_.back().insert(name).second) {
      return Fail("member " + Quoted(name) + " repeated", NameStart());
    }
    name_ = std::move(name);
    return true;
  }

  bool parse_error(size_t position, const std::string& lastRead, const Json::exception& error) {
    if (valueEnd_) return Fail("unexpected text after the value", AfterSpace(*valueEnd_));
    return Fail(LibraryWords(error.what(), lastRead), position > 0 ? position - 1 : 0);
  }

  // The library takes a NUL byte for the end of the text: where it stopped at one, or read the
  // value whole before one, the NUL is what is wrong.
  JsonParseResult Result() {
    if (const size_t nul = text_.find('\0'); nul != std::string_view::npos) {
      if (error_.empty() || errorAt_ >= nul) {
        error_.clear();
        Fail("unexpected NUL byte", nul);
      }
    }
    if (!error_.empty()) return {std::nullopt, error_};
    return {std::move(root_), {}};
  }

 private:
  // "[json.exception.parse_error.101] parse error at line 1, column 8: syntax error ...; last
  // read: '...'" without the library's numbering, its line and column and the text it last read
  // (which may run back over several tokens): the byte says where.
  static std::string LibraryWords(std::string_view what, const std::string& lastRead) {
    if (what.starts_with('[')) what.remove_prefix(std::min(what.find("] ") + 2, what.size()));
    if (what.starts_with("parse error at line ")) {
      what.remove_prefix(std::min(what.find(": ") + 2, what.size()));
    }
    std::string words(what);
    const std::string echo = "; last read: '" + lastRead + "'";
    if (const size_t at = words.find(echo); at != std::string::npos) words.erase(at, echo.size());
    return words;
  }

  // The parser has just read a member name's closing quote; its opening quote is the last quote
  // before that not escaped by a backslash.
  size_t NameStart() const {
    size_t at = Reached() - 1;
    while (at > 0) {
      --at;
      if (text_[at] != '"') continue;
      size_t backslashes = 0;
      while (at > backslashes && text_[at - backslashes - 1] == '\\') ++backslashes;
      if (backslashes % 2 == 0) break;
    }
    return at;
  }

  size_t Reached() const { return static_cast<size_t>(*reached_ - text_.data()); }

  size_t AfterSpace(size_t at) const {
    return std::min(text_.find_first_not_of(" \t\r\n", at), text_.size());
  }

  bool Open(Json container, bool object) {
    if (open_.size() == kMaxDepth) return Fail("nesting deeper than 64 levels", Reached() - 1);
    Json* placed = Place(std::move(container));
    open_.push_back(placed);
    if (object) names_.emplace_back();
    return true;
  }

  bool Put(Json value) {
    Place(std::move(value));
    if (open_.empty()) valueEnd_ = Reached();
    return true;
  }

  // The parser knows a number has ended only when it has read the byte after it.
  bool PutNumber(Json value) {
    Put(std::move(value));
    if (open_.empty() && *valueEnd_ > 0 && !IsNumberByte(text_[*valueEnd_ - 1])) --*valueEnd_;
    return true;
  }

  static bool IsNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  }

  Json* Place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.get_ref<Json::array_t&>().push_back(std::move(value));
      return &parent.get_ref<Json::array_t&>().back();
    }
    Json::object_t& members = parent.get_ref<Json::object_t&>();
    members.Container::emplace_back(std::move(name_), std::move(value));
    return &members.Container::back().second;
  }

  bool Fail(std::string what, size_t at) {
    if (!error_.empty()) return false;
    error_ = what + " at byte " + std::to_string(at);
    errorAt_ = at;
    return false;
  }

  std::string_view text_;
  const char* const* reached_;
  Json root_;
  std::vector<Json*> open_;  // the arrays and objects not yet closed, innermost last
  std::vector<std::set<std::string>> names_;  // member names of each open object
  std::string name_;                          // of the member whose value comes next
  std::optional<size_t> valueEnd_;            // the byte after the whole value, once read
  std::string error_;
  size_t errorAt_ = 0;
};
}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  const char* reached = text.data();
  Builder builder(text, &reached);
  JsonValue::sax_parse(TrackedChars(text.data(), &reached),
                       TrackedChars(text.data() + text.size(), &reached), &builder,
                       JsonValue::input_format_t::json, true, false);
  return builder.Result();
}

}  // namespace k5w
