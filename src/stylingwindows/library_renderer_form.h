#pragma once
// What the dialogs of the library's renderers share (FLU, advanced label, SQL value map, SQL class
// breaks): they close only through "Ok", which writes every control into the renderer; file names
// shortened to fit their panel.

#include <QDialog>

#include "component/symbol.h"
#include "component/text_symbol.h"
#include "document/layer_types.h"
#include "stylingwindows/renderer_form_parts.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "stylingwindows/text_symbol_panel.h"

class QPushButton;

class TLibraryRendererForm : public QDialog {
public:
  explicit TLibraryRendererForm(QWidget* parent, const QString& caption, const QString& objectName);

  QPushButton* btnOk = nullptr;

  // Presses "Ok": writes the controls into the renderer (WriteRenderer) and closes, unless the
  // controls refuse (WriteRenderer false).
  void OkClick();
  // The window's close box and Escape do nothing before "Ok" was pressed.
  void reject() override;

protected:
  virtual bool WriteRenderer() = 0;
  void closeEvent(QCloseEvent* event) override;

private:
  bool m_okPressed = false;
};

// The path as it fits width on a font: whole when it fits; otherwise its folder cut from the end by
// 4, 5, 6, ... characters and followed by "...\" and the file name, until it fits or nothing of the
// folder is left.
QString ShortenPath(const QString& path, int width, const QFontMetrics& metrics);
// The "SQL File..." open dialog, starting at path; true (path set) when a file was chosen.
bool ChooseSQLFile(QWidget* parent, QString& path);
// Registers the dialogs of the FLU, advanced label, SQL value map and SQL class breaks kinds.
void RegisterLibraryRendererDialogs();
// A number box's text read as a real; text that is no number gives 0.
double NumberOf(const QString& text);
