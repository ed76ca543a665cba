#pragma once
// The "FLU Renderer" dialog: edits an FLU renderer ("MSSymbol.R_FLU") of a theme, with the map's
// other feature themes as buffer themes. It closes only through "Ok", which writes every control.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <memory>

#include "stylingwindows/library_renderer_form.h"

class TLayer;
namespace cv::mc {
class Renderer;
}
namespace cv::sym {
class R_FLU;
}

class TformFLURenderer : public TLibraryRendererForm {
public:
  static constexpr const char* kNone = "<none>";

  TformFLURenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::sym::R_FLU> renderer);

  QGroupBox* grpMode;
  QButtonGroup* modeButtons;
  QLineEdit* edtDisplay;
  QComboBox* cmbLayer;
  QComboBox* cmbField;
  QLineEdit* edtMaxDistance;
  QLineEdit* edtDistance;
  QListWidget* lstMatrix;
  QPushButton* btnAdd;
  QPushButton* btnDel;
  QPushButton* btnClear;
  TSymbolSwatch* pbSymbol;
  QCheckBox* chkBackground;
  QComboBox* cmbTextField;
  QCheckBox* chkOnlyLabelMultiparts;
  TTextSymbolPanel* pnlFont;

  // Refills "Buffer Field" with the fields of the theme named in "Buffer Layer".
  void LayerChanged();
  void AddClick();
  void DelClick();
  void ClearClick();

protected:
  bool WriteRenderer() override;

private:
  void Show();

  TLayer& m_layer;
  std::shared_ptr<cv::sym::R_FLU> m_renderer;
};

// The dialog of the FLU kind, for the registry of renderer dialogs.
bool EditFLURenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer);
