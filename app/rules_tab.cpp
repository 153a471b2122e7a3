#include "rules_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace k5w {

namespace {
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

QComboBox* CellCombo(const QStringList& items, const QString& current, const QString& name) {
  auto* combo = new QComboBox;
  combo->addItems(items);
  // A rule may name a profile that is gone: it stays as it was written.
  if (combo->findText(current) < 0) combo->addItem(current);
  combo->setCurrentText(current);
  combo->setAccessibleName(name);
  return combo;
}
}  // namespace

RulesTab::RulesTab()
    : m_table(new QTableWidget(0, kColumns)),
      m_default(new QComboBox),
      m_focus(new QLabel),
      m_save(nullptr) {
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
  EnableButtons();
}

void RulesTab::Show(const ProfileRules& rules, const QStringList& profiles,
                    const QString& focusState) {
  m_profiles = profiles;
  m_focus->setText(focusState);
  ShowRules(rules.rules);
  m_default->clear();
  m_default->addItem(QString::fromUtf8(kNoDefault));
  for (const QString& profile : profiles) m_default->addItem(profile, profile);
  if (rules.defaultProfile) {
    const QString name = Text(*rules.defaultProfile);
    if (m_default->findData(name) < 0) m_default->addItem(name, name);
    m_default->setCurrentIndex(m_default->findData(name));
  }
}

void RulesTab::Collect(ProfileRules& rules) const {
  rules.rules.clear();
  for (ProfileRule& rule : Rules()) {
    if (!rule.program.empty()) rules.rules.push_back(std::move(rule));
  }
  const QVariant chosen = m_default->currentData();
  rules.defaultProfile.reset();
  if (chosen.isValid()) rules.defaultProfile = chosen.toString().toStdString();
}

std::vector<ProfileRule> RulesTab::Rules() const {
  std::vector<ProfileRule> rules;
  for (int row = 0; row < m_table->rowCount(); ++row) {
    const QTableWidgetItem* program = m_table->item(row, kProgramColumn);
    const auto* match = static_cast<QComboBox*>(m_table->cellWidget(row, kMatchColumn));
    const auto* profile = static_cast<QComboBox*>(m_table->cellWidget(row, kProfileColumn));
    rules.push_back({program != nullptr ? program->text().trimmed().toStdString() : std::string(),
                     static_cast<ProgramMatch>(match->currentIndex() == 1),
                     profile->currentText().toStdString()});
  }
  return rules;
}

void RulesTab::ShowRules(const std::vector<ProfileRule>& rules) {
  m_table->setRowCount(0);
  m_table->setRowCount(static_cast<int>(rules.size()));
  for (int row = 0; row < m_table->rowCount(); ++row) SetRow(row, rules[row]);
  EnableButtons();
}

void RulesTab::SetRow(int row, const ProfileRule& rule) {
  const QString number = QString::number(row + 1);
  m_table->setItem(row, kProgramColumn, new QTableWidgetItem(Text(rule.program)));
  const QString match = QString::fromUtf8(kMatchTexts[static_cast<int>(rule.match)]);
  m_table->setCellWidget(
      row, kMatchColumn,
      CellCombo({kMatchTexts[0], kMatchTexts[1]}, match, "Match of rule " + number));
  m_table->setCellWidget(row, kProfileColumn,
                         CellCombo(m_profiles, Text(rule.profile), "Profile of rule " + number));
}

void RulesTab::AddRule() {
  std::vector<ProfileRule> rules = Rules();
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
  if (!rules.empty()) m_table->setCurrentCell(std::min(row, m_table->rowCount() - 1), 0);
}

void RulesTab::MoveRule(int step) {
  const int row = m_table->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= m_table->rowCount()) return;
  std::vector<ProfileRule> rules = Rules();
  std::swap(rules[row], rules[to]);
  ShowRules(rules);
  m_table->setCurrentCell(to, kProgramColumn);
}

void RulesTab::EnableButtons() {
  const int row = m_table->currentRow();
  m_remove->setEnabled(row >= 0);
  m_up->setEnabled(row > 0);
  m_down->setEnabled(row >= 0 && row + 1 < m_table->rowCount());
}

}  // namespace k5w
