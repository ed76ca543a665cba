/*
 * Keeps one high-resolution printer for the whole process. TPrinterQuery answers printer questions
 * from Qt's printer info through virtual methods, so another query can stand in for it.
 */
#include "widgets/printers.h"

#include <QPrinter>
#include <QPrinterInfo>

QPrinter& ApplicationPrinter() {
  // Lives until the process ends: printing may still use it while the application shuts down.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

QStringList TPrinterQuery::PrinterNames() const { return QPrinterInfo::availablePrinterNames(); }

QString TPrinterQuery::DefaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

QString TPrinterQuery::CurrentPrinter() const { return ApplicationPrinter().printerName(); }

bool TPrinterQuery::SetCurrentPrinter(const QString& name) {
  // An unknown name is rejected before the application printer is touched.
  if (QPrinterInfo::printerInfo(name).isNull()) return false;
  ApplicationPrinter().setPrinterName(name);
  // Reads the name back, so true means the printer really took the name.
  return ApplicationPrinter().printerName() == name;
}

int TPrinterQuery::HorizontalDpi(const QString& name) const {
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) return 0;
  // A temporary printer built from the info reads the resolution without changing the application
  // printer; qMax turns a negative value into 0.
  QPrinter printer(info, QPrinter::HighResolution);
  if (!printer.isValid()) return 0;
  return qMax(0, printer.resolution());
}
