/*
 * Builds a dialog from a template, runs it modally or inside another widget, and turns Qt signals
 * and events into handler calls such as OnClicked and OnEditChange. The constructor creates,
 * places and wires the controls; Create or DoModal then calls OnInitDialog, which writes the
 * members into them. m_controls ties ids to widgets and serves the lookups by id or widget. In a
 * modal run a ModalHost frames the dialog, and m_host, set just for that run, is what EndDialog
 * closes.
 */
#include "dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "control_factory.h"
#include "dialog_units.h"
#include "key_pre_filter.h"
#include "skin_static.h"

namespace k5w {

// The frame of a modal run. Its close box, and Escape should it reach the frame, are the
// dialog's Cancel command.
class ModalHost final : public QDialog {
 public:
  ModalHost(CDialog& dialog, QWidget* owner) : QDialog(owner), m_dialog(dialog) {
    const unsigned style = dialog.Template().style;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & kMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(QString::fromUtf8(dialog.Template().caption.data(),
                                     static_cast<qsizetype>(dialog.Template().caption.size())));
    auto* layout = new QVBoxLayout(this);
    // The default margins would take room from the dialog, whose controls are placed for the
    // template's full size.
    layout->setContentsMargins(0, 0, 0, 0);
    if (style & kResizable) {
      resize(dialog.size());
    } else {
      setFixedSize(dialog.size());
    }
  }

  // The base version is not called, so the run ends only when OnCancel gets to EndDialog, which
  // calls done on this frame.
  void reject() override { m_dialog.OnCancel(); }

 private:
  CDialog& m_dialog;
};

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* owner)
    : m_template(dialogTemplate), m_owner(owner) {
  InstallKeyPreFilter();
  // The font has to be set first: the base units are measured from it, and the sizes and places
  // below are scaled by them.
  setFont(DialogFont(dialogTemplate));
  const DialogBaseUnits units = BaseUnitsOf(font());
  resize(MapDialogSize(dialogTemplate.width, dialogTemplate.height, units));
  for (const ControlTemplate& control : dialogTemplate.controls) AddControl(control, units);
  // m_controls holds one entry per template control, in template order.
  for (size_t i = 0; i < m_controls.size(); ++i) {
    // Captions wait until all controls exist, since one may name a control that comes later in the
    // template. The cast relies on captionOf being set on labels only.
    const int captionOf = dialogTemplate.controls[i].captionOf;
    if (captionOf != kNoControlId) {
      AttachCaption(*static_cast<QLabel*>(m_controls[i].widget), *Control(captionOf));
    }
  }
}

CDialog::~CDialog() = default;

void CDialog::AddControl(const ControlTemplate& control, DialogBaseUnits units) {
  struct KindWiring {
    ControlKind kind;
    void (CDialog::*wire)(int, QWidget*);
  };
  static constexpr KindWiring kWirings[] = {
      {ControlKind::kEdit, &CDialog::WireEdit},
      {ControlKind::kPushButton, &CDialog::WireButton},
      {ControlKind::kCheckBox, &CDialog::WireButton},
      {ControlKind::kComboBox, &CDialog::WireCombo},
      {ControlKind::kSlider, &CDialog::WireSlider},
  };
  QWidget* widget = CreateControl(control, this);
  QRect rect = MapDialogRect(control.rect, units);
  // A drop-down list's template height is that of its open list; the closed box keeps its own.
  if (control.kind == ControlKind::kComboBox) rect.setHeight(widget->sizeHint().height());
  widget->setGeometry(rect);
  // Wiring comes after creation, so the text and items that CreateControl sets cause no handler
  // calls. Kinds without a row, such as labels and tab controls, get no handler.
  for (const KindWiring& entry : kWirings) {
    if (entry.kind == control.kind) (this->*entry.wire)(control.id, widget);
  }
  m_controls.push_back({control.id, widget});
}

// The caption becomes the control's label for screen readers. Beside an input control its text
// line is centred on that control, whatever height the style gives the control; captions of
// value labels keep the template's place, where both texts line up by their tops.
void CDialog::AttachCaption(QLabel& caption, QWidget& named) {
  caption.setBuddy(&named);
  if (qobject_cast<QLabel*>(&named) != nullptr) return;
  const QRect row = named.geometry();
  // A caption that shares no height with the control, such as one above it, stays where the
  // template put it.
  if (caption.geometry().bottom() < row.top() || caption.geometry().top() > row.bottom()) return;
  // For a control at y = 40 with height 24 and a font height of 16, the caption moves to y = 44.
  caption.move(caption.x(), row.top() + (row.height() - caption.fontMetrics().height()) / 2);
}

void CDialog::WireEdit(int id, QWidget* widget) {
  // textChanged also fires when the program changes the text, so OnEditChange can run during a
  // write-out as well.
  connect(static_cast<QLineEdit*>(widget), &QLineEdit::textChanged, this,
          [this, id] { OnEditChange(id); });
  widget->installEventFilter(this);
}

void CDialog::WireButton(int id, QWidget* widget) {
  // setChecked does not raise clicked, so writing a check box out does not call OnClicked.
  connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
          [this, id] { OnClicked(id); });
}

void CDialog::WireCombo(int id, QWidget* widget) {
  // activated follows a choice by the user, even of the item already selected, and not
  // setCurrentIndex.
  connect(static_cast<QComboBox*>(widget), &QComboBox::activated, this,
          [this, id] { OnSelChange(id); });
}

void CDialog::WireSlider(int id, QWidget* widget) {
  auto* slider = static_cast<QSlider*>(widget);
  // A user action announces itself before the slider takes the new value; setValue does not.
  connect(slider, &QAbstractSlider::actionTriggered, this, [this, slider] {
    // At this point the position has moved but the value has not. If they are equal, as when a key
    // is pressed at the end of the range, no valueChanged follows, and a mark set here would make
    // a later setValue look like a user's move.
    if (slider->sliderPosition() != slider->value()) m_userMovedSlider = slider;
  });
  connect(slider, &QAbstractSlider::valueChanged, this, [this, slider, id] {
    if (m_userMovedSlider != slider) return;
    // Cleared before the handler runs, so a setValue on this slider inside OnHScroll does not call
    // it again.
    m_userMovedSlider = nullptr;
    OnHScroll(id);
  });
}

void CDialog::Create(QWidget* parent) {
  setParent(parent);
  hide();
  OnInitDialog();
}

int CDialog::DoModal() {
  QWidget* const parentBefore = parentWidget();
  ModalHost host(*this, m_owner);
  host.layout()->addWidget(this);
  show();
  m_host = &host;
  OnInitDialog();
  const int result = host.exec();
  m_host = nullptr;
  // Adding the dialog to the layout made it a child of host, which would delete it on leaving this
  // function; returning it to its former parent prevents that.
  setParent(parentBefore);
  return result;
}

void CDialog::EndDialog(int result) {
  // Outside a modal run there is no frame to close, and the call does nothing.
  if (m_host != nullptr) m_host->done(result);
}

// Returns false when a box was refused; members bound before that box have already taken their new
// values.
bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange exchange(*this, saveAndValidate);
  DoDataExchange(exchange);
  return !exchange.Failed();
}

void CDialog::OnInitDialog() {
  UpdateData(false);
}

void CDialog::OnOK() {
  // A refused box keeps the dialog open; the exchange has already shown the message and moved the
  // focus there.
  if (IsModal() && UpdateData(true)) EndDialog(kIdOk);
}

void CDialog::OnCancel() {
  EndDialog(kIdCancel);
}

QWidget* CDialog::Control(int id) const {
  for (const PlacedControl& control : m_controls) {
    if (control.id == id) return control.widget;
  }
  return nullptr;
}

int CDialog::IdOf(const QObject* widget) const {
  for (const PlacedControl& control : m_controls) {
    if (control.widget == widget) return control.id;
  }
  return kNoControlId;
}

template <typename T>
T* CDialog::ControlAs(int id) const {
  // Gives nullptr both for an unknown id and for a control of another type, and so do the typed
  // accessors below.
  return qobject_cast<T*>(Control(id));
}

QLineEdit* CDialog::Edit(int id) const {
  return ControlAs<QLineEdit>(id);
}
QComboBox* CDialog::Combo(int id) const {
  return ControlAs<QComboBox>(id);
}
QSlider* CDialog::Slider(int id) const {
  return ControlAs<QSlider>(id);
}
QCheckBox* CDialog::CheckBox(int id) const {
  return ControlAs<QCheckBox>(id);
}
QPushButton* CDialog::Button(int id) const {
  return ControlAs<QPushButton>(id);
}
QLabel* CDialog::Label(int id) const {
  return ControlAs<QLabel>(id);
}
QTabWidget* CDialog::Tab(int id) const {
  return ControlAs<QTabWidget>(id);
}
CSkinStatic* CDialog::ColourLabel(int id) const {
  return ControlAs<CSkinStatic>(id);
}

void CDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    auto* button = qobject_cast<QPushButton*>(window()->focusWidget());
    // The window may hold widgets outside this dialog; a focused button out there is not pressed,
    // and Enter counts as OK.
    if (button != nullptr && isAncestorOf(button)) {
      button->click();
    } else {
      OnOK();
    }
  } else if (key == Qt::Key_Escape) {
    OnCancel();
  } else {
    // The base class leaves the key unaccepted so that it can go on to the parent, which is why
    // this branch returns before accept.
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void CDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLButtonDown(event->position().toPoint());
  // Accepted for every mouse button, so the press does not go on to the parent widget.
  event->accept();
}

// Only watches the edit boxes: every path returns false, so the box still handles its own event.
// The first test lets just focus events through, which makes the cast to QFocusEvent valid.
bool CDialog::eventFilter(QObject* watched, QEvent* event) {
  const bool focusIn = event->type() == QEvent::FocusIn;
  if (!focusIn && event->type() != QEvent::FocusOut) return false;
  // Opening a context menu is no focus change for the dialog.
  if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) return false;
  const int id = IdOf(watched);
  if (focusIn) {
    OnEditSetFocus(id);
  } else {
    OnEditKillFocus(id);
  }
  return false;
}

}  // namespace k5w
