#pragma once
// Builds a geocode tree from the index's dBASE table: one entry per record, its keys given by the
// levels' key expressions and, at located levels, its location taken from the shape of the same
// record number in the shapefile beside the table (a point, or the box of a line or polygon).

#include <QString>

class TGeoIndex;

class TGeoTableBuilder {
public:
  explicit TGeoTableBuilder(TGeoIndex& index) : index_(index) {}
  // False with error() set when the table or the shapefile cannot be read.
  bool build(bool withShapes);
  QString error() const { return error_; }

private:
  TGeoIndex& index_;
  QString error_;
};
