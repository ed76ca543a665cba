/*
 * Supplies the shared pieces of the library renderer dialogs: a base dialog that can only be left
 * through a successful Ok, a clickable symbol swatch and font sample, and small helpers for paths,
 * numbers and SQL files. The swatch and font panel edit their symbol through editors held in one
 * process-wide TLibraryFormEditors. They keep the edited symbol only when the editor returns true,
 * so a cancelled or absent editor leaves them unchanged. RegisterLibraryRendererDialogs binds four
 * library kinds to their edit dialogs, and both SQL kinds share one dialog.
 */
#include "styling/library_renderer_form.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "common/dialogs.h"
#include "common/fields.h"
#include "document/legend_painter.h"
#include "styling/access2000_renderer_dialog.h"
#include "styling/flu_renderer_dialog.h"
#include "styling/renderer_dialogs.h"
#include "styling/sql_renderer_dialog.h"

namespace {

// The function-local static is created on first use, so SetLibraryFormEditors and
// LibraryFormEditors always work on the same instance; its members stay empty until they are set.
TLibraryFormEditors& editors() {
  static TLibraryFormEditors current;
  return current;
}

}  // namespace

void SetLibraryFormEditors(TLibraryFormEditors e) { editors() = std::move(e); }
const TLibraryFormEditors& LibraryFormEditors() { return editors(); }

TLibraryRendererForm::TLibraryRendererForm(QWidget* parent, const QString& caption, const QString& objectName)
    : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(caption);
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setToolTip(QStringLiteral("Accept and continue."));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
}

// WriteRenderer must succeed first; when it returns false the dialog stays open and m_okPressed
// stays false.
void TLibraryRendererForm::OkClick() {
  if (!WriteRenderer()) return;
  m_okPressed = true;
  accept();
}

// Escape and other rejects are ignored until Ok has been pressed, so the dialog can only be left
// through OkClick.
void TLibraryRendererForm::reject() {
  if (m_okPressed) QDialog::reject();
}

// The window's close button is refused in the same way until Ok has been pressed.
void TLibraryRendererForm::closeEvent(QCloseEvent* event) {
  if (m_okPressed) event->accept();
  else event->ignore();
}

TSymbolSwatch::TSymbolSwatch(const QString& objectName, TLayerShape s, QWidget* parent)
    : QFrame(parent), symbol(cv::mc::SymbolType(SymbolTypeForShape(s))), shape(s) {
  setObjectName(objectName);
  setFrameShape(QFrame::Box);
  setFixedSize(48, 32);
  setCursor(Qt::PointingHandCursor);
}

// Works on a copy so the shown symbol changes only when the editor accepts; returns false when no
// editor is installed or the edit is cancelled.
bool TSymbolSwatch::Edit() {
  if (!LibraryFormEditors().editSymbol) return false;
  cv::mc::Symbol copy = symbol;
  if (!LibraryFormEditors().editSymbol(this, copy, shape)) return false;
  symbol = copy;
  update();
  return true;
}

void TSymbolSwatch::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  // The symbol is drawn in the content area shrunk by 4 pixels on each side.
  DrawSymbolSwatch(painter, contentsRect().adjusted(4, 4, -4, -4), symbol, palette().color(QPalette::Window), false);
}

void TSymbolSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Edit();
}

TFontPanel::TFontPanel(const QString& objectName, QWidget* parent) : QLabel(QStringLiteral("ABCabc123"), parent) {
  setObjectName(objectName);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
  setMinimumSize(120, 32);
  setCursor(Qt::PointingHandCursor);
}

void TFontPanel::setTextSymbol(const cv::mc::TextSymbol& symbol) {
  m_symbol = symbol;
  setFont(symbol.font());
  QPalette p = palette();
  p.setColor(QPalette::WindowText, symbol.colour());
  setPalette(p);
}

// Same pattern as the swatch: the copy is applied through setTextSymbol only on acceptance, which
// also refreshes the panel's font and text colour.
bool TFontPanel::Edit() {
  if (!LibraryFormEditors().editTextSymbol) return false;
  cv::mc::TextSymbol copy = m_symbol;
  if (!LibraryFormEditors().editTextSymbol(this, copy)) return false;
  setTextSymbol(copy);
  return true;
}

void TFontPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Edit();
}

int SymbolTypeForShape(TLayerShape shape) {
  switch (shape) {
    case shapePoint:
    case shapeMultiPoint: return cv::mc::symbolMarker;
    case shapeArc: return cv::mc::symbolLine;
    default: return cv::mc::symbolFill;
  }
}

// Keeps the file name whole and cuts characters from the end of the folder part, marking the cut
// with "...\", until the text is narrower than width. For example, "C:\maps\data\roads.shp" with
// n=4 gives "C:\maps\d...\roads.shp". The last try leaves only "...\roads.shp". A path with no
// separator has an empty folder, so the loop is skipped and the path is returned unchanged.
QString ShortenPath(const QString& path, int width, const QFontMetrics& metrics) {
  if (metrics.horizontalAdvance(path) < width) return path;
  const int cut = int(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')));
  const QString folder = path.left(cut + 1), file = path.mid(cut + 1);
  QString shown = path;
  for (int n = 4; n <= folder.size(); ++n) {
    shown = folder.left(folder.size() - n) + QStringLiteral("...\\") + file;
    if (metrics.horizontalAdvance(shown) < width) break;
  }
  return shown;
}

double NumberOf(const QString& text) { return cv::toNumber(text.trimmed(), 0); }

void RegisterLibraryRendererDialogs() {
  RegisterRendererDialog(rendererFLU, EditFLURenderer);
  RegisterRendererDialog(rendererAccess2000, EditAccess2000Renderer);
  RegisterRendererDialog(rendererSQLValueMap, EditSQLRenderer);
  RegisterRendererDialog(rendererSQLClassBreaks, EditSQLRenderer);
}

bool ChooseSQLFile(QWidget*, QString& path) {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("SQL File...");
  options.defaultExt = QStringLiteral("sql");
  options.filter = QStringLiteral("SQL Files (*.sql)|*.sql|All Files (*.*)|*.*");
  // Both file and folder must exist, so only existing files can be picked; path supplies the
  // starting file and receives the choice.
  options.fileMustExist = options.pathMustExist = true;
  options.initialFile = path;
  return cv::dialogs().openFile(options, path);
}
