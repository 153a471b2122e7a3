/*
 * Converts the rules to JSON text and back. Reading runs in stages, each relying on the one
 * before: the strict parser, the format and version, the member names, the types of the values,
 * and last CheckProfileRules on the finished rules. The first fault ends the reading and is
 * returned in words that name its place, so no partly read rules reach the caller. Writing does no
 * checks of its own; a caller that wants text which reads back runs CheckProfileRules first.
 */
#include "profile_rules_text.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <span>

#include "json_parser.h"
#include "json_writer.h"
#include "profile_name.h"
#include "quoted_text.h"

namespace k5w {

namespace {
// The reader refuses a name that is not in this list, so a member added to FormatProfileRules has
// to be added here and in ReadMembers too, or the program could not read its own file.
constexpr std::string_view kMembers[] = {"format",      "version",  "rules",      "defaultProfile",
                                         "profileKeys", "cycleKey", "keepOnMouse"};
// Both the names a rule may have and the names it must have: ReadRule uses the list for each
// check.
constexpr std::string_view kRuleMembers[] = {"program", "match", "profile"};
// A key sequence as text is a few words at most; the bound keeps a stray text out of the menus.
constexpr size_t kMaxKeyBytes = 100;

std::string_view MatchText(ProgramMatch match) {
  return match == ProgramMatch::kPattern ? "pattern" : "exact";
}

// None is written as null rather than left out, so the file shows the setting; TextOrNull turns
// null back into none.
JsonValue OptionalText(const std::optional<std::string>& text) {
  return text ? JsonValue(*text) : JsonValue();
}

bool HasControlCharacter(std::string_view text) {
  // The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be negative
  // there, so below 0x20, and "é" would count as a control character.
  return std::ranges::any_of(
      text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::optional<InputError> CheckProfileName(std::string_view where, std::string_view name) {
  // Called for its verdict alone; the file name it builds is dropped.
  const Parsed<std::string> file = ProfileFileName(name);
  if (const InputError* error = ErrorOf(file)) {
    return InputError{std::string(where) + ": " + error->text};
  }
  return std::nullopt;
}

std::optional<InputError> CheckKey(std::string_view where, std::string_view key) {
  // Only blanks are looked for here; a key made of tabs falls to the control character check
  // below.
  if (key.empty() || key.find_first_not_of(' ') == std::string_view::npos) {
    return InputError{std::string(where) + ": the key is blank"};
  }
  if (key.size() > kMaxKeyBytes || HasControlCharacter(key)) {
    return InputError{std::string(where) + ": " + Escaped(key) + " is no key (at most " +
                      std::to_string(kMaxKeyBytes) + " bytes, no control characters)"};
  }
  return std::nullopt;
}

std::optional<InputError> CheckRule(size_t index, const ProfileRule& rule) {
  // Counted from 1 for people, as in ReadRules: index 0 is "rule 1".
  const std::string where = "rule " + std::to_string(index + 1);
  if (rule.program.empty() || HasControlCharacter(rule.program)) {
    return InputError{where + ": the program is empty or holds a control character"};
  }
  return CheckProfileName(where, rule.profile);
}

// Each key does one thing, so that no key press could mean two profiles.
std::optional<InputError> CheckKeys(const ProfileRules& rules) {
  std::map<std::string, std::string> users;  // key: what it does
  // The cycling key goes in first, so in a clash with a profile's key the message blames the
  // profile's key.
  if (rules.cycleKey) {
    if (auto error = CheckKey("the cycling key", *rules.cycleKey)) return error;
    users[*rules.cycleKey] = "cycles through the profiles";
  }
  for (const auto& [profile, key] : rules.profileKeys) {
    const std::string where = "the key of profile " + Quoted(profile);
    if (auto error = CheckProfileName(where, profile)) return error;
    if (auto error = CheckKey(where, key)) return error;
    // emplace leaves an entry that is there alone and returns it, so user->second still tells the
    // first use. With "Ctrl+Alt+1" as the cycling key and as the key of profile "Games", the error
    // ends in "cycles through the profiles already".
    const auto [user, added] = users.emplace(key, "switches to profile " + Quoted(profile));
    if (!added) return InputError{where + ": " + Quoted(key) + " " + user->second + " already"};
  }
  return std::nullopt;
}

// The text in where is put directly before the message, so it brings its own ": "; for the
// document itself it is empty.
std::optional<InputError> CheckMembers(const JsonValue& object,
                                       std::span<const std::string_view> known,
                                       const std::string& where) {
  for (const auto& [name, value] : object.items()) {
    if (std::ranges::find(known, name) == known.end()) {
      return InputError{where + "unknown member " + Quoted(name)};
    }
  }
  return std::nullopt;
}

// Runs before the member names are checked, so that a file of a newer version is reported as such
// and not as one with an unknown member.
std::optional<InputError> CheckFormatAndVersion(const JsonValue& document) {
  const auto format = document.find("format");
  if (format == document.end() || *format != kProfileRulesFormat) {
    return InputError{"not profile rules (its \"format\" is not \"" +
                      std::string(kProfileRulesFormat) + "\")"};
  }
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number()) {
    return InputError{"the rules have no version number"};
  }
  // Read as a double so that a fraction is not cut off: a version half a step above this program's
  // is refused as newer, where a cast to an integer would let it pass. A version written as 1.0
  // equals 1.
  const double number = version->get<double>();
  if (number > kProfileRulesVersion) {
    return InputError{"rules version " + WriteJson(*version) +
                      " are of a newer program (this one reads version " +
                      std::to_string(kProfileRulesVersion) + ")"};
  }
  if (number != kProfileRulesVersion) {
    return InputError{"rules version " + WriteJson(*version) + " is not one this program reads"};
  }
  return std::nullopt;
}

// A member's text, or nullopt for null; anything else is a fault.
Parsed<std::optional<std::string>> TextOrNull(const JsonValue& value, const std::string& where) {
  if (value.is_null()) return std::optional<std::string>();
  if (!value.is_string()) return InputError{where + " is neither text nor null"};
  return std::optional<std::string>(value.get<std::string>());
}

// The two checks together demand exactly the three members: CheckMembers refuses others, the loop
// refuses a missing one or one that is no text. The at and get calls after the loop would throw
// without it.
Parsed<ProfileRule> ReadRule(const JsonValue& value, const std::string& where) {
  if (!value.is_object()) return InputError{where + " is no JSON object"};
  if (auto error = CheckMembers(value, kRuleMembers, where + ": ")) return *error;
  ProfileRule rule;
  for (const std::string_view name : kRuleMembers) {
    const auto member = value.find(name);
    if (member == value.end() || !member->is_string()) {
      return InputError{where + ": no text \"" + std::string(name) + "\""};
    }
  }
  rule.program = value.at("program").get<std::string>();
  rule.profile = value.at("profile").get<std::string>();
  const std::string& match = value.at("match").get_ref<const std::string&>();
  if (match == MatchText(ProgramMatch::kPattern)) {
    // kExact is the rule's initial value, so the other branch only has to refuse texts that are
    // neither word.
    rule.match = ProgramMatch::kPattern;
  } else if (match != MatchText(ProgramMatch::kExact)) {
    return InputError{where + ": \"match\" is " + Quoted(match) +
                      ", neither \"exact\" nor \"pattern\""};
  }
  return rule;
}

// Rules are appended in the order of the array, which decides the one that wins when several
// match. After a fault the rules read so far remain in the argument; ReadProfileRules then returns
// the error instead of them.
std::optional<InputError> ReadRules(const JsonValue& value, ProfileRules& rules) {
  if (!value.is_array()) return InputError{"\"rules\" is no JSON array"};
  for (size_t index = 0; index < value.size(); ++index) {
    Parsed<ProfileRule> rule = ReadRule(value[index], "rule " + std::to_string(index + 1));
    if (const InputError* error = ErrorOf(rule)) return *error;
    rules.rules.push_back(std::move(std::get<ProfileRule>(rule)));
  }
  return std::nullopt;
}

std::optional<InputError> ReadProfileKeys(const JsonValue& value, ProfileRules& rules) {
  if (!value.is_object()) return InputError{"\"profileKeys\" is no JSON object"};
  for (const auto& [profile, key] : value.items()) {
    if (!key.is_string())
      return InputError{"the key of profile " + Quoted(profile) + " is no text"};
    // The parser has refused repeated member names, so this never overwrites a key. Whether the
    // name and the key are allowed is left to CheckKeys.
    rules.profileKeys[profile] = key.get<std::string>();
  }
  return std::nullopt;
}

std::optional<InputError> ReadOptionalText(const JsonValue& document, std::string_view name,
                                           std::optional<std::string>& text) {
  const auto member = document.find(name);
  // A missing member leaves text as it was, which is none in the fresh rules of ReadProfileRules;
  // so missing and null mean the same.
  if (member == document.end()) return std::nullopt;
  Parsed<std::optional<std::string>> read = TextOrNull(*member, Quoted(name));
  if (const InputError* error = ErrorOf(read)) return *error;
  text = std::get<std::optional<std::string>>(read);
  return std::nullopt;
}

// Every member here may be missing and then keeps its default: a document with only format and
// version reads as ProfileRules{}. A null is accepted for the two optional texts alone.
std::optional<InputError> ReadMembers(const JsonValue& document, ProfileRules& rules) {
  if (const auto member = document.find("rules"); member != document.end()) {
    if (auto error = ReadRules(*member, rules)) return error;
  }
  if (auto error = ReadOptionalText(document, "defaultProfile", rules.defaultProfile)) return error;
  if (const auto member = document.find("profileKeys"); member != document.end()) {
    if (auto error = ReadProfileKeys(*member, rules)) return error;
  }
  if (auto error = ReadOptionalText(document, "cycleKey", rules.cycleKey)) return error;
  if (const auto member = document.find("keepOnMouse"); member != document.end()) {
    if (!member->is_boolean()) return InputError{"\"keepOnMouse\" is neither true nor false"};
    rules.keepOnMouse = member->get<bool>();
  }
  return std::nullopt;
}
}  // namespace

std::string FormatProfileRules(const ProfileRules& rules) {
  JsonValue list = JsonValue::array();
  for (const ProfileRule& rule : rules.rules) {
    // The library makes an object of a list whose elements are all pairs that begin with a text,
    // so this adds one object with three members.
    list.push_back(
        {{"program", rule.program}, {"match", MatchText(rule.match)}, {"profile", rule.profile}});
  }
  JsonValue keys = JsonValue::object();
  // The map is sorted by profile name, so equal rules give the same text, whatever order the keys
  // were set in.
  for (const auto& [profile, key] : rules.profileKeys) keys[profile] = key;
  const JsonValue document = {
      {"format", kProfileRulesFormat},    {"version", kProfileRulesVersion},
      {"rules", std::move(list)},         {"defaultProfile", OptionalText(rules.defaultProfile)},
      {"profileKeys", std::move(keys)},   {"cycleKey", OptionalText(rules.cycleKey)},
      {"keepOnMouse", rules.keepOnMouse},
  };
  return WriteJson(document, JsonLayout::kIndented) + "\n";
}

Parsed<ProfileRules> ReadProfileRules(std::string_view text) {
  const JsonParseResult parsed = ParseJson(text);
  if (!parsed.value) return InputError{"not JSON: " + parsed.error};
  // Refers into parsed, which has to outlive the uses of document below.
  const JsonValue& document = *parsed.value;
  if (!document.is_object()) return InputError{"not profile rules (no JSON object)"};
  if (auto error = CheckFormatAndVersion(document)) return *error;
  if (auto error = CheckMembers(document, kMembers, "")) return *error;
  ProfileRules rules;
  if (auto error = ReadMembers(document, rules)) return *error;
  // The stages above look at JSON types; names, keys and clashes between keys are checked only
  // here, once the rules are complete.
  if (auto error = CheckProfileRules(rules)) return *error;
  return rules;
}

// Reports one fault, the first in the order of rules, default profile, keys. Whether the named
// profiles exist is not asked.
std::optional<InputError> CheckProfileRules(const ProfileRules& rules) {
  for (size_t index = 0; index < rules.rules.size(); ++index) {
    if (auto error = CheckRule(index, rules.rules[index])) return error;
  }
  if (rules.defaultProfile) {
    if (auto error = CheckProfileName("the default profile", *rules.defaultProfile)) return error;
  }
  return CheckKeys(rules);
}

}  // namespace k5w
