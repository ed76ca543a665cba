/*
 * Installs, at startup, the map-window registration, the mail composer and a callback that reports
 * each printer's horizontal DPI.
 */
#include "app/application_services.h"

#include "export/view_metafile.h"
#include "mapwindow/map_window_factory.h"
#include "widgets/email_form.h"
#include "widgets/printers.h"

void InstallApplicationServices() {
  RegisterMapWindows();
  InstallMailComposer();
  SetPrinterResolution([](const QString& printer) { return double(TPrinterQuery().HorizontalDpi(printer)); });
}
