#pragma once

#include <QWidget>
#include <vector>

#include "data_exchange.h"
#include "dialog_template.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace k5w {

class CSkinStatic;
struct DialogBaseUnits;
class KeyPreFilter;
class ModalHost;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// A dialog built from a template: every control of the template, placed at its rectangle
// converted from dialog units with the dialog font's base units.
//
// A page is made a child of its host window with Create; a pop-up runs with DoModal. Either
// way OnInitDialog runs first (by default it writes the bound members out).
//
// Control notifications arrive as the virtual hooks below, which a derived dialog overrides.
// Keys: PreTranslateKey sees each key-down before the focused control and before any
// enclosing dialog's PreTranslateKey. Enter not consumed by a control clicks the focused push
// button or else runs OnOK; Escape runs OnCancel. OK and Cancel end a pop-up and do nothing
// on a page.
class CDialog : public QWidget {
  Q_OBJECT

 public:
  // The template is kept by reference (the tool's templates live as long as the program).
  // owner: the window a pop-up is shown over; pages take their parent in Create.
  explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* owner = nullptr);
  ~CDialog() override;

  // Makes the dialog a hidden child of parent, then runs OnInitDialog.
  void Create(QWidget* parent);
  // Runs the dialog as a modal window over its owner until EndDialog; returns that result.
  int DoModal();
  // Ends a modal run with result (kIdOk, kIdCancel); does nothing on a page.
  void EndDialog(int result);
  bool IsModal() const { return m_host != nullptr; }

  // Write-out (false) or read-back (true) of the bindings of DoDataExchange; false when the
  // read-back stopped at a box that does not hold a valid number.
  bool UpdateData(bool saveAndValidate);

  const DialogTemplate& Template() const { return m_template; }

  // The control with this id (the first, for id-less statics), or nullptr; the typed
  // accessors also give nullptr when the control is of another kind.
  QWidget* Control(int id) const;
  QLineEdit* Edit(int id) const;
  QComboBox* Combo(int id) const;
  QSlider* Slider(int id) const;
  QCheckBox* CheckBox(int id) const;
  QPushButton* Button(int id) const;
  QLabel* Label(int id) const;
  QTabWidget* Tab(int id) const;
  CSkinStatic* ColourLabel(int id) const;

 protected:
  virtual void OnInitDialog();
  virtual void DoDataExchange(CDataExchange&) {}
  virtual void OnOK();      // a pop-up: read back, and end with kIdOk if that succeeds
  virtual void OnCancel();  // a pop-up: end with kIdCancel

  // An edit box's text changed, whether typed, pasted or set by the program.
  virtual void OnEditChange(int) {}
  virtual void OnEditSetFocus(int) {}
  virtual void OnEditKillFocus(int) {}
  // The user clicked a push button or a check box (mouse or Space).
  virtual void OnClicked(int) {}
  // The user picked an entry of a drop-down list.
  virtual void OnSelChange(int) {}
  // The user moved a slider (drag, keys, click or wheel); a program's setValue is silent.
  virtual void OnHScroll(int) {}
  // Left button pressed on the dialog's own surface: its background, a label, a group box or
  // a disabled control, but not an input control. pos is in the dialog's coordinates.
  virtual void OnLButtonDown(const QPoint&) {}
  // A key-down, before the focused control handles it; true consumes it.
  virtual bool PreTranslateKey(QKeyEvent&) { return false; }

  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class KeyPreFilter;
  friend class ModalHost;

  struct PlacedControl {
    int id;
    QWidget* widget;
  };

  void AddControl(const ControlTemplate& control, DialogBaseUnits units);
  void AttachCaption(QLabel& caption, QWidget& named);
  void WireEdit(int id, QWidget* widget);
  void WireButton(int id, QWidget* widget);
  void WireCombo(int id, QWidget* widget);
  void WireSlider(int id, QWidget* widget);
  int IdOf(const QObject* widget) const;
  template <typename T>
  T* ControlAs(int id) const;

  const DialogTemplate& m_template;
  QWidget* m_owner;
  ModalHost* m_host = nullptr;
  std::vector<PlacedControl> m_controls;
  // The slider whose value the user is changing right now; its valueChanged is the move.
  QSlider* m_userMovedSlider = nullptr;
};

}  // namespace k5w
