#pragma once
// The map book's companions: the index picture that shows where a page lies in the book, the
// control shapefile that decides which pages are made, and the index shapefile with one polygon
// record per page made.

#include <QString>
#include <QVector>

#include <memory>

#include "component/geometry_types.h"

struct TMapBookSettings;

// Draws the index of a book of columns x rows pages on paper of paperWidth x paperHeight into the
// transparent enhanced metafile file, the page in column, row highlighted. False, with error set,
// when it cannot be written.
bool WriteMapBookIndexPicture(const QString& file, const TMapBookSettings& settings, double paperWidth,
                              double paperHeight, int columns, int rows, int column, int row, QString* error);

// The shapes of a control shapefile; a page is made only when its extent meets one of them.
class TMapBookClip {
public:
  // Opens file; a name that is empty or names no file leaves the clip off: every page is made.
  explicit TMapBookClip(const QString& file);
  ~TMapBookClip();
  TMapBookClip(const TMapBookClip&) = delete;
  TMapBookClip& operator=(const TMapBookClip&) = delete;
  bool Active() const;
  bool Meets(const cv::mc::Rect& page) const;

private:
  struct Data;
  std::unique_ptr<Data> data_;
};

// The index shapefile of a map book: the records of the pages made, written in one go by Commit()
// to temporary files beside the target that then replace it, so a failure leaves the old index as
// it was. With append the records of an existing index come first.
class TMapBookIndexShapefile {
public:
  TMapBookIndexShapefile(const QString& file, bool append);
  void Add(const cv::mc::Rect& page, int column, int row, const QString& printFile);
  bool Commit(QString* error);
  int Count() const { return int(records_.size()); }

private:
  struct Record {
    cv::mc::Rect page;
    int column = 0, row = 0;
    QString name, printFile;
  };
  bool readExisting(QString* error);
  QString file_;
  bool append_;
  QVector<Record> records_;
};
