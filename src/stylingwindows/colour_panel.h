#pragma once
// A panel filled with a colour; a click opens the colour dialog on it and a colour chosen with Ok
// becomes the panel's colour (colourChanged is emitted).

#include <QColor>
#include <QPushButton>

class TColourPanel : public QPushButton {
  Q_OBJECT
public:
  explicit TColourPanel(QWidget* parent = nullptr);

  QColor colour() const { return m_colour; }
  // Shows colour without emitting colourChanged.
  void setColour(const QColor& colour);

signals:
  void colourChanged(const QColor& colour);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void choose();
  QColor m_colour = Qt::black;
};
