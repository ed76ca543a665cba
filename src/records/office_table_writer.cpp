/*
 * Builds Office Open XML packages from a TOfficeTable by assembling each XML part as a string and
 * handing all the named parts to the zip writer in one call. WriteWordTable emits a single
 * bordered table whose header row repeats on each page. WriteExcelTable emits a workbook of one
 * sheet with a frozen header row and a stylesheet whose number formats follow the columns'
 * decimals. Both read cells only through table.Cell, row by row, and report failure by returning
 * false with the reason in error. The anonymous-namespace helpers are shared: xmlText for every
 * piece of user text, part for the declaration, and contentTypes and relationships for the package
 * plumbing.
 */
#include "records/office_table_writer.h"

#include <QLocale>

#include <cmath>

#include "common/zip_archive.h"

namespace {

const char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr int kSheetRows = 1048576;  // the rows a workbook sheet holds

// Text as XML character data: markup characters escaped, characters XML cannot hold left out.
QString xmlText(const QString& text) {
  // Characters below U+0020 other than tab, line feed and carriage return are not allowed in XML
  // 1.0 and would make the part unreadable, so they are dropped before escaping.
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text)
    if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') kept.append(c);
  return kept.toHtmlEscaped();
}

// Every part gets the UTF-8 declaration, and the text is encoded as UTF-8 to match it.
QByteArray part(const QString& xml) { return kXmlDeclaration + xml.toUtf8(); }

QByteArray contentTypes(const QStringList& overrides) {
  QString xml = QStringLiteral(
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");
  // overrides holds pairs of part name and content type; the i + 1 test ignores a trailing
  // unpaired entry.
  for (int i = 0; i + 1 < overrides.size(); i += 2)
    xml += QStringLiteral("<Override PartName=\"%1\" ContentType=\"%2\"/>").arg(overrides[i], overrides[i + 1]);
  return part(xml + QStringLiteral("</Types>"));
}

// A relationships part: pairs of type (after the officeDocument relationship namespace) and target.
QByteArray relationships(const QStringList& pairs) {
  QString xml = QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
  // Ids are numbered per pair from rId1, so order decides them. Example: worksheet then styles
  // gives the worksheet rId1 and the styles rId2.
  for (int i = 0; i + 1 < pairs.size(); i += 2)
    xml += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/%3\" Target=\"%4\"/>")
               .arg(i / 2 + 1)
               .arg(QLatin1String(kRelationships), pairs[i], pairs[i + 1]);
  return part(xml + QStringLiteral("</Relationships>"));
}

bool writePackage(const QString& path, const QList<QPair<QString, QByteArray>>& parts, QString& error) {
  QString why;
  // error is only written on failure, and it gets the reason the zip writer gives.
  if (CreateZipArchiveOfData(path, parts, &why)) return true;
  error = why;
  return false;
}

// ---- word processing document ----

int twips(int pixels) { return std::max(1, pixels) * 15; }  // 1440 per inch at 96 pixels per inch

// Width is in pixels and is turned into twips. An empty text leaves a paragraph with no run, since
// a table cell must still hold a paragraph.
QString wordCell(const QString& text, int width, const char* alignment, bool bold) {
  return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:jc w:val=\"%2\"/></w:pPr>")
             .arg(twips(width))
             .arg(QLatin1String(alignment)) +
         (text.isEmpty() ? QString()
                         : QStringLiteral("<w:r>") + (bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString()) +
                               QStringLiteral("<w:t xml:space=\"preserve\">") + xmlText(text) + QStringLiteral("</w:t></w:r>")) +
         QStringLiteral("</w:p></w:tc>");
}

// ---- workbook ----

// The column's letters: A to Z, then AA, AB, ...
QString columnName(int column) {
  QString name;
  // This is bijective base 26: n counts from 1, and each step takes (n - 1) % 26 as the letter.
  // Example: column 27 gives n = 28 and letter B, then n = 1 and letter A, so AB. Column 25 gives
  // Z and column 26 gives AA.
  for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
  return name;
}

QString numberFormat(int decimals) {
  // Example: 2 gives 0.00, while 0 or less gives 0, a whole number.
  return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

}  // namespace

bool WriteWordTable(const QString& path, const TOfficeTable& table, QString& error) {
  // The header's size sets the column count. Widths and Decimals may be shorter, and value() then
  // falls back to 100 pixels and to -1, meaning not a number column.
  const int columns = int(table.Header.size());
  int totalWidth = 0;
  QString xml = QStringLiteral(
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:tbl><w:tblPr>"
      "<w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>");
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    xml += QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>").arg(QLatin1String(side));
  xml += QStringLiteral("</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>");
  for (int c = 0; c < columns; ++c) {
    // The fixed layout makes Word keep these grid widths. totalWidth is summed in twips for the
    // page choice below.
    xml += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(twips(table.Widths.value(c, 100)));
    totalWidth += twips(table.Widths.value(c, 100));
  }
  // tblHeader marks this first row to repeat at the top of every page the table spans.
  xml += QStringLiteral("</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>");
  for (int c = 0; c < columns; ++c) xml += wordCell(table.Header[c], table.Widths.value(c, 100), "center", true);
  xml += QStringLiteral("</w:tr>");
  for (int row = 0; row < table.RowCount; ++row) {
    xml += QStringLiteral("<w:tr>");
    // Number columns (decimals of 0 or more) are right-aligned and the rest left-aligned, while
    // the header row is centred and bold.
    for (int c = 0; c < columns; ++c)
      xml += wordCell(table.Cell(row, c), table.Widths.value(c, 100), table.Decimals.value(c, -1) >= 0 ? "right" : "left",
                      false);
    xml += QStringLiteral("</w:tr>");
  }
  // A4 with margins of an inch; a table wider than the portrait page turns the page.
  const bool landscape = totalWidth > 11906 - 2 * 1440;
  // The portrait width of 11906 twips less two 1440 margins leaves 9026. At the default 1500 twips
  // per column, six columns (9000) fit and seven (10500) switch to landscape, which swaps width
  // and height.
  xml += QStringLiteral("</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>"
                        "<w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" "
                        "w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
             .arg(landscape ? 16838 : 11906)
             .arg(landscape ? 11906 : 16838)
             .arg(landscape ? QStringLiteral(" w:orient=\"landscape\"") : QString());
  const QString officeDocument = QStringLiteral("officeDocument");
  // Three parts: the content types, the root relationship to the main document, and the document
  // itself.
  return writePackage(
      path,
      {{QStringLiteral("[Content_Types].xml"),
        contentTypes({QStringLiteral("/word/document.xml"),
                      QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")})},
       {QStringLiteral("_rels/.rels"), relationships({officeDocument, QStringLiteral("word/document.xml")})},
       {QStringLiteral("word/document.xml"), part(xml)}},
      error);
}

bool WriteExcelTable(const QString& path, const TOfficeTable& table, QString& error) {
  // Row 1 holds the header, so the data rows plus one must fit; the message reports how many data
  // rows fit.
  if (table.RowCount + 1 > kSheetRows) {
    error = QStringLiteral("The table has more rows than a workbook sheet holds (%1).").arg(kSheetRows - 1);
    return false;
  }
  const int columns = int(table.Header.size());
  // Styles: 0 plain, 1 bold (the header), then one number format per distinct count of decimals.
  QList<int> formats;
  // Each distinct decimals value is collected once, in order of first use. A column's cell style
  // is later found as 2 plus its index here.
  for (int c = 0; c < columns; ++c)
    if (const int d = table.Decimals.value(c, -1); d >= 0 && !formats.contains(d)) formats.append(d);
  QString styles = QStringLiteral("<styleSheet xmlns=\"%1\">").arg(QLatin1String(kMainNamespace));
  if (!formats.isEmpty()) {
    styles += QStringLiteral("<numFmts count=\"%1\">").arg(formats.size());
    for (int i = 0; i < formats.size(); ++i)
      styles += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>").arg(164 + i).arg(numberFormat(formats[i]));
    styles += QStringLiteral("</numFmts>");
  }
  styles += QStringLiteral(
      "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"11\"/>"
      "<name val=\"Calibri\"/></font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
      "<bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
      "borderId=\"0\"/></cellStyleXfs>");
  // The order of cellXfs must match the indices the cells use: 0 plain, 1 the bold header, then
  // one entry per format in the order of formats.
  styles += QStringLiteral("<cellXfs count=\"%1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>")
                .arg(2 + formats.size());
  for (int i = 0; i < formats.size(); ++i)
    styles += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                             "applyNumberFormat=\"1\"/>")
                  .arg(164 + i);
  styles += QStringLiteral("</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                           "</cellStyles></styleSheet>");

  // The frozen pane below row 1 keeps the header in view while the rows scroll.
  QString sheet = QStringLiteral(
                      "<worksheet xmlns=\"%1\"><sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" "
                      "topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>")
                      .arg(QLatin1String(kMainNamespace));
  if (columns > 0) {
    sheet += QStringLiteral("<cols>");
    // Widths are turned from pixels into character units at 7 pixels each, with at least 1 pixel,
    // so 100 pixels gives 14.29.
    for (int c = 0; c < columns; ++c)
      sheet += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                   .arg(c + 1)
                   .arg(QString::number(std::max(1, table.Widths.value(c, 100)) / 7.0, 'f', 2));
    sheet += QStringLiteral("</cols>");
  }
  sheet += QStringLiteral("<sheetData>");
  // Inline strings keep the text in the sheet itself, so no shared strings part is needed. Style 0
  // leaves out the s attribute.
  auto textCell = [](const QString& reference, const QString& text, int style) {
    return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"%2><is><t xml:space=\"preserve\">%3</t></is></c>")
        .arg(reference, style ? QStringLiteral(" s=\"%1\"").arg(style) : QString(), xmlText(text));
  };
  sheet += QStringLiteral("<row r=\"1\">");
  for (int c = 0; c < columns; ++c) sheet += textCell(columnName(c) + u'1', table.Header[c], 1);
  sheet += QStringLiteral("</row>");
  for (int row = 0; row < table.RowCount; ++row) {
    // Data rows start at sheet row 2, after the header.
    const QString line = QString::number(row + 2);
    sheet += QStringLiteral("<row r=\"%1\">").arg(line);
    for (int c = 0; c < columns; ++c) {
      const QString text = table.Cell(row, c);
      // Empty cells are left out of the row entirely instead of being written as empty strings.
      if (text.isEmpty()) continue;
      const QString reference = columnName(c) + line;
      bool isNumber = false;
      const double value = text.trimmed().toDouble(&isNumber);  // the table writes numbers with a dot
      const int decimals = table.Decimals.value(c, -1);
      // A cell becomes a number only in a number column, and only when its trimmed text reads as a
      // finite double in the C locale; text such as 1,234.5 stays a text cell. The value is
      // written in its shortest round-trip form, and the style's format shows the column's
      // decimals.
      if (decimals >= 0 && isNumber && std::isfinite(value))
        sheet += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                     .arg(reference)
                     .arg(2 + formats.indexOf(decimals))
                     .arg(QString::number(value, 'g', QLocale::FloatingPointShortest));
      else
        sheet += textCell(reference, text, 0);
    }
    sheet += QStringLiteral("</row>");
  }
  sheet += QStringLiteral("</sheetData></worksheet>");

  // A sheet's name: at most 31 characters, none of : \ / ? * [ ].
  QString name = table.Title;
  for (const QChar c : QStringLiteral(":\\/?*[]")) name.replace(c, u'_');
  // The name is cut to 31 characters before trimming, so spaces left at the cut are removed too. A
  // title that ends up empty falls back to Sheet1.
  name = name.left(31).trimmed();
  if (name.isEmpty()) name = QStringLiteral("Sheet1");
  // The sheet is found through rId1, which workbook.xml.rels below gives to the worksheet by
  // listing it first.
  const QString workbook = QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets><sheet name=\"%3\" sheetId=\"1\" "
                                          "r:id=\"rId1\"/></sheets></workbook>")
                               .arg(QLatin1String(kMainNamespace), QLatin1String(kRelationships), xmlText(name));
  const QString xlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");
  // Six parts: the content types with an override for each of the three xl parts, the root
  // relationship to the workbook, the workbook, its relationships to the sheet and the styles, the
  // sheet, and the styles.
  return writePackage(
      path,
      {{QStringLiteral("[Content_Types].xml"),
        contentTypes({QStringLiteral("/xl/workbook.xml"), xlsx + QStringLiteral("sheet.main+xml"),
                      QStringLiteral("/xl/worksheets/sheet1.xml"), xlsx + QStringLiteral("worksheet+xml"),
                      QStringLiteral("/xl/styles.xml"), xlsx + QStringLiteral("styles+xml")})},
       {QStringLiteral("_rels/.rels"), relationships({QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml")})},
       {QStringLiteral("xl/workbook.xml"), part(workbook)},
       {QStringLiteral("xl/_rels/workbook.xml.rels"),
        relationships({QStringLiteral("worksheet"), QStringLiteral("worksheets/sheet1.xml"), QStringLiteral("styles"),
                       QStringLiteral("styles.xml")})},
       {QStringLiteral("xl/worksheets/sheet1.xml"), part(sheet)},
       {QStringLiteral("xl/styles.xml"), part(styles)}},
      error);
}
