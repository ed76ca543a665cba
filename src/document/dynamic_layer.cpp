/*
 * Implements the placeholder-backed theme and its ECW variant. The base layer draws nothing, and
 * when it is destroyed it deletes its placeholder data set from the folder that holds that file.
 * The ECW layer keeps each transparency setting in both the layer and its image control, and hands
 * every draw request to the control.
 */
#include "document/dynamic_layer.h"

#include <QPainter>

#include "common/paths.h"
#include "component/data_connection.h"

TDynamicLayer::TDynamicLayer(const QString& name, const QString& placeholderFile, const QString& sourceFile)
    : TLayer(layerDynamic, sourceFile, name), PlaceholderFile(placeholderFile), SourceFile(sourceFile) {}

TDynamicLayer::~TDynamicLayer() {
  // The source layer is released before the placeholder is deleted.
  SourceLayer.reset();
  if (PlaceholderFile.isEmpty()) return;
  QString folder = cv::extractFilePath(cv::normalizeSeparators(PlaceholderFile));
  // The last character of the folder path is dropped only when the path is longer than one
  // character, so a one-character path is kept whole.
  if (folder.size() > 1) folder.chop(1);
  cv::mc::DataConnection connection;
  connection.setDatabase(folder);
  if (!folder.isEmpty() && connection.connect())
    connection.deleteDataSet(cv::fileNameWithoutExt(PlaceholderFile));
}

void TDynamicLayer::Draw(QPainter&, const QSize&, const cv::mc::Rect&) {}

TECWDynamicLayer::TECWDynamicLayer(const QString& name, const QString& placeholderFile, const QString& sourceFile)
    : TDynamicLayer(name, placeholderFile, sourceFile), control_(std::make_unique<TEcwImage>()) {
  control_->Open(sourceFile);
  SetTransparent(true);
  // 16777215 is 0xFFFFFF, white in every byte, the colour of the placeholder rectangle.
  SetTransparentColour(16777215);
}

TECWDynamicLayer::~TECWDynamicLayer() { control_.reset(); }

void TECWDynamicLayer::SetTransparent(bool value) {
  TDynamicLayer::SetTransparent(value);
  control_->SetTransparent(value);
}

void TECWDynamicLayer::SetTransparentColour(int colour) {
  TDynamicLayer::SetTransparentColour(colour);
  // The int packs red in the low byte: 0x0000FF gives red 255, green 0, blue 0, and 0xFFFFFF gives
  // white.
  control_->SetTransparentColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void TECWDynamicLayer::Draw(QPainter& painter, const QSize& deviceSize, const cv::mc::Rect& worldExtent) {
  QVector<int> bands;
  // Every band is shown, from 0 to BandCount()-1. SetView clears the picture only when bands,
  // extent or size change, so Read runs again only after the view moved or resized.
  for (int i = 0; i < control_->BandCount(); ++i) bands.append(i);
  control_->SetView(bands, worldExtent, deviceSize);
  if (control_->NoData()) control_->Read();
  control_->Draw(painter);
}
