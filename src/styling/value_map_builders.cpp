/*
 * Builds value-map renderers from script inputs and collects the distinct texts of a field. Both
 * builders start from emptyValueMap, which sets the symbol type, field and class count and turns
 * the default symbol off. They then give class k a value and a recoloured copy of the template
 * symbol, and finish with a comma-joined tag of labels or values followed by a heading.
 */
#include "styling/value_map_builders.h"

#include <QSet>

#include <algorithm>

#include "common/fields.h"
#include "component/colour.h"
#include "component/record_set.h"

namespace {

std::shared_ptr<cv::mc::ValueMapRenderer> emptyValueMap(int symbolType, const QString& field, int valueCount) {
  auto renderer = std::make_shared<cv::mc::ValueMapRenderer>();
  renderer->setSymbolType(symbolType);
  renderer->setField(field);
  renderer->setUseDefault(false);
  renderer->setValueCount(valueCount);
  return renderer;
}

}  // namespace

std::shared_ptr<cv::mc::ValueMapRenderer> BuildVariableValueMap(int symbolType, const QString& field,
                                                                const cv::mc::Symbol& symbol,
                                                                const QList<TVariableClass>& classes, int colourMode) {
  auto renderer = emptyValueMap(symbolType, field, int(classes.size()));
  renderer->setDefaultSymbol(symbol);
  QStringList tag;
  for (int k = 0; k < classes.size(); ++k) {
    const TVariableClass& c = classes[k];
    cv::mc::Symbol coloured = symbol;
    // A colourMode outside the three modes leaves the copy with the template's colours.
    const QColor colour = cv::mc::colourFromValue(c.colour);
    if (colourMode == colourModeFill || colourMode == colourModeBoth) coloured.setColour(colour);
    if (colourMode == colourModeOutline || colourMode == colourModeBoth) coloured.setOutlineColour(colour);
    renderer->setValue(k, c.value);
    renderer->setSymbol(k, coloured);
    tag << c.label;
  }
  // One label per class, then the field name: labels "low" and "high" on field POP give
  // "low,high,pop".
  tag << field.toLower();
  renderer->setTag(tag.join(u','));
  return renderer;
}

std::shared_ptr<cv::mc::ValueMapRenderer> BuildUniqueValueMap(int symbolType, const QString& field,
                                                              const QString& heading, const cv::mc::Symbol& symbol,
                                                              const QStringList& values, const QStringList& colours) {
  auto renderer = emptyValueMap(symbolType, field, int(values.size()));
  for (int i = 0; i < values.size(); ++i) {
    cv::mc::Symbol coloured = symbol;
    // Colours cycle through the list. With three values and colours "255" and "x", value 0 gets
    // 255, value 1 gets white because "x" is not an integer, and value 2 gets 255 again. An empty
    // list makes every class white.
    const int colour = colours.isEmpty() ? cv::mc::colours::white
                                         : cv::toInteger(colours[i % colours.size()], cv::mc::colours::white);
    coloured.setColour(cv::mc::colourFromValue(colour));
    renderer->setValue(i, values[i]);
    renderer->setSymbol(i, coloured);
  }
  QStringList tag = values;
  // Values "a" and "b" with heading "Roads" give "a,b,Roads"; with an empty heading on field NAME
  // they give "a,b,name".
  tag << (heading.isEmpty() ? field.toLower() : heading);
  renderer->setTag(tag.join(u','));
  return renderer;
}

QStringList DistinctFieldTexts(cv::mc::RecordSet& records, const QString& field) {
  QStringList texts;
  QSet<QString> seen;
  // The walk starts at the first record and leaves the record set at its end.
  for (records.moveFirst(); !records.isEOF(); records.moveNext()) {
    QString text = records.text(field);
    // Case-folded keys make "Road" and "ROAD" a single entry, and the first spelling met is kept.
    const QString key = text.toCaseFolded();
    if (seen.contains(key)) continue;
    seen.insert(key);
    texts << std::move(text);
  }
  // The sort is stable, so texts that compare equal without regard to case keep their record
  // order.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return texts;
}
