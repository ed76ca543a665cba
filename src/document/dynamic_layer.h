#pragma once
// Dynamic themes: a placeholder feature data set stands in the map for a source that draws itself.

#include <QSize>
#include <memory>

#include "document/ecw_image.h"
#include "document/layer.h"

class QPainter;

class TDynamicLayer : public TLayer {
public:
  TDynamicLayer(const QString& name, const QString& placeholderFile, const QString& sourceFile);
  ~TDynamicLayer() override;

  QString PlaceholderFile;  // temporary feature data set, deleted with the theme
  QString SourceFile;       // the file the theme really shows

  QString GetFilename() const override { return SourceFile; }
  bool IsImageLayer() const override { return IsImageSource(); }
  virtual bool IsImageSource() const { return false; }
  virtual void Draw(QPainter& painter, const QSize& deviceSize, const cv::mc::Rect& worldExtent);
};

// An ECW image drawn over its white placeholder rectangle.
class TECWDynamicLayer : public TDynamicLayer {
public:
  // Opens sourceFile in the image control; Control().IsOpen() tells whether it could be read.
  TECWDynamicLayer(const QString& name, const QString& placeholderFile, const QString& sourceFile);
  ~TECWDynamicLayer() override;

  void SetTransparent(bool value) override;
  void SetTransparentColour(int colour) override;
  bool IsImageSource() const override { return true; }
  void Draw(QPainter& painter, const QSize& deviceSize, const cv::mc::Rect& worldExtent) override;

  TEcwImage& Control() { return *control_; }

private:
  std::unique_ptr<TEcwImage> control_;
};
