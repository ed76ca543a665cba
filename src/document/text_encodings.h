#pragma once
// Text forms of the values carried inside script arguments: texts, booleans, numbers, lists,
// shapes, symbols and text symbols. Every form is one token without a comma, so the argument
// splitter never cuts it. Object forms separate their fields with "@"; lists join their items
// with "@". Numbers always use "." as decimal point.

#include <QChar>
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

#include "component/geometry_types.h"
#include "component/symbol.h"
#include "component/text_symbol.h"

// The ten properties of a text symbol in the order of its text form.
struct TTextSymbolFields {
  QString fontName;
  int fontSize = 0;
  bool bold = false;
  bool italic = false;
  int colour = 0;
  bool fitted = false;
  double height = 0;
  int horizontalAlignment = 0;
  int verticalAlignment = 0;
  double rotation = 0;
};

// A symbol text that cannot become a symbol: its outline colour is not an integer, or its custom
// symbol cannot be created. The command reading it fails; the script goes on with the next line.
class TTextEncodingError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Texts: a blank is written "$" and a comma as the encoded comma (U+203A); reading reverses both.
QString EncodeText(const QString& text);
QString DecodeText(const QString& text);

// Texts inside SQL-based renderer forms: a blank is written "$" and a comma "~".
QString EncodeSQLText(const QString& text);
QString DecodeSQLText(const QString& text);

// The connection key of a spatial-database theme: server, database, user, password and version
// separated by commas. Written with every comma as "|"; blanks stay.
struct TConnectionKeyFields {
  QString server;
  QString database;
  QString user;
  QString password;
  QString version;
};
QString EncodeConnectionKey(const QString& key);
// The written form back to the comma-separated key.
QString DecodeConnectionKey(const QString& text);
// The written form split at "|" into its five fields; absent fields are empty.
TConnectionKeyFields SplitConnectionKey(const QString& text);

// "true" or "false"; reading: exactly "true" is true, anything else false.
QString EncodeBoolean(bool value);
bool DecodeBoolean(const QString& text);

// Decimal digits with an optional minus sign; reading: unreadable text gives 0.
QString EncodeInteger(qint64 value);
int DecodeInteger(const QString& text);

// A colour as one integer: red in the lowest byte, then green, then blue.
QString EncodeColour(const QColor& colour);
QColor DecodeColour(const QString& text);

// Two to seven decimals ("0.00#####"): 1 -> "1.00", 0.125 -> "0.125"; an eighth decimal is
// rounded away. Reading: unreadable or empty text gives 0.
QString EncodeReal(double value);
double DecodeReal(const QString& text);

// A scale denominator rounded to the nearest integer, halves to the even neighbour.
QString EncodeScale(double scale);

// Items encoded as texts and joined by "@"; an empty list is an empty text. Reading splits at
// every "@" (an item that held "@" becomes two) and decodes each item.
QString EncodeList(const QStringList& items);
QStringList DecodeList(const QString& text);

// Shape text: the shape code, then point: x, y; line and polygon: part count, then per part its
// point count and x, y of each point; multipoint: point count and the points; rectangle and
// ellipse: left, top, right, bottom. Coordinates use "%.<decimals>f"; decimals -1 means 15.
// A null shape is an empty text.
QString ShapeToText(const cv::mc::Shape& shape, int decimals = -1);
QString ShapeToText(const cv::mc::Shape* shape, int decimals = -1);
// No shape for an empty text, an unreplaced script variable ("%..."), an unknown shape code, or a
// line, polygon or multipoint whose count is 0 or less. Missing numbers read as 0.
std::optional<cv::mc::Shape> TextToShape(const QString& text);

// Bare coordinates with "%.15f", separated by separator: a point "x sep y"; lines and polygons
// every vertex of every part; rectangles and ellipses left, top, right, bottom; a multipoint
// starts with its code, "@" and its point count, then the vertices.
QString ShapeToCoordinateList(const cv::mc::Shape& shape, QChar separator);

// Symbol text of 13 fields: type, size, style, colour, outline colour, outline, custom symbol
// present, custom symbol name, font name, character index, bold, italic, custom symbol index.
// The font fields are filled for font-character markers only. No symbol is an empty text.
QString SymbolToText(const cv::mc::Symbol& symbol);
QString SymbolToText(const cv::mc::Symbol* symbol);
// No symbol for an empty text. Throws TTextEncodingError when the outline colour (field 5) is not
// an integer or when the custom symbol it names cannot be created.
std::optional<cv::mc::Symbol> TextToSymbol(const QString& text);

// Text-symbol text of 10 fields: font name, font size, bold, italic, colour, fitted, height,
// horizontal alignment, vertical alignment, rotation.
QString TextSymbolToText(const cv::mc::TextSymbol& textSymbol);
cv::mc::TextSymbol TextToTextSymbol(const QString& text);

// The text symbol the interpreter's text-symbol argument describes.
cv::mc::TextSymbol TextSymbolFromFields(const TTextSymbolFields& fields);
