/*
 * Builds a fixed-size borderless start-up window whose picture sits in a white panel inside a
 * sunken panel, and shows it without waiting for the normal event cycle. ShowCentredOn places and
 * paints the window at once; Pause then keeps it up by running a local event loop that still
 * delivers paint and timer events but holds back user input.
 */
#include "app/splash.h"

#include "widgets/cartoveris_logo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TformOpenApplication::TformOpenApplication(QWidget* frame)
    : QWidget(frame, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("formOpenApplication"));
  setFixedSize(479, 190);
  auto* outer = new QFrame(this);
  outer->setObjectName(QStringLiteral("panelOuter"));
  outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* outerLayout = new QVBoxLayout(this);
  outerLayout->setContentsMargins(0, 0, 0, 0);
  outerLayout->addWidget(outer);

  auto* inner = new QFrame(outer);
  inner->setObjectName(QStringLiteral("panelPicture"));
  inner->setAutoFillBackground(true);
  QPalette white = inner->palette();
  white.setColor(QPalette::Window, Qt::white);
  inner->setPalette(white);
  auto* innerLayout = new QVBoxLayout(outer);
  innerLayout->setContentsMargins(6, 6, 6, 6);
  innerLayout->addWidget(inner);

  m_picture = new QLabel(inner);
  m_picture->setObjectName(QStringLiteral("imgPicture"));
  m_picture->setAlignment(Qt::AlignCenter);
  m_picture->setPixmap(CartoverisLogo(QSize(400, 110), true));
  auto* pictureLayout = new QVBoxLayout(inner);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureLayout->addWidget(m_picture);
}

void TformOpenApplication::ShowCentredOn(QWidget* frame) {
  // A missing or invisible frame gives an empty rectangle, so the screen's available area is used
  // instead; if that is empty too, the window stays where it is.
  QRect area = frame && frame->isVisible() ? frame->frameGeometry() : QRect();
  if (area.isEmpty() && screen()) area = screen()->availableGeometry();
  if (!area.isEmpty()) move(area.center() - rect().center());
  show();
  raise();
  repaint();
  // Pending paint events are handled before returning, even if the caller blocks straight after;
  // keyboard and mouse events wait.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TformOpenApplication::Pause(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}
