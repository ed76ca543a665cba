/*
 * Edits the map book settings: the index font, three colours, the control and index shapefiles and
 * the append flag. Font, colour and file choices go straight into the private settings_ copy; the
 * append flag is read from its check box only in Settings(). The two path panels show shortened
 * paths that are redrawn when a path changes or the dialog is resized. ShowMapBookDialog runs the
 * form and copies the result back only on Ok.
 */
#include "printing/map_book_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "common/dialogs.h"
#include "common/paths.h"
#include "component/colour.h"
#include "printing/print_dialog_support.h"
#include "stylingwindows/library_renderer_form.h"
#include "stylingwindows/symbol_editors.h"
#include "widgets/run_form.h"

namespace {

// Pairs of description and pattern, separated by '|'.
const QString kShapefileFilter = QStringLiteral("ESRI Shapefiles (*.shp)|*.shp|All Files (*.*)|*.*");

// A sunken panel that shows a file path; the minimum width leaves showPaths room to shorten into.
QLabel* pathPanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(QLatin1String(name));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setMinimumWidth(240);
  return panel;
}

}  // namespace

TfrmSelectMapBook::TfrmSelectMapBook(const TMapBookSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("frmSelectMapBook"));
  setWindowTitle(QStringLiteral("Map Book Properties"));
  auto* form = new QFormLayout;
  labelIndexFont = new QLabel(this);
  labelIndexFont->setObjectName(QStringLiteral("labelIndexFont"));
  QFont font(settings.IndexFontName);
  // A stored size of 0 or less shows as 1 point.
  font.setPointSize(std::max(1, settings.IndexFontSize));
  ShowFontSample(labelIndexFont, font, settings.IndexFontColour);
  labelIndexFont->installEventFilter(this);
  form->addRow(QStringLiteral("Index Font"), labelIndexFont);
  // Each colour panel sends its clicks through this dialog's event filter, which finds the panel
  // by pointer.
  auto colourPanel = [&](const char* name, const QString& caption, int colour) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QLatin1String(name));
    ShowColourPanel(panel, colour);
    panel->installEventFilter(this);
    form->addRow(caption, panel);
    return panel;
  };
  panelHighlightColour = colourPanel("panelHighlightColour", QStringLiteral("Highlight Colour"), settings.HighlightColour);
  panelCellColour = colourPanel("panelCellColour", QStringLiteral("Cell Colour"), settings.CellColour);
  panelTitleColour = colourPanel("panelTitleColour", QStringLiteral("Title Colour"), settings.TitleColour);

  // Puts a path panel and its "..." button side by side, the panel taking the spare width; button
  // is a reference so the caller's member is set.
  auto fileRow = [&](QLabel* panel, QPushButton*& button, const char* name, const QString& caption) {
    button = new QPushButton(QStringLiteral("..."), this);
    button->setObjectName(QLatin1String(name));
    auto* box = new QHBoxLayout;
    box->addWidget(panel, 1);
    box->addWidget(button);
    form->addRow(caption, box);
  };
  panelControlShapefile = pathPanel(this, "panelControlShapefile");
  fileRow(panelControlShapefile, btnControlShapefile, "btnControlShapefile", QStringLiteral("Control Shapefile"));
  panelIndexShapefile = pathPanel(this, "panelIndexShapefile");
  fileRow(panelIndexShapefile, btnIndexShapefile, "btnIndexShapefile", QStringLiteral("Index Shapefile"));
  chkAppend = new QCheckBox(QStringLiteral("Append to Existing Data"), this);
  chkAppend->setObjectName(QStringLiteral("chkAppend"));
  chkAppend->setChecked(settings.IndexAppend);
  // The stored check state is kept, but it can be changed only while the index shapefile exists.
  chkAppend->setEnabled(cv::fileExists(settings.IndexShapefile));
  form->addRow(QString(), chkAppend);

  LayOutWithOkCancel(this, form, btnOk, btnCancel);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnControlShapefile, &QPushButton::clicked, this, &TfrmSelectMapBook::ChooseControlShapefile);
  connect(btnIndexShapefile, &QPushButton::clicked, this, &TfrmSelectMapBook::ChooseIndexShapefile);
  // Fills the path panels now; resizeEvent refreshes them as their width changes.
  showPaths();
}

TMapBookSettings TfrmSelectMapBook::Settings() const {
  TMapBookSettings settings = settings_;
  // Only the append flag is read from a control; everything else was already stored by the
  // setters.
  settings.IndexAppend = chkAppend->isChecked();
  return settings;
}

void TfrmSelectMapBook::SetIndexFont(const QFont& font, int colour) {
  settings_.IndexFontName = font.family();
  // A font without a point size (0 or less) keeps the previous size.
  if (font.pointSize() > 0) settings_.IndexFontSize = font.pointSize();
  settings_.IndexFontColour = colour;
  ShowFontSample(labelIndexFont, font, colour);
}

void TfrmSelectMapBook::SetColour(QLabel* panel, int colour) {
  // Only this dialog's three colour panels are accepted; any other label leaves the settings and
  // the display alone.
  if (panel == panelHighlightColour) settings_.HighlightColour = colour;
  else if (panel == panelCellColour) settings_.CellColour = colour;
  else if (panel == panelTitleColour) settings_.TitleColour = colour;
  else return;
  ShowColourPanel(panel, colour);
}

void TfrmSelectMapBook::SetControlShapefile(const QString& file) {
  // The control shapefile is kept in the ClipShapefile field.
  settings_.ClipShapefile = file;
  showPaths();
}

void TfrmSelectMapBook::SetIndexShapefile(const QString& file) {
  settings_.IndexShapefile = file;
  const bool exists = cv::fileExists(file);
  // There is nothing to append to in a file that does not exist, so the box is cleared before it
  // is disabled.
  if (!exists) chkAppend->setChecked(false);
  chkAppend->setEnabled(exists);
  showPaths();
}

void TfrmSelectMapBook::ChooseControlShapefile() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Control Shapefile...");
  options.filter = kShapefileFilter;
  // The control file must already exist; the index file below is picked with a save dialog, so it
  // may be new, and has "shp" as its default extension.
  options.fileMustExist = true;
  options.initialFile = settings_.ClipShapefile;
  QString file;
  if (cv::dialogs().openFile(options, file)) SetControlShapefile(file);
}

void TfrmSelectMapBook::ChooseIndexShapefile() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Index Shapefile...");
  options.filter = kShapefileFilter;
  options.defaultExt = QStringLiteral("shp");
  options.initialFile = settings_.IndexShapefile;
  QString file;
  // A cancelled dialog leaves the stored path and the append box as they were.
  if (cv::dialogs().saveFile(options, file)) SetIndexShapefile(file);
}

void TfrmSelectMapBook::showPaths() {
  for (auto [panel, path] : {std::pair{panelControlShapefile, settings_.ClipShapefile},
                             std::pair{panelIndexShapefile, settings_.IndexShapefile}}) {
    // Each path is shortened to the panel width less 8 pixels of margin; the tooltip keeps the
    // full path.
    panel->setText(ShortenPath(path, panel->width() - 8, panel->fontMetrics()));
    panel->setToolTip(path);
  }
}

void TfrmSelectMapBook::resizeEvent(QResizeEvent* event) {
  // After the base handling, the shortened paths are recomputed for the new size.
  QDialog::resizeEvent(event);
  showPaths();
}

bool TfrmSelectMapBook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == labelIndexFont) {
      QFont font = labelIndexFont->font();
      if (ChooseFont(this, font)) SetIndexFont(font, settings_.IndexFontColour);
      return true;
    }
    // Each of the three colour panels is checked in turn; a release over any other watched object
    // falls through to the base filter.
    for (QLabel* panel : {panelHighlightColour, panelCellColour, panelTitleColour})
      if (watched == panel) {
        // The starting colour comes from the panel's "colourValue" property, not from settings_.
        QColor colour = cv::mc::colourFromValue(panel->property("colourValue").toInt());
        if (ChooseColour(this, colour)) SetColour(panel, cv::mc::colourValue(colour));
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}

bool ShowMapBookDialog(TMapBookSettings& settings, QWidget* parent) {
  TfrmSelectMapBook form(settings, parent);
  // Cancel leaves the caller's settings as they were.
  if (!cv::runForm(form)) return false;
  settings = form.Settings();
  return true;
}
