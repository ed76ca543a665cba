/*
 * Base dialog for the geometry renderers, plus the registration of their five dialogs. A derived
 * constructor adds its rows through AddRow, SymbolGroup and the other helpers, which append below
 * the rows already in the grid. It then calls Finish, which appends the shared Display, background
 * and Ok rows and calls the derived Fill. Ok runs Accept, which writes the shared properties,
 * calls the derived Apply and only then closes the dialog. closeEvent and reject refuse to close
 * until accepted_ is set. dialogOf wraps each form in a function that the registry calls with the
 * theme's renderer.
 */
#include "stylingwindows/geometry_renderer_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "document/layer.h"
#include "stylingwindows/boundary_renderer_dialog.h"
#include "stylingwindows/buffer_renderer_dialog.h"
#include "stylingwindows/dangles_renderer_dialog.h"
#include "stylingwindows/dissolve_renderer_dialog.h"
#include "stylingwindows/intersection_renderer_dialog.h"
#include "stylingwindows/renderer_dialogs.h"
#include "symbology/boundary_renderer.h"
#include "symbology/buffer_renderer.h"
#include "symbology/dangles_renderer.h"
#include "symbology/dissolve_renderer.h"
#include "symbology/intersection_renderer.h"
#include "symbology/library_symbols.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

namespace {

// The dialog of one kind: shown through the dialog seam on the renderer of that class.
template <class Form, class Renderer>
TRendererDialog dialogOf() {
  // The form class is fixed by the template arguments, so the lambda captures nothing. It returns
  // false without showing anything when the renderer is not of the expected class. Otherwise it
  // returns the result of running the form.
  return [](QWidget* parent, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& renderer) {
    auto* edited = dynamic_cast<Renderer*>(renderer.get());
    if (!edited) return false;
    Form form(parent, layer, *edited);
    return cv::runForm(form);
  };
}

}  // namespace

TformGeometryRenderer::TformGeometryRenderer(QWidget* parent, const QString& caption, const QString& name,
                                             cv::sym::ShapeRenderer& renderer)
    : QDialog(parent), renderer_(renderer), grid_(new QGridLayout(this)) {
  setObjectName(name);
  setWindowTitle(caption);
}

void TformGeometryRenderer::Finish() {
  editDisplay_ = AddRow(QStringLiteral("Display"), new QLineEdit(this));
  editDisplay_->setObjectName(QStringLiteral("editDisplay"));
  checkBackground_ = CheckBox(QStringLiteral("checkBackground"), QStringLiteral("Draw Background"));
  // The check box goes in the next free row and spans the widget and unit columns, below every
  // derived row.
  grid_->addWidget(checkBackground_, grid_->rowCount(), 1, 1, 2);

  auto* btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setToolTip(QStringLiteral("Accept and continue."));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, [this] { Accept(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  grid_->addLayout(buttons, grid_->rowCount(), 0, 1, 3);

  // The busy cursor covers the shared fields and the derived Fill. It is restored when busy leaves
  // scope at the end of Finish.
  cv::BusyCursor busy;
  editDisplay_->setText(renderer_.display());
  checkBackground_->setChecked(renderer_.background());
  Fill();
}

void TformGeometryRenderer::AddRowWidget(const QString& caption, QWidget* widget, const QString& unit) {
  // Each call takes the row after those already used, so rows appear in the order the helpers are
  // called.
  const int row = grid_->rowCount();
  auto* label = new QLabel(caption, this);
  label->setBuddy(widget);
  grid_->addWidget(label, row, 0);
  grid_->addWidget(widget, row, 1);
  if (!unit.isEmpty()) grid_->addWidget(new QLabel(unit, this), row, 2);
}

TSymbolSwatch* TformGeometryRenderer::SymbolGroup(const QString& title, TSymbolSwatch* swatch) {
  auto* group = new QGroupBox(title, this);
  auto* row = new QHBoxLayout(group);
  auto* label = new QLabel(QStringLiteral("Symbol"), group);
  label->setBuddy(swatch);
  row->addWidget(label);
  row->addWidget(swatch);
  row->addStretch();
  grid_->addWidget(group, grid_->rowCount(), 0, 1, 3);
  return swatch;
}

TSymbolSwatch* TformGeometryRenderer::SymbolButton(const QString& name, int kind) {
  return new TSymbolSwatch(name, kind, this, TSwatchButton::Look::Button);
}

TTextSymbolPanel* TformGeometryRenderer::TextSymbolButton(const QString& name) {
  return new TTextSymbolPanel(name, this, TSwatchButton::Look::Button);
}

QLineEdit* TformGeometryRenderer::NumberEdit(const QString& name) { return NamedEdit(name, this); }

QStringList TformGeometryRenderer::FieldNames(TLayer& layer, std::initializer_list<int> typeCodes) {
  int typeSet = 0;
  // Sets one bit per type code. For example, codes {1, 2} give 0b110, which is 6.
  for (const int code : typeCodes) typeSet |= 1 << code;
  QStringList names;
  layer.GetFieldNames(typeSet, &names, false, false);
  return names;
}

QCheckBox* TformGeometryRenderer::CheckBox(const QString& name, const QString& caption) {
  return NamedCheck(caption, name, this);
}

QComboBox* TformGeometryRenderer::FieldBox(const QString& name) {
  auto* box = new QComboBox(this);
  box->setObjectName(name);
  box->setEditable(true);
  // Typed text is not added as an item, so the items stay the theme's fields while the current
  // text may hold any name.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

void TformGeometryRenderer::FillFieldBox(QComboBox* box, const QStringList& fields, const QString& text) {
  box->clear();
  box->addItems(fields);
  // The text is set after the items, so a name matching a field selects that item, and any other
  // name still shows in the editable box.
  box->setCurrentText(text);
}

QString TformGeometryRenderer::FormatNumber(double value, const char* pattern) {
  return cv::formatFloat(QString::fromLatin1(pattern), value);
}

double TformGeometryRenderer::ReadNumber(const QLineEdit* edit) { return cv::toNumber(edit->text(), 0); }

cv::mc::Symbol TformGeometryRenderer::SymbolOfType(const std::optional<cv::mc::Symbol>& symbol, cv::mc::SymbolType type) {
  // Works on a copy: the renderer's own symbol is not touched here. The type is forced even on an
  // existing symbol.
  cv::mc::Symbol typed = symbol ? *symbol : cv::sym::librarySymbol(type);
  typed.setSymbolType(type);
  return typed;
}

void TformGeometryRenderer::Accept() {
  // The shared properties are written first, then the derived Apply. accepted_ is set before
  // accept() so that any later close or reject is let through.
  renderer_.setDisplay(editDisplay_->text());
  renderer_.setBackground(checkBackground_->isChecked());
  Apply();
  accepted_ = true;
  accept();
}

// Only "Ok" closes the dialog: the close box and Escape leave it open.
void TformGeometryRenderer::closeEvent(QCloseEvent* event) {
  if (accepted_) QDialog::closeEvent(event);
  else event->ignore();
}

void TformGeometryRenderer::reject() {
  if (accepted_) QDialog::reject();
}

// Each registration pairs a renderer kind with its form and renderer class. If the class did not
// match the kind, the dynamic_cast in dialogOf would fail and the dialog would return false
// without showing.
void RegisterGeometryRendererDialogs() {
  RegisterRendererDialog(rendererBuffer, dialogOf<TformBufferRenderer, cv::sym::R_Buffer>());
  RegisterRendererDialog(rendererBoundary, dialogOf<TformBoundaryRenderer, cv::sym::R_Boundary>());
  RegisterRendererDialog(rendererDissolve, dialogOf<TformDissolveRenderer, cv::sym::R_Dissolve>());
  RegisterRendererDialog(rendererDangles, dialogOf<TformDanglesRenderer, cv::sym::R_Dangles>());
  RegisterRendererDialog(rendererIntersection, dialogOf<TformIntersectionRenderer, cv::sym::R_Intersection>());
}
