#pragma once
// The group renderer dialog ("Group Renderer"): the theme's background renderers, drawn one over
// the other by the group. Adding, deleting and editing act at once on the theme's records and on
// the group renderer that draws them.

#include <QDialog>

class QListWidget;
class QPushButton;
class TLayer;

namespace cv::mc {
class GroupRenderer;
}

class TformGroupRenderer : public QDialog {
  Q_OBJECT
public:
  explicit TformGroupRenderer(QWidget* parent = nullptr);

  // Not owned; set both before Execute. The group is the theme's renderer, or the one about to
  // become it.
  cv::mc::GroupRenderer* Renderer = nullptr;
  TLayer* Layer = nullptr;

  // Lists the theme's background renderers, then shows the dialog; true when "&Ok" closed it.
  bool Execute();
  void FormShow();
  void AddClick();
  void DeleteClick();
  void EditClick();

  QListWidget* lstRenderers = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnEdit = nullptr;
  QPushButton* btnOk = nullptr;

private:
  // Whether the group is not the theme's own renderer, so that records do not reach it by themselves.
  bool GroupIsDetached() const;
};
