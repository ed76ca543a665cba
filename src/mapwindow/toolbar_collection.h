#pragma once
// The map window's tool modes and the collection that ties tool buttons to them: at most one
// registered button is down, and the current mode is that button's.

#include <QPointer>
#include <QString>
#include <vector>

#include <QAbstractButton>

// Tool modes, in this order; script buttons declare them by number.
enum TToolbarCommand : unsigned char {
  commandNone,
  commandZoomIn,
  commandZoomOut,
  commandPan,
  commandIdentity,
  commandScript,
  commandMeasure,
  commandSelectRecords,
  commandPrintRectangle,
  commandPrintCenter,
  commandAddShape,
  commandDeleteShape,
  commandTest,
  commandAddPointMarker,
  commandAddLineMarker,
  commandAddTextMarker,
  commandEditTextMarker,
  commandMarkerToFront,
  commandDeleteMarker,
  commandShiftMarker,
  commandFeature,
  commandFeatureSnap,
  commandSnapLine,
  commandSnapArrow,
  commandSnapPoint,
  commandSnapPolygon,
  commandHotLink,
  commandSnapRectangle,
  commandSnapEllipse,
  commandSnapCircle
};

struct TToolbarButton {
  QPointer<QAbstractButton> button;
  TToolbarCommand command = commandNone;
  QString caption;
};

class TToolbarCollection {
public:
  void AddButton(QAbstractButton* button, TToolbarCommand command, const QString& caption);
  // The button was pressed or released by the user (its checked state is its new state). Down
  // and registered: every other registered button is released, the current mode and button
  // become the record's and its caption is returned. Up and registered: no mode, no button.
  // The caption is empty in every case but the first.
  QString ButtonClicked(QAbstractButton* button);

  TToolbarCommand Command() const { return command_; }
  QAbstractButton* Button() const { return button_; }
  int Count() const { return int(buttons_.size()); }
  const TToolbarButton* Find(const QAbstractButton* button) const;
  // Releases the current button and clears the mode (its button became unusable).
  void Release();

private:
  std::vector<TToolbarButton> buttons_;
  TToolbarCommand command_ = commandNone;
  QPointer<QAbstractButton> button_;
};
