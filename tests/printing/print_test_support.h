#pragma once
// A map of two parcels in metres with a view, the print command installed, a resource folder with
// a scale bar and helpers that open a print file whichever way it was packaged.

#include <QFile>
#include <QPainter>

#include <zip.h>

#include <map>

#include "../document/test_layer_support.h"
#include "component/map_view.h"
#include "export/metafile_device.h"
#include "printing/page_size_dialog.h"
#include "printing/print_command.h"
#include "printing/print_file.h"
#include "printing/print_package.h"

#include <QCheckBox>
#include <QSpinBox>

// The files of a print file by name, in the order the package holds them.
struct TOpenedPrintFile {
  bool valid = false;
  QStringList names;
  std::map<QString, QByteArray> files;
  QString text(const QString& name) const {
    const auto it = files.find(name);
    return it == files.end() ? QString() : QString::fromLatin1(it->second);
  }
};

inline TOpenedPrintFile openZip(const QString& path) {
  TOpenedPrintFile opened;
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!archive) return opened;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, i, 0, &stat);
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size)) {
      if (file) zip_fclose(file);
      zip_close(archive);
      return opened;
    }
    zip_fclose(file);
    opened.names << QString::fromUtf8(stat.name);
    opened.files[opened.names.last()] = bytes;
  }
  zip_close(archive);
  opened.valid = true;
  return opened;
}

inline TOpenedPrintFile openPackage(const QString& path) {
  TOpenedPrintFile opened;
  QFile file(path);
  std::vector<TPackedFile> packed;
  if (!file.open(QIODevice::ReadOnly) || !ReadPrintPackage(file.readAll(), packed)) return opened;
  for (const TPackedFile& one : packed) {
    opened.names << one.name;
    opened.files[one.name] = one.bytes;
  }
  opened.valid = true;
  return opened;
}

// An enhanced metafile begins with its header record (type 1) that carries the signature " EMF".
inline bool isEnhancedMetafile(const QByteArray& bytes) {
  if (bytes.size() < 44) return false;
  quint32 type, signature;
  std::memcpy(&type, bytes.constData(), 4);
  std::memcpy(&signature, bytes.constData() + 40, 4);
  return type == 1 && signature == 0x464D4520;
}

class PrintTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    ScriptLayerTest::SetUp();
    InstallPrintCommand();
    showTwoParcels(view);
    // A small scale bar in the resource folder, copied into every print file.
    QDir().mkpath(path("resources"));
    settings->setResourceDir(path("resources"));
    settings->setPrintingDpi(100);
    {
      TMetafileDevice scaleBar(path("resources/scale.wmf"), QSize(100, 10), 96, TMetafileDevice::Windows);
      QPainter painter(&scaleBar);
      painter.drawLine(0, 5, 100, 5);
    }
    ASSERT_TRUE(QFile::exists(path("resources/scale.wmf")));
  }
  void TearDown() override {
    manager.SetMap(nullptr);
    ScriptLayerTest::TearDown();
  }

  // A request for area on A4 portrait at 1:5000 with a 50 mm buffer, into output.
  std::unique_ptr<GPrint> a4Request(const cv::mc::Rect& area, const QString& output) {
    auto print = std::make_unique<GPrint>(manager);
    print->Area = area;
    print->OutputFile = output;
    print->PaperSize = paperA4;
    print->Scale = 5000;
    print->Buffer = 0.05;
    return print;
  }

  // The page dialog, when it shows, is closed with Ok after choosing a map book without overlap
  // (and strips when asked).
  void chooseMapBookInPageDialog(bool strips) {
    dialogs.setFormHandler([strips](QDialog& form) {
      auto* page = dynamic_cast<TfrmSelectPage*>(&form);
      if (!page) return false;
      page->chkMapBook->setChecked(true);
      page->chkStrips->setChecked(strips);
      page->editOverlap->setValue(0);
      page->CopyBack();
      return true;
    });
  }

  cv::mc::MapView view;
};
