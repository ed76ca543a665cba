#pragma once
// What the symbol swatch and the text symbol panel of the styling dialogs share: a button that
// shows a sample of what it holds, either as a white sunken panel or as a push button, and edits
// a copy of it when clicked (while enabled), keeping the copy only when the editor's Ok is pressed.

#include <QPushButton>

class QPainter;

class TSwatchButton : public QPushButton {
  Q_OBJECT

public:
  enum class Look {
    Panel,   // a sunken white box (not in the tab order, like the panels it replaces)
    Button,  // a push button with the sample on its face
  };

  // Opens the editor on a copy; on Ok keeps the copy, repaints and emits Edited. True on Ok.
  bool Edit();

signals:
  // The held value was changed in its editor; dialogs that write it somewhere at once listen here.
  void Edited();

protected:
  TSwatchButton(const QString& objectName, Look look, QWidget* parent);

  // Runs the editor on a copy of the held value and keeps the copy on Ok; true on Ok.
  virtual bool EditCopy() = 0;
  // Draws the sample into area (inside the frame; white for the panel look).
  virtual void PaintSample(QPainter& painter, const QRect& area) = 0;

  Look look() const { return look_; }
  void paintEvent(QPaintEvent* event) override;

private:
  Look look_;
};
