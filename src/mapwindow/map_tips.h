#pragma once
// Map tips: when the mouse rests over a feature of the current theme, a small box beside it shows
// the values of the theme's tip fields. The tip is asked only once the mouse has stood still for
// a timer period, and answered through the theme's spatial index.

#include <QStringList>

#include "component/geometry_types.h"

class QTextEdit;
class QTimer;
class QWidget;
class TLayer;
class TLayerManager;

class TMapTips {
public:
  // A field's text as a tip shows it: a number with a fraction to four decimals at most, trailing
  // zeros left out ("81.721951219512" reads "81.722"); other texts as they are.
  static QString ShownText(const QString& text);
  // Called when the map window is created: hides the tip box and empties the fields.
  void Attach(QWidget* mapWindow, TLayerManager* manager, QTextEdit* tipControl, QTimer* timer);
  // The theme whose features are tipped and the fields shown.
  void SetFields(TLayer* theme, const QStringList& fields);
  void ClearFields() { Fields.clear(); }
  // The Map Tips button: while off the timer stays stopped and the tip hidden.
  void SetEnabled(bool on);
  bool Enabled() const { return enabled_; }
  void Reset();
  void MouseMoved(int x, int y);
  void TimerTick();
  TLayer* Layer() const { return layer_; }
  const QStringList& FieldNames() const { return Fields; }

  // The tip's lines for the mouse at pixel (x, y) of the view; empty when no feature is there.
  QStringList TipLines(int x, int y) const;

private:
  void Query();

  int MouseX = 0, MouseY = 0;
  int RestX = 0, RestY = 0;
  TLayerManager* manager_ = nullptr;
  QTimer* timer_ = nullptr;
  QTextEdit* tip_ = nullptr;
  QWidget* mapWindow_ = nullptr;
  TLayer* layer_ = nullptr;
  QStringList Fields;
  bool enabled_ = false;
};
