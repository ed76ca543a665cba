// The attribute window's remaining actions: field properties, the table font kept with the map,
// Word and Excel exports read back from their archives, the print component's metafile, deleting
// a record and undoing it through the edit log, finding and printing.
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QXmlStreamReader>

#include <zip.h>

#include "../export/metafile_support.h"
#include "component/map_layer.h"
#include "record_set_fixture.h"
#include "records/field_properties_dialog.h"
#include "widgets/printers.h"

namespace {

// One part of a zip archive; empty when the archive or the part cannot be read.
QByteArray zipPart(const QString& archive, const char* name, bool* validArchive = nullptr) {
  // ZIP_CHECKCONS has libzip check the archive's consistency on opening, so a broken archive gives
  // null and sets validArchive to false. A missing part or a short read gives an empty result
  // rather than partial bytes.
  int status = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &status);
  if (validArchive) *validArchive = zip != nullptr;
  if (!zip) return {};
  QByteArray bytes;
  zip_stat_t stat;
  if (zip_stat(zip, name, 0, &stat) == 0) {
    if (zip_file_t* file = zip_fopen(zip, name, 0)) {
      bytes.resize(qsizetype(stat.size));
      if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size)) bytes.clear();
      zip_fclose(file);
    }
  }
  zip_close(zip);
  return bytes;
}

// A workbook cell as the sheet holds it: its reference, whether it is a number, its value text.
struct SheetCell {
  QString reference;
  // True when the cell has no t attribute or t is n, the spreadsheet format's number type.
  bool number = false;
  QString value;
};

// For each c element, every character run up to its end tag is joined into value, so a number's v
// text and an inline string's text are read alike. A parse error fails the calling test, but the
// cells found so far are still returned.
std::vector<SheetCell> sheetCells(const QByteArray& xml) {
  std::vector<SheetCell> cells;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement() || reader.name() != QLatin1String("c")) continue;
    SheetCell cell;
    cell.reference = reader.attributes().value("r").toString();
    const QString type = reader.attributes().value("t").toString();
    cell.number = type.isEmpty() || type == QLatin1String("n");
    while (!reader.atEnd() && !(reader.isEndElement() && reader.name() == QLatin1String("c"))) {
      reader.readNext();
      if (reader.isCharacters()) cell.value += reader.text();
    }
    cells.push_back(cell);
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return cells;
}

// The texts of a Word table, row by row.
QList<QStringList> wordRows(const QByteArray& xml) {
  // A tr starts a row, a tc starts a cell in the last row, and each t element's text joins the
  // last cell. Text before the first row or cell is ignored.
  QList<QStringList> rows;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    if (reader.name() == QLatin1String("tr")) rows.append(QStringList());
    if (reader.name() == QLatin1String("tc") && !rows.isEmpty()) rows.last().append(QString());
    if (reader.name() == QLatin1String("t") && !rows.isEmpty() && !rows.last().isEmpty())
      rows.last().last() += reader.readElementText();
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return rows;
}

class RecordSetActionsTest : public RecordSetWindowTest {
protected:
  // The small theme with editing allowed and its window editing, the current cell on row, column.
  TRecordSetWindow* editingWindow(TLayer& layer, int row = 0) {
    // Editing is allowed on the layer before the window opens and is switched on in the window
    // afterwards. The current cell is put in column 0 of the given row, and the result is null
    // when the window does not open.
    layer.AllowEditing = true;
    TRecordSetWindow* window = open(layer);
    if (!window) return nullptr;
    window->SetEditing(true);
    window->Table()->setCurrentIndex(window->Model()->index(row, 0));
    return window;
  }

  // Hides the computed coordinate columns, leaving V and NAME.
  void hideCoordinates(TRecordSetWindow& window) {
    // SHAPE.X and SHAPE.Y are the computed coordinate columns the model shows beside the
    // shapefile's fields.
    for (const char* name : {"SHAPE.X", "SHAPE.Y"})
      window.Table()->horizontalHeader()->setSectionHidden(column(*window.Model(), name), true);
  }

  QStringList names(TRecordSetModel& model) {
    QStringList texts;
    // NAME is read over the first DataRowCount rows in the model's present order, so after a sort
    // the list follows the sort.
    for (int row = 0; row < model.DataRowCount(); ++row) texts << model.CellText(row, column(model, "NAME"));
    return texts;
  }

  // NAME and V of every feature of the shapefile, with its point, as OGR reads them.
  static QStringList ogrFeatures(const QString& file) {
    // The file is read afresh through GDAL, apart from the window, so the result shows what was
    // written to disk. The doubles go through QString::arg, so 1.0 shows as 1, and a feature
    // without a point shows (-1 -1).
    QStringList features;
    GDALDatasetUniquePtr data(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR));
    if (!data) return features;
    for (auto& feature : *data->GetLayer(0)) {
      const OGRPoint* point = feature->GetGeometryRef() ? feature->GetGeometryRef()->toPoint() : nullptr;
      features << QStringLiteral("%1 %2 (%3 %4)")
                      .arg(QString::fromUtf8(feature->GetFieldAsString("NAME")))
                      .arg(feature->GetFieldAsDouble("V"))
                      .arg(point ? point->getX() : -1)
                      .arg(point ? point->getY() : -1);
    }
    return features;
  }
};

TEST_F(RecordSetActionsTest, FieldPropertiesChangeTheHeaderAndDecimalsOnlyWhenAccepted) {
  TLayer* layer = addFile(smallShapefile({1, 2.2, 3}));
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  const int v = column(model, "V");
  window->Table()->setCurrentIndex(model.index(1, v));

  // There are three runs. Zzz with Cancel changes nothing, and an empty name with OK is refused
  // with an error. Value with 3 decimals and OK changes the header and shows 2.2 as 2.200.
  struct Case {
    const char* name;
    int decimals;
    bool ok;
    const char* header;  // what the header shows afterwards
    const char* cell;    // row 1 afterwards
  } cases[] = {{"Zzz", 4, false, "V", "2.2"}, {"", 2, true, "V", "2.2"}, {"Value", 3, true, "Value", "2.200"}};
  for (const Case& c : cases) {
    QStringList seen;
    bool accepted = false;
    // Clearing the records leaves only this case's messages for the checks below.
    dialogs.clear();
    dialogs.setFormHandler([&](QDialog& form) {
      auto& fields = dynamic_cast<TfrmFieldProperties&>(form);
      seen = {form.windowTitle(), fields.editFieldName->text(), fields.editFieldType->text(),
              fields.editFieldSource->text(), fields.editDisplayName->text()};
      EXPECT_TRUE(fields.editDecimals->isEnabled());
      fields.editDisplayName->setText(c.name);
      fields.editDecimals->setValue(c.decimals);
      (c.ok ? fields.btnOk : fields.btnCancel)->click();
      accepted = form.result() == QDialog::Accepted;
      return accepted;
    });
    window->ColumnProperties();
    EXPECT_EQ(seen.mid(0, 4), (QStringList{"Field Properties", "V", "Number", "Recordset Field"})) << c.name;
    EXPECT_EQ(model.headerData(v, Qt::Horizontal, Qt::DisplayRole).toString(), c.header) << c.name;
    EXPECT_EQ(model.CellText(1, v), c.cell) << c.name;
    if (QString(c.name).isEmpty()) {
      EXPECT_FALSE(accepted) << "an empty display name keeps the dialog open";
      EXPECT_EQ(messages("ERROR"), QStringList{"Please ensure that you have entered\r all information correctly!"});
    }
  }
  // The empty handler stops this one, which captures the loop's locals, from answering later
  // dialogs.
  dialogs.setFormHandler({});
  // The layout keeps the new name and decimals.
  const auto& saved = layer->RecordSetSettings.Columns;
  const auto it = std::find_if(saved.begin(), saved.end(), [](const TRecordSetColumn& c) { return c.FieldName == "V"; });
  ASSERT_NE(it, saved.end());
  EXPECT_EQ(it->DisplayName, "Value");
  EXPECT_EQ(it->Decimals, 3);
}

TEST_F(RecordSetActionsTest, FieldPropertiesNameComputedColumnsAndLockDecimalsOfAReadOnlyTable) {
  TLayer* layer = addFile(smallShapefile({1}));
  TRecordSetWindow* window = TRecordSetWindow::Open(*layer, manager(), false, true);
  ASSERT_TRUE(window);
  // The current cell is on SHAPE.X, a computed column. The dialog names it a Coordinate from a
  // Spatial Function, and its decimals cannot be changed. The handler cancels, so nothing changes.
  window->Table()->setCurrentIndex(window->Model()->index(0, column(*window->Model(), "SHAPE.X")));
  QStringList seen;
  bool decimalsEnabled = true;
  dialogs.setFormHandler([&](QDialog& form) {
    auto& fields = dynamic_cast<TfrmFieldProperties&>(form);
    seen = {fields.editFieldType->text(), fields.editFieldSource->text()};
    decimalsEnabled = fields.editDecimals->isEnabled();
    return false;
  });
  window->ColumnProperties();
  EXPECT_EQ(seen, (QStringList{"Coordinate", "Spatial Function"}));
  EXPECT_FALSE(decimalsEnabled);
  dialogs.setFormHandler({});
  window->close();
}

TEST_F(RecordSetActionsTest, ChosenFontIsShownAndKeptWithTheMap) {
  TLayer* layer = addFile(smallShapefile({1, 2}));
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  // The chosen font is 12 point italic. The table takes it without bold, the header shows it bold,
  // and the rows are 12 * 2 + 5 = 29 pixels high.
  QFont chosen(QStringLiteral("Liberation Serif"), 12);
  chosen.setItalic(true);
  dialogs.setFormHandler([&](QDialog& form) {
    auto* fonts = qobject_cast<QFontDialog*>(&form);
    if (!fonts) return false;
    fonts->setCurrentFont(chosen);
    return true;
  });
  window->Command("actFont")->trigger();
  dialogs.setFormHandler({});
  EXPECT_EQ(window->Table()->font().family(), "Liberation Serif");
  EXPECT_FALSE(window->Table()->font().bold());
  EXPECT_TRUE(window->Table()->font().italic());
  EXPECT_TRUE(window->Table()->horizontalHeader()->font().bold());
  EXPECT_EQ(window->Table()->verticalHeader()->defaultSectionSize(), 12 * 2 + 5);
  EXPECT_EQ(layer->RecordSetSettings.FontName, "Liberation Serif");
  EXPECT_EQ(layer->RecordSetSettings.FontSize, 12);

  // The font is kept in the layer's record set settings. After the map is saved and opened in
  // another window, the theme's table again shows it with 29 pixel rows.
  const std::unique_ptr<TfrmMap> other = savedAndReopened("font.map");
  ASSERT_TRUE(other);
  TLayer* reopened = other->layermanagerMap->GetLayer(0);
  ASSERT_TRUE(reopened);
  reopened->OpenRecordSetWindow(*other->layermanagerMap, false);
  auto* again = qobject_cast<TRecordSetWindow*>(reopened->RecordSetWindow.data());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Table()->font().family(), "Liberation Serif");
  EXPECT_EQ(again->Table()->font().pointSize(), 12);
  EXPECT_EQ(again->Table()->verticalHeader()->defaultSectionSize(), 29);
  again->close();
}

TEST_F(RecordSetActionsTest, ExcelExportIsAWorkbookWhoseNumberCellsHoldNumbers) {
  TLayer* layer = addFile(smallShapefile({1, 2.5, -3}));
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  hideCoordinates(*window);
  window->SetShowFooters(true);
  const QString file = dir.filePath("table.xlsx");
  dialogs.setAnswers({file});
  window->Command("actExportExcel")->trigger();
  // Only the save prompt is asked, so the dialogs record a single entry.
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records().first().text, "Save as Microsoft Excel...");

  bool valid = false;
  const QByteArray sheet = zipPart(file, "xl/worksheets/sheet1.xml", &valid);
  ASSERT_TRUE(valid) << "a zip archive that passes libzip's consistency checks";
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                           "xl/styles.xml"})
    EXPECT_FALSE(zipPart(file, part).isEmpty()) << part;
  std::map<QString, SheetCell> cells;
  for (const SheetCell& cell : sheetCells(sheet)) cells[cell.reference] = cell;
  // The header, then V (A) and NAME (B) of each row, then the average and sum footers.
  const struct {
    const char* reference;
    bool number;
    const char* value;
  } expected[] = {{"A1", false, "V"},  {"B1", false, "NAME"}, {"A2", true, "1"},    {"B2", false, "n0"},
                  {"A3", true, "2.5"}, {"A4", true, "-3"},    {"B4", false, "n2"},  {"A5", true, "0.2"},
                  {"A6", true, "0.5"}};
  // For the footers, the average (1 + 2.5 - 3) / 3 = 0.1666... is stored as 0.2, rounded to V's
  // one decimal, and the sum is 0.5.
  for (const auto& e : expected) {
    ASSERT_TRUE(cells.count(e.reference)) << e.reference;
    EXPECT_EQ(cells[e.reference].number, e.number) << e.reference;
    // For text cells both sides convert to 0, so this check always passes there and the exact text
    // is compared below instead.
    EXPECT_DOUBLE_EQ(cells[e.reference].value.toDouble(), QString(e.value).toDouble()) << e.reference;
    if (!e.number) {
      EXPECT_EQ(cells[e.reference].value, e.value);
    }
  }
  EXPECT_FALSE(cells.count("B5")) << "an empty footer cell is left out";
  // The number cells show the column's one decimal.
  EXPECT_TRUE(zipPart(file, "xl/styles.xml").contains("formatCode=\"0.0\""));
}

TEST_F(RecordSetActionsTest, WordExportIsADocumentHoldingTheTable) {
  TLayer* layer = addFile(smallShapefile({1, 2}));
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  QHeaderView& header = *window->Table()->horizontalHeader();
  // NAME is moved to the first visual position and SHAPE.Y is hidden, so the document's columns
  // follow the header's visual order: NAME, V, SHAPE.X. V keeps its one decimal, so 1 is written
  // as 1.0.
  header.moveSection(header.visualIndex(column(model, "NAME")), 0);
  header.setSectionHidden(column(model, "SHAPE.Y"), true);
  const QString file = dir.filePath("table.docx");
  dialogs.setAnswers({file});
  window->Command("actExportWord")->trigger();
  EXPECT_EQ(dialogs.records().first().text, "Save as Microsoft Word...");
  bool valid = false;
  const QByteArray document = zipPart(file, "word/document.xml", &valid);
  ASSERT_TRUE(valid);
  EXPECT_TRUE(zipPart(file, "[Content_Types].xml").contains("wordprocessingml.document.main+xml"));
  const QList<QStringList> rows = wordRows(document);
  // The table has the header row plus one row for each of the two features.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], (QStringList{"NAME", "V", "SHAPE.X"}));
  EXPECT_EQ(rows[1].mid(0, 2), (QStringList{"n0", "1.0"}));
  EXPECT_EQ(rows[2].mid(0, 2), (QStringList{"n1", "2.0"}));

  // A folder that does not exist: a clear message and no file.
  dialogs.clear();
  // Writing into a folder that does not exist ends with a single error message.
  dialogs.setAnswers({dir.filePath("missing/table.docx")});
  window->Command("actExportWord")->trigger();
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_TRUE(messages("ERROR").first().startsWith("The table could not be written to\r"));
}

TEST_F(RecordSetActionsTest, PrintComponentMetafileTakesItsSizeFromTheColumnsAndRows) {
  TLayer* layer = addFile(smallShapefile({1, 2, 3}));
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  QHeaderView& header = *window->Table()->horizontalHeader();
  hideCoordinates(*window);
  header.resizeSection(column(model, "V"), 80);
  header.resizeSection(column(model, "NAME"), 120);
  layer->SelectByExpression("NAME = 'n1'", selectionAdd);

  // W = (15 + 80 + 120) * 2.5 = 537.5 -> 538, wide 538 / 2.25 -> 239; H = 21 * 4 rows = 84, high
  // 84 / 1.65 -> 51.
  const QString file = dir.filePath("table.emf");
  // The answers are the file name and then no to auto sizing, so the widths set above are used.
  dialogs.setAnswers({file, "no"});
  window->Command("actExportComponent")->trigger();
  ASSERT_EQ(dialogs.records().size(), 2);
  EXPECT_EQ(dialogs.records()[0].text, "Save as Cartoveris Print Component...");
  EXPECT_EQ(dialogs.records()[1].text,
            "Would you like to auto size the columns?\rThis will ensure that all columns are\rsized to fit their data.");
  EmfFile emf = readEmf(file);
  ASSERT_TRUE(emf.valid);
  // rclBounds is inclusive, so right + 1 and bottom + 1 are the width and height worked out above.
  EXPECT_EQ(emf.header.rclBounds.right + 1, 239);
  EXPECT_EQ(emf.header.rclBounds.bottom + 1, 51);
  QStringList texts;
  for (const char* record : emf.of(U_EMR_EXTTEXTOUTW)) texts << emfText(record);
  for (const char* text : {"V", "NAME", "1.0", "n2"}) EXPECT_TRUE(texts.contains(text)) << text;

  // With footers two rows more; auto sizing changes the widths for the file only.
  window->SetShowFooters(true);
  dialogs.clear();
  dialogs.setAnswers({file, "yes"});
  window->Command("actExportComponent")->trigger();
  emf = readEmf(file);
  ASSERT_TRUE(emf.valid);
  // Six rows of 21 pixels make 126, and 126 / 1.65 = 76.4 is kept as 76.
  EXPECT_EQ(emf.header.rclBounds.bottom + 1, 76) << "21 * 6 / 1.65";
  EXPECT_NE(emf.header.rclBounds.right + 1, 239);
  // Auto sizing changed the widths for the file only; the window's sections keep 80 and 120.
  EXPECT_EQ(header.sectionSize(column(model, "V")), 80);
  EXPECT_EQ(header.sectionSize(column(model, "NAME")), 120);
  EXPECT_TRUE(messages("ERROR").isEmpty());
}

TEST_F(RecordSetActionsTest, DeleteRecordThenUndoRestoresTheFeatureAndItsRow) {
  const QString file = smallShapefile({1, 2, 3});
  TLayer* layer = addFile(file);
  layer->SetAllowUndo(false);  // an open window logs the edits all the same
  TRecordSetWindow* window = editingWindow(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  EXPECT_FALSE(window->Command("actUndo")->isEnabled()) << "nothing logged yet";
  // Sorted by V descending, the rows are n2, n1, n0. The current cell goes to row 1, n1, which is
  // the record deleted below.
  model.sort(column(model, "V"), Qt::DescendingOrder);
  window->Table()->setCurrentIndex(model.index(1, 0));
  ASSERT_EQ(names(model), (QStringList{"n2", "n1", "n0"}));
  // The feature above the deleted one is selected: it stays selected under its new number.
  layer->SelectByExpression("NAME = 'n2'", selectionAdd);

  ASSERT_TRUE(window->Command("actDeleteRecord")->isEnabled());
  dialogs.setAnswers({"yes"});
  window->Command("actDeleteRecord")->trigger();
  EXPECT_EQ(messages("QUESTION"),
            QStringList{"Are you sure that you want to\rdelete the selected feature?\rThis change will be permanent!"});
  // On disk n1 is gone, and the other two keep their points.
  EXPECT_EQ(ogrFeatures(file), (QStringList{"n0 1 (0 0)", "n2 3 (2 2)"}));
  EXPECT_EQ(names(model), (QStringList{"n2", "n0"})) << "the row goes, the others keep their order";
  // The status text at index 1 reads 2, the number of records left.
  EXPECT_EQ(window->StatusTexts()[1], "2");
  EXPECT_EQ(model.CellText(0, column(model, "V")), "3.0");
  ASSERT_EQ(layer->Selection.Count(), 1);
  EXPECT_TRUE(model.RowSelected(0)) << "n2 is still the selected feature";

  ASSERT_TRUE(window->Command("actUndo")->isEnabled());
  window->Command("actUndo")->trigger();
  // Undo writes n1 back as a new feature, last on disk and last in the table, with its coordinate
  // shown to the manager's Decimals.
  EXPECT_EQ(ogrFeatures(file), (QStringList{"n0 1 (0 0)", "n2 3 (2 2)", "n1 2 (1 1)"}));
  EXPECT_EQ(names(model), (QStringList{"n2", "n0", "n1"})) << "the restored feature's row comes back at the end";
  EXPECT_EQ(model.CellText(2, column(model, "V")), "2.0");
  EXPECT_EQ(model.CellText(2, column(model, "SHAPE.X")), QString::number(1.0, 'f', manager().Decimals));
  EXPECT_FALSE(window->Command("actUndo")->isEnabled()) << "the log is empty again";
  EXPECT_TRUE(messages("ERROR").isEmpty());
}

TEST_F(RecordSetActionsTest, EditingCommandsAreEnabledOnlyWhileEditingAndRowsFollowScriptEdits) {
  const QString file = smallShapefile({1, 2, 3, 4});
  TLayer* layer = addFile(file);
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  window->Table()->setCurrentIndex(window->Model()->index(0, 0));
  // These commands stay disabled while the layer does not allow editing, even though a current
  // cell exists.
  for (const char* name : {"actDeleteRecord", "actDeleteSelected", "actCalculate", "actUndo"})
    EXPECT_FALSE(window->Command(name)->isEnabled()) << name << ": editing is not allowed";
  layer->AllowEditing = true;
  window->SetEditing(true);
  EXPECT_TRUE(window->Command("actDeleteRecord")->isEnabled());
  EXPECT_FALSE(window->Command("actDeleteSelected")->isEnabled()) << "nothing selected";
  // V >= 3 selects n2 and n3, which enables Delete Selected.
  layer->SelectByExpression("V >= 3", selectionAdd);
  EXPECT_TRUE(window->Command("actDeleteSelected")->isEnabled());
  EXPECT_TRUE(window->Command("actCalculate")->isEnabled());

  // Calculate Attribute: the field, then the expression, for the selected records.
  dialogs.setAnswers({"NAME", "x[NAME]"});
  window->Command("actCalculate")->trigger();
  // The expression x[NAME] puts an x before NAME in the two selected records only.
  EXPECT_EQ(names(*window->Model()), (QStringList{"n0", "n1", "xn2", "xn3"}));
  // Delete Selected Records, then one undo brings both back.
  dialogs.setAnswers({"yes"});
  window->Command("actDeleteSelected")->trigger();
  EXPECT_EQ(names(*window->Model()), (QStringList{"n0", "n1"}));
  EXPECT_EQ(layer->Selection.Count(), 0);
  // One undo restores both deleted features, and the second undoes the calculation.
  window->Command("actUndo")->trigger();
  EXPECT_EQ(window->Model()->DataRowCount(), 4);
  EXPECT_EQ(ogrFeatures(file).size(), 4);
  window->Command("actUndo")->trigger();
  EXPECT_EQ(names(*window->Model()).mid(0, 2), (QStringList{"n0", "n1"}));
  EXPECT_FALSE(names(*window->Model()).join(',').contains('x')) << "the calculation is undone too";

  // A script's delete reaches the open window.
  run({QStringLiteral("delete_feature %1,0,0,0,false").arg(layer->Name())});
  // The window's rows follow the script's delete: four become three.
  EXPECT_EQ(window->Model()->DataRowCount(), 3);
  EXPECT_FALSE(names(*window->Model()).contains("n0"));
}

TEST_F(RecordSetActionsTest, UndoThatFindsNothingReportsTheFailure) {
  TLayer* layer = addFile(smallShapefile({1}));
  TRecordSetWindow* window = editingWindow(*layer);
  ASSERT_TRUE(window);
  GEditFeature lost;  // a change whose feature is no longer there
  lost.Action = editEdit;
  lost.ShapeBefore = lost.ShapeAfter = cv::mc::Shape::point(500, 500);
  // The change is appended straight to the layer's undo list, and after Reload the window's Undo
  // is enabled for it.
  layer->UndoList.Append(lost);
  window->Reload(false);
  ASSERT_TRUE(window->Command("actUndo")->isEnabled());
  // Undo finds no feature to restore at 500, 500, reports the error below and empties the list.
  window->Command("actUndo")->trigger();
  EXPECT_EQ(messages("ERROR"),
            QStringList{"There was an error trying to `undo` the previous\roperation. You should not proceed with any "
                        "more\rediting as the Theme may have become unstable.\rPlease shutdown Cartoveris and restart "
                        "the editing\rfrom scratch."});
  EXPECT_TRUE(layer->UndoList.IsEmpty());
}

TEST_F(RecordSetActionsTest, FindMakesTheNextMatchingCellCurrent) {
  TLayer* layer = addFile(smallShapefile({1, 2, 3}));
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  window->Table()->setCurrentIndex(model.index(0, 0));
  // Case is ignored: N2 matches n2 in row 2's NAME cell.
  dialogs.setAnswers({"N2"});
  window->Command("actFind")->trigger();
  EXPECT_EQ(window->Table()->currentIndex(), model.index(2, column(model, "NAME")));
  // From there, the search wraps round to the first row.
  dialogs.setAnswers({"n"});
  window->Command("actFind")->trigger();
  EXPECT_EQ(window->Table()->currentIndex(), model.index(0, column(model, "NAME")));
  dialogs.clear();
  // A text found in no cell gives a single information message.
  dialogs.setAnswers({"zz"});
  window->Command("actFind")->trigger();
  EXPECT_EQ(messages("INFORMATION"), QStringList{"The text \"zz\" is not in the table."});
}

TEST_F(RecordSetActionsTest, PrintPutsTheTableOnPagesOfThePrinter) {
  TLayer* layer = addTheme("vector/cycle_hire.shp");
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  const QString pdf = dir.filePath("table.pdf");
  dialogs.setFormHandler([&](QDialog& form) {
    EXPECT_EQ(form.windowTitle(), "Print");
    // The handler stands in for the print dialog and points the application's printer at a PDF
    // file.
    ApplicationPrinter().setOutputFormat(QPrinter::PdfFormat);
    ApplicationPrinter().setOutputFileName(pdf);
    return true;
  });
  window->Command("actPrint")->trigger();
  dialogs.setFormHandler({});
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // 742 rows of 21 pixels do not fit one page.
  EXPECT_GT(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
  EXPECT_TRUE(messages("ERROR").isEmpty());
}

}  // namespace
