/*
 * Searches one theme for features whose chosen field matches a typed value, walking the matches
 * one by one and zooming to and flashing each one. ShowFor binds the window to a theme and resets
 * the match counter. Find First restarts the count and Find Next continues it. Both go through
 * Search, which asks FindAttributeShape for the match at index occurrence_ and advances the
 * counter on success. The counter drops back to 0 when a search finds nothing, so the next Find
 * Next starts again from the first match.
 */
#include "mapwindow/theme_search_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/dialogs.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "script/feature_lookup.h"

namespace {
constexpr int listedFieldTypes = 0b111110;  // system field type codes 1 to 5
// Scale used when the scale box does not hold a positive number.
constexpr double defaultScale = 1000;
}  // namespace

TformLayerSearch::TformLayerSearch(TLayerManager& manager, TMapNavigator& navigator, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), manager_(manager), navigator_(navigator) {
  setObjectName(QStringLiteral("formLayerSearch"));
  setWindowTitle(QStringLiteral("Theme Search"));
  auto* layout = new QVBoxLayout(this);
  panelTheme = new QLabel(this);
  panelTheme->setAlignment(Qt::AlignCenter);
  layout->addWidget(panelTheme);
  auto* form = new QFormLayout;
  comboboxField = new QComboBox(this);
  cmbValue = new QComboBox(this);
  cmbValue->setEditable(true);
  // Typing never adds to the list; RememberValue adds searched values itself.
  cmbValue->setInsertPolicy(QComboBox::NoInsert);
  form->addRow(QStringLiteral("Search &Field"), comboboxField);
  form->addRow(QStringLiteral("Search &Value"), cmbValue);
  layout->addLayout(form);
  chkZoomToFeatures = new QCheckBox(QStringLiteral("&Zoom to Features"), this);
  chkZoomToFeatures->setChecked(true);
  rbZoomToShape = new QRadioButton(QStringLiteral("Zoom to Shape"), this);
  rbZoomToShape->setChecked(true);
  rbZoomToScale = new QRadioButton(QStringLiteral("Zoom to Scale"), this);
  cmbScale = new QComboBox(this);
  cmbScale->setEditable(true);
  cmbScale->addItems({"100", "200", "500", "1000", "2000", "5000", "10000", "20000", "50000"});
  cmbScale->setCurrentText(QStringLiteral("1000"));
  layout->addWidget(chkZoomToFeatures);
  auto* zoom = new QHBoxLayout;
  zoom->addWidget(rbZoomToShape);
  zoom->addWidget(rbZoomToScale);
  zoom->addWidget(cmbScale);
  layout->addLayout(zoom);
  auto* buttons = new QHBoxLayout;
  btnFindFirst = new QPushButton(QStringLiteral("Find F&irst"), this);
  btnFindNext = new QPushButton(QStringLiteral("Find &Next"), this);
  btnClose = new QPushButton(QStringLiteral("Cl&ose"), this);
  for (QPushButton* b : {btnFindFirst, btnFindNext, btnClose}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(btnFindFirst, &QPushButton::clicked, this, &TformLayerSearch::FindFirst);
  connect(btnFindNext, &QPushButton::clicked, this, &TformLayerSearch::FindNext);
  connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
}

void TformLayerSearch::ShowFor(TLayer& theme) {
  theme_ = &theme;
  panelTheme->setText(theme.Name());
  const QString previous = comboboxField->currentText();
  QStringList fields;
  theme.GetFieldNames(listedFieldTypes, &fields, false, false);
  comboboxField->clear();
  comboboxField->addItems(fields);
  // The previously chosen field stays selected when the new theme has it. Otherwise the first
  // field is selected, or none when the theme lists no fields.
  const int kept = comboboxField->findText(previous);
  comboboxField->setCurrentIndex(kept >= 0 ? kept : (fields.isEmpty() ? -1 : 0));
  occurrence_ = 0;
  show();
  raise();
}

void TformLayerSearch::RememberValue() {
  const QString value = cmbValue->currentText();
  // Each distinct value is stored once, newest first; a value already listed is left where it is.
  if (cmbValue->findText(value, Qt::MatchExactly) < 0) {
    cmbValue->insertItem(0, value);
    cmbValue->setCurrentIndex(0);
  }
}

void TformLayerSearch::FindFirst() {
  occurrence_ = 0;
  const QString value = cmbValue->currentText();
  const bool found = Search();
  RememberValue();
  if (!found && theme_)
    cv::dialogs().error(QStringLiteral("No occurance of \"%1\" found in %2.").arg(value, theme_->Name()));
}

void TformLayerSearch::FindNext() {
  const QString value = cmbValue->currentText();
  if (!Search() && theme_)
    cv::dialogs().error(QStringLiteral("No more occurances of \"%1\" found in %2.").arg(value, theme_->Name()));
}

bool TformLayerSearch::Search() {
  // The theme may have left the map since the window was shown for it.
  const auto& themes = manager_.Layers();
  // Only the pointer is compared, so a theme removed from the manager is recognised without
  // touching it. The window then forgets the theme and reports nothing found.
  if (!theme_ || std::none_of(themes.begin(), themes.end(), [this](const auto& t) { return t.get() == theme_; })) {
    theme_ = nullptr;
    return false;
  }
  cv::mc::Shape shape;
  {
    cv::BusyCursor busy;
    // occurrence_ is the index of the wanted match: after two matches have been found it is 2,
    // which asks for the third.
    shape = FindAttributeShape(*theme_, comboboxField->currentText(), cmbValue->currentText(), occurrence_);
  }
  if (shape.isNull()) {
    occurrence_ = 0;
    return false;
  }
  ++occurrence_;
  shape = theme_->LayerToMap(shape, manager_.MapCoordinateSystem.get());
  if (shape.isNull()) return false;
  if (chkZoomToFeatures->isChecked()) {
    manager_.PushExtent();
    const cv::mc::Rect extent = shape.extent();
    // Points, and shapes without size, are zoomed to at the scale in the scale box.
    const bool sized = extent.width() > 0 || extent.height() > 0;
    if (shape.type() != cv::mc::shapePoint && sized && rbZoomToShape->isChecked()) {
      cv::mc::Rect target = extent;
      if (target.width() == 0) {
        target.left -= 0.05 * target.height();
        target.right += 0.05 * target.height();
      }
      if (target.height() == 0) {
        target.bottom -= 0.05 * target.width();
        target.top += 0.05 * target.width();
      }
      target.scaleAboutCenter(2);
      navigator_.ZoomToRectangle(target, true);
    } else {
      bool ok = false;
      // A scale that does not parse, or is not positive, falls back to 1000.
      const double scale = cmbScale->currentText().trimmed().toDouble(&ok);
      navigator_.ZoomToScale(ok && scale > 0 ? scale : defaultScale, extent.center().x, extent.center().y);
    }
    manager_.Refresh(true);
  }
  // Hiding the window and processing pending events lets the map repaint without it before the
  // shape is flashed; the window is shown again afterwards.
  hide();
  QApplication::processEvents();
  if (cv::mc::MapView* view = manager_.Map()) view->flashShape(shape, 3);
  show();
  return true;
}
