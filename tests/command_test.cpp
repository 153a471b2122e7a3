/*
 * Puts a minimal command through Command::Run, which looks at context.json before it hands over to
 * Execute, and checks the exit code and both streams.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "command.h"

namespace k5w::cli {
namespace {

// A command with text output only, as a new command starts out.
class TextOnlyCommand final : public Command {
 public:
  std::string_view Name() const override { return "text-only"; }
  std::string_view Summary() const override { return "prints a line"; }
  // Set only inside Execute, so it shows whether Run got that far.
  bool ran = false;

 protected:
  int Execute(CommandContext& context, std::span<const std::string>) override {
    ran = true;
    context.out << "done\n";
    return kExitOk;
  }
};

TEST(CommandTest, ACommandWithoutJsonOutputRefusesJsonWithExit2AndDoesNotRun) {
  std::ostringstream out;
  std::ostringstream err;
  CommandContext context{out, err, true};
  TextOnlyCommand command;
  EXPECT_EQ(command.Run(context, {}), kExitBadInput);
  EXPECT_FALSE(command.ran);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "k5wctl text-only: text-only has no --json output\n");

  // The refused run left out empty, so the same stream can be compared whole after the second run.
  context.json = false;
  EXPECT_EQ(command.Run(context, {}), kExitOk);
  EXPECT_EQ(out.str(), "done\n");
}

}  // namespace
}  // namespace k5w::cli
