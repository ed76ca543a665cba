#pragma once
// A theme for the renderer dialogs to edit, forms handed to the test as the dialog seam shows
// them, and reading what the dialogs' lists and grids show.

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <functional>

#include "../document/test_layer_support.h"

class RendererDialogTest : public LayerTest {
protected:
  void TearDown() override {
    dialogs.setFormHandler({});
    LayerTest::TearDown();
  }

  // A theme of the sample countries (polygons with text and real fields).
  TLayer* world() {
    EXPECT_TRUE(add(testData("vector/world.shp"), "World"));
    return manager.FindLayer("World", false);
  }

  // A theme of the sample railroads (lines).
  TLayer* railroads() {
    EXPECT_TRUE(add(testData("vector/railroads.shp"), "Railroads"));
    return manager.FindLayer("Railroads", false);
  }

  // A theme of points with a text field KIND holding values and an integer field COUNT.
  TLayer* points(const QStringList& values) {
    GDALAllRegister();
    const QString file = path("kinds.shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    {
      GDALDatasetUniquePtr ds(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
      OGRLayer* layer = ds->CreateLayer("kinds", nullptr, wkbPoint, nullptr);
      OGRFieldDefn kind("KIND", OFTString);
      layer->CreateField(&kind);
      OGRFieldDefn count("COUNT", OFTInteger);
      layer->CreateField(&count);
      for (int i = 0; i < values.size(); ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("KIND", values[i].toUtf8().constData());
        feature.SetField("COUNT", i);
        OGRPoint point(i, i);
        feature.SetGeometry(&point);
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
      }
    }
    EXPECT_TRUE(add(file, "Kinds"));
    return manager.FindLayer("Kinds", false);
  }

  // Every form shown is handed to act as a Form (a form of another kind fails the test).
  template <typename Form>
  void onForm(std::function<bool(Form&)> act) {
    dialogs.setFormHandler([act](QDialog& dialog) {
      auto* form = dynamic_cast<Form*>(&dialog);
      EXPECT_NE(form, nullptr) << dialog.windowTitle().toStdString();
      return form && act(*form);
    });
  }
};

// Presses a button of a form; true when that accepted the form.
inline bool press(QDialog& form, const char* button) {
  auto* b = form.findChild<QPushButton*>(button);
  EXPECT_NE(b, nullptr) << button;
  if (b) b->click();
  return form.result() == QDialog::Accepted;
}

inline QStringList column(const QTableWidget* grid, int index) {
  QStringList texts;
  for (int row = 0; row < grid->rowCount(); ++row) texts << (grid->item(row, index) ? grid->item(row, index)->text() : "");
  return texts;
}

inline QStringList listTexts(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

inline QStringList comboTexts(const QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

