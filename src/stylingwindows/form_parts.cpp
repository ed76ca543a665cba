/*
 * Small helpers for the theme and image dialogs: a narrow browse button, converting scales to and
 * from text, and renaming a theme, which asks the manager for a unique name.
 */
#include "stylingwindows/form_parts.h"

#include <QPushButton>

#include "common/fields.h"
#include "common/numberformat.h"
#include "document/layer.h"
#include "document/layer_manager.h"

QPushButton* BrowseButton(const QString& name, const QString& hint, QWidget* parent) {
  QPushButton* button = NamedButton(QStringLiteral("..."), name, parent);
  button->setFixedWidth(32);
  button->setToolTip(hint);
  return button;
}

QString ScaleText(double scale) { return cv::formatFloat(QStringLiteral("0."), scale); }

double ScaleValue(const QString& text) { return cv::toNumber(text, 0.0); }

void RenameTheme(TLayer& layer, TLayerManager* manager, const QString& typed) {
  if (typed.trimmed().isEmpty()) return;
  // With no manager, or when only the case of the theme's own name changes, the typed text is used
  // as it stands. For example, "roads" typed on a theme named "Roads" stays "roads".
  if (!manager || typed.compare(layer.Name(), Qt::CaseInsensitive) == 0)
    layer.SetName(typed);
  else
    layer.SetName(manager->UniqueLayerName(typed));
}
