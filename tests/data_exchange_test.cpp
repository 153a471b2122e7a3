#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <functional>
#include <optional>

#include "dialog.h"
#include "dialog_templates.h"
#include "message_box.h"
#include "qt_print.h"

namespace k5w {
namespace {

// The FIXED CPI template's two boxes and its check box, bound as a dialog would bind them.
class BoundDialog : public CDialog {
 public:
  BoundDialog() : CDialog(Template150()) {}

  std::function<void(CDataExchange&)> exchange;
  int changes = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override { exchange(dx); }
  void OnEditChange(int) override { ++changes; }
};

class DataExchangeTest : public testing::Test {
 protected:
  void SetUp() override {
    dialog.exchange = [this](CDataExchange& dx) {
      dx.Text(1078, x);
      dx.Text(1079, y);
      dx.Check(1063, mode);
    };
  }

  BoundDialog dialog;
  uint32_t x = 400;
  uint32_t y = 800;
  int mode = 0;
};

TEST_F(DataExchangeTest, WriteOutReplacesOnlyTextsThatDiffer) {
  EXPECT_TRUE(dialog.UpdateData(false));
  EXPECT_EQ(dialog.Edit(1078)->text(), "400");
  EXPECT_EQ(dialog.Edit(1079)->text(), "800");
  EXPECT_EQ(dialog.changes, 2);

  // The user is typing into the Y box: an unchanged text keeps the caret where it is.
  dialog.Edit(1079)->setCursorPosition(1);
  x = 1600;
  mode = 1;
  dialog.UpdateData(false);
  EXPECT_EQ(dialog.changes, 3);  // only the X box changed
  EXPECT_EQ(dialog.Edit(1078)->text(), "1600");
  EXPECT_EQ(dialog.Edit(1079)->cursorPosition(), 1);
  EXPECT_TRUE(dialog.CheckBox(1063)->isChecked());
}

TEST_F(DataExchangeTest, ReadBackParsesEveryBindingInOrder) {
  dialog.Edit(1078)->setText("50");
  dialog.Edit(1079)->setText("4294967295");
  dialog.CheckBox(1063)->setChecked(true);
  const auto recorder = MessageBoxSeam::Record();
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(x, 50u);
  EXPECT_EQ(y, 4294967295u);
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(recorder.Texts().isEmpty());
}

// The first box that does not parse: message, focus with the whole text selected, and the
// members from that box on keep their values.
TEST_F(DataExchangeTest, ReadBackStopsAtTheFirstBoxThatDoesNotParse) {
  dialog.Edit(1078)->setText("1200");
  dialog.Edit(1079)->setText("4294967296");
  dialog.CheckBox(1063)->setChecked(true);
  const auto recorder = MessageBoxSeam::Record();
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_EQ(recorder.Texts(), QStringList({"Enter a positive integer."}));
  EXPECT_EQ(x, 1200u);
  EXPECT_EQ(y, 800u);
  EXPECT_EQ(mode, 0);
  QLineEdit& box = *dialog.Edit(1079);
  EXPECT_EQ(dialog.focusWidget(), &box);
  EXPECT_EQ(box.selectedText(), "4294967296");

  dialog.Edit(1078)->clear();
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_EQ(recorder.Texts().size(), 2);  // one message per failed read-back
  EXPECT_EQ(dialog.focusWidget(), dialog.Edit(1078));
  EXPECT_EQ(x, 1200u);
}

// How a box is bound: to an unsigned byte, to an unsigned 32-bit value, or to one where a
// number above kSaturationLimit reads as that limit.
enum class Binding { kByte, kU32, kSaturated };
constexpr uint32_t kSaturationLimit = 2147483647;

struct NumberCase {
  Binding binding;
  QString text;
  std::optional<CDataExchange::Range> range;
  QString message;  // empty: the box reads back as value
  uint32_t value;
};

TEST(DataExchangeMessagesTest, EachBindingReportsItsOwnMessage) {
  using enum Binding;
  const NumberCase cases[] = {
      {kU32, "", {}, "Enter a positive integer.", 0},
      {kU32, "0", {}, "", 0},
      {kU32, "0", CDataExchange::Range{1, 120}, "Enter an integer between 1 and 120.", 0},
      {kU32, "121", CDataExchange::Range{1, 120}, "Enter an integer between 1 and 120.", 0},
      {kU32, "120", CDataExchange::Range{1, 120}, "", 120},
      {kByte, "", {}, "Enter an integer between 0 and 255.", 0},
      {kByte, "256", {}, "Enter an integer between 0 and 255.", 0},
      {kByte, "255", {}, "", 255},
      {kByte, "26", CDataExchange::Range{0, 25}, "Enter an integer between 0 and 25.", 0},
      {kByte, "300", CDataExchange::Range{0, 25}, "Enter an integer between 0 and 255.", 0},
      {kByte, "25", CDataExchange::Range{0, 25}, "", 25},
      {kSaturated, "", {}, "Enter a positive integer.", 0},
      {kSaturated, "1620", {}, "", 1620},
      {kSaturated, "2147483647", {}, "", kSaturationLimit},
      {kSaturated, "2147483648", {}, "", kSaturationLimit},
      {kSaturated, "99999999999999999999", {}, "", kSaturationLimit},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.binding) << " " << c.text.toStdString());
    BoundDialog dialog;
    uint32_t wide = 99;
    uint8_t narrow = 99;
    dialog.exchange = [&](CDataExchange& dx) {
      switch (c.binding) {
        case kByte:
          dx.Text(1078, narrow, c.range);
          break;
        case kU32:
          dx.Text(1078, wide, c.range);
          break;
        case kSaturated:
          dx.SaturatedText(1078, wide, kSaturationLimit);
          break;
      }
    };
    dialog.Edit(1078)->setText(c.text);
    const auto recorder = MessageBoxSeam::Record();
    const bool ok = dialog.UpdateData(true);
    const uint32_t value = c.binding == kByte ? narrow : wide;
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ok);
      EXPECT_TRUE(recorder.Texts().isEmpty());
      EXPECT_EQ(value, c.value);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(recorder.Texts(), QStringList({c.message}));
      EXPECT_EQ(value, 99u);
    }
  }
}

}  // namespace
}  // namespace k5w
