#pragma once
// The fields of a renderer text: values separated by "|", each in the text form of its kind
// (texts, SQL texts, booleans, integers, colours, numbers, symbols and text symbols). The writer
// appends fields in order; TRendererFields splits a text once and reads field n (from 1), giving
// empty text, false and 0 for a field the text lacks.

#include <QString>
#include <QStringList>

#include <optional>

#include "component/symbol.h"
#include "component/text_symbol.h"

// How texts, file names and colours of a renderer text are read. The plain reader decodes them
// as written; the script commands read through the interpreter, which asks the user about a
// field that begins with "?".
class TRendererTextReader {
public:
  virtual ~TRendererTextReader() = default;
  virtual QString String(const QString& field);
  virtual QString InputFile(const QString& field);
  virtual int Colour(const QString& field);
};

// A text field: blanks become "$", commas the encoded comma, and "|" the broken bar (U+00A6),
// so that no text can split the renderer text it sits in.
QString EncodeRendererString(const QString& text);
// The broken bar back to "|" (the other characters are the reader's to decode).
QString RestoreRendererBars(const QString& text);

class TRendererTextWriter {
public:
  void String(const QString& text);
  // Blanks become "$" and commas "~".
  void SQLString(const QString& text);
  void Boolean(bool value);
  void Integer(qint64 value);
  // "0.00#####".
  void Real(double value);
  // An empty field for no symbol.
  void Symbol(const std::optional<cv::mc::Symbol>& symbol);
  void TextSymbol(const cv::mc::TextSymbol& symbol);
  // A field, or a whole renderer text, that is already in its written form.
  void Raw(const QString& text);

  QString Text() const { return text_; }

private:
  void next();

  QString text_;
  bool empty_ = true;
};

class TRendererFields {
public:
  TRendererFields(const QString& text, TRendererTextReader& reader);

  int Count() const { return int(fields_.size()); }
  bool Has(int n) const { return n >= 1 && n <= Count(); }
  QString Raw(int n) const { return Has(n) ? fields_[n - 1] : QString(); }
  // Fields n to the end, joined by "|" as written.
  QString Rest(int n) const;

  QString String(int n);
  QString SQLString(int n) const;
  QString InputFile(int n);
  // True only for the exact text "true".
  bool Boolean(int n) const;
  int Integer(int n) const;
  int Colour(int n);
  double Real(int n) const;
  // No symbol for an empty field. Throws TTextEncodingError for a symbol text whose outline
  // colour is not an integer or whose custom symbol cannot be created.
  std::optional<cv::mc::Symbol> Symbol(int n) const;
  cv::mc::TextSymbol TextSymbol(int n) const;

  // A count read from field n, never below 0 and never above the number of fields of the text,
  // so that a damaged count cannot ask for millions of empty items.
  int ItemCount(int n) const;

private:
  QStringList fields_;
  TRendererTextReader& reader_;
};
