#pragma once
// Value maps built by scripts: one class per script variable (add_variable_renderer) and one class
// per distinct value of a field (add_unique_renderer).

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "component/symbol.h"
#include "component/value_map_renderer.h"

namespace cv::mc {
class RecordSet;
}

// How a class's colour is put into the template symbol: as its fill colour, its outline colour,
// or both.
enum TColourMode { colourModeFill = 0, colourModeOutline = 1, colourModeBoth = 2 };

struct TVariableClass {
  QString value;
  int colour = 0;
  QString label;
};

// A value map of the theme's symbol type on field, the default symbol off and symbol as default
// symbol; class k takes a copy of symbol with its colour put in by colourMode. The tag text is the
// labels, then the field name in lower case.
std::shared_ptr<cv::mc::ValueMapRenderer> BuildVariableValueMap(int symbolType, const QString& field,
                                                                const cv::mc::Symbol& symbol,
                                                                const QList<TVariableClass>& classes, int colourMode);

// A value map of the theme's symbol type on field, the default symbol off, one class per value:
// value i takes a copy of symbol whose colour is colours[i modulo their number] read as an integer
// (white when it is not one). The tag text is the values, then the heading (the field name in
// lower case when the heading is empty).
std::shared_ptr<cv::mc::ValueMapRenderer> BuildUniqueValueMap(int symbolType, const QString& field,
                                                              const QString& heading, const cv::mc::Symbol& symbol,
                                                              const QStringList& values, const QStringList& colours);

// The texts of a field over every record, in record order (empty when the value cannot be read),
// each kept once without regard to case (the first spelling wins), then sorted without regard to
// case.
QStringList DistinctFieldTexts(cv::mc::RecordSet& records, const QString& field);
