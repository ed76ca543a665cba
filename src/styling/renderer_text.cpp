/*
 * Writes and reads renderer texts as fields joined by '|'. TRendererTextWriter appends one encoded
 * field per call. TRendererFields splits a text back into fields and decodes field n on request,
 * passing strings, input files and colours through a TRendererTextReader. Because '|' separates
 * fields, string fields swap every '|' for the broken bar U+00A6 when written and swap it back
 * when read. Writer and reader must therefore agree on the order of fields.
 */
#include "styling/renderer_text.h"

#include <algorithm>

#include "common/fields.h"
#include "document/text_encodings.h"

namespace {

constexpr QChar kFieldSeparator = u'|';
// Replaces '|' inside encoded strings so that a string can never split into two fields.
constexpr QChar kBrokenBar = QChar(0x00A6);

}  // namespace

QString TRendererTextReader::String(const QString& field) { return DecodeText(field); }

QString TRendererTextReader::InputFile(const QString& field) { return DecodeText(field); }

int TRendererTextReader::Colour(const QString& field) { return DecodeInteger(field); }

QString EncodeRendererString(const QString& text) {
  return cv::replaceChar(EncodeText(text), kFieldSeparator, kBrokenBar);
}

QString RestoreRendererBars(const QString& text) {
  // The text is rewritten only when it contains a broken bar.
  return text.contains(kBrokenBar) ? cv::replaceChar(text, kBrokenBar, kFieldSeparator) : text;
}

// Puts the separator before every field but the first; e.g. Integer(3) followed by Boolean(true)
// gives "3|" plus the boolean's encoding.
void TRendererTextWriter::next() {
  if (!empty_) text_ += kFieldSeparator;
  empty_ = false;
}

void TRendererTextWriter::String(const QString& text) {
  next();
  text_ += EncodeRendererString(text);
}

void TRendererTextWriter::SQLString(const QString& text) {
  next();
  text_ += cv::replaceChar(EncodeSQLText(text), kFieldSeparator, kBrokenBar);
}

void TRendererTextWriter::Boolean(bool value) {
  next();
  text_ += EncodeBoolean(value);
}

void TRendererTextWriter::Integer(qint64 value) {
  next();
  text_ += QString::number(value);
}

void TRendererTextWriter::Real(double value) {
  next();
  text_ += EncodeReal(value);
}

void TRendererTextWriter::Symbol(const std::optional<cv::mc::Symbol>& symbol) {
  next();
  // An absent symbol still takes its slot as an empty field, so the positions of later fields do
  // not move.
  if (symbol) text_ += SymbolToText(*symbol);
}

void TRendererTextWriter::TextSymbol(const cv::mc::TextSymbol& symbol) {
  next();
  text_ += TextSymbolToText(symbol);
}

void TRendererTextWriter::Raw(const QString& text) {
  next();
  text_ += text;
}

TRendererFields::TRendererFields(const QString& text, TRendererTextReader& reader)
    : fields_(cv::splitList(text, kFieldSeparator)), reader_(reader) {}

// Fields are numbered from 1; Rest joins field n and all the fields after it with '|', and gives
// an empty text when Has(n) is false.
QString TRendererFields::Rest(int n) const {
  if (!Has(n)) return {};
  return fields_.mid(n - 1).join(kFieldSeparator);
}

// The reader decodes the field first and the bars are restored afterwards, the reverse of the
// order in EncodeRendererString.
QString TRendererFields::String(int n) { return RestoreRendererBars(reader_.String(Raw(n))); }

QString TRendererFields::SQLString(int n) const { return RestoreRendererBars(DecodeSQLText(Raw(n))); }

QString TRendererFields::InputFile(int n) { return RestoreRendererBars(reader_.InputFile(Raw(n))); }

bool TRendererFields::Boolean(int n) const { return DecodeBoolean(Raw(n)); }

int TRendererFields::Integer(int n) const { return DecodeInteger(Raw(n)); }

int TRendererFields::Colour(int n) { return reader_.Colour(Raw(n)); }

double TRendererFields::Real(int n) const { return DecodeReal(Raw(n)); }

std::optional<cv::mc::Symbol> TRendererFields::Symbol(int n) const { return TextToSymbol(Raw(n)); }

cv::mc::TextSymbol TRendererFields::TextSymbol(int n) const { return TextToTextSymbol(Raw(n)); }

// A stored count is clamped to 0..Count(), so it never exceeds the number of fields present; e.g.
// a count of 9 in a text of 5 fields gives 5.
int TRendererFields::ItemCount(int n) const { return std::clamp(Integer(n), 0, Count()); }
