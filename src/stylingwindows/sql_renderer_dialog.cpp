/*
 * Builds and runs the editing dialog for SQL value map and SQL class breaks renderers. One form
 * class serves both kinds. m_breaks is the renderer cast to the class breaks type and is null for
 * a value map; it decides the title, the extra size, offset, line and mask rows, and the grid's
 * columns. The constructor loads every control from the renderer and builds the grid. The count
 * box and grid double clicks change the renderer while the form is open, the file buttons change
 * SQLFilename, and WriteRenderer, run from Ok, copies the rest back. Grid cells and per-row
 * symbols are kept in indexed renderer properties such as Values(0) or Symbols(2), read and
 * written by name.
 */
#include "stylingwindows/sql_renderer_dialog.h"

#include <QLabel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "document/layer.h"
#include "stylingwindows/symbol_editors.h"
#include "symbology/sql_class_breaks_renderer.h"
#include "symbology/sql_value_map_renderer.h"
#include "widgets/run_form.h"

namespace {

// Only fields of these type codes are offered in the two theme field lists.
constexpr int kThemeFieldTypes = (1 << 1) | (1 << 2) | (1 << 4);  // integer, double, string
// The counted properties of the grid columns after the symbol.
constexpr const char* kValueMapColumns[] = {"Values", "Displays"};
// Grid column c + 1 shows the indexed property named at position c. The class breaks table has one
// more entry than the value map's, matching ValueColumns.
constexpr const char* kClassBreaksColumns[] = {"MinValues", "MaxValues", "Displays"};

template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QComboBox* fieldTypeBox(const char* name, QWidget* parent) {
  auto* box = named(new QComboBox(parent), name);
  // The index is what is stored: 0 string, 1 integer, 2 date. It is clamped into this range on
  // load.
  box->addItems({QStringLiteral("string"), QStringLiteral("integer"), QStringLiteral("date")});
  return box;
}

// Formats with the pattern 0.000 for the size and offset boxes.
QString numberText(double value) { return cv::formatFloat(QStringLiteral("0.000"), value); }

// For example, Symbols and 2 give Symbols(2).
QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

}  // namespace

TformSQLRenderer::TformSQLRenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::sym::SQLRenderer> renderer)
    : TLibraryRendererForm(parent, QString(), QString()),
      m_layer(layer),
      m_renderer(std::move(renderer)),
      m_breaks(dynamic_cast<cv::sym::R_SQLClassBreaks*>(m_renderer.get())) {
  // The base is given an empty caption and object name; both are set here once m_breaks shows
  // which kind the renderer is.
  setWindowTitle(m_breaks ? QStringLiteral("SQL Class Breaks Renderer") : QStringLiteral("SQL Value Map Renderer"));
  setObjectName(m_breaks ? QStringLiteral("formSQLClassBreaksRenderer") : QStringLiteral("formSQLValueMapRenderer"));
  edtAlias = named(new QLineEdit(this), "edtAlias");
  edtTable = named(new QLineEdit(this), "edtTable");
  edtUser = named(new QLineEdit(this), "edtUser");
  edtPassword = named(new QLineEdit(this), "edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  edtDelimiter = named(new QLineEdit(this), "edtDelimiter");
  pnlSQL = named(new QLabel(this), "pnlSQL");
  pnlSQL->setFrameShape(QFrame::Panel);
  pnlSQL->setFrameShadow(QFrame::Sunken);
  pnlSQL->setFixedWidth(220);
  btnSQL = named(new QPushButton(QStringLiteral("..."), this), "btnSQL");
  btnClearSQL = named(new QPushButton(QStringLiteral("X"), this), "btnClearSQL");
  edtTableSQLField = named(new QLineEdit(this), "edtTableSQLField");
  edtTableKeyField = named(new QLineEdit(this), "edtTableKeyField");
  edtTableValueField = named(new QLineEdit(this), "edtTableValueField");
  cmbTableSQLFieldType = fieldTypeBox("cmbTableSQLFieldType", this);
  cmbTableKeyFieldType = fieldTypeBox("cmbTableKeyFieldType", this);
  cmbThemeSQLField = named(new QComboBox(this), "cmbThemeSQLField");
  cmbThemeKeyField = named(new QComboBox(this), "cmbThemeKeyField");
  chkIncludeSQLFieldInKey = named(new QCheckBox(QStringLiteral("Include SQL Field In Key"), this), "chkIncludeSQLFieldInKey");
  edtCount = named(new QSpinBox(this), "edtCount");
  // A stored count outside 0 to 100 is clamped by the spin box when it is loaded.
  edtCount->setRange(0, 100);
  edtCount->setToolTip(QStringLiteral("The number of labels used in the renderer."));
  edtDisplay = named(new QLineEdit(this), "edtDisplay");
  grdValues = named(new QTableWidget(this), "grdValues");
  grdValues->verticalHeader()->hide();
  grdValues->setFixedSize(420, 160);
  chkBackground = named(new QCheckBox(QStringLiteral("Draw Background"), this), "chkBackground");
  chkUseDefaultSymbol = named(new QCheckBox(QStringLiteral("Use Default Symbol"), this), "chkUseDefaultSymbol");
  chkOnlyDrawSQL = named(new QCheckBox(QStringLiteral("Only Draw if in SQL"), this), "chkOnlyDrawSQL");
  // The swatch opens the symbol editor kind that matches the theme's shape.
  pbDefaultSymbol = new TSymbolSwatch(QStringLiteral("pbDefaultSymbol"), SymbolKindOfShape(layer.Shape), this);

  auto* database = new QFormLayout;
  database->addRow(QStringLiteral("BDE Alias"), edtAlias);
  database->addRow(QStringLiteral("Table"), edtTable);
  database->addRow(QStringLiteral("User Name"), edtUser);
  database->addRow(QStringLiteral("Password"), edtPassword);
  database->addRow(QStringLiteral("Delimiter"), edtDelimiter);
  auto* sqlRow = new QHBoxLayout;
  sqlRow->addWidget(pnlSQL);
  sqlRow->addWidget(btnSQL);
  sqlRow->addWidget(btnClearSQL);
  database->addRow(QStringLiteral("SQL File"), sqlRow);
  auto* tableFields = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(edtTableSQLField), static_cast<QWidget*>(edtTableKeyField),
                     static_cast<QWidget*>(edtTableValueField)})
    tableFields->addWidget(w);
  database->addRow(QStringLiteral("Table Fields"), tableFields);
  auto* types = new QHBoxLayout;
  types->addWidget(cmbTableSQLFieldType);
  types->addWidget(cmbTableKeyFieldType);
  database->addRow(QStringLiteral("Field Type"), types);
  auto* themeFields = new QHBoxLayout;
  themeFields->addWidget(cmbThemeSQLField);
  themeFields->addWidget(cmbThemeKeyField);
  database->addRow(QStringLiteral("Theme Fields"), themeFields);
  database->addRow(QString(), chkIncludeSQLFieldInKey);
  auto* hint = new QLabel(QStringLiteral("The SQL Field is optional, it restricts the number of records\n"
                                         "returned by the SQL query."), this);
  hint->setForegroundRole(QPalette::PlaceholderText);
  database->addRow(QString(), hint);

  auto* symbols = new QFormLayout;
  symbols->addRow(QStringLiteral("Value Count"), edtCount);
  symbols->addRow(QStringLiteral("Display"), edtDisplay);
  symbols->addRow(grdValues);
  symbols->addRow(QString(), chkBackground);
  symbols->addRow(QString(), chkUseDefaultSymbol);
  symbols->addRow(QString(), chkOnlyDrawSQL);
  symbols->addRow(QStringLiteral("Default Symbol"), pbDefaultSymbol);
  // Only class breaks renderers get these controls. For a value map they stay null, and every
  // later use of them is guarded by m_breaks.
  if (m_breaks) {
    cmbSizeType = named(new QComboBox(this), "cmbSizeType");
    cmbSizeType->addItems({QStringLiteral("points"), QStringLiteral("map units")});
    edtSymbolWidth = named(new QLineEdit(this), "edtSymbolWidth");
    edtSymbolHeight = named(new QLineEdit(this), "edtSymbolHeight");
    edtOffsetX = named(new QLineEdit(this), "edtOffsetX");
    edtOffsetY = named(new QLineEdit(this), "edtOffsetY");
    chkLineToSymbol = named(new QCheckBox(QStringLiteral("Line"), this), "chkLineToSymbol");
    edtLineColour = named(new QLineEdit(this), "edtLineColour");
    chkMask = named(new QCheckBox(QStringLiteral("Mask"), this), "chkMask");
    edtMaskColour = named(new QLineEdit(this), "edtMaskColour");
    symbols->addRow(QStringLiteral("Dimensions in"), cmbSizeType);
    symbols->addRow(QStringLiteral("Symbol Width"), edtSymbolWidth);
    symbols->addRow(QStringLiteral("Symbol Height"), edtSymbolHeight);
    symbols->addRow(QStringLiteral("Offset X"), edtOffsetX);
    symbols->addRow(QStringLiteral("Offset Y"), edtOffsetY);
    symbols->addRow(chkLineToSymbol, edtLineColour);
    symbols->addRow(chkMask, edtMaskColour);
  }
  auto* columns = new QHBoxLayout;
  columns->addLayout(database);
  columns->addLayout(symbols);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(buttons);

  // Show: the default symbol takes the theme's kind; every box its property.
  cv::mc::Symbol symbol = m_renderer->defaultSymbol().value_or(cv::mc::Symbol());
  // The default symbol, or a fresh one when the renderer has none, is forced to the theme's symbol
  // type. It is written into the renderer at once, before Ok.
  symbol.setSymbolType(SymbolTypeForShape(layer.Shape));
  m_renderer->setDefaultSymbol(symbol);
  pbDefaultSymbol->SetSymbol(symbol);
  QStringList fields;
  layer.GetFieldNames(kThemeFieldTypes, &fields, false, false);
  // The SQL field list starts with a blank entry, so no SQL field can be chosen; the key field
  // list has no blank.
  cmbThemeSQLField->addItem(QString());
  cmbThemeSQLField->addItems(fields);
  cmbThemeKeyField->addItems(fields);
  edtAlias->setText(m_renderer->alias());
  edtTable->setText(m_renderer->table());
  edtUser->setText(m_renderer->user());
  edtPassword->setText(m_renderer->password());
  edtDelimiter->setText(m_renderer->delimiter());
  SQLFilename = m_renderer->sql();
  // The panel shows the path lower-cased and shortened to 8 pixels less than its width;
  // SQLFilename keeps the path as it was stored.
  pnlSQL->setText(ShortenPath(SQLFilename.toLower(), pnlSQL->width() - 8, pnlSQL->fontMetrics()));
  edtTableSQLField->setText(m_renderer->tableSQLField());
  edtTableKeyField->setText(m_renderer->tableKeyField());
  edtTableValueField->setText(m_renderer->tableValueField());
  // Clamped so that an out-of-range stored type still selects an entry.
  cmbTableSQLFieldType->setCurrentIndex(std::clamp(m_renderer->tableSQLFieldType(), 0, 2));
  cmbTableKeyFieldType->setCurrentIndex(std::clamp(m_renderer->tableKeyFieldType(), 0, 2));
  // A name that is not found gives -1, which max turns into the blank first entry. The key list
  // has no blank, so a miss there leaves nothing selected and Ok writes an empty key field.
  cmbThemeSQLField->setCurrentIndex(std::max(cmbThemeSQLField->findText(m_renderer->themeSQLField()), 0));
  cmbThemeKeyField->setCurrentIndex(cmbThemeKeyField->findText(m_renderer->themeKeyField()));
  chkIncludeSQLFieldInKey->setChecked(m_renderer->includeSQLFieldInKey());
  edtDisplay->setText(m_renderer->display());
  chkBackground->setChecked(m_renderer->background());
  chkUseDefaultSymbol->setChecked(m_renderer->useDefaultSymbol());
  chkOnlyDrawSQL->setChecked(m_renderer->onlyDrawSQL());
  if (m_breaks) {
    cmbSizeType->setCurrentIndex(std::clamp(m_breaks->sizeType(), 0, 1));
    edtSymbolWidth->setText(numberText(m_breaks->symbolWidth()));
    edtSymbolHeight->setText(numberText(m_breaks->symbolHeight()));
    edtOffsetX->setText(numberText(m_breaks->offsetX()));
    edtOffsetY->setText(numberText(m_breaks->offsetY()));
    chkLineToSymbol->setChecked(m_breaks->lineToSymbol());
    // Colours are shown as plain integers and read back through NumberOf.
    edtLineColour->setText(QString::number(m_breaks->lineColour()));
    chkMask->setChecked(m_breaks->mask());
    edtMaskColour->setText(QString::number(m_breaks->maskColour()));
  }
  {
    // The count is set without emitting valueChanged. The count handler is connected only after
    // this, and RebuildGrid then draws the grid from the renderer's count.
    const QSignalBlocker block(edtCount);
    edtCount->setValue(m_renderer->count());
  }
  RebuildGrid();
  connect(edtCount, &QSpinBox::valueChanged, this, [this](int n) { CountChanged(n); });
  connect(btnSQL, &QPushButton::clicked, this, [this] { SQLClick(); });
  connect(btnClearSQL, &QPushButton::clicked, this, [this] {
    SQLFilename.clear();
    pnlSQL->clear();
  });
  connect(grdValues, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    // Only rows below the count hold a class; double clicks on the filler rows of a short grid are
    // ignored.
    if (row >= m_renderer->count()) return;
    // Typed cells are written first, because RebuildGrid after the edit clears the grid and
    // refills it from the renderer.
    WriteRows();
    QVariant value = m_renderer->property(indexed("Symbols", row));
    // A row without its own symbol starts from the default symbol swatch.
    cv::mc::Symbol s = value.isValid() ? value.value<cv::mc::Symbol>() : pbDefaultSymbol->Symbol().value_or(cv::mc::Symbol());
    if (EditSymbol(this, s, SymbolKindOfShape(m_layer.Shape))) {
      // The edited symbol goes into the renderer at once, not on Ok.
      m_renderer->setProperty(indexed("Symbols", row), QVariant::fromValue(s));
      RebuildGrid();
    }
  });
}

// Class breaks show min, max and display columns; value maps show value and display columns.
int TformSQLRenderer::ValueColumns() const { return m_breaks ? 3 : 2; }

void TformSQLRenderer::RebuildGrid() {
  const int count = m_renderer->count();
  grdValues->clear();
  grdValues->setColumnCount(1 + ValueColumns());
  grdValues->setHorizontalHeaderLabels(m_breaks ? QStringList{QString(), "MIN VAL", "MAX VAL", "DISPLAY"}
                                                : QStringList{QString(), "VALUE", "DISPLAY"});
  // At least two rows are shown even for a count of 0 or 1. The extra rows have no matching
  // property and are never written back.
  grdValues->setRowCount(std::max(count, 2));
  // Room is left for a vertical scroll bar from 5 rows on.
  const int scroll = count >= 5 ? grdValues->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  grdValues->setColumnWidth(0, 25);
  for (int c = 1; c < ValueColumns(); ++c) grdValues->setColumnWidth(c, 90);
  // The last column takes the rest of the width. With the fixed width of 420 and 3 rows it gets
  // 420 - 213 = 207 pixels, less the style's scroll bar extent from 5 rows on.
  grdValues->setColumnWidth(ValueColumns(), grdValues->width() - 213 - scroll);
  for (int i = 0; i < count; ++i) {
    // Rows with no symbol property show a blank white 20 by 16 swatch.
    QPixmap swatch(20, 16);
    swatch.fill(Qt::white);
    const QVariant symbol = m_renderer->property(indexed("Symbols", i));
    if (symbol.isValid()) swatch = SymbolPixmap(symbol.value<cv::mc::Symbol>(), swatch.size());
    auto* item = new QTableWidgetItem(QIcon(swatch), QString());
    // The swatch column cannot be typed into; its symbol changes only through a double click.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grdValues->setItem(i, 0, item);
    for (int c = 0; c < ValueColumns(); ++c) {
      const char* name = m_breaks ? kClassBreaksColumns[c] : kValueMapColumns[c];
      // Each value cell shows the text of its indexed property. For class breaks, for example,
      // MinValues(1) goes in column 1 of row 1.
      grdValues->setItem(i, c + 1, new QTableWidgetItem(m_renderer->property(indexed(name, i)).toString()));
    }
  }
}

void TformSQLRenderer::WriteRows() {
  // Bounded by both the renderer's count and the grid's rows, so the filler rows are skipped.
  for (int i = 0; i < m_renderer->count() && i < grdValues->rowCount(); ++i)
    for (int c = 0; c < ValueColumns(); ++c) {
      const QTableWidgetItem* item = grdValues->item(i, c + 1);
      // A cell with no item writes an empty text.
      m_renderer->setProperty(indexed(m_breaks ? kClassBreaksColumns[c] : kValueMapColumns[c], i),
                              item ? item->text() : QString());
    }
}

void TformSQLRenderer::CountChanged(int n) {
  // Typed cells are saved under the old count before the grid is rebuilt for the new one.
  WriteRows();
  const int old = m_renderer->count();
  m_renderer->setCount(n);
  cv::mc::Symbol fresh(cv::mc::SymbolType(SymbolTypeForShape(m_layer.Shape)));
  // Lines and fills start at size 1; markers keep a new symbol's default size.
  if (fresh.symbolType() != cv::mc::symbolMarker) fresh.setSize(1);
  // Only indices added by growing get this symbol, and only when they have none yet. For example,
  // going from 2 to 4 fills rows 2 and 3; shrinking adds nothing.
  for (int i = old; i < n; ++i)
    if (!m_renderer->property(indexed("Symbols", i)).isValid())
      m_renderer->setProperty(indexed("Symbols", i), QVariant::fromValue(fresh));
  RebuildGrid();
}

void TformSQLRenderer::SQLClick() {
  QString path = SQLFilename;
  // A cancelled choice leaves SQLFilename and the panel as they were.
  if (!ChooseSQLFile(this, path)) return;
  SQLFilename = path;
  pnlSQL->setText(ShortenPath(SQLFilename.toLower(), pnlSQL->width() - 8, pnlSQL->fontMetrics()));
}

bool TformSQLRenderer::WriteRenderer() {
  m_renderer->setAlias(edtAlias->text());
  m_renderer->setTable(edtTable->text());
  m_renderer->setUser(edtUser->text());
  m_renderer->setPassword(edtPassword->text());
  m_renderer->setDelimiter(edtDelimiter->text());
  // This is the path chosen through the file buttons, not the lower-cased panel text.
  m_renderer->setSQL(SQLFilename);
  m_renderer->setTableSQLField(edtTableSQLField->text());
  m_renderer->setTableKeyField(edtTableKeyField->text());
  m_renderer->setTableValueField(edtTableValueField->text());
  m_renderer->setTableSQLFieldType(cmbTableSQLFieldType->currentIndex());
  m_renderer->setTableKeyFieldType(cmbTableKeyFieldType->currentIndex());
  m_renderer->setThemeSQLField(cmbThemeSQLField->currentText());
  m_renderer->setThemeKeyField(cmbThemeKeyField->currentText());
  m_renderer->setIncludeSQLFieldInKey(chkIncludeSQLFieldInKey->isChecked());
  m_renderer->setDisplay(edtDisplay->text());
  m_renderer->setBackground(chkBackground->isChecked());
  m_renderer->setUseDefaultSymbol(chkUseDefaultSymbol->isChecked());
  m_renderer->setOnlyDrawSQL(chkOnlyDrawSQL->isChecked());
  // The swatch's symbol, which may have been edited since the form was loaded.
  m_renderer->setDefaultSymbol(pbDefaultSymbol->Symbol().value_or(cv::mc::Symbol()));
  if (m_breaks) {
    m_breaks->setSizeType(cmbSizeType->currentIndex());
    m_breaks->setSymbolWidth(NumberOf(edtSymbolWidth->text()));
    m_breaks->setSymbolHeight(NumberOf(edtSymbolHeight->text()));
    m_breaks->setOffsetX(NumberOf(edtOffsetX->text()));
    m_breaks->setOffsetY(NumberOf(edtOffsetY->text()));
    m_breaks->setLineToSymbol(chkLineToSymbol->isChecked());
    // Colour text is read as a number and truncated to int; text that is not a number gives 0.
    m_breaks->setLineColour(int(NumberOf(edtLineColour->text())));
    m_breaks->setMask(chkMask->isChecked());
    m_breaks->setMaskColour(int(NumberOf(edtMaskColour->text())));
  }
  // Grid cells are copied into the renderer last.
  WriteRows();
  // Always true, so Ok always closes this dialog.
  return true;
}

bool EditSQLRenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer) {
  // A renderer that is not an SQL renderer gets no dialog and false.
  auto sql = std::dynamic_pointer_cast<cv::sym::SQLRenderer>(renderer);
  if (!sql) return false;
  // The form edits the shared renderer object in place; the caller's pointer is not replaced.
  TformSQLRenderer form(parent, layer, sql);
  return cv::runForm(form);
}
