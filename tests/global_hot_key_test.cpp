/*
 * Checks how the text of a key sequence becomes an X11 chord, and what a GlobalHotKey does with a
 * key that is free, held by another X client, or wanted where there is no X11. The tests that
 * depend on the platform ask OnX11 first and skip themselves on the wrong side, so one run covers
 * one side. On X11 a KeyboardClient with its own connection plays the other program: it types
 * through XTEST, or takes its grab before the hot key is made. Results are read from reach(), from
 * the activated signal and from the QShortcut left on the window or missing there.
 */
#include "global_hot_key.h"

#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "x11_client.h"
#include "x11_connection.h"
#include "x11_key_chord.h"

namespace k5w {
namespace {

// Goes by the platform plugin Qt loaded: with another plugin the run counts as one without X11,
// even where an X server is running.
bool OnX11() {
  return QGuiApplication::platformName() == QStringLiteral("xcb");
}

TEST(GlobalHotKeyTest, KeySequencesBecomeTheKeysymsAndModifiersOfAGrab) {
  struct Case {
    QString text;
    std::optional<X11KeyChord> chord;
  };
  // A letter is expected as its lower-case keysym, with Shift in the mask alone: Ctrl+Shift+A
  // gives 0x61, not 0x41. The bytes C3 96 are a capital Ö in UTF-8 and give 0xF6, the small one.
  // Two chords in a row, an unknown key name, a media key and a keypad key have no chord.
  const std::vector<Case> cases = {
      {"Alt+P", X11KeyChord{0x70, XCB_MOD_MASK_1}},
      {"Ctrl+Alt+1", X11KeyChord{0x31, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1}},
      {"Ctrl+Shift+A", X11KeyChord{0x61, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT}},
      {"Meta+F12", X11KeyChord{0xFFC9, XCB_MOD_MASK_4}},
      {"F1", X11KeyChord{0xFFBE, 0}},
      {"Ctrl+PgDown", X11KeyChord{0xFF56, XCB_MOD_MASK_CONTROL}},
      {"Alt+Space", X11KeyChord{0x20, XCB_MOD_MASK_1}},
      {"Ctrl+/", X11KeyChord{0x2F, XCB_MOD_MASK_CONTROL}},
      {QString::fromUtf8("Ctrl+\xc3\x96"), X11KeyChord{0xF6, XCB_MOD_MASK_CONTROL}},
      {"", std::nullopt},
      {"Ctrl+Alt+1, Ctrl+Alt+2", std::nullopt},
      {"Ctrl+Frobnicate", std::nullopt},
      {"Ctrl+VolumeUp", std::nullopt},
      {"Num+5", std::nullopt},
  };
  for (const Case& each : cases) {
    // PortableText reads the English key names whatever the locale, so the cases mean the same on
    // each machine.
    EXPECT_EQ(X11KeyChordOf(QKeySequence::fromString(each.text, QKeySequence::PortableText)),
              each.chord)
        << each.text.toStdString();
  }
}

TEST(GlobalHotKeyTest, AKeyThatCannotBeGrabbedBindsNothingAndSaysSo) {
  QWidget window;
  // Qt accepts this as one sequence of two chords, but a grab takes a single key with its
  // modifiers.
  GlobalHotKey hotKey(&window, QStringLiteral("Ctrl+Alt+1, Ctrl+Alt+2"));
  EXPECT_EQ(hotKey.reach(), HotKeyReach::kNone);
  // Unlike a key held by another client, this one gets no shortcut to fall back on.
  EXPECT_EQ(window.findChild<QShortcut*>(), nullptr);
}

TEST(GlobalHotKeyTest, WithoutX11AnyKeyIsAShortcutInTheApplication) {
  if (OnX11()) GTEST_SKIP() << "runs without X11";
  QWidget window;
  GlobalHotKey hotKey(&window, QStringLiteral("Ctrl+Alt+1"));
  EXPECT_EQ(hotKey.reach(), HotKeyReach::kThisApplication);
  QSignalSpy activations(&hotKey, &GlobalHotKey::activated);
  // Qt fires a shortcut only while the widget it belongs to is visible, so the window has to be
  // shown first.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The near miss comes first: with Control missing the count must stay at 0, so the 1 below comes
  // from the full chord.
  QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(activations.count(), 0);
  QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_EQ(activations.count(), 1);
}

TEST(GlobalHotKeyTest, WithoutX11AltPIsAShortcutAnywhereInTheApplication) {
  if (OnX11()) GTEST_SKIP() << "runs without X11";
  QWidget window;
  auto* const edit = new QLineEdit(&window);
  // Given no key, the hot key is Alt+P.
  GlobalHotKey hotKey(&window);
  QSignalSpy activations(&hotKey, &GlobalHotKey::activated);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QWidget other;
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

  // Neither P alone nor P with one modifier too many may count as Alt+P.
  QTest::keyClick(&window, Qt::Key_P);
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier | Qt::ControlModifier);
  EXPECT_EQ(activations.count(), 0);
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(activations.count(), 1);
  // A shortcut bound to its window would still fire from the text field inside it, but not from
  // the other window: the third activation is the one that proves the reach over the whole
  // application.
  QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(activations.count(), 2);
  QTest::keyClick(&other, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(activations.count(), 3);
}

// Another X client, as a program that types or one that holds keys of its own.
class KeyboardClient : public X11Client {
 public:
  // Keycodes depend on the server's keyboard map, so they are looked up by keysym. A fatal
  // assertion cannot stand in a method that returns a value: a missing key is recorded as a
  // failure and 0 returned, which is no key's code.
  xcb_keycode_t Key(xcb_keysym_t keysym) const {
    const std::optional<xcb_keycode_t> key = KeycodeOf(connection(), keysym);
    EXPECT_TRUE(key.has_value()) << "no key for keysym " << keysym;
    return key.value_or(0);
  }

  // Presses the keys in order and releases them in reverse, as a user's fingers would.
  void Type(std::initializer_list<xcb_keysym_t> keysyms) const {
    for (const xcb_keysym_t keysym : keysyms) Fake(XCB_KEY_PRESS, Key(keysym));
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) {
      Fake(XCB_KEY_RELEASE, Key(*it));
    }
    // xcb queues requests on the client's side; without the flush the last ones could stay there
    // while the test waits for the signal.
    xcb_flush(connection());
  }

 private:
  void Fake(uint8_t type, xcb_keycode_t key) const {
    // The server treats XTEST input as if it came from a real keyboard, so it sets off key grabs.
    // XCB_CURRENT_TIME means no delay here, and the root and coordinates do not matter for keys.
    xcb_test_fake_input(connection(), type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
};

constexpr xcb_keysym_t kAltL = 0xFFE9;
constexpr xcb_keysym_t kP = 0x70;
constexpr xcb_keysym_t kCapsLock = 0xFFE5;
constexpr xcb_keysym_t kControlL = 0xFFE3;
constexpr xcb_keysym_t kOne = 0x31;

TEST(GlobalHotKeyTest, OnX11AltPReachesTheWindowWhateverHasTheFocus) {
  if (!OnX11()) GTEST_SKIP() << "needs an X server";
  // The window is never shown, so no window of this application has the keyboard focus.
  QWidget window;
  // The constructor already takes the grab, so the key works from here on.
  GlobalHotKey hotKey(&window);
  QSignalSpy activations(&hotKey, &GlobalHotKey::activated);
  // The grab alone delivers the key; a shortcut beside it could report the same press a second
  // time.
  EXPECT_EQ(window.findChild<QShortcut*>(), nullptr);

  EXPECT_EQ(hotKey.reach(), HotKeyReach::kEverywhere);

  KeyboardClient typist;
  typist.Type({kAltL, kP});
  // The key event comes in through Qt's event loop, which wait() runs until the signal arrives or
  // its time is up.
  ASSERT_TRUE(activations.wait());
  EXPECT_EQ(activations.count(), 1);

  // Caps Lock on changes the modifier state the grab has to match.
  typist.Type({kCapsLock});
  typist.Type({kAltL, kP});
  // Turns Caps Lock off again, since the lock state belongs to the server and would last into
  // later tests. The server handles the requests in order, so the Alt+P before it was still typed
  // with the lock on.
  typist.Type({kCapsLock});
  ASSERT_TRUE(activations.wait());
  EXPECT_EQ(activations.count(), 2);
}

TEST(GlobalHotKeyTest, OnX11AltPHeldByAnotherClientFallsBackToTheShortcut) {
  if (!OnX11()) GTEST_SKIP() << "needs an X server";
  KeyboardClient holder;
  // The holder must grab before the hot key is made: X gives a key with its modifiers to one
  // client and refuses the next. The checked form keeps an error for xcb_request_check instead of
  // the event queue.
  const xcb_void_cookie_t cookie =
      xcb_grab_key_checked(holder.connection(), 1, holder.Root(), XCB_MOD_MASK_1, holder.Key(kP),
                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  // Null means no error. The check also waits for the server, so the grab is in force before the
  // hot key asks for the same key.
  ASSERT_EQ(XcbReply<xcb_generic_error_t>(xcb_request_check(holder.connection(), cookie)), nullptr);

  // Passive grabs take precedence from the root down, so the holder would get every Alt+P
  // typed here: the shortcut itself is exercised without X11 above.
  QWidget window;
  GlobalHotKey hotKey(&window);
  EXPECT_EQ(hotKey.reach(), HotKeyReach::kHeldByAnother);
  const QShortcut* const shortcut = window.findChild<QShortcut*>();
  ASSERT_NE(shortcut, nullptr);
  EXPECT_EQ(shortcut->key(), QKeySequence(Qt::ALT | Qt::Key_P));
  EXPECT_EQ(shortcut->context(), Qt::ApplicationShortcut);
}

// Qt asks the filter installed last first: Alt+1's sees Ctrl+Alt+1 first and must leave it alone.
TEST(GlobalHotKeyTest, OnX11KeysOfTheSameKeyWithOtherModifiersEachReachTheirOwn) {
  if (!OnX11()) GTEST_SKIP() << "needs an X server";
  QWidget window;
  GlobalHotKey ctrlAltOne(&window, QStringLiteral("Ctrl+Alt+1"));
  GlobalHotKey altOne(&window, QStringLiteral("Alt+1"));
  // X counts the same key with other modifiers as a separate grab, so neither hot key stands in
  // the other's way.
  EXPECT_EQ(altOne.reach(), HotKeyReach::kEverywhere);
  EXPECT_EQ(ctrlAltOne.reach(), HotKeyReach::kEverywhere);
  QSignalSpy altOnes(&altOne, &GlobalHotKey::activated);
  QSignalSpy ctrlAltOnes(&ctrlAltOne, &GlobalHotKey::activated);

  KeyboardClient typist;
  typist.Type({kControlL, kAltL, kOne});
  ASSERT_TRUE(ctrlAltOnes.wait());
  EXPECT_EQ(altOnes.count(), 0);
  typist.Type({kAltL, kOne});
  ASSERT_TRUE(altOnes.wait());
  // Still 1 from the first chord: Alt+1 did not reach the hot key that also wants Control.
  EXPECT_EQ(ctrlAltOnes.count(), 1);
}

TEST(GlobalHotKeyTest, OnX11AnyKeyHeldByAnotherClientIsSaidAndFallsBackToTheShortcut) {
  if (!OnX11()) GTEST_SKIP() << "needs an X server";
  KeyboardClient holder;
  // Held with Num Lock on only: one of the lock states is enough to make the grab partial.
  const xcb_void_cookie_t cookie = xcb_grab_key_checked(
      holder.connection(), 1, holder.Root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2,
      holder.Key(kOne), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  ASSERT_EQ(XcbReply<xcb_generic_error_t>(xcb_request_check(holder.connection(), cookie)), nullptr);

  QWidget window;
  // Control and Alt with 1 is free without Num Lock but taken with it, and that one refusal must
  // be enough for kHeldByAnother.
  GlobalHotKey held(&window, QStringLiteral("Ctrl+Alt+1"));
  EXPECT_EQ(held.reach(), HotKeyReach::kHeldByAnother);
  const QShortcut* const shortcut = window.findChild<QShortcut*>();
  ASSERT_NE(shortcut, nullptr);
  EXPECT_EQ(shortcut->key(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1));

  // The lock states it could grab were given back: another client may have them.
  KeyboardClient other;
  // The same chord without a lock bit, which nobody held before the hot key. As held is still
  // alive, success here shows that it gave the grab back when it fell back, not in its destructor.
  const xcb_void_cookie_t taken = xcb_grab_key_checked(
      other.connection(), 1, other.Root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, other.Key(kOne),
      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  EXPECT_EQ(XcbReply<xcb_generic_error_t>(xcb_request_check(other.connection(), taken)), nullptr);
}

}  // namespace
}  // namespace k5w
