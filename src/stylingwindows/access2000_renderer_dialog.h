#pragma once
// The "Advanced Label Renderer" dialog: edits an advanced label renderer ("MSSymbol.R_Access2000"):
// the related database, its key fields and query, the relate symbols and the label grid. It closes
// only through "Ok", and only once a theme field is chosen.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>

#include "stylingwindows/library_renderer_form.h"

class TLayer;
namespace cv::mc {
class Renderer;
}
namespace cv::sym {
class R_Access2000;
}

class TformAccess2000Renderer : public TLibraryRendererForm {
public:
  TformAccess2000Renderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::sym::R_Access2000> renderer);

  QLabel* pnlDB;
  QPushButton* btnDB;
  QLineEdit* edtTable;
  QLineEdit* edtDelimiter;
  QLabel* pnlSQLFilename;
  QPushButton* btnSQL;
  QPushButton* btnClearSQL;
  QComboBox* cmbThemeKey;
  QLineEdit* edtDatabaseKey;
  QCheckBox* chkIncludeKeyInSQL;
  QRadioButton* rbServer;
  QRadioButton* rbClient;
  QCheckBox* chkDrawBackground;
  QCheckBox* chkRelateSymbol;
  TSymbolSwatch* pbMatch;
  TSymbolSwatch* pbNoMatch;
  QCheckBox* chkAllowDuplicates;
  QSpinBox* edtCount;
  QTableWidget* grdLabels;

  // The kept (unchanged) database path and SQL file name.
  QString DatabasePath;
  QString SQLFilename;

  void DatabaseClick();
  void SQLClick();
  void CountChanged(int n);
  // Edits the text symbol of label row (from 1).
  void EditRow(int row);
  void RebuildGrid();

protected:
  bool WriteRenderer() override;

private:
  void ShowPaths();

  TLayer& m_layer;
  std::shared_ptr<cv::sym::R_Access2000> m_renderer;
};

bool EditAccess2000Renderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer);
