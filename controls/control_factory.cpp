/*
 * Turns a template control into a Qt widget by looking its kind up in a table of creator
 * functions. Each creator deals with what is particular to its kind, such as text, items or a
 * validator; CreateControl then applies the hidden flag and the accessible name, which are common
 * to all kinds. The widgets belong to the given parent and get no signal connections here.
 */
#include "control_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabWidget>
#include <string_view>

#include "skin_static.h"
#include "wheel_needs_focus.h"

namespace k5w {
namespace {

// The length is passed along because a string_view need not end in a null character.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* CreateLabel(const ControlTemplate& c, QWidget* parent) {
  auto* label = new QLabel(ToQString(c.text), parent);
  // By default QLabel guesses the format, and text that looks like HTML would be rendered as
  // markup.
  label->setTextFormat(Qt::PlainText);
  if (c.flags & kCentred) {
    label->setAlignment(Qt::AlignCenter);
  } else {
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
  }
  if (c.flags & kBordered) label->setFrameStyle(QFrame::Box | QFrame::Plain);
  return label;
}

QWidget* CreateGroupBox(const ControlTemplate& c, QWidget* parent) {
  return new QGroupBox(ToQString(c.text), parent);
}

QWidget* CreatePushButton(const ControlTemplate& c, QWidget* parent) {
  auto* button = new QPushButton(ToQString(c.text), parent);
  // No button is a default button; the dialog itself decides what Enter does.
  button->setAutoDefault(false);
  return button;
}

QWidget* CreateCheckBox(const ControlTemplate& c, QWidget* parent) {
  return new QCheckBox(ToQString(c.text), parent);
}

QWidget* CreateComboBox(const ControlTemplate& c, QWidget* parent) {
  // Shown without the template's edit field: nothing reads typed text, and Qt's edit field
  // would take typed text that matches an item as a choice.
  auto* combo = new QComboBox(parent);
  // Adding the first item to an empty combo box selects it, so the selection is cleared after this
  // loop and not before.
  for (std::string_view item : c.items) combo->addItem(ToQString(item));
  combo->setCurrentIndex(-1);  // a new list has no selection
  TakeWheelOnlyWithFocus(*combo);
  return combo;
}

QWidget* CreateSlider(const ControlTemplate&, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setTickPosition(QSlider::NoTicks);
  TakeWheelOnlyWithFocus(*slider);
  return slider;
}

QWidget* CreateEdit(const ControlTemplate& c, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setFrame((c.flags & kBordered) != 0);
  // The pattern also matches empty text, so the user can clear the box; whoever reads the number
  // has to deal with an empty box.
  if (c.flags & kDigitsOnly) {
    // Refuses typed and pasted text as a whole when it holds anything but digits.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  }
  return edit;
}

QWidget* CreateTabControl(const ControlTemplate&, QWidget* parent) {
  return new QTabWidget(parent);
}

QWidget* CreateColourLabel(const ControlTemplate&, QWidget* parent) {
  return new CSkinStatic(parent);
}

using Factory = QWidget* (*)(const ControlTemplate&, QWidget*);

struct KindFactory {
  ControlKind kind;
  Factory create;
};

// A new ControlKind needs a row here: CreateControl returns nullptr for a kind that is not listed,
// and CDialog::AddControl counts on getting a widget.
constexpr KindFactory kFactories[] = {
    {ControlKind::kLabel, &CreateLabel},
    {ControlKind::kGroupBox, &CreateGroupBox},
    {ControlKind::kPushButton, &CreatePushButton},
    {ControlKind::kCheckBox, &CreateCheckBox},
    {ControlKind::kComboBox, &CreateComboBox},
    {ControlKind::kSlider, &CreateSlider},
    {ControlKind::kEdit, &CreateEdit},
    {ControlKind::kTabControl, &CreateTabControl},
    {ControlKind::kColourLabel, &CreateColourLabel},
};

}  // namespace

QWidget* CreateControl(const ControlTemplate& control, QWidget* parent) {
  for (const KindFactory& entry : kFactories) {
    if (entry.kind != control.kind) continue;
    QWidget* widget = entry.create(control, parent);
    // Hiding the widget explicitly keeps it hidden when the parent is shown; a child that was
    // merely never shown would appear with it.
    if (control.flags & kHidden) widget->setVisible(false);
    if (!control.accessibleName.empty())
      widget->setAccessibleName(ToQString(control.accessibleName));
    return widget;
  }
  return nullptr;
}

}  // namespace k5w
