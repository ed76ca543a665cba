#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// Field helpers: fields are counted from 1, there is no quoting, an absent field is empty.
namespace cv {

QString field(const QString& text, int n, QChar sep = u',');
// Text from the start of field n to the end, separators included; empty when absent.
QString restFrom(const QString& text, int n, QChar sep = u',');
// Number of separators + 1; an empty text has no fields.
int fieldCount(const QString& text, QChar sep = u',');
QString replaceChar(const QString& text, QChar from, QChar to);
// Each `from1` becomes `to1` and each `from2` becomes `to2`, in one pass.
QString replaceChars(const QString& text, QChar from1, QChar to1, QChar from2, QChar to2);
// An empty text gives an empty list.
QStringList splitList(const QString& text, QChar sep);
QString joinList(const QStringList& items, QChar sep);

// A dot is the decimal point whatever the locale; blanks around the number and an exponent are
// allowed; anything else gives def.
double toNumber(const QString& text, double def);
// Optional blanks, sign and decimal digits; junk or overflow gives def.
int toInteger(const QString& text, int def);
// The same syntax as 64 bits; a number beyond them holds at the nearest end; junk gives def.
qint64 toSaturatedInteger(const QString& text, qint64 def);

// U+203A or U+009B.
bool isEncodedComma(QChar c);
// "$" becomes a blank and an encoded comma a comma.
QString decodeFieldText(const QString& field);
// A blank becomes "$" and a comma U+203A.
QString encodeFieldText(const QString& text);

// The fields of one text, found only as far as they are asked for: a command that reads its first
// twenty fields costs the same on a line that holds millions of separators after them.
class LazyFields {
public:
  explicit LazyFields(const QString& text, QChar sep = u',');
  // Field n (from 1); empty when absent.
  QString at(int n) const;
  // Whether the text has at least n fields (as fieldCount counts them).
  bool has(int n) const;

private:
  bool reach(int n) const;

  QString text_;
  QChar sep_;
  mutable std::vector<qsizetype> starts_;  // where fields 1, 2, ... begin, as far as found
  mutable bool complete_ = false;          // every field has been found
};

}  // namespace cv
