/*
 * Builds and runs the advanced label renderer dialog over a renderer object that it edits in
 * place. The constructor lays out the widgets, loads the renderer's values into them and connects
 * the buttons. Count and font edits write into the renderer at once, while WriteRenderer copies
 * the other widgets back and refuses when no theme field is chosen. The label grid mirrors the
 * renderer's count and is rebuilt from it after each count change. EditAccess2000Renderer casts
 * the generic renderer and runs the form through runForm.
 */
#include "stylingwindows/access2000_renderer_dialog.h"

#include <QLabel>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "document/layer.h"
#include "stylingwindows/symbol_editors.h"
#include "symbology/access2000_renderer.h"
#include "widgets/run_form.h"

namespace {

// The field-type mask for the theme-key list: bits 1 to 5 set, value 62, passed to GetFieldNames.
constexpr int kThemeKeyTypes = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);

// A label in its own font made bold, used for the section headings.
QLabel* heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// A sunken panel 260 pixels wide. ShowPaths shortens paths to this width less 8 pixels, so
// changing one means changing the other.
QLabel* pathPanel(const QString& name, QWidget* parent) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setFixedWidth(260);
  return panel;
}

// Sets the object name and returns the widget, so that creating and naming fit in one expression.
template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

TformAccess2000Renderer::TformAccess2000Renderer(QWidget* parent, TLayer& layer,
                                                 std::shared_ptr<cv::sym::R_Access2000> renderer)
    : TLibraryRendererForm(parent, QStringLiteral("Advanced Label Renderer"), QStringLiteral("formAccess2000Renderer")),
      m_layer(layer),
      m_renderer(std::move(renderer)) {
  pnlDB = pathPanel(QStringLiteral("pnlDB"), this);
  btnDB = named(new QPushButton(QStringLiteral("..."), this), "btnDB");
  edtTable = named(new QLineEdit(this), "edtTable");
  edtDelimiter = named(new QLineEdit(this), "edtDelimiter");
  pnlSQLFilename = pathPanel(QStringLiteral("pnlSQLFilename"), this);
  btnSQL = named(new QPushButton(QStringLiteral("..."), this), "btnSQL");
  btnClearSQL = named(new QPushButton(QStringLiteral("X"), this), "btnClearSQL");
  cmbThemeKey = named(new QComboBox(this), "cmbThemeKey");
  edtDatabaseKey = named(new QLineEdit(this), "edtDatabaseKey");
  chkIncludeKeyInSQL = named(new QCheckBox(QStringLiteral("Include Theme Field (Keys) in SQL "), this), "chkIncludeKeyInSQL");
  rbServer = named(new QRadioButton(QStringLiteral("Server"), this), "rbServer");
  rbClient = named(new QRadioButton(QStringLiteral("Client"), this), "rbClient");
  auto* cursor = new QButtonGroup(this);
  cursor->addButton(rbServer);
  cursor->addButton(rbClient);
  chkDrawBackground = named(new QCheckBox(QStringLiteral("Draw Background"), this), "chkDrawBackground");
  chkRelateSymbol = named(new QCheckBox(QStringLiteral("Relate Symbols"), this), "chkRelateSymbol");
  // Both swatches draw for the symbol kind of the layer's shape.
  pbMatch = new TSymbolSwatch(QStringLiteral("pbMatch"), SymbolKindOfShape(layer.Shape), this);
  pbNoMatch = new TSymbolSwatch(QStringLiteral("pbNoMatch"), SymbolKindOfShape(layer.Shape), this);
  chkAllowDuplicates = named(new QCheckBox(QStringLiteral("Allow Duplicate Labels"), this), "chkAllowDuplicates");
  edtCount = named(new QSpinBox(this), "edtCount");
  // Up to 10 label fields.
  edtCount->setRange(0, 10);
  edtCount->setToolTip(QStringLiteral("The number of labels used in the renderer."));
  if (auto* text = edtCount->findChild<QLineEdit*>()) text->setReadOnly(true);  // arrows only
  grdLabels = named(new QTableWidget(this), "grdLabels");
  grdLabels->setColumnCount(2);
  grdLabels->setHorizontalHeaderLabels({QStringLiteral("FIELD"), QStringLiteral("DISPLAY")});
  grdLabels->verticalHeader()->hide();
  grdLabels->setFixedSize(330, 140);

  auto* grid = new QGridLayout;
  int row = 0;
  // Each row puts its caption in column 0 and up to three widgets, left-aligned with a trailing
  // stretch, in column 1, then moves to the next row.
  auto addRow = [&](const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    auto* line = new QHBoxLayout;
    for (QWidget* w : {a, b, c})
      if (w) line->addWidget(w);
    line->addStretch();
    grid->addLayout(line, row++, 1);
  };
  grid->addWidget(heading(QStringLiteral("Related Database Information"), this), row++, 0, 1, 2);
  addRow(QStringLiteral("Database Name"), pnlDB, btnDB);
  addRow(QStringLiteral("Database Table"), edtTable);
  grid->addWidget(NoteLabel({QStringLiteral("( When using a SQL join, this is the name of the table containing"),
                        QStringLiteral("the database key field. )")}, this), row++, 1);
  addRow(QStringLiteral("Delimiter"), edtDelimiter);
  addRow(QStringLiteral("SQL Statement"), pnlSQLFilename, btnSQL, btnClearSQL);
  grid->addWidget(NoteLabel({QStringLiteral("( Optional filename of an SQL statement. that must contain the"),
                        QStringLiteral("database key field and any of the fields used for labels."),
                        QStringLiteral("Leave blank to auto create from the table name. )")}, this), row++, 1);
  addRow(QStringLiteral("Theme Field"), cmbThemeKey);
  addRow(QStringLiteral("Table Field"), edtDatabaseKey);
  grid->addWidget(chkIncludeKeyInSQL, row++, 1);
  addRow(QStringLiteral("Query Cursor Location"), rbServer, rbClient);
  grid->addWidget(heading(QStringLiteral("Shape Drawing"), this), row++, 0, 1, 2);
  grid->addWidget(chkDrawBackground, row++, 1);
  grid->addWidget(chkRelateSymbol, row++, 1);
  auto* match = new QLabel(QStringLiteral("Match"), this);
  auto* noMatch = new QLabel(QStringLiteral("No Match"), this);
  addRow(QStringLiteral("Relate Symbols"), match, pbMatch);
  addRow(QString(), noMatch, pbNoMatch);
  grid->addWidget(NoteLabel({QStringLiteral("( Click a box to change"), QStringLiteral("the relate symbol. )")}, this), row++, 1);
  grid->addWidget(heading(QStringLiteral("Label Drawing"), this), row++, 0, 1, 2);
  grid->addWidget(chkAllowDuplicates, row++, 1);
  addRow(QStringLiteral("Label Field Count"), edtCount);
  grid->addWidget(grdLabels, row++, 1);
  grid->addWidget(NoteLabel({QStringLiteral("( Double click the appropriate row to"),
                        QStringLiteral("change the font for the related field. )")}, this), row++, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Show.
  cv::BusyCursor busy;
  // The busy cursor lasts for the rest of the constructor and covers the field lookup and the
  // loading.
  QStringList fields;
  m_layer.GetFieldNames(kThemeKeyTypes, &fields, false, false);
  cmbThemeKey->addItems(fields);
  // On geometry themes, the match and no-match symbols are retyped to the layer's symbol type and
  // written to the renderer itself before the swatches read them. A missing symbol is first
  // replaced by a default-constructed one.
  if (layer.Shape == shapePoint || layer.Shape == shapeMultiPoint || layer.Shape == shapeArc || layer.Shape == shapePolygon) {
    // Member-pointer pairs of getter and setter let one body handle both symbols.
    for (auto [get, set] : {std::pair{&cv::sym::R_Access2000::matchSymbol, &cv::sym::R_Access2000::setMatchSymbol},
                            std::pair{&cv::sym::R_Access2000::noMatchSymbol, &cv::sym::R_Access2000::setNoMatchSymbol}}) {
      cv::mc::Symbol s = ((*m_renderer).*get)().value_or(cv::mc::Symbol());
      s.setSymbolType(SymbolTypeForShape(layer.Shape));
      ((*m_renderer).*set)(s);
    }
  }
  pbMatch->SetSymbol(m_renderer->matchSymbol().value_or(cv::mc::Symbol()));
  pbNoMatch->SetSymbol(m_renderer->noMatchSymbol().value_or(cv::mc::Symbol()));
  DatabasePath = m_renderer->database();
  SQLFilename = m_renderer->sql();
  ShowPaths();
  edtTable->setText(m_renderer->table());
  edtDelimiter->setText(m_renderer->delimiter());
  edtDatabaseKey->setText(m_renderer->databaseKey());
  // A stored theme key that is not among the listed fields leaves the combo with no selection,
  // which WriteRenderer refuses.
  if (const int key = cmbThemeKey->findText(m_renderer->themeKey()); key >= 0) cmbThemeKey->setCurrentIndex(key);
  else cmbThemeKey->setCurrentIndex(-1);
  chkIncludeKeyInSQL->setChecked(m_renderer->includeKeyInSQL());
  (m_renderer->openMode() == 1 ? rbClient : rbServer)->setChecked(true);
  chkDrawBackground->setChecked(m_renderer->background());
  chkRelateSymbol->setChecked(m_renderer->relateSymbol());
  chkAllowDuplicates->setChecked(m_renderer->allowDuplicates());
  // The grid is built from the renderer first. The count is then shown with signals blocked, so
  // loading it is not handled as a user edit.
  RebuildGrid();
  {
    const QSignalBlocker block(edtCount);
    edtCount->setValue(m_renderer->count());
  }

  connect(btnDB, &QPushButton::clicked, this, [this] { DatabaseClick(); });
  connect(btnSQL, &QPushButton::clicked, this, [this] { SQLClick(); });
  connect(btnClearSQL, &QPushButton::clicked, this, [this] {
    // This clears only the form's copy; the renderer's SQL changes in WriteRenderer.
    SQLFilename.clear();
    ShowPaths();
  });
  connect(edtCount, &QSpinBox::valueChanged, this, [this](int n) { CountChanged(n); });
  // Table rows count from 0, while EditRow takes rows counted from 1.
  connect(grdLabels, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { EditRow(r + 1); });
}

void TformAccess2000Renderer::ShowPaths() {
  // Paths are shown lower-cased and shortened to the panel's width less 8 pixels; the stored paths
  // keep their case.
  pnlDB->setText(ShortenPath(DatabasePath.toLower(), pnlDB->width() - 8, pnlDB->fontMetrics()));
  pnlSQLFilename->setText(ShortenPath(SQLFilename.toLower(), pnlSQLFilename->width() - 8, pnlSQLFilename->fontMetrics()));
}

void TformAccess2000Renderer::DatabaseClick() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Access Database / Data Link File...");
  options.defaultExt = QStringLiteral("udl");
  options.filter = QStringLiteral("Data Link Files (*.udl)|*.udl|Access Database (*.mdb)|*.mdb|All Files (*.*)|*.*");
  options.initialFile = DatabasePath;
  // The dialog writes into a copy, so a cancel leaves DatabasePath as it was.
  QString path = DatabasePath;
  if (!cv::dialogs().openFile(options, path)) return;
  DatabasePath = path;
  ShowPaths();
}

void TformAccess2000Renderer::SQLClick() {
  QString path = SQLFilename;
  // As with the database path, a cancel leaves SQLFilename unchanged.
  if (!ChooseSQLFile(this, path)) return;
  SQLFilename = path;
  ShowPaths();
}

void TformAccess2000Renderer::RebuildGrid() {
  const int count = m_renderer->count();
  // With no labels the grid is hidden but still holds one empty row.
  grdLabels->setVisible(count > 0);
  grdLabels->setRowCount(std::max(count, 1));
  // Column 0 takes 100 pixels and the display column the rest of the 330-pixel grid less 106,
  // which is 224. From 6 labels the scroll bar's width is also taken off.
  const int scroll = count >= 6 ? grdLabels->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  grdLabels->setColumnWidth(0, 100);
  grdLabels->setColumnWidth(1, grdLabels->width() - 106 - scroll);
  for (int i = 0; i < std::max(count, 1); ++i) {
    grdLabels->setItem(i, 0, new QTableWidgetItem(i < count ? m_renderer->fields(i) : QString()));
    grdLabels->setItem(i, 1, new QTableWidgetItem(i < count ? m_renderer->displays(i) : QString()));
  }
}

void TformAccess2000Renderer::CountChanged(int n) {
  // An unchanged count does nothing.
  if (n == m_renderer->count()) return;
  auto cell = [this](int row, int column) {
    const QTableWidgetItem* item = row < grdLabels->rowCount() ? grdLabels->item(row, column) : nullptr;
    return item ? item->text() : QString();
  };
  // Before the renderer is resized, the grid's current texts, unsaved edits included, are kept for
  // the first min(old, n) rows and then written back; rows beyond the old count start empty. Going
  // from 3 to 5 keeps rows 0 to 2 and adds two empty rows, and going from 5 to 2 keeps rows 0 and
  // 1.
  const int old = m_renderer->count();
  std::vector<std::pair<QString, QString>> rows;
  // cell returns empty text for rows or items the grid lacks, such as the single placeholder row
  // shown for a count of 0.
  for (int i = 0; i < n; ++i) rows.emplace_back(i < old ? cell(i, 0) : QString(), i < old ? cell(i, 1) : QString());
  m_renderer->setCount(n);  // new items are empty with a text symbol of height 0
  for (int i = 0; i < n; ++i) {
    m_renderer->setFields(i, rows[size_t(i)].first);
    m_renderer->setDisplays(i, rows[size_t(i)].second);
  }
  RebuildGrid();
}

void TformAccess2000Renderer::EditRow(int row) {
  // Rows outside 1 to count are ignored, such as the placeholder row, which arrives as 1 when the
  // count is 0.
  if (row < 1 || row > m_renderer->count()) return;
  cv::mc::TextSymbol symbol = m_renderer->symbols(row - 1);
  // The editor works on a copy; the renderer takes the text symbol only when the editor returns
  // true.
  if (EditTextSymbol(this, symbol)) m_renderer->setSymbols(row - 1, symbol);
}

bool TformAccess2000Renderer::WriteRenderer() {
  // Nothing is written when no theme field is selected or its text is empty.
  if (cmbThemeKey->currentIndex() < 0 || cmbThemeKey->currentText().isEmpty()) return false;
  m_renderer->setDatabase(DatabasePath);
  m_renderer->setTable(edtTable->text());
  // The SQL file name is trimmed; the database path is stored as chosen.
  m_renderer->setSQL(SQLFilename.trimmed());
  m_renderer->setDatabaseKey(edtDatabaseKey->text());
  m_renderer->setThemeKey(cmbThemeKey->currentText());
  m_renderer->setBackground(chkDrawBackground->isChecked());
  m_renderer->setRelateSymbol(chkRelateSymbol->isChecked());
  m_renderer->setDelimiter(edtDelimiter->text());
  m_renderer->setAllowDuplicates(chkAllowDuplicates->isChecked());
  m_renderer->setIncludeKeyInSQL(chkIncludeKeyInSQL->isChecked());
  m_renderer->setOpenMode(rbClient->isChecked() ? 1 : 0);
  m_renderer->setMatchSymbol(pbMatch->Symbol());
  m_renderer->setNoMatchSymbol(pbNoMatch->Symbol());
  // Grid texts overwrite the fields and displays of every row up to the count; a missing item
  // gives empty text.
  for (int i = 0; i < m_renderer->count(); ++i) {
    const QTableWidgetItem* field = grdLabels->item(i, 0);
    const QTableWidgetItem* display = grdLabels->item(i, 1);
    m_renderer->setFields(i, field ? field->text() : QString());
    m_renderer->setDisplays(i, display ? display->text() : QString());
  }
  return true;
}

bool EditAccess2000Renderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer) {
  // A renderer of another type is not edited and gives false; otherwise the result is runForm's.
  auto access = std::dynamic_pointer_cast<cv::sym::R_Access2000>(renderer);
  if (!access) return false;
  TformAccess2000Renderer form(parent, layer, access);
  return cv::runForm(form);
}
