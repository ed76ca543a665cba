/*
 * Provides helpers shared by the renderer dialogs: symbol pictures, Ok/Cancel rows, filling and
 * selecting field lists, mapping theme shapes to symbol kinds, and creating a renderer for a
 * theme. It also copies a renderer's settings out and back. SettingsCopy and RestoreSettings work
 * as a pair: the clone taken earlier is assigned back into the same object. RestoreSettings acts
 * only when both objects belong to one of its four renderer families.
 */
#include "stylingwindows/renderer_form_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "common/dialogs.h"
#include "component/class_breaks_renderer.h"
#include "component/dot_density_renderer.h"
#include "component/label_renderer.h"
#include "component/value_map_renderer.h"
#include "document/layer.h"
#include "document/legend_painter.h"
#include "styling/renderer_catalogue.h"

QPixmap SymbolPixmap(const cv::mc::Symbol& symbol, const QSize& size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  // The symbol is drawn one pixel in from each edge, leaving a white border.
  DrawSymbolSwatch(painter, QRect(QPoint(1, 1), size - QSize(2, 2)), symbol, Qt::white, false);
  return pixmap;
}

QHBoxLayout* MakeOkCancel(QDialog& form, QPushButton*& ok, QPushButton*& cancel, const std::function<void()>& okClicked) {
  ok = new QPushButton(QStringLiteral("&Ok"), &form);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  cancel = new QPushButton(QStringLiteral("&Cancel"), &form);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(ok, &QPushButton::clicked, &form, okClicked);
  // Cancel rejects directly, and nothing is written into a renderer on that path.
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

void FillFieldList(QComboBox* list, TLayer& layer, int typeSet, bool withBlank) {
  QStringList names;
  layer.GetFieldNames(typeSet, &names, withBlank, false);
  list->clear();
  list->addItems(names);
  // No entry is selected after filling, so the caller's SelectListText decides the selection.
  list->setCurrentIndex(-1);
}

void SelectListText(QComboBox* list, const QString& text) {
  int found = -1;
  for (int i = 0; i < list->count() && found < 0; ++i)
    if (list->itemText(i).compare(text, Qt::CaseInsensitive) == 0) found = i;
  list->setCurrentIndex(found);
}

QString TagLabel(const QString& text) {
  QString label = text;
  // For example, a,b@c becomes a;b;c.
  label.replace(u',', u';');
  label.replace(u'@', u';');
  return label;
}

cv::mc::SymbolType SymbolTypeForShape(TLayerShape shape) {
  switch (shape) {
    case shapePoint:
    case shapeMultiPoint: return cv::mc::symbolMarker;
    case shapeArc: return cv::mc::symbolLine;
    default: return cv::mc::symbolFill;
  }
}

int SymbolKindOfShape(TLayerShape shape) {
  switch (shape) {
    // Multipoints keep their own kind and arcs and polygons map to themselves; every other shape,
    // points included, maps to the point kind.
    case shapeMultiPoint: return shapeMultiPoint;
    case shapeArc: return shapeArc;
    case shapePolygon: return shapePolygon;
    default: return shapePoint;
  }
}

int SymbolKindOfSymbol(const cv::mc::Symbol& symbol) {
  switch (symbol.symbolType()) {
    // This is the reverse direction: the symbol's type picks the editor kind, and markers and any
    // other type are taken as points.
    case cv::mc::symbolLine: return shapeArc;
    case cv::mc::symbolFill: return shapePolygon;
    default: return shapePoint;
  }
}

std::shared_ptr<cv::mc::Renderer> NewRendererForTheme(int kind, const TLayer& layer) {
  // When the result is null, both casts below give null and null is returned.
  std::shared_ptr<cv::mc::Renderer> renderer = CreateRenderer(kind);
  // Only class breaks and value map renderers take the theme's default symbol type; other kinds
  // keep their own.
  const int symbolType = layer.DefaultSymbol().symbolType();
  if (auto* breaks = dynamic_cast<cv::mc::ClassBreaksRenderer*>(renderer.get())) breaks->setSymbolType(symbolType);
  if (auto* values = dynamic_cast<cv::mc::ValueMapRenderer*>(renderer.get())) values->setSymbolType(symbolType);
  return renderer;
}

std::shared_ptr<cv::mc::Renderer> SettingsCopy(const cv::mc::Renderer& renderer) { return renderer.clone(); }

namespace {

template <typename Family>
bool assignAs(cv::mc::Renderer& renderer, const cv::mc::Renderer& copy) {
  auto* target = dynamic_cast<Family*>(&renderer);
  const auto* source = dynamic_cast<const Family*>(&copy);
  // Nothing is assigned unless both sides are of Family.
  if (!target || !source) return false;
  *target = *source;
  return true;
}

}  // namespace

void RestoreSettings(cv::mc::Renderer& renderer, const cv::mc::Renderer& copy) {
  // The families are tried in order, stopping at the first one both sides share. When none
  // matches, the renderer is left as it was.
  assignAs<cv::mc::ClassBreaksRenderer>(renderer, copy) || assignAs<cv::mc::DotDensityRenderer>(renderer, copy) ||
      assignAs<cv::mc::LabelRenderer>(renderer, copy) || assignAs<cv::mc::ValueMapRenderer>(renderer, copy);
}
