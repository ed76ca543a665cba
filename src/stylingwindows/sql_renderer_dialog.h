#pragma once
// The "SQL Value Map Renderer" and "SQL Class Breaks Renderer" dialogs: the database part (alias,
// table, user, masked password, SQL file, table and theme fields), the classes in a grid and the
// default symbol; the class breaks form adds the box size, offset, line and mask. They close only
// through "Ok", which writes every box and each grid row into the renderer.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <memory>

#include "stylingwindows/library_renderer_form.h"

class TLayer;
namespace cv::mc {
class Renderer;
}
namespace cv::sym {
class SQLRenderer;
class R_SQLClassBreaks;
}  // namespace cv::sym

class TformSQLRenderer : public TLibraryRendererForm {
public:
  TformSQLRenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::sym::SQLRenderer> renderer);

  QLineEdit *edtAlias, *edtTable, *edtUser, *edtPassword, *edtDelimiter;
  QLabel* pnlSQL;
  QPushButton *btnSQL, *btnClearSQL;
  QLineEdit *edtTableSQLField, *edtTableKeyField, *edtTableValueField;
  QComboBox *cmbTableSQLFieldType, *cmbTableKeyFieldType, *cmbThemeSQLField, *cmbThemeKeyField;
  QCheckBox* chkIncludeSQLFieldInKey;
  QSpinBox* edtCount;
  QLineEdit* edtDisplay;
  QTableWidget* grdValues;
  QCheckBox *chkBackground, *chkUseDefaultSymbol, *chkOnlyDrawSQL;
  TSymbolSwatch* pbDefaultSymbol;
  // The class breaks form only.
  QComboBox* cmbSizeType = nullptr;
  QLineEdit *edtSymbolWidth = nullptr, *edtSymbolHeight = nullptr, *edtOffsetX = nullptr, *edtOffsetY = nullptr;
  QCheckBox *chkLineToSymbol = nullptr, *chkMask = nullptr;
  QLineEdit *edtLineColour = nullptr, *edtMaskColour = nullptr;

  QString SQLFilename;  // kept as given; shown lower-cased and shortened

  void CountChanged(int n);
  void SQLClick();
  void RebuildGrid();

protected:
  bool WriteRenderer() override;

private:
  void WriteRows();
  int ValueColumns() const;

  TLayer& m_layer;
  std::shared_ptr<cv::sym::SQLRenderer> m_renderer;
  cv::sym::R_SQLClassBreaks* m_breaks;
};

bool EditSQLRenderer(QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer);
