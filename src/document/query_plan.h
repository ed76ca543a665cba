#pragma once
// A query the data source cannot take as one where-clause: a test of a related field that more
// rows pass than a clause can list. Its where-clauses go to the source; its key tests are answered
// from the theme's key field, read once, against a set of keys; AND, OR and NOT combine the
// features found as SQL does (a NULL key is neither in nor out of a key set).

#include <QSet>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace cv::mc {
class MapLayer;
}

struct TQueryPlan {
  enum Kind { Where, Keys, And, Or, Not };
  Kind kind = Where;
  QString where;                // Where: a where-clause of the source
  QString keyField;             // Keys: the theme's key field ...
  bool numericKey = false;      // ... holding numbers, compared as numbers
  QSet<QString> textKeys;       // ... and the keys that pass: texts
  QSet<double> numberKeys;      //     or numbers
  bool withoutRow = false;      // Keys: the test holds where the key is NULL or passes no key instead
  std::vector<TQueryPlan> parts;  // And, Or: the terms; Not: the one negated
};

// The features of layer (under its filters) that the plan finds, in id order; false with error
// set when the source refuses a where-clause.
bool SearchPlan(const cv::mc::MapLayer& layer, const TQueryPlan& plan, std::vector<qint64>& ids, QString& error);
