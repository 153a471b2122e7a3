/*
 * Tests how Qt key events become virtual-key codes, and how KeyCapture reports them while the
 * application goes on handling them. The conversion is checked with hand-built events from a
 * table. The capture is checked on a shown window, whose fixture records each reported code
 * together with the text of the line edit at that moment. The last test takes its events from an X
 * server, so that the keysyms assumed in the table are also met in practice.
 */
#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "key_capture.h"
#include "virtual_key.h"
#include "x11_connection.h"

namespace k5w {
namespace {

// One key as Qt reports it and the code expected for it, where a vk of 0 means that the key has no
// code. The name serves only the failure messages.
struct KeyCase {
  std::string name;
  int key;
  Qt::KeyboardModifiers modifiers;
  quint32 keysym;  // what xcb and Wayland put into nativeVirtualKey; 0 for a synthesised event
  uint16_t vk;
};

// Scan code and native modifiers are left at 0, so the conversion can go only by the Qt key, its
// modifiers and the keysym.
QKeyEvent Event(const KeyCase& c, QEvent::Type type = QEvent::KeyPress) {
  return QKeyEvent(type, c.key, c.modifiers, 0, c.keysym, 0);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

TEST(VirtualKeyTest, ConvertsKeysToTheCodesOfTheKeyTables) {
  // Several rows share a Qt key and differ in the rest. Key_Asterisk is 0x6A with the keypad
  // modifier but 0x38 with Shift, where it comes from the 8 key. Key_Shift is 0xA0 or 0xA1 by its
  // keysym, and the left code when there is none. Key_Meta with keysym 0xFFE7 counts as the left
  // Alt.
  const std::vector<KeyCase> cases = {
      {"A", Qt::Key_A, kNone, 0x61, 0x41},
      {"Z with Shift", Qt::Key_Z, kShift, 0x5A, 0x5A},
      {"0", Qt::Key_0, kNone, 0x30, 0x30},
      {"9", Qt::Key_9, kNone, 0x39, 0x39},
      {"F1", Qt::Key_F1, kNone, 0xFFBE, 0x70},
      {"F12", Qt::Key_F12, kNone, 0xFFC9, 0x7B},
      {"F24", Qt::Key_F24, kNone, 0xFFD5, 0x87},
      {"Left Shift", Qt::Key_Shift, kShift, 0xFFE1, 0xA0},
      {"Right Shift", Qt::Key_Shift, kShift, 0xFFE2, 0xA1},
      {"Left Control", Qt::Key_Control, kNone, 0xFFE3, 0xA2},
      {"Right Control", Qt::Key_Control, kNone, 0xFFE4, 0xA3},
      {"Left Alt", Qt::Key_Alt, kNone, 0xFFE9, 0xA4},
      {"Right Alt", Qt::Key_Alt, kNone, 0xFFEA, 0xA5},
      {"Left Alt with Shift held", Qt::Key_Meta, kShift, 0xFFE7, 0xA4},
      {"AltGr", Qt::Key_AltGr, kNone, 0xFE03, 0xA5},
      {"Left Super", Qt::Key_Super_L, kNone, 0xFFEB, 0x5B},
      {"Right Super", Qt::Key_Super_R, kNone, 0xFFEC, 0x5C},
      {"Shift without keysym", Qt::Key_Shift, kNone, 0, 0xA0},
      {"Control without keysym", Qt::Key_Control, kNone, 0, 0xA2},
      {"Menu", Qt::Key_Menu, kNone, 0xFF67, 0x5D},
      {"keypad 0", Qt::Key_0, kKeypad, 0xFFB0, 0x60},
      {"keypad 9", Qt::Key_9, kKeypad, 0xFFB9, 0x69},
      {"keypad *", Qt::Key_Asterisk, kKeypad, 0xFFAA, 0x6A},
      {"keypad +", Qt::Key_Plus, kKeypad, 0xFFAB, 0x6B},
      {"keypad -", Qt::Key_Minus, kKeypad, 0xFFAD, 0x6D},
      {"keypad .", Qt::Key_Period, kKeypad, 0xFFAE, 0x6E},
      {"keypad /", Qt::Key_Slash, kKeypad, 0xFFAF, 0x6F},
      {"keypad Enter", Qt::Key_Enter, kKeypad, 0xFF8D, 0x0D},
      {"keypad 7 without Num Lock", Qt::Key_Home, kKeypad, 0xFF95, 0x24},
      {"keypad 5 without Num Lock", Qt::Key_Clear, kKeypad, 0xFF9D, 0x0C},
      {"Shift+8", Qt::Key_Asterisk, kShift, 0x2A, 0x38},
      {"Shift+=", Qt::Key_Plus, kShift, 0x2B, 0xBB},
      {"Shift+1", Qt::Key_Exclam, kShift, 0x21, 0x31},
      {"Shift+0", Qt::Key_ParenRight, kShift, 0x29, 0x30},
      {"Tab", Qt::Key_Tab, kNone, 0xFF09, 0x09},
      {"Shift+Tab", Qt::Key_Backtab, kShift, 0xFE20, 0x09},
      {"Return", Qt::Key_Return, kNone, 0xFF0D, 0x0D},
      {"Escape", Qt::Key_Escape, kNone, 0xFF1B, 0x1B},
      {"Space", Qt::Key_Space, kNone, 0x20, 0x20},
      {"Backspace", Qt::Key_Backspace, kNone, 0xFF08, 0x08},
      {"Left", Qt::Key_Left, kNone, 0xFF51, 0x25},
      {"Up", Qt::Key_Up, kNone, 0xFF52, 0x26},
      {"Right", Qt::Key_Right, kNone, 0xFF53, 0x27},
      {"Down", Qt::Key_Down, kNone, 0xFF54, 0x28},
      {"Page Up", Qt::Key_PageUp, kNone, 0xFF55, 0x21},
      {"Page Down", Qt::Key_PageDown, kNone, 0xFF56, 0x22},
      {"End", Qt::Key_End, kNone, 0xFF57, 0x23},
      {"Insert", Qt::Key_Insert, kNone, 0xFF63, 0x2D},
      {"Delete", Qt::Key_Delete, kNone, 0xFFFF, 0x2E},
      {"Print Screen", Qt::Key_Print, kNone, 0xFF61, 0x2C},
      {"Pause", Qt::Key_Pause, kNone, 0xFF13, 0x13},
      {"Caps Lock", Qt::Key_CapsLock, kNone, 0xFFE5, 0x14},
      {"Num Lock", Qt::Key_NumLock, kNone, 0xFF7F, 0x90},
      {"Scroll Lock", Qt::Key_ScrollLock, kNone, 0xFF14, 0x91},
      {";", Qt::Key_Semicolon, kNone, 0x3B, 0xBA},
      {":", Qt::Key_Colon, kShift, 0x3A, 0xBA},
      {"=", Qt::Key_Equal, kNone, 0x3D, 0xBB},
      {",", Qt::Key_Comma, kNone, 0x2C, 0xBC},
      {"<", Qt::Key_Less, kShift, 0x3C, 0xBC},
      {"-", Qt::Key_Minus, kNone, 0x2D, 0xBD},
      {".", Qt::Key_Period, kNone, 0x2E, 0xBE},
      {"/", Qt::Key_Slash, kNone, 0x2F, 0xBF},
      {"`", Qt::Key_QuoteLeft, kNone, 0x60, 0xC0},
      {"~", Qt::Key_AsciiTilde, kShift, 0x7E, 0xC0},
      {"[", Qt::Key_BracketLeft, kNone, 0x5B, 0xDB},
      {"\\", Qt::Key_Backslash, kNone, 0x5C, 0xDC},
      {"}", Qt::Key_BraceRight, kShift, 0x7D, 0xDD},
      {"'", Qt::Key_Apostrophe, kNone, 0x27, 0xDE},
      {"\"", Qt::Key_QuoteDbl, kShift, 0x22, 0xDE},
      {"Volume Up", Qt::Key_VolumeUp, kNone, 0x1008FF13, 0xAF},
      {"Mute", Qt::Key_VolumeMute, kNone, 0x1008FF12, 0xAD},
      {"Browser Back", Qt::Key_Back, kNone, 0x1008FF26, 0xA6},
      {"dead acute", Qt::Key_Dead_Acute, kNone, 0xFE51, 0},
      {"unknown", Qt::Key_unknown, kNone, 0, 0},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(VirtualKeyOf(Event(c)), c.vk) << c.name;
    // A release has to give the same code as its press, or the two could not be matched.
    EXPECT_EQ(VirtualKeyOf(Event(c, QEvent::KeyRelease)), c.vk) << c.name << " released";
  }
}

// Shows a window with a line edit and a button and installs a capture that writes to the fixture's
// vectors. Members are built in the order declared and destroyed in reverse, so capture_ must stay
// last: its callback uses edit_ and both vectors, which then exist before it and outlive it.
class KeyCaptureTest : public testing::Test {
 protected:
  KeyCaptureTest() {
    // The layout makes both widgets children of window_, which deletes them with itself.
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(edit_);
    layout->addWidget(button_);
    window_.show();
    window_.activateWindow();
    // Keys go to the focus widget of the active window, so the tests cannot begin before
    // activation, which the window system may complete later.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // Events sent to the QWindow pass through Qt's own delivery to the focus widget, instead of
  // being handed to a widget directly. The handle exists only once the window has been created,
  // which show() sees to.
  QWindow* Window() const { return window_.windowHandle(); }

  QWidget window_;
  QLineEdit* edit_ = new QLineEdit;
  QPushButton* button_ = new QPushButton("OK");
  std::vector<uint16_t> captured_;
  QStringList textWhenCaptured_;
  std::unique_ptr<KeyCapture> capture_ = KeyCapture::Install([this](uint16_t vk) {
    captured_.push_back(vk);
    // Keeping the text seen at the time of the call shows whether the capture ran before or after
    // the widget.
    textWhenCaptured_ << edit_->text();
  });
};

TEST_F(KeyCaptureTest, SeesPressAndReleaseBeforeTheWidgetAndSwallowsNothing) {
  ASSERT_NE(capture_, nullptr);
  edit_->setFocus();
  QTest::keyPress(Window(), Qt::Key_A, Qt::NoModifier);
  QTest::keyRelease(Window(), Qt::Key_A, Qt::NoModifier);
  EXPECT_EQ(captured_, (std::vector<uint16_t>{0x41, 0x41}));
  // At the press the edit is still empty, so the capture came first. By the release the press has
  // put in its "a".
  EXPECT_EQ(textWhenCaptured_, QStringList({"", "a"}));
  EXPECT_EQ(edit_->text(), "a");
}

// A key the focused widget ignores travels on to its parents; it is still one key event.
TEST_F(KeyCaptureTest, CapturesAKeyPassedOnToParentsOnce) {
  button_->setFocus();
  QTest::keyClick(Window(), Qt::Key_Escape);
  // One entry is for the press and one for the release. Counting a press again at the parent would
  // make the list longer.
  EXPECT_EQ(captured_, (std::vector<uint16_t>{0x1B, 0x1B}));
}

TEST_F(KeyCaptureTest, TellsTheSidesOfAModifierByItsKeysym) {
  edit_->setFocus();
  // The event is built by hand because the QTest key functions take no keysym. Here 0xFFE2 marks
  // the right Shift, and Qt::Key_Shift alone would not tell the side.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xFFE2, 0);
  QCoreApplication::sendEvent(Window(), &press);
  EXPECT_EQ(captured_, std::vector<uint16_t>{0xA1});
}

TEST_F(KeyCaptureTest, StopsWhenRemoved) {
  edit_->setFocus();
  capture_.reset();
  QTest::keyClick(Window(), Qt::Key_B);
  EXPECT_TRUE(captured_.empty());
  // The text shows that the key did arrive, so the empty list is due to the removal.
  EXPECT_EQ(edit_->text(), "b");
}

// On a real X server the window system's own events carry the keysyms the conversion relies on.
TEST_F(KeyCaptureTest, OnX11TypedKeysArriveWithTheirSidesAndKeypad) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs X11";
  struct Typed {
    xcb_keysym_t keysym;
    uint16_t vk;
  };
  const Typed typed[] = {
      {0xFFE1, 0xA0},  // Shift_L
      {0xFFE2, 0xA1},  // Shift_R
      {0xFFE3, 0xA2},  // Control_L
      {0xFFE4, 0xA3},  // Control_R
      {0xFFAA, 0x6A},  // KP_Multiply
      {0xFFAD, 0x6D},  // KP_Subtract
      {0x61, 0x41},    // a
  };
  edit_->setFocus();
  // A second connection to the same display plays the keyboard, so the keys come back to Qt
  // through the server like typed ones.
  xcb_connection_t* const typist = xcb_connect(nullptr, nullptr);
  std::vector<uint16_t> expected;
  for (const Typed& key : typed) {
    const std::optional<xcb_keycode_t> keycode = KeycodeOf(typist, key.keysym);
    ASSERT_TRUE(keycode.has_value()) << key.keysym;
    // Each key is released before the next is pressed, so Shift and Control are not held down
    // while later keys are typed.
    for (const uint8_t type : {uint8_t{XCB_KEY_PRESS}, uint8_t{XCB_KEY_RELEASE}}) {
      xcb_test_fake_input(typist, type, *keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    expected.insert(expected.end(), {key.vk, key.vk});
  }
  // xcb buffers requests, so without the flush the wait below could run out with the keys still
  // unsent.
  xcb_flush(typist);
  // The events arrive later and only while Qt's event loop runs, which qWaitFor keeps going. Seven
  // keys with two events each make fourteen entries.
  EXPECT_TRUE(QTest::qWaitFor([&] { return captured_.size() >= expected.size(); }));
  EXPECT_EQ(captured_, expected);
  xcb_disconnect(typist);
}

}  // namespace
}  // namespace k5w
