/*
 * Builds the query builder dialog and the three entry points that run it. The constructor lays out
 * field and sample-value lists, operator buttons, a memo holding the query, history navigation and
 * five selection-mode radios. Every click and double-click that adds text goes through Append,
 * which rewrites the memo as QueryText plus the new piece. runBuilder is the shared path. It shows
 * the dialog, and only on OK with a non-blank query does it append the query to the history, write
 * the whole history back into the theme, and hand back the query and mode.
 */
#include "documentwindows/query_builder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>

#include "common/dialogs.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/value_map_renderer.h"
#include "document/layer.h"
#include "document/map_selection.h"
#include "document/query_expression.h"
#include "document/relate_table.h"
#include "widgets/run_form.h"

namespace {

constexpr int sampleCount = 10;    // sample values read unless "All" is down
// Used as a bit mask for GetFieldNames: bit n stands for type code n, so bit 0 is clear.
constexpr int listedFieldTypes = 0b111110;  // system field type codes 1 to 5

// Only caption and tooltip are set, and an empty hint leaves the button without a tooltip. The
// parent owns the button through Qt's object tree.
QToolButton* toolButton(QWidget* parent, const QString& caption, const QString& hint = {}) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setToolTip(hint);
  return button;
}

}  // namespace

TfrmQueryBuilder::TfrmQueryBuilder(TLayer& theme, const QString& expression, int mode, QWidget* parent)
    : QDialog(parent), theme_(theme), history_(theme.SavedQueries) {
  setObjectName(QStringLiteral("frmQueryBuilder"));
  setWindowTitle(QStringLiteral("Cartoveris Query Builder"));
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("Fields"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("Values"), this), 0, 1);
  lstFields = new QListWidget(this);
  lstFields->setObjectName(QStringLiteral("lstFields"));
  lstValues = new QListWidget(this);
  lstValues->setObjectName(QStringLiteral("lstValues"));
  lists->addWidget(lstFields, 1, 0);
  lists->addWidget(lstValues, 1, 1);
  chkLoadValues = new QCheckBox(QStringLiteral("Load Values"), this);
  chkLoadValues->setToolTip(QStringLiteral("Load sample values when you select a field."));
  // Starting checked means picking a field fills the values list at once.
  chkLoadValues->setChecked(true);
  btnAllValues = toolButton(this, QStringLiteral("All"), QStringLiteral("Load all sample values."));
  // Checkable so LoadSampleValues can read whether it is down, which lifts the sampleCount limit.
  btnAllValues->setCheckable(true);
  auto* valueOptions = new QHBoxLayout;
  valueOptions->addWidget(chkLoadValues);
  valueOptions->addWidget(btnAllValues);
  lists->addLayout(valueOptions, 2, 1);
  layout->addLayout(lists);

  // Operators, then the history and clearing.
  auto* operators = new QHBoxLayout;
  // Each pair is a caption and the text appended. Comparison and word operators are padded with
  // spaces, the parentheses are not, and the blank button appends a single space.
  const std::pair<const char*, const char*> buttons[] = {{"<", " < "},     {"=", " = "},   {">", " > "},
                                                         {">=", " >= "},   {"<>", " <> "}, {"<=", " <= "},
                                                         {"and", " and "}, {"or", " or "}, {"like", " like "},
                                                         {"(", "("},       {" ", " "},     {")", ")"}};
  for (const auto& [caption, text] : buttons) {
    QToolButton* b = toolButton(this, QLatin1String(caption));
    // The captured Latin-1 view points at a string literal, which lives for the whole program, so
    // the lambda may run long after the loop ends.
    connect(b, &QToolButton::clicked, this, [this, appended = QLatin1String(text)] { Append(appended); });
    operators->addWidget(b);
  }
  layout->addLayout(operators);
  memQuery = new QPlainTextEdit(this);
  memQuery->setObjectName(QStringLiteral("memQuery"));
  memQuery->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The preset expression is shown as given; line breaks are stripped only when QueryText reads it
  // back.
  memQuery->setPlainText(expression);
  layout->addWidget(memQuery);
  auto* history = new QHBoxLayout;
  QToolButton* back = toolButton(this, QStringLiteral("<<"), QStringLiteral("Set the query text to the previous SQL statement."));
  QToolButton* forward = toolButton(this, QStringLiteral(">>"), QStringLiteral("Set the query text to the next SQL statement."));
  auto* clear = new QPushButton(QStringLiteral("C&lear SQL"), this);
  history->addWidget(back);
  history->addWidget(forward);
  history->addStretch();
  history->addWidget(clear);
  layout->addLayout(history);

  panelSelectionMode = new QGroupBox(QStringLiteral("Selection Mode"), this);
  auto* modes = new QVBoxLayout(panelSelectionMode);
  radiogroupMode = new QButtonGroup(this);
  const char* captions[] = {"Create a New Selection", "Add to the Existing Selection", "Select from the Existing Selection",
                            "Remove from the Existing Selection", "Toggle the Selection"};
  // Mode() returns the checked button's id, so the ids 0 to 4 follow the order of the captions.
  for (int i = 0; i < 5; ++i) {
    auto* radio = new QRadioButton(QLatin1String(captions[i]), panelSelectionMode);
    radiogroupMode->addButton(radio, i);
    modes->addWidget(radio);
  }
  // Any mode outside 0 to 4 checks the first radio, so the group always has a checked button.
  // Whether a mode applies at all is carried by the panel's enabled state.
  radiogroupMode->button(mode >= 0 && mode < 5 ? mode : 0)->setChecked(true);
  // A disabled panel is what makes Mode() report queryNoSelectionMode later, whichever radio is
  // checked.
  panelSelectionMode->setEnabled(mode != queryNoSelectionMode);
  layout->addWidget(panelSelectionMode);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(box);

  QStringList fields;
  // The field names are read once, limited to the listed types, and are not refreshed while the
  // dialog is open.
  theme_.GetFieldNames(listedFieldTypes, &fields, false, false);
  lstFields->addItems(fields);

  connect(lstFields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Append(item->text()); });
  // A value is appended exactly as listed, so string values arrive already quoted by
  // LoadSampleValues.
  connect(lstValues, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Append(item->text()); });
  // Changing the field, clicking Load Values and clicking All each reload the list from scratch.
  // The int or bool the signal carries is dropped, since LoadSampleValues takes no argument.
  connect(lstFields, &QListWidget::currentRowChanged, this, &TfrmQueryBuilder::LoadSampleValues);
  connect(chkLoadValues, &QCheckBox::clicked, this, &TfrmQueryBuilder::LoadSampleValues);
  connect(btnAllValues, &QToolButton::clicked, this, &TfrmQueryBuilder::LoadSampleValues);
  connect(back, &QToolButton::clicked, this, &TfrmQueryBuilder::HistoryBack);
  connect(forward, &QToolButton::clicked, this, &TfrmQueryBuilder::HistoryForward);
  // Clearing empties the memo but leaves the history position where it was.
  connect(clear, &QPushButton::clicked, memQuery, &QPlainTextEdit::clear);
  // This goes to the overridden accept, which refuses a blank query.
  connect(box, &QDialogButtonBox::accepted, this, &TfrmQueryBuilder::accept);
  connect(box, &QDialogButtonBox::rejected, this, &TfrmQueryBuilder::reject);
}

// Line breaks are dropped rather than turned into spaces, so the two lines "x" and "= 1" read back
// as "x= 1".
QString TfrmQueryBuilder::QueryText() const { return memQuery->toPlainText().split(u'\n').join(QString()); }

int TfrmQueryBuilder::Mode() const {
  const int checked = radiogroupMode->checkedId();
  // The checked id counts only while the panel is enabled. A disabled panel, or a group with
  // nothing checked, gives queryNoSelectionMode.
  return panelSelectionMode->isEnabled() && checked >= 0 ? checked : queryNoSelectionMode;
}

// The memo is rewritten from the flattened text plus the new piece, so appending also removes any
// line breaks typed so far.
void TfrmQueryBuilder::Append(const QString& text) { memQuery->setPlainText(QueryText() + text); }

void TfrmQueryBuilder::LoadSampleValues() {
  // Clearing first means every early return below leaves an empty list, not the previous field's
  // values.
  lstValues->clear();
  const QListWidgetItem* current = lstFields->currentItem();
  const cv::mc::MapLayer* source = theme_.MapLayer();
  if (!chkLoadValues->isChecked() || !current || !source) return;
  cv::BusyCursor busy;
  const QString field = current->text();
  QStringList values;
  // String values are wrapped in single quotes with inner quotes doubled, so O'Neil becomes
  // 'O''Neil'. Duplicates are dropped, so the list holds distinct values in the order first read.
  auto add = [&values](const QString& text, bool quoted) {
    const QString value = quoted ? u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'' : text;
    if (!values.contains(value)) values << value;
  };
  if (source->hasRelatedField(field)) {
    // A related field's values come with the features, read in file order like the records.
    bool quoted = false;
    // The type comes from the last related field whose name matches case-insensitively. With no
    // match, the values stay unquoted.
    for (const cv::mc::FieldInfo& f : source->relatedFields())
      if (f.name.compare(field, Qt::CaseInsensitive) == 0) quoted = f.type == cv::mc::fieldString;
    // The flag is passed to visitFeatures. The callback raises it once sampleCount features have
    // been read while All is up.
    std::atomic<bool> enough{false};
    int read = 0;
    // Only this field is requested, over the layer's whole extent, so v.value(0) is its value.
    // QList::value gives a null variant if the list comes back empty.
    source->visitFeatures(
        source->extent(), {field},
        [&](const cv::mc::FeatureGeometry&, const QVariantList& v) {
          add(cv::mc::valueText(v.value(0)), quoted);
          // read counts features, not distinct values: ten features sharing one value stop the
          // read with a single entry listed.
          if (++read >= sampleCount && !btnAllValues->isChecked()) enough = true;
        },
        &enough);
    lstValues->addItems(values);
    return;
  }
  const std::unique_ptr<cv::mc::RecordSet> records = source->records();
  // With no record set, or a record set without this field, the list stays empty.
  if (!records || !records->hasField(field)) return;
  const bool quoted = records->fieldType(field) == cv::mc::fieldString;
  int read = 0;
  // Without All, the loop stops after sampleCount records; with All down, it walks every record.
  // As above, repeats count toward the limit.
  for (records->moveFirst(); !records->isEOF() && (btnAllValues->isChecked() || read < sampleCount); records->moveNext()) {
    ++read;
    add(records->text(field), quoted);
  }
  lstValues->addItems(values);
}

void TfrmQueryBuilder::HistoryBack() { HistoryMove(-1); }
void TfrmQueryBuilder::HistoryForward() { HistoryMove(1); }

// From no position, back goes to the newest entry and forward to the oldest; past either end
// returns to no position with an empty text.
void TfrmQueryBuilder::HistoryMove(int step) {
  // With three entries and no position, back lands on index 2 and forward on index 0. From index
  // 2, forward gives 3, which is past the end, so the position resets and the memo empties.
  if (historyPosition_ == -1)
    historyPosition_ = step < 0 ? int(history_.size()) - 1 : 0;
  else
    historyPosition_ += step;
  if (historyPosition_ < 0 || historyPosition_ >= history_.size()) {
    historyPosition_ = -1;
    memQuery->clear();
    return;
  }
  // The memo text is replaced entirely, so an edit made before moving is lost.
  memQuery->setPlainText(history_[historyPosition_]);
}

void TfrmQueryBuilder::accept() {
  // A blank or whitespace-only query keeps the dialog open with an error. Anything else closes it
  // with no syntax check here.
  if (QueryText().trimmed().isEmpty()) {
    cv::dialogs().error(QStringLiteral("Please enter a valid SQL statement."));
    return;
  }
  QDialog::accept();
}

namespace {

// Returns false on Cancel and also on an accepted blank query, leaving expression and mode
// untouched in both cases. AddToHistory appends even a query already in the list, so repeats pile
// up in the theme's saved queries.
bool runBuilder(TLayer& theme, QString& expression, int& mode, QWidget* parent) {
  TfrmQueryBuilder builder(theme, expression, mode, parent);
  if (!cv::runForm(builder)) return false;
  const QString query = builder.QueryText();
  if (query.trimmed().isEmpty()) return false;
  builder.AddToHistory(query);
  // The whole list, including the new query, replaces the theme's saved queries.
  theme.SavedQueries = builder.History();
  expression = query;
  // Read after the dialog closes. With the panel disabled, this is queryNoSelectionMode.
  mode = builder.Mode();
  return true;
}

}  // namespace

bool RunQueryBuilder(TLayer& theme, QString& expression, int& mode, QWidget* parent) {
  return runBuilder(theme, expression, mode, parent);
}

bool PromptExpression(TLayer& theme, QString& expression, QWidget* parent) {
  // Starting at queryNoSelectionMode disables the selection panel, so the mode handed back stays
  // queryNoSelectionMode.
  int mode = queryNoSelectionMode;
  return runBuilder(theme, expression, mode, parent);
}

bool SelectThroughQueryBuilder(TLayer& theme, QWidget* parent) {
  QString query;
  int mode = queryNewSelection;
  // Cancel or a blank query returns false with no selection made and no message shown.
  if (!RunQueryBuilder(theme, query, mode, parent)) return false;
  QString error;
  bool selected = false;
  {
    // The busy cursor is scoped to the selection alone, so it is gone before any error box
    // appears.
    cv::BusyCursor busy;
    selected = SelectByQuery(theme, query, mode, error);
  }
  // The query is quoted first, then the error text from SelectByQuery follows a carriage return.
  if (!selected) cv::dialogs().error(QStringLiteral("The query \"%1\" cannot be used:\r%2").arg(query, error));
  return selected;
}
