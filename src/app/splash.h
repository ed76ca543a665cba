#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

class QLabel;

// The start-up window: borderless, centred on the frame, a lowered panel with a 6-pixel border
// around a white panel that shows the picture.
class TformOpenApplication : public QWidget {
public:
  static constexpr int kShowMilliseconds = 1500;

  explicit TformOpenApplication(QWidget* frame);
  // Shows the window centred on the frame and paints it at once.
  void ShowCentredOn(QWidget* frame);
  // Keeps the window on screen for the given time while the frame goes on painting.
  static void Pause(int milliseconds);

private:
  QLabel* m_picture = nullptr;
};
