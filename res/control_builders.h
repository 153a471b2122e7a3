#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "dialog_template.h"

// Short constructors so that each template reads as a table of its controls.
namespace k5w::tpl {

inline ControlTemplate Label(int id, std::string_view text, DialogRect rect, unsigned flags = 0) {
  return {id, ControlKind::kLabel, text, {}, rect, flags};
}

// A label that names the control with the id captionOf.
inline ControlTemplate Caption(int id, std::string_view text, DialogRect rect, int captionOf,
                               unsigned flags = 0) {
  ControlTemplate caption = Label(id, text, rect, flags);
  caption.captionOf = captionOf;
  return caption;
}

inline ControlTemplate GroupBox(std::string_view text, DialogRect rect) {
  return {kNoControlId, ControlKind::kGroupBox, text, {}, rect, 0};
}

inline ControlTemplate PushButton(int id, std::string_view text, DialogRect rect,
                                  unsigned flags = 0) {
  return {id, ControlKind::kPushButton, text, {}, rect, flags};
}

inline ControlTemplate CheckBox(int id, std::string_view text, DialogRect rect) {
  return {id, ControlKind::kCheckBox, text, {}, rect, 0};
}

inline ControlTemplate ComboBox(int id, std::vector<std::string_view> items, DialogRect rect,
                                unsigned flags = 0) {
  return {id, ControlKind::kComboBox, {}, std::move(items), rect, flags};
}

inline ControlTemplate Slider(int id, DialogRect rect) {
  return {id, ControlKind::kSlider, {}, {}, rect, 0};
}

// Every edit box of the tool is a bordered box for a decimal number.
inline ControlTemplate NumberEdit(int id, DialogRect rect) {
  return {id, ControlKind::kEdit, {}, {}, rect, kDigitsOnly | kBordered};
}

inline ControlTemplate TabControl(int id, DialogRect rect) {
  return {id, ControlKind::kTabControl, {}, {}, rect, 0};
}

inline ControlTemplate ColourLabel(int id, DialogRect rect) {
  return {id, ControlKind::kColourLabel, {}, {}, rect, 0};
}

// The control under the name a screen reader gives it.
inline ControlTemplate Named(ControlTemplate control, std::string_view accessibleName) {
  control.accessibleName = accessibleName;
  return control;
}

}  // namespace k5w::tpl
