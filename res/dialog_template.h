#pragma once

#include <string_view>
#include <vector>

namespace k5w {

// Static texts and group boxes that nothing refers to share this id.
inline constexpr int kNoControlId = -1;

enum class ControlKind {
  kLabel,
  kGroupBox,
  kPushButton,
  kCheckBox,  // toggles itself when clicked
  kComboBox,  // drop-down list with an edit field, whose typed text nothing reads
  kSlider,    // horizontal, no tick marks
  kEdit,      // single line, scrolls horizontally
  kTabControl,
  kColourLabel,  // a label painted in one solid colour (CSkinStatic)
};

enum ControlFlag : unsigned {
  kHidden = 1u << 0,      // created invisible
  kDigitsOnly = 1u << 1,  // an edit box that takes digits only
  kBordered = 1u << 2,
  kCentred = 1u << 3,  // text centred horizontally and vertically
};

// A rectangle in dialog units: x and width in quarters of the font's average character
// width, y and height in eighths of its height.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const DialogRect&) const = default;
};

struct ControlTemplate {
  int id = kNoControlId;
  ControlKind kind = ControlKind::kLabel;
  std::string_view text;
  std::vector<std::string_view> items;  // drop-down lists only, in list order
  DialogRect rect;                      // for a drop-down list the height is that of its open list
  unsigned flags = 0;
  // A label that is the caption of another control: that control's id. Screen readers tie the
  // two together, and a caption on the control's row is centred on it.
  int captionOf = kNoControlId;
  // What a screen reader calls the control, where its own text or caption does not say it all
  // ("CPI 2 X" for a slider captioned "X:"); empty where they do.
  std::string_view accessibleName = {};
};

enum DialogStyle : unsigned {
  kChildDialog = 0,      // a page inside another window
  kCaption = 1u << 0,    // a window of its own, with title bar and close box
  kResizable = 1u << 1,  // the user may resize the frame
  kMinimizeBox = 1u << 2,
};

struct DialogTemplate {
  int id = 0;
  int width = 0;  // client size in dialog units
  int height = 0;
  std::string_view caption;
  unsigned style = kChildDialog;
  int fontPointSize = 0;  // every template uses the system's dialog face ("MS Shell Dlg")
  std::vector<ControlTemplate> controls;  // in creation order, which is also the tab order

  // The first control with this id, or nullptr.
  const ControlTemplate* Find(int controlId) const;
};

}  // namespace k5w
