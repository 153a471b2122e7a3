/*
 * Measures the texts of the shown window, its pop-ups and its profiles dialog against the room
 * their controls give them, and checks where captions sit and whether the fonts have the glyphs.
 * Each check takes a root widget, gathers its visible children of a type through Shown and reports
 * those that fail. Hidden widgets are passed over, so a test brings a page to the front with
 * ShowPage before it checks that page.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextLayout>

#include <algorithm>
#include <string>

#include "config_home.h"
#include "profiles_dialog.h"
#include "qt_print.h"
#include "shown_window_fixture.h"

// The window's layout at the scale QT_SCALE_FACTOR sets; the test runs at 100, 125, 150 and
// 200 %.
namespace k5w {
namespace {

std::string Describe(const QWidget& widget, const QString& text) {
  return std::string(widget.metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// isVisible is false for a widget whose page or other ancestor is hidden, so the list holds what
// is on show at this moment. When it is empty, a loop over it checks nothing and passes.
template <typename T>
QList<T*> Shown(QWidget& root) {
  QList<T*> shown;
  for (T* widget : root.findChildren<T*>()) {
    if (widget->isVisible()) shown << widget;
  }
  return shown;
}

// The text a button, or a caption with a buddy, shows: its mnemonic's "&" is drawn as an
// underline, "&&" as "&".
QString ShownText(QString text) {
  // The doubled "&&" is set aside as U+0001 before the single ones are removed, or both its halves
  // would go: "A && &B" becomes "A & B".
  text.replace("&&", QChar(1));
  text.remove('&');
  return text.replace(QChar(1), '&');
}

// Each text of a label, check box, push button or list item fits on one line in the room the
// control gives it.
void ExpectNothingClippedOrWrapped(QWidget& root) {
  for (QLabel* label : Shown<QLabel>(root)) {
    const QFontMetrics metrics = label->fontMetrics();
    // QLabel takes "&" for a mnemonic only when it has a buddy; without one the text is measured
    // as it stands.
    const QString text = label->buddy() != nullptr ? ShownText(label->text()) : label->text();
    EXPECT_LE(metrics.horizontalAdvance(text), label->contentsRect().width())
        << Describe(*label, label->text());
    EXPECT_LE(metrics.height(), label->contentsRect().height()) << Describe(*label, label->text());
  }
  for (QCheckBox* box : Shown<QCheckBox>(root)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    // The style gives the room left beside the indicator, which is less than the width of the box.
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    EXPECT_LE(box->fontMetrics().horizontalAdvance(ShownText(box->text())), room.width())
        << Describe(*box, box->text());
  }
  for (QPushButton* button : Shown<QPushButton>(root)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    EXPECT_LE(button->fontMetrics().horizontalAdvance(ShownText(button->text())), room.width())
        << Describe(*button, button->text());
  }
  for (QComboBox* list : Shown<QComboBox>(root)) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect room = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, list);
    // Each item is measured, not just the current one, since a longer item may be chosen later.
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), room.width())
          << Describe(*list, list->itemText(i));
    }
  }
}

// A caption's line of text has its middle at the middle of the input control it names, to the
// pixel.
void ExpectCaptionsCentred(QWidget& root) {
  for (QLabel* caption : Shown<QLabel>(root)) {
    const QWidget* named = caption->buddy();
    if (named == nullptr || qobject_cast<const QLabel*>(named) != nullptr) continue;
    // Both y() values count from the parent's top, so caption and control need the same parent.
    // The text is taken to start at the caption's top: a caption at 100 with a font height of 17
    // has its middle at 108.5, and a control at 97 with a height of 24 has its own at 109, which
    // passes.
    const double textMiddle = caption->y() + caption->fontMetrics().height() / 2.0;
    const double controlMiddle = named->y() + named->height() / 2.0;
    EXPECT_NEAR(textMiddle, controlMiddle, 1.0) << Describe(*caption, caption->text());
  }
}

// Every character of every label is drawn from a font that has it: none shows as an empty box.
void ExpectEveryCharacterDrawn(QWidget& root) {
  for (QLabel* label : Shown<QLabel>(root)) {
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // The layout picks substitute fonts as drawing does and gives a run for each font used. Glyph
    // 0 is the one a font shows for a character it lacks.
    for (const QGlyphRun& run : layout.glyphRuns()) {
      for (quint32 glyph : run.glyphIndexes()) {
        EXPECT_NE(glyph, 0u) << Describe(*label, label->text()) << " in "
                             << run.rawFont().familyName().toStdString();
      }
    }
  }
}

class WindowLayoutTest : public test::ShownWindowFixture {};

TEST_F(WindowLayoutTest, NoTextOfAnyPageOrPopUpIsClippedOrWrapped) {
  StartShown();
  ExpectNothingClippedOrWrapped(Window());
  for (int tab : {kBasicTab, kAdvancedTab, kButtonMappingTab, kPowerTab, kPairingTab}) {
    SCOPED_TRACE(Tabs()->tabText(tab).toStdString());
    ShowPage(tab);
    ExpectNothingClippedOrWrapped(Page(tab));
  }
  for (const QStringList& path : {QStringList{"KEYBOARD KEY"}, QStringList{"CPI", "FIXED CPI"}}) {
    SCOPED_TRACE(path.join(" > ").toStdString());
    RunPopup(path, [](CDialog& popup) { ExpectNothingClippedOrWrapped(popup); });
  }
}

TEST_F(WindowLayoutTest, NoTextOfTheProfilesDialogIsClippedOrWrapped) {
  const test::PrivateConfigHome home;
  StartShown();
  Window().OpenProfilesDialog();
  ProfilesDialog& dialog = *Window().OpenedProfilesDialog();
  // Shown would find nothing in a dialog that never appeared, and the check would pass unseen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ExpectNothingClippedOrWrapped(dialog);
}

TEST_F(WindowLayoutTest, CaptionsSitOnTheMiddleOfTheSlidersAndListsTheyName) {
  StartShown();
  for (int tab : {kBasicTab, kAdvancedTab, kButtonMappingTab, kPowerTab}) {
    SCOPED_TRACE(Tabs()->tabText(tab).toStdString());
    ShowPage(tab);
    ExpectCaptionsCentred(Page(tab));
  }
  // Among them the captions of the Advanced page's list and five sliders.
  ShowPage(kAdvancedTab);
  // ExpectCaptionsCentred skips a label without a buddy, so a caption that lost its buddy would go
  // unnoticed without these expectations.
  for (int id : {1044, 1045, 1046, 1047, 1048}) {
    EXPECT_NE(Page(kAdvancedTab).Label(id)->buddy(), nullptr) << id;
  }
  const QList<QLabel*> labels = Shown<QLabel>(Page(kAdvancedTab));
  EXPECT_TRUE(std::ranges::any_of(labels, [](const QLabel* label) {
    return label->text() == "Polling Rate" && qobject_cast<QComboBox*>(label->buddy()) != nullptr;
  }));
}

TEST_F(WindowLayoutTest, EveryCharacterIsDrawnTheFullWidthColonIncluded) {
  StartShown();
  const QList<QLabel*> basicLabels = Shown<QLabel>(Page(kBasicTab));
  EXPECT_TRUE(std::ranges::any_of(
      basicLabels, [](const QLabel* label) { return label->text() == "CPI Levels\uFF1A"; }));
  // This covers the Basic page, which is in front after the start, so the loop begins with the
  // Advanced page.
  ExpectEveryCharacterDrawn(Window());
  for (int tab : {kAdvancedTab, kButtonMappingTab, kPowerTab, kPairingTab}) {
    ShowPage(tab);
    ExpectEveryCharacterDrawn(Page(tab));
  }
}

}  // namespace
}  // namespace k5w
