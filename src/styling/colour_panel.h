#pragma once
// A colour swatch of a dialog: shows a colour and, when clicked, opens the colour dialog starting
// at it; Ok recolours the swatch. The colour dialog is a form of the dialog seam, so scripted runs
// and tests answer it like any other.

#include <QColor>
#include <QFrame>

class TColourPanel : public QFrame {
  Q_OBJECT

public:
  explicit TColourPanel(QWidget* parent = nullptr);

  QColor Colour() const { return colour_; }
  void SetColour(const QColor& colour);
  // The colour dialog at the panel's colour; true when Ok gave the panel a new colour.
  bool ChooseColour();

signals:
  void ColourChanged(const QColor& colour);

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QColor colour_ = Qt::white;
};

// The colour dialog starting at colour, shown through the dialog seam; true with the chosen colour
// on Ok, colour untouched otherwise.
bool ChooseColour(QWidget* parent, QColor& colour);
