/*
 * Checks how a command line is split into global options, the command and the command's own
 * arguments, and which options are refused. The accepting tests go through Parse, which turns an
 * error into a test failure; the refusing one calls ParseGlobalOptions itself and compares the
 * whole message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global_options.h"

namespace k5w::cli {
namespace {

// After an error the defaults are returned, so the test goes on to its expectations instead of
// std::get throwing on the wrong alternative.
GlobalOptions Parse(std::vector<std::string> arguments) {
  Parsed<GlobalOptions> parsed = ParseGlobalOptions(arguments);
  if (const InputError* error = ErrorOf(parsed)) ADD_FAILURE() << error->text;
  return ErrorOf(parsed) ? GlobalOptions{} : std::get<GlobalOptions>(parsed);
}

TEST(GlobalOptionsTest, OptionsStandBeforeOrAfterTheCommand) {
  // The first text that is no option is the command; the others keep their order once the options
  // between them are taken out.
  const GlobalOptions options =
      Parse({"--json", "set", "lod=2mm", "--simulate=foreign", "cpi1=400"});
  EXPECT_TRUE(options.json);
  EXPECT_EQ(options.simulate, SimulateMode::kForeign);
  EXPECT_EQ(options.command, "set");
  EXPECT_EQ(options.arguments, (std::vector<std::string>{"lod=2mm", "cpi1=400"}));

  // The "--" is dropped itself, and what follows it is an argument even with dashes in front.
  const GlobalOptions ended = Parse({"backup", "--", "--file.json"});
  EXPECT_EQ(ended.arguments, std::vector<std::string>{"--file.json"});
  EXPECT_FALSE(ended.simulate.has_value());
  EXPECT_FALSE(ended.trace);
  EXPECT_TRUE(Parse({"status", "--trace"}).trace);
}

TEST(GlobalOptionsTest, DashHIsHelpWhereverItStandsUntilOptionsEnd) {
  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"backup", "-h"}).help);
  const GlobalOptions ended = Parse({"restore", "--", "-h"});
  EXPECT_FALSE(ended.help);
  EXPECT_EQ(ended.arguments, std::vector<std::string>{"-h"});
  // "-" is a FILE, standard input or output, not an option.
  EXPECT_EQ(Parse({"restore", "-"}).arguments, std::vector<std::string>{"-"});
}

TEST(GlobalOptionsTest, SimulateTakesEachModeOrNone) {
  // The bare option is a mode of its own, kAsBefore, and differs from leaving it out, which gives
  // no value.
  const std::pair<const char*, SimulateMode> modes[] = {
      {"--simulate", SimulateMode::kAsBefore},          {"--simulate=wired", SimulateMode::kWired},
      {"--simulate=wireless", SimulateMode::kWireless}, {"--simulate=both", SimulateMode::kBoth},
      {"--simulate=foreign", SimulateMode::kForeign},   {"--simulate=off", SimulateMode::kOff},
  };
  for (const auto& [option, mode] : modes) EXPECT_EQ(Parse({option, "status"}).simulate, mode);
}

TEST(GlobalOptionsTest, UnknownOptionsAndModesAreRefused) {
  // The raw escape byte in the last option must come back as the four visible characters \x1b, so
  // that printing the message does not clear the terminal.
  const std::pair<const char*, const char*> cases[] = {
      {"--simulate=usb",
       "bad --simulate mode \"usb\": allowed wired, wireless, both, foreign, off"},
      {"--simulate=", "bad --simulate mode \"\": allowed wired, wireless, both, foreign, off"},
      {"--jsn", "unknown option \"--jsn\" (see k5wctl --help)"},
      {"--\x1b[2J", "unknown option \"--\\x1b[2J\" (see k5wctl --help)"},
  };
  for (const auto& [option, message] : cases) {
    const std::vector<std::string> arguments = {option, "status"};
    const Parsed<GlobalOptions> parsed = ParseGlobalOptions(arguments);
    ASSERT_NE(ErrorOf(parsed), nullptr) << option;
    EXPECT_EQ(ErrorOf(parsed)->text, message);
  }
}

}  // namespace
}  // namespace k5w::cli
