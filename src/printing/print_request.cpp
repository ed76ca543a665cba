/*
 * Serves print requests from a map window. GeneratePrintFile can ask for the output file first. It
 * then fills a GPrint with the area and the page settings of LastPrintDefaults, and runs Generate
 * with the page dialog under a busy cursor. After reporting any problems, it either opens the file
 * in the print layout program or lists the files written. GenerateSelectionPrintFile turns a
 * theme's selection into an area, asks whether to clear the selection, and passes the area on. The
 * folders and the zip and open switches come from ServerInitialize().
 */
#include "printing/print_request.h"

#include <QProcess>
#include <QWidget>

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/settings.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "printing/print_file.h"

namespace {

// Starts the print layout program on a print file, or says why it cannot.
void openInPrintLayoutProgram(const QString& file) {
  // The program is looked for in the sheet maker folder from the settings. An empty result or a
  // failed start both end in the error box, which names that folder.
  const QString folder = ServerInitialize().sheetMakerDir();
  const QString program = PrintLayoutProgram(folder);
  if (!program.isEmpty() && QProcess::startDetached(program, {file})) return;
  cv::dialogs().error(
      QStringLiteral("You have selected the option to automatically open print files\rin the print layout program but "
                     "Cartoveris cannot find it\rin the folder:\r\r") +
      folder + QStringLiteral("\r\rPlease ensure that the settings in the Cartoveris Setup are correct\rand that "
                              "the print layout program has been installed correctly."));
}

}  // namespace

bool GeneratePrintFile(TLayerManager& manager, const cv::mc::Rect& area, QString file, bool ask) {
  // Here the zip switch only picks the save dialog's filter and default extension.
  const bool zip = ServerInitialize().zipMaps();
  if (ask) {
    cv::FileDialogOptions options;
    options.title = QStringLiteral("Cartoveris Print File..");
    options.filter = zip ? QStringLiteral("Cartoveris Print Files (*.zip)|*.zip|All Files (*.*)|*.*")
                         : QStringLiteral("Cartoveris Print Files (*.mpr)|*.mpr|All Files (*.*)|*.*");
    options.defaultExt = zip ? QStringLiteral("zip") : QStringLiteral("mpr");
    options.overwritePrompt = true;
    // Cancelling the save dialog ends the request before anything is made.
    if (!cv::dialogs().saveFile(options, file)) return false;
  }
  GPrint print(manager);
  print.Area = area;
  print.OutputFile = file;
  const TPrintDefaults& last = LastPrintDefaults();
  print.PaperSize = last.PaperSize;
  print.Orientation = last.Orientation;
  print.Buffer = last.Buffer;
  print.Scale = last.Scale;
  TPaperSize paper;
  // Width, height and margin are set only for codes A4 to A0; for other codes they stay 0. For
  // example, code 1 in landscape gives 0.42 by 0.297 with margin 0.02.
  if (StandardPaperSize(print.PaperSize, print.Orientation, paper)) {
    print.PaperWidth = paper.width;
    print.PaperHeight = paper.height;
    print.Margin = paper.margin;
  }

  if (manager.HidePanel) {
    manager.HidePanel->show();
    manager.HidePanel->repaint();
  }
  GPrint::Result result;
  {
    // The inner scope restores the cursor before ReportProblems shows its boxes.
    cv::BusyCursor hourglass;
    result = print.Generate(true);
  }
  if (manager.HidePanel) manager.HidePanel->hide();
  print.ReportProblems(result);
  if (result != GPrint::Succeeded) return false;
  // The program opens only for a single print file at the chosen path; a map book writes several
  // files and is never opened.
  if (ServerInitialize().openMaps() && !print.MadeMapBook() && print.PrintFiles().contains(file))
    openInPrintLayoutProgram(file);
  else if (ask)  // asked for in the window: say where the print went
    cv::dialogs().information(QStringLiteral("The print file was written:\r") + print.PrintFiles().join(u'\r'));
  return true;
}

bool GenerateSelectionPrintFile(TLayerManager& manager, TLayer& theme) {
  const std::optional<cv::mc::Rect> extent = TMapNavigator(manager).SelectedExtent(theme);
  // No selected extent ends the request before the question is asked.
  if (!extent) return false;
  const cv::DialogResult answer = cv::dialogs().message(
      cv::MessageKind::Confirmation, QStringLiteral("Confirm"),
      QStringLiteral("Would you like to clear the selected features\rbefore generating the print file? Selecting "
                     "`No`\rwill highlight the selected features on the print."),
      cv::MessageButtons::YesNoCancel);
  if (answer == cv::DialogResult::Cancel) return false;
  if (answer == cv::DialogResult::Yes) theme.ClearSelection();
  // An empty file with ask set makes the save dialog always appear.
  return GeneratePrintFile(manager, *extent, QString(), true);
}
