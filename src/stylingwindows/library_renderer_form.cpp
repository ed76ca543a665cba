/*
 * Gives the library renderer dialogs a shared way to close only through Ok, plus small helpers
 * they use. OkClick asks the subclass's WriteRenderer to copy the controls; only when that returns
 * true is m_okPressed set and the dialog accepted. Until then reject and closeEvent refuse to
 * close, so Escape and the close box do nothing. ShortenPath, NumberOf and ChooseSQLFile serve the
 * SQL dialog's file panel and number boxes. RegisterLibraryRendererDialogs adds the FLU,
 * Access2000 and both SQL kinds to the dialog registry.
 */
#include "stylingwindows/library_renderer_form.h"

#include <QCloseEvent>
#include <QPushButton>

#include "common/dialogs.h"
#include "common/fields.h"
#include "stylingwindows/access2000_renderer_dialog.h"
#include "stylingwindows/flu_renderer_dialog.h"
#include "stylingwindows/renderer_dialogs.h"
#include "stylingwindows/sql_renderer_dialog.h"

TLibraryRendererForm::TLibraryRendererForm(QWidget* parent, const QString& caption, const QString& objectName)
    : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(caption);
  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setToolTip(QStringLiteral("Accept and continue."));
  btnOk->setDefault(true);
  // The button is the default, so Enter also runs OkClick.
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
}

void TLibraryRendererForm::OkClick() {
  if (!WriteRenderer()) return;
  // Once this flag is set, reject and closeEvent let the dialog close for the rest of its life.
  m_okPressed = true;
  accept();
}

void TLibraryRendererForm::reject() {
  if (m_okPressed) QDialog::reject();
}

void TLibraryRendererForm::closeEvent(QCloseEvent* event) {
  if (m_okPressed) event->accept();
  else event->ignore();
}

QString ShortenPath(const QString& path, int width, const QFontMetrics& metrics) {
  // The path is returned whole only when it is strictly narrower than width.
  if (metrics.horizontalAdvance(path) < width) return path;
  // The last separator of either kind splits the folder from the file. It is -1 when the path has
  // none; the folder is then empty, the loop never runs and the whole path comes back.
  const int cut = int(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')));
  const QString folder = path.left(cut + 1), file = path.mid(cut + 1);
  // The ellipsis stands for the folders left out, before the path's own separator.
  const QString ellipsis = QStringLiteral("...") + (cut >= 0 ? path.at(cut) : QChar(u'/'));
  QString shown = path;
  for (int n = 4; n <= folder.size(); ++n) {
    shown = folder.left(folder.size() - n) + ellipsis + file;
    if (metrics.horizontalAdvance(shown) < width) break;
  }
  return shown;
}

// Spaces around the text are trimmed before it is read as a number.
double NumberOf(const QString& text) { return cv::toNumber(text.trimmed(), 0); }

void RegisterLibraryRendererDialogs() {
  RegisterRendererDialog(rendererFLU, EditFLURenderer);
  RegisterRendererDialog(rendererAccess2000, EditAccess2000Renderer);
  RegisterRendererDialog(rendererSQLValueMap, EditSQLRenderer);
  // Both SQL kinds share one dialog, which chooses its class breaks or value map layout from the
  // renderer's own type.
  RegisterRendererDialog(rendererSQLClassBreaks, EditSQLRenderer);
}

bool ChooseSQLFile(QWidget*, QString& path) {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("SQL File...");
  options.defaultExt = QStringLiteral("sql");
  options.filter = QStringLiteral("SQL Files (*.sql)|*.sql|All Files (*.*)|*.*");
  // The chosen file and its folder must both exist.
  options.fileMustExist = options.pathMustExist = true;
  options.initialFile = path;
  return cv::dialogs().openFile(options, path);
}
