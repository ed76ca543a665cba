// The argument decoders through which every command reads its fields. A field that begins with "?"
// asks the user.
#include "common/dialogs.h"
#include "common/fields.h"
#include "document/layer_manager.h"
#include "script/script_interpreter.h"

namespace {

// Only a leading "?" makes a field ask the user. The field's later characters are not looked at
// here.
bool asksUser(const QString& field) { return field.startsWith(u'?'); }

}  // namespace

// "?prompt|default": an input box titled "Input"; Cancel cancels the script and keeps the default.
QString TScriptInterpreter::PromptText(const QString& field, bool* cancelled) {
  // The text after "?" is decoded, then split on "|", so "?Name|x" asks "Name" with "x" already in
  // the box. cancelled may be null when the caller needs no flag.
  const QString rest = cv::decodeFieldText(field.mid(1));
  const QString prompt = cv::field(rest, 1, u'|');
  QString value = cv::field(rest, 2, u'|');
  const QString defaultValue = value;
  const bool ok = cv::dialogs().inputBox(QStringLiteral("Input"), prompt, value);
  if (cancelled) *cancelled = !ok;
  if (!ok) {
    // Cancelling marks the whole script cancelled, yet the caller still gets the default value to
    // carry on with.
    mode_ = scriptCancelled;
    return defaultValue;
  }
  return value;
}

QString TScriptInterpreter::KeepPlaceholderSpelling(const QString& preparedField, const QString& value) {
  // Spellings are only remembered for the outermost command of a written line (dispatch depth 1)
  // when a manager exists. Nested calls and lines with no written text pass the value through
  // unchanged.
  if (!Manager || dispatchDepth_ != 1 || lineAsWritten_.isEmpty()) return value;
  // The field as written is one of the line's fields, or of the "|" and "@" parts inside one.
  const QString written = ScriptArgumentText(lineAsWritten_);
  qsizetype start = 0;
  // The loop runs to written.size() inclusive, so the text after the last separator is also taken
  // as a token. For example, "<DIR>\a.shp,5" gives "<DIR>\a.shp" and "5".
  for (qsizetype i = 0; i <= written.size(); ++i) {
    if (i < written.size() && written[i] != u',' && written[i] != u'|' && written[i] != u'@') continue;
    const QString token = written.mid(start, i - start);
    start = i + 1;
    // A field that holds a variable reads differently each time: its value is written as it is.
    if (!token.contains(u'<') || token.contains(u'%') || ExpandPlaceholders(token) != preparedField) continue;
    // Only the first written token that holds a "<" placeholder and expands to the prepared field
    // is remembered. The value itself is always returned unchanged.
    Manager->PlaceholderSpellings.Remember(value, token);
    break;
  }
  return value;
}

QString TScriptInterpreter::StringArg(const QString& field) {
  // Answers typed at a prompt are returned as typed and never have their placeholder spelling
  // remembered.
  if (asksUser(field)) return PromptText(field, nullptr);
  return KeepPlaceholderSpelling(field, cv::decodeFieldText(field));
}

int TScriptInterpreter::IntegerArg(const QString& field) {
  // Unlike StringArg, a plain field is not decoded before conversion, and 0 is given as the
  // fallback for text that is not a number.
  return cv::toInteger(asksUser(field) ? PromptText(field, nullptr) : field, 0);
}

double TScriptInterpreter::FloatArg(const QString& field) {
  return cv::toNumber(asksUser(field) ? PromptText(field, nullptr) : field, 0.0);
}

bool TScriptInterpreter::BooleanArg(const QString& field) {
  // The question is the text after "?" with each "$" shown as a space, without field decoding.
  // Otherwise only the exact text "true" is true, so "True" and "1" are false.
  if (asksUser(field)) return cv::dialogs().confirm(field.mid(1).replace(u'$', u' '));
  return field == QLatin1String("true");
}

double TScriptInterpreter::ScaleArg(const QString& field) {
  // 1000 is the fallback scale, both for a plain field and for a prompt whose default part is
  // missing or not a number.
  if (!asksUser(field)) return cv::toNumber(field, 1000.0);
  const QString rest = cv::decodeFieldText(field.mid(1));
  double scale = cv::toNumber(cv::field(rest, 2, u'|'), 1000.0);
  // Cancelling the scale chooser cancels the script, but a scale is still returned.
  if (!cv::dialogs().chooseScale(cv::field(rest, 1, u'|'), scale)) mode_ = scriptCancelled;
  return scale;
}

QString TScriptInterpreter::InputFileArg(const QString& field) {
  if (asksUser(field)) {
    cv::dialogs().error(QStringLiteral("Function not supported yet (_InputFile)."));
    return {};
  }
  // Input files keep their placeholder spelling like string fields, while OutputFileArg only
  // decodes the field.
  return KeepPlaceholderSpelling(field, cv::decodeFieldText(field));
}

QString TScriptInterpreter::OutputFileArg(const QString& field) {
  if (asksUser(field)) {
    cv::dialogs().error(QStringLiteral("Function not supported yet (_OutputFile)."));
    return {};
  }
  return cv::decodeFieldText(field);
}

QString TScriptInterpreter::FilterArg(const QString& field) {
  QString text = field;
  // No decoding is done here. "$" stands for a space and "~" for a comma, since commas separate a
  // line's fields.
  text.replace(u'$', u' ');
  text.replace(u'~', u',');
  return text;
}

QStringList TScriptInterpreter::ListArg(const QString& field) {
  // Each "@" item goes through StringArg, so every item can ask the user on its own.
  QStringList items = cv::splitList(field, u'@');
  for (QString& item : items) item = StringArg(item);
  return items;
}

TLayer* TScriptInterpreter::LayerArg(const QString& field, bool allowFileName) {
  if (asksUser(field)) {
    cv::dialogs().error(QStringLiteral("Function not supported yet (_Layer)."));
    return nullptr;
  }
  // Themes are looked up in the layer manager; an interpreter without one has none.
  if (!Manager) return nullptr;
  // "*" means the table of contents' current theme, but only when TOC is set and the manager
  // provides CurrentTOCLayer; otherwise it gives null.
  if (field == QLatin1String("*")) return TOC && Manager->CurrentTOCLayer ? Manager->CurrentTOCLayer() : nullptr;
  return Manager->FindLayer(StringArg(field), allowFileName);
}

int TScriptInterpreter::ColourArg(const QString& field) {
  if (asksUser(field)) {
    cv::dialogs().error(QStringLiteral("Function not supported yet (_Colour)."));
    return 0;
  }
  return cv::toInteger(field, 0);
}

QFont TScriptInterpreter::FontArg(const QString& field, int* colour) {
  const QStringList items = field.split(u'|');
  // Missing trailing items read as empty text, so a bare font name leaves size, colour and styles
  // at their empty-field results.
  auto item = [&items](int i) { return i < items.size() ? items[i] : QString(); };
  QFont font(StringArg(item(0)));
  const int size = IntegerArg(item(1));
  // A size of 0 (or any non-positive size) keeps the font's own default point size.
  if (size > 0) font.setPointSize(size);
  const int colourValue = ColourArg(item(2));
  if (colour) *colour = colourValue;
  font.setBold(BooleanArg(item(3)));
  font.setItalic(BooleanArg(item(4)));
  // Underline and strike-out are always turned off, since the field has no items for them.
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

TTextSymbolFields TScriptInterpreter::TextSymbolArg(const QString& field) {
  TTextSymbolFields symbol;
  if (asksUser(field)) {
    cv::dialogs().error(QStringLiteral("Function not supported yet (_TextSymbol)."));
    return symbol;
  }
  // Items come in this "@"-separated order: name, size, bold, italic, colour, fitted, height,
  // horizontal and vertical alignment, rotation. For example, "Arial@10@true" sets name, size and
  // bold, and the rest fall back. The colour is read with IntegerArg rather than ColourArg, so a
  // "?" colour item asks for text.
  const QStringList items = field.split(u'@');
  auto item = [&items](int i) { return i < items.size() ? items[i] : QString(); };
  symbol.fontName = StringArg(item(0));
  symbol.fontSize = IntegerArg(item(1));
  symbol.bold = BooleanArg(item(2));
  symbol.italic = BooleanArg(item(3));
  symbol.colour = IntegerArg(item(4));
  symbol.fitted = BooleanArg(item(5));
  symbol.height = FloatArg(item(6));
  symbol.horizontalAlignment = IntegerArg(item(7));
  symbol.verticalAlignment = IntegerArg(item(8));
  symbol.rotation = FloatArg(item(9));
  return symbol;
}
