#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

// The application's current printer, shared by the printer setup dialog, the setup dialog and
// printing.
QPrinter& ApplicationPrinter();

// The installed printers as the setup dialog sees them. Tests give the dialog their own.
class TPrinterQuery {
public:
  virtual ~TPrinterQuery() = default;

  virtual QStringList PrinterNames() const;
  // The system's default printer, empty when there is none.
  virtual QString DefaultPrinter() const;
  // The name of the application's current printer (empty when none is set).
  virtual QString CurrentPrinter() const;
  // Makes the printer the application's current printer; false (nothing changed) when it cannot.
  virtual bool SetCurrentPrinter(const QString& name);
  // Horizontal resolution in dots per inch; 0 when it cannot be read.
  virtual int HorizontalDpi(const QString& name) const;
};
