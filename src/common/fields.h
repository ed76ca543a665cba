#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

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

// U+203A or U+009B.
bool isEncodedComma(QChar c);
// "$" becomes a blank and an encoded comma a comma.
QString decodeFieldText(const QString& field);
// A blank becomes "$" and a comma U+203A.
QString encodeFieldText(const QString& text);

}  // namespace cv
