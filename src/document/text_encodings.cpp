/*
 * Turns the values carried in script arguments into one-token text forms and reads them back.
 * ObjectFields splits an object form once. Its accessors count from 1 and give empty, 0 or false
 * for absent fields. The shape readers walk those fields with a running position, so each count
 * written tells how many fields follow it. Writers build a QStringList of encoded fields and join
 * it with "@", with coordinates passed through coordinate(), which fixes the number of decimals.
 * Reading forgives missing numbers, but TextToSymbol throws TTextEncodingError for a non-integer
 * outline colour or a custom symbol that cannot be created.
 */
#include "document/text_encodings.h"

#include "common/fields.h"
#include "common/numberformat.h"
#include "common/settings.h"
#include "component/colour.h"
#include "component/custom_symbol.h"
#include "symbology/custom_symbols.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace {

constexpr QChar kObjectSeparator = u'@';
// Takes the place of every comma of a connection key, so the written key stays one token.
constexpr QChar kKeySeparator = u'|';

// The fields of an object form, split once; fields are counted from 1 and an absent field is
// empty, 0 or false.
class ObjectFields {
public:
  // An empty text has no fields at all, where split would give one empty field; count() is then 0,
  // and readPoints cuts every count to 0.
  explicit ObjectFields(const QString& text) : fields_(text.isEmpty() ? QStringList() : text.split(kObjectSeparator)) {}

  int count() const { return int(fields_.size()); }
  QString text(int n) const { return n >= 1 && n <= count() ? fields_[n - 1] : QString(); }
  int integer(int n, int def) const { return cv::toInteger(text(n), def); }
  // Absent, unreadable or out-of-range text gives no value.
  std::optional<int> strictInteger(int n) const {
    const QString field = text(n);
    // The field is read twice with different defaults, and only text that really holds 0 gives 0
    // both times: "abc" or an absent field gives 0 and then 1, so no value; "0" gives 0 and 0, so
    // 0.
    const int value = cv::toInteger(field, 0);
    if (value == 0 && cv::toInteger(field, 1) != 0)
      return std::nullopt;
    return value;
  }
  double real(int n) const { return cv::toNumber(text(n), 0); }
  // Booleans inside object forms are compared without regard to case.
  bool boolean(int n) const { return text(n).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }

private:
  QStringList fields_;
};

// Decimals 2 make the pattern "%.2f", so 3 becomes "3.00"; a negative count gives 15 decimals, the
// form ShapeToCoordinateList always uses.
QString coordinate(double value, int decimals) {
  if (decimals < 0)
    decimals = 15;
  const QByteArray pattern = "%." + QByteArray::number(decimals) + "f";
  return cv::formatPrintf(pattern.constData(), value);
}

// Each point adds two fields, x then y, and no count; the caller writes any count before them.
void appendPoints(QStringList& fields, const std::vector<cv::mc::Point>& points, int decimals) {
  for (const cv::mc::Point& p : points)
    fields << coordinate(p.x, decimals) << coordinate(p.y, decimals);
}

// Reads count x, y pairs from field position on; position moves past them. Points beyond the end
// of the text read as 0, 0; a count larger than the text's whole field count is cut to it, so a
// damaged count cannot ask for millions of empty points.
std::vector<cv::mc::Point> readPoints(const ObjectFields& fields, int& position, int count) {
  count = std::min(count, fields.count());
  std::vector<cv::mc::Point> points;
  // A negative count gives an empty vector: reserve gets 0 and the loop does not run.
  points.reserve(std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    points.push_back({fields.real(position), fields.real(position + 1)});
    position += 2;
  }
  return points;
}

std::optional<cv::mc::Shape> readLineOrPolygon(const ObjectFields& fields, cv::mc::ShapeType type) {
  // Field 2 is the part count and field 3 the first part's point count. Example:
  // "<code>@2@2@0@0@1@1@1@5@5" gives two parts, (0,0),(1,1) from fields 4 to 7 and (5,5) from
  // fields 9 and 10; position is 3 and then 8 before each count, and 11 at the end.
  const int partCount = fields.integer(2, 0);
  if (partCount <= 0)
    return std::nullopt;
  std::vector<std::vector<cv::mc::Point>> parts;
  int position = 3;
  for (int part = 0; part < partCount; ++part) {
    // Past the last field every further part has the count 0 and is skipped.
    if (position > fields.count())
      break;
    const int pointCount = fields.integer(position, 0);
    ++position;
    // A part with no points is dropped, so the shape may have fewer parts than field 2 says, or
    // none at all.
    if (pointCount <= 0)
      continue;
    parts.push_back(readPoints(fields, position, pointCount));
  }
  // An empty shape of the requested type, whose parts are then replaced by those read.
  cv::mc::Shape shape = type == cv::mc::shapeLine ? cv::mc::Shape::line({}) : cv::mc::Shape::polygon({});
  // The points exactly as written: rings are not closed here.
  shape.parts() = std::move(parts);
  return shape;
}

cv::mc::Rect readRect(const ObjectFields& fields) {
  // Fields 2 to 5 are the four coordinates ShapeToText writes after the shape code; missing ones
  // read as 0.
  return {fields.real(2), fields.real(3), fields.real(4), fields.real(5)};
}

}  // namespace

QString EncodeText(const QString& text) {
  return cv::encodeFieldText(text);
}

QString DecodeText(const QString& text) {
  return cv::decodeFieldText(text);
}

QString EncodeSQLText(const QString& text) {
  return cv::replaceChars(text, u' ', u'$', u',', u'~');
}

QString DecodeSQLText(const QString& text) {
  return cv::replaceChars(text, u'$', u' ', u'~', u',');
}

QString EncodeConnectionKey(const QString& key) {
  return cv::replaceChar(key, u',', kKeySeparator);
}

QString DecodeConnectionKey(const QString& text) {
  return cv::replaceChar(text, kKeySeparator, u',');
}

TConnectionKeyFields SplitConnectionKey(const QString& text) {
  // Each field is cut out at "|"; anything after the fifth field is not read.
  return {cv::field(text, 1, kKeySeparator), cv::field(text, 2, kKeySeparator), cv::field(text, 3, kKeySeparator),
          cv::field(text, 4, kKeySeparator), cv::field(text, 5, kKeySeparator)};
}

QString EncodeBoolean(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool DecodeBoolean(const QString& text) {
  return text == QLatin1String("true");
}

QString EncodeInteger(qint64 value) {
  return QString::number(value);
}

int DecodeInteger(const QString& text) {
  return cv::toInteger(text, 0);
}

QString EncodeColour(const QColor& colour) {
  return EncodeInteger(cv::mc::colourValue(colour));
}

QColor DecodeColour(const QString& text) {
  return cv::mc::colourFromValue(DecodeInteger(text));
}

QString EncodeReal(double value) {
  return cv::formatFloat(QStringLiteral("0.00#####"), value);
}

double DecodeReal(const QString& text) {
  return cv::toNumber(text, 0);
}

QString EncodeScale(double scale) {
  if (!std::isfinite(scale))
    scale = 0;
  // Halves go to the even integer before "%.0f" prints them: 2500.5 gives "2500", 2501.5 gives
  // "2502". An infinite or NaN scale is written "0" instead of the non-numeric text "%.0f" would
  // print for it.
  return cv::formatPrintf("%.0f", cv::roundHalfEven(scale));
}

QString EncodeList(const QStringList& items) {
  QStringList encoded;
  encoded.reserve(items.size());
  for (const QString& item : items)
    encoded << EncodeText(item);
  // An empty list joins to an empty text, and so does a list holding one empty item.
  return encoded.join(kObjectSeparator);
}

QStringList DecodeList(const QString& text) {
  QStringList items = cv::splitList(text, kObjectSeparator);
  for (QString& item : items)
    item = DecodeText(item);
  return items;
}

QString ShapeToText(const cv::mc::Shape& shape, int decimals) {
  using namespace cv::mc;
  if (shape.isNull())
    return {};
  // Field 1 is the shape code; the switch then adds the fields of that kind of shape.
  QStringList fields{EncodeInteger(shape.type())};
  switch (shape.type()) {
    case cv::mc::shapePoint:
      fields << coordinate(shape.x(), decimals) << coordinate(shape.y(), decimals);
      break;
    case shapeLine:
    case cv::mc::shapePolygon:
      fields << EncodeInteger(qint64(shape.parts().size()));
      for (const auto& part : shape.parts()) {
        fields << EncodeInteger(qint64(part.size()));
        appendPoints(fields, part, decimals);
      }
      break;
    case cv::mc::shapeMultiPoint: {
      // The points of every part are counted and written as one run, so the parts are not kept:
      // two parts of 1 and 2 points become the count 3 and six coordinates, read back as one list
      // of three points.
      qint64 count = 0;
      for (const auto& part : shape.parts())
        count += qint64(part.size());
      fields << EncodeInteger(count);
      for (const auto& part : shape.parts())
        appendPoints(fields, part, decimals);
      break;
    }
    case cv::mc::shapeRectangle:
    case cv::mc::shapeEllipse: {
      const Rect r = shape.rect();
      fields << coordinate(r.left, decimals) << coordinate(r.top, decimals) << coordinate(r.right, decimals)
             << coordinate(r.bottom, decimals);
      break;
    }
    case shapeNone:
      // A shape of no type writes nothing, so it reads back like a null shape.
      return {};
  }
  return fields.join(kObjectSeparator);
}

QString ShapeToText(const cv::mc::Shape* shape, int decimals) {
  return shape ? ShapeToText(*shape, decimals) : QString();
}

std::optional<cv::mc::Shape> TextToShape(const QString& text) {
  using namespace cv::mc;
  if (text.isEmpty() || text.startsWith(u'%'))
    return std::nullopt;
  const ObjectFields fields(text);
  switch (fields.integer(1, 0)) {
    case cv::mc::shapePoint:
      // Missing coordinates read as 0, so a text holding only the point code gives a point at 0,
      // 0.
      return Shape::point(fields.real(2), fields.real(3));
    case shapeLine:
      return readLineOrPolygon(fields, shapeLine);
    case cv::mc::shapePolygon:
      return readLineOrPolygon(fields, cv::mc::shapePolygon);
    case cv::mc::shapeMultiPoint: {
      // The count is the total ShapeToText writes over all parts; coordinates start at field 3.
      const int count = fields.integer(2, 0);
      if (count <= 0)
        return std::nullopt;
      int position = 3;
      return Shape::multiPoint(readPoints(fields, position, count));
    }
    case cv::mc::shapeRectangle:
      return Shape::rectangle(readRect(fields));
    case cv::mc::shapeEllipse:
      return Shape::ellipse(readRect(fields));
    default:
      return std::nullopt;
  }
}

QString ShapeToCoordinateList(const cv::mc::Shape& shape, QChar separator) {
  using namespace cv::mc;
  if (shape.isNull())
    return {};
  QStringList items;
  switch (shape.type()) {
    case cv::mc::shapePoint:
    case shapeLine:
    case cv::mc::shapePolygon:
      // Points, lines and polygons all give the vertices of every part with 15 decimals, with no
      // code and no counts.
      for (const auto& part : shape.parts())
        appendPoints(items, part, -1);
      break;
    case cv::mc::shapeMultiPoint: {
      qint64 count = 0;
      for (const auto& part : shape.parts())
        count += qint64(part.size());
      // Code and count are joined by "@" into one item, so with separator " " a multipoint of two
      // points reads "<code>@2 x1 y1 x2 y2".
      items << EncodeInteger(shape.type()) + kObjectSeparator + EncodeInteger(count);
      for (const auto& part : shape.parts())
        appendPoints(items, part, -1);
      break;
    }
    case cv::mc::shapeRectangle:
    case cv::mc::shapeEllipse: {
      const Rect r = shape.rect();
      items << coordinate(r.left, -1) << coordinate(r.top, -1) << coordinate(r.right, -1) << coordinate(r.bottom, -1);
      break;
    }
    case shapeNone:
      return {};
  }
  return items.join(separator);
}

QString SymbolToText(const cv::mc::Symbol& symbol) {
  using namespace cv::mc;
  // Only a marker drawn from a font character fills the font fields; every other symbol writes an
  // empty font name, index -1, and false for bold and italic.
  const bool fontMarker = symbol.symbolType() == symbolMarker && symbol.style() == markerFont;
  const std::shared_ptr<CustomSymbol> custom = symbol.customSymbol();
  const QFont font = symbol.font();
  // Field 7 tells whether a custom symbol is present; fields 8 and 13 then hold its system name
  // and index, and otherwise are empty and 0.
  const QStringList fields{
      EncodeInteger(symbol.symbolType()),
      EncodeInteger(symbol.size()),
      EncodeInteger(symbol.style()),
      EncodeColour(symbol.colour()),
      EncodeColour(symbol.outlineColour()),
      EncodeBoolean(symbol.outline()),
      EncodeBoolean(custom != nullptr),
      custom ? EncodeText(custom->systemName()) : QString(),
      fontMarker ? EncodeText(font.family()) : QString(),
      EncodeInteger(fontMarker ? symbol.characterIndex() : -1),
      EncodeBoolean(fontMarker && font.bold()),
      EncodeBoolean(fontMarker && font.italic()),
      EncodeInteger(custom ? custom->index() : 0),
  };
  return fields.join(kObjectSeparator);
}

QString SymbolToText(const cv::mc::Symbol* symbol) {
  return symbol ? SymbolToText(*symbol) : QString();
}

std::optional<cv::mc::Symbol> TextToSymbol(const QString& text) {
  using namespace cv::mc;
  if (text.isEmpty())
    return std::nullopt;

  const ObjectFields fields(text);
  // Fields 1 to 4 read unreadable text as 0; only field 5 is checked strictly.
  const int type = fields.integer(1, 0);
  const int size = fields.integer(2, 0);
  const int style = fields.integer(3, 0);
  const int colour = fields.integer(4, 0);
  const std::optional<int> outlineColour = fields.strictInteger(5);
  // An absent field 5 also has no value, so a text of fewer than five fields throws. The check
  // runs for every symbol type, even those that never use the outline colour.
  if (!outlineColour)
    throw TTextEncodingError(
        QStringLiteral("The outline colour \"%1\" of a symbol is not a number.").arg(fields.text(5)).toStdString());
  const bool outline = fields.boolean(6);
  const bool hasCustom = fields.boolean(7);
  const QString customName = DecodeText(fields.text(8));

  // These defaults hold for texts of eight fields or fewer; from nine fields on, the written font
  // name is used even when it is empty. Take "0@5@0@8421504@0@true@false@@@-1@false@false": it has
  // twelve fields, an empty font name and index -1, so no font is set and the custom index stays
  // 0.
  QString fontName = QStringLiteral("Arial");
  int characterIndex = -1;
  bool bold = false;
  bool italic = false;
  if (fields.count() >= 9) {
    fontName = DecodeText(fields.text(9));
    characterIndex = fields.integer(10, -1);
    bold = fields.boolean(11);
    italic = fields.boolean(12);
  }
  const int customIndex = fields.count() > 12 ? fields.integer(13, 0) : 0;

  Symbol symbol;
  // The type is set first because the branches below test the type the symbol holds, not the
  // number read.
  symbol.setSymbolType(type);
  symbol.setColour(colourFromValue(colour));
  symbol.setSize(size);
  symbol.setStyle(style);

  if (symbol.symbolType() == symbolMarker) {
    symbol.setOutlineColour(colourFromValue(*outlineColour));
    symbol.setOutline(outline);
    // A font is applied only with a font name and a character index of 0 or more; a symbol size
    // above 0 becomes its point size.
    if (!fontName.isEmpty() && characterIndex >= 0) {
      QFont font = symbol.font();
      font.setFamily(fontName);
      if (size > 0)
        font.setPointSize(size);
      font.setBold(bold);
      font.setItalic(italic);
      symbol.setFont(font);
      symbol.setCharacterIndex(characterIndex);
    }
  } else if (symbol.symbolType() == symbolFill) {
    // Fill symbols also take the outline colour and outline; other types leave fields 5 and 6
    // unused.
    symbol.setOutlineColour(colourFromValue(*outlineColour));
    symbol.setOutline(outline);
  }

  if (hasCustom) {
    // The name is looked up with the prefix "MSSymbol." whatever the symbol type; field 7 alone
    // decides whether the symbol is created.
    std::shared_ptr<CustomSymbol> custom = cv::sym::CreateLibrarySymbol(QStringLiteral("MSSymbol.") + customName);
    if (!custom)
      throw TTextEncodingError(
          QStringLiteral("The custom symbol \"%1\" cannot be created.").arg(customName).toStdString());
    // The index is set only once creation has succeeded.
    custom->setIndex(customIndex);
    symbol.setCustomSymbol(std::move(custom));
  }
  return symbol;
}

QString TextSymbolToText(const cv::mc::TextSymbol& textSymbol) {
  const QFont font = textSymbol.font();
  // QFont reports a point size of -1 for a font sized in pixels, and pointSizeF then does too; the
  // clamp writes 0, which TextToTextSymbol reads back as the default size.
  const int pointSize = font.pointSize() > 0 ? font.pointSize() : qRound(std::max(font.pointSizeF(), 0.0));
  // Height and rotation go through EncodeReal, so they keep two to seven decimals.
  const QStringList fields{
      EncodeText(font.family()),
      EncodeInteger(pointSize),
      EncodeBoolean(font.bold()),
      EncodeBoolean(font.italic()),
      EncodeColour(textSymbol.colour()),
      EncodeBoolean(textSymbol.fitted()),
      EncodeReal(textSymbol.height()),
      EncodeInteger(textSymbol.horizontalAlignment()),
      EncodeInteger(textSymbol.verticalAlignment()),
      EncodeReal(textSymbol.rotation()),
  };
  return fields.join(kObjectSeparator);
}

namespace {

// Font first, then colour, fitted text, height, alignments and rotation, in that order.
cv::mc::TextSymbol makeTextSymbol(const QString& fontName, int fontSize, bool bold, bool italic, int colour,
                                  bool fitted, double height, int horizontal, int vertical, double rotation) {
  cv::mc::TextSymbol symbol;
  QFont font = symbol.font();
  font.setFamily(fontName);
  // A font has no size of 0 or less: the default size stays.
  if (fontSize > 0)
    font.setPointSize(fontSize);
  font.setBold(bold);
  font.setItalic(italic);
  symbol.setFont(font);
  symbol.setColour(cv::mc::colourFromValue(colour));
  symbol.setFitted(fitted);
  symbol.setHeight(height);
  symbol.setHorizontalAlignment(horizontal);
  symbol.setVerticalAlignment(vertical);
  symbol.setRotation(rotation);
  return symbol;
}

}  // namespace

cv::mc::TextSymbol TextToTextSymbol(const QString& text) {
  // A short or empty text still gives a symbol: missing fields read as empty, 0 or false, and a
  // size of 0 keeps the default size.
  const ObjectFields fields(text);
  return makeTextSymbol(DecodeText(fields.text(1)), fields.integer(2, 0), fields.boolean(3), fields.boolean(4),
                        fields.integer(5, 0), fields.boolean(6), fields.real(7), fields.integer(8, 0),
                        fields.integer(9, 0), fields.real(10));
}

cv::mc::TextSymbol TextSymbolFromFields(const TTextSymbolFields& fields) {
  // Built by the same helper as TextToTextSymbol, so both paths fill the symbol in the same order.
  return makeTextSymbol(fields.fontName, fields.fontSize, fields.bold, fields.italic, fields.colour, fields.fitted,
                        fields.height, fields.horizontalAlignment, fields.verticalAlignment, fields.rotation);
}
