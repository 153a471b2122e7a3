/*
 * Edits an ordered list of program rules in a table, with a default profile in a box below. The
 * table itself holds the edits: adding, removing or moving a rule reads the rows into a vector,
 * changes that and fills the table anew, after which the current row is picked again. Show fills
 * the tab from a given record and Collect reads it back; the save button only emits a signal, and
 * writing is left to whoever receives it. The match and profile columns open a drop-down list
 * while a cell is edited.
 */
#include "rules_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace k5w {

namespace {
// The columns run in the order of the header labels; the last value is their number, 3.
enum Column : int { kProgramColumn, kMatchColumn, kProfileColumn, kColumns };
constexpr char kTableName[] = "Rules";
constexpr char kDefaultCaption[] = "De&fault profile:";
constexpr char kNoDefault[] = "(none)";
constexpr char kWineHint[] =
    "Programs are named by their window class (X11) or application ID (Wayland). Games under "
    "Wine or Proton are named steam_app_N, N being the game's Steam ID.";
// The match column's items, in ProgramMatch's order.
constexpr const char* kMatchTexts[] = {"Exact", "Pattern"};

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QPushButton* NewButton(QBoxLayout& layout, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setAutoDefault(false);
  layout.addWidget(button);
  return button;
}

// Chooses a cell's text from a list while the cell is edited. Cells hold their text as items do,
// so that screen readers find them in the table, which they would not for widgets put in cells.
class ChoiceDelegate final : public QStyledItemDelegate {
 public:
  ChoiceDelegate(QStringList choices, QObject* parent)
      : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}
  // Takes effect in editors opened afterwards, since createEditor copies the list into the box.
  void SetChoices(QStringList choices) { m_choices = std::move(choices); }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* combo = new QComboBox(parent);
    combo->addItems(m_choices);
    // A rule may name a profile that is gone: it stays as it was written.
    const QString current = index.data().toString();
    // With the choices "Desktop" and "Game" and a cell holding "Old", the box gets three items,
    // and setEditorData can then select "Old".
    if (combo->findText(current) < 0) combo->addItem(current);
    // The box has no label, so it is named after its column, such as "Profile".
    combo->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // On a box that is not editable this only selects an item with that text, which createEditor
    // has made sure of.
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }

 private:
  QStringList m_choices;
};
}  // namespace

RulesTab::RulesTab()
    : m_table(new QTableWidget(0, kColumns)),
      m_default(new QComboBox),
      m_focus(new QLabel),
      m_save(nullptr) {
  // The table does not own its delegates, so they get it as parent and are deleted with it.
  m_table->setItemDelegateForColumn(kMatchColumn,
                                    new ChoiceDelegate({kMatchTexts[0], kMatchTexts[1]}, m_table));
  // Kept in a member because Show renews its choices; until then it has none.
  m_profileChoices = new ChoiceDelegate({}, m_table);
  m_table->setItemDelegateForColumn(kProfileColumn, m_profileChoices);
  m_table->setHorizontalHeaderLabels({"Program", "Match", "Profile"});
  m_table->horizontalHeader()->setSectionResizeMode(kProgramColumn, QHeaderView::Stretch);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setAccessibleName(QString::fromUtf8(kTableName));
  auto* layout = new QVBoxLayout(this);
  m_focus->setWordWrap(true);
  layout->addWidget(m_focus);
  auto* tableRow = new QHBoxLayout;
  tableRow->addWidget(m_table, 1);
  auto* buttons = new QVBoxLayout;
  m_add = NewButton(*buttons, "&Add rule");
  m_remove = NewButton(*buttons, "Re&move rule");
  m_up = NewButton(*buttons, "Move &up");
  m_down = NewButton(*buttons, "Move do&wn");
  buttons->addStretch();
  tableRow->addLayout(buttons);
  layout->addLayout(tableRow);
  auto* hint = new QLabel(QString::fromUtf8(kWineHint));
  hint->setWordWrap(true);
  layout->addWidget(hint);
  auto* bottom = new QHBoxLayout;
  auto* caption = new QLabel(QString::fromUtf8(kDefaultCaption));
  caption->setBuddy(m_default);
  bottom->addWidget(caption);
  bottom->addWidget(m_default, 1);
  m_save = NewButton(*bottom, "&Save");
  layout->addLayout(bottom);
  connect(m_add, &QPushButton::clicked, this, &RulesTab::AddRule);
  connect(m_remove, &QPushButton::clicked, this, &RulesTab::RemoveRule);
  connect(m_up, &QPushButton::clicked, this, [this] { MoveRule(-1); });
  connect(m_down, &QPushButton::clicked, this, [this] { MoveRule(1); });
  connect(m_save, &QPushButton::clicked, this, &RulesTab::saveRequested);
  connect(m_table, &QTableWidget::currentCellChanged, this, &RulesTab::EnableButtons);
  // An empty table has signalled no cell change, so the buttons get their first state here, after
  // they are all created.
  EnableButtons();
}

void RulesTab::Show(const ProfileRules& rules, const QStringList& profiles,
                    const QString& focusState) {
  m_profiles = profiles;
  // Only a ChoiceDelegate is stored in this member; it has the base type because the class is
  // local to this source file.
  static_cast<ChoiceDelegate*>(m_profileChoices)->SetChoices(profiles);
  m_focus->setText(focusState);
  ShowRules(rules.rules);
  m_default->clear();
  // This entry gets no data, while the profiles below carry their names, so Collect can tell it
  // even from a profile called "(none)". Added first to the emptied box, it becomes the current
  // one.
  m_default->addItem(QString::fromUtf8(kNoDefault));
  for (const QString& profile : profiles) m_default->addItem(profile, profile);
  if (rules.defaultProfile) {
    const QString name = Text(*rules.defaultProfile);
    // A default whose profile is gone is added to the box, or the next save would drop it.
    if (m_default->findData(name) < 0) m_default->addItem(name, name);
    m_default->setCurrentIndex(m_default->findData(name));
  }
}

void RulesTab::Collect(ProfileRules& rules) const {
  // Replaces the rule list and the default but leaves other fields alone, so the caller can gather
  // more into the same record.
  rules.rules.clear();
  for (ProfileRule& rule : Rules()) {
    // Rules trims the text, so a row whose program is only blanks is left out as well. Moving is
    // fine because the vector is a fresh copy.
    if (!rule.program.empty()) rules.rules.push_back(std::move(rule));
  }
  const QVariant chosen = m_default->currentData();
  rules.defaultProfile.reset();
  if (chosen.isValid()) rules.defaultProfile = chosen.toString().toStdString();
}

std::vector<ProfileRule> RulesTab::Rules() const {
  std::vector<ProfileRule> rules;
  // Rows without a program are kept here, unlike in Collect, so that vector indexes equal table
  // rows; RemoveRule and MoveRule depend on that.
  for (int row = 0; row < m_table->rowCount(); ++row) {
    const auto text = [this, row](int column) {
      const QTableWidgetItem* item = m_table->item(row, column);
      return item != nullptr ? item->text().trimmed() : QString();
    };
    // Any text but "Pattern" counts as exact, a cell without an item included.
    const bool pattern = text(kMatchColumn) == QString::fromUtf8(kMatchTexts[1]);
    rules.push_back({text(kProgramColumn).toStdString(),
                     pattern ? ProgramMatch::kPattern : ProgramMatch::kExact,
                     text(kProfileColumn).toStdString()});
  }
  return rules;
}

void RulesTab::ShowRules(const std::vector<ProfileRule>& rules) {
  // Dropping all rows first also drops the current cell, so callers that want one set it
  // afterwards.
  m_table->setRowCount(0);
  m_table->setRowCount(static_cast<int>(rules.size()));
  for (int row = 0; row < m_table->rowCount(); ++row) SetRow(row, rules[row]);
  // The state of "Move down" depends on the row count, which can change without a cell signal.
  EnableButtons();
}

void RulesTab::SetRow(int row, const ProfileRule& rule) {
  const char* match = kMatchTexts[static_cast<int>(rule.match)];
  // The table takes ownership of each item and deletes the one it replaces.
  m_table->setItem(row, kProgramColumn, new QTableWidgetItem(Text(rule.program)));
  m_table->setItem(row, kMatchColumn, new QTableWidgetItem(QString::fromUtf8(match)));
  m_table->setItem(row, kProfileColumn, new QTableWidgetItem(Text(rule.profile)));
}

void RulesTab::AddRule() {
  std::vector<ProfileRule> rules = Rules();
  // value(0) gives an empty string when there are no profiles. The program starts empty, and
  // Collect skips the rule until one is typed.
  rules.push_back({{}, ProgramMatch::kExact, m_profiles.value(0).toStdString()});
  ShowRules(rules);
  const int row = m_table->rowCount() - 1;
  m_table->setCurrentCell(row, kProgramColumn);
}

void RulesTab::RemoveRule() {
  const int row = m_table->currentRow();
  if (row < 0) return;
  std::vector<ProfileRule> rules = Rules();
  rules.erase(rules.begin() + row);
  ShowRules(rules);
  // The rule that moves up into the gap becomes current. Removing the last of three rows, row 2,
  // leaves two, and min(2, 1) picks row 1; removing row 0 picks the new row 0.
  if (!rules.empty()) m_table->setCurrentCell(std::min(row, m_table->rowCount() - 1), 0);
}

void RulesTab::MoveRule(int step) {
  const int row = m_table->currentRow();
  const int to = row + step;
  // Without a current cell row is -1 and nothing moves. A step of -1 from row 0 gives -1, and a
  // step of 1 from the last of three rows gives 3; both are out of range.
  if (row < 0 || to < 0 || to >= m_table->rowCount()) return;
  std::vector<ProfileRule> rules = Rules();
  std::swap(rules[row], rules[to]);
  ShowRules(rules);
  // The current cell follows the rule, so repeated clicks keep moving the same one.
  m_table->setCurrentCell(to, kProgramColumn);
}

void RulesTab::EnableButtons() {
  const int row = m_table->currentRow();
  m_remove->setEnabled(row >= 0);
  m_up->setEnabled(row > 0);
  // With three rows, row 1 gives 2 < 3 and can move down; row 2 gives 3 < 3 and cannot.
  m_down->setEnabled(row >= 0 && row + 1 < m_table->rowCount());
}

}  // namespace k5w
