// The Theme Editing Properties dialog: what it shows of a theme's editing settings, what Ok
// writes back (and how that survives a map file), what Cancel keeps, the attribute form choice
// and the tolerances "Set to Defaults" proposes through the Editing Precision dialog.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "../document/test_layer_support.h"
#include "common/fields.h"
#include "component/map_view.h"
#include "dialog_buttons.h"
#include "document/map_writer.h"
#include "document/text_encodings.h"
#include "stylingwindows/editing_precision_dialog.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "stylingwindows/text_symbol_panel.h"
#include "stylingwindows/theme_editing_properties_dialog.h"
#include "stylingwindows/theme_properties_dialog.h"

namespace {

using EditingForm = TfrmThemeEditingProperties;

// The map file line that stores the settings of a theme.
QString editingLine(const TLayer& layer) {
  // Writes the whole theme as map file lines and returns the first line with the editing command,
  // or an empty string if there is none.
  QStringList lines;
  WriteLayer(layer, QString(), lines);
  for (const QString& line : lines)
    if (line.startsWith("set_layer_editing_properties ")) return line;
  return {};
}

// Settings unlike the defaults in every field.
GEditingProperties unusualProperties() {
  // Every field differs from a new theme's defaults, so the round trip of each field shows in the
  // comparisons below.
  GEditingProperties p;
  p.FormCaption = "Parcel attributes";
  p.FormFile = "/srv/forms/parcel.frm";
  p.DefaultsFile = "/srv/forms/parcel.def";
  p.LabelWidth = 90;
  p.ControlWidth = 160;
  p.PromptOnDelete = false;
  p.PromptOnAdd = false;
  p.ClearSelectionAfterEdit = false;
  p.XConstant = 12.3456;
  p.YConstant = -7.5;
  p.Exchange = true;
  p.NegateX = true;
  p.NegateY = false;
  p.CoordinateDP = 2;
  p.FeatureIdentityTolerance = 0.02;
  p.FeatureInsertTolerance = 0.03;
  p.FeatureDuplicateTolerance = 0.04;
  p.Snap = true;
  p.AutoSnap = true;
  p.SnapMode = 1;
  p.SnapLayer = "Roads";
  p.SnapTolerance = 0.5;
  p.FeatureInsertMode = 2;
  p.CC = "0@7@1@255@0@true@false@@@-1@false@false";
  p.NC = "0@4@2@65280@0@true@false@@@-1@false@false";
  p.CL = "1@3@0@255@0@true@false@@@-1@false@false";
  p.NL = "1@2@1@16711680@0@true@false@@@-1@false@false";
  p.CP = "2@1@0@65535@0@true@false@@@-1@false@false";
  p.NP = "2@1@2@255@0@true@false@@@-1@false@false";
  p.CT = "Arial@10@true@false@255@false@0.00@3@1@0.00";
  p.DrawText = true;
  p.TextOffset = 4.25;
  p.DirectionDP = 5;
  p.DistanceDP = 2;
  p.DirectionNorth = 1;
  p.DirectionUnit = 1;
  p.DistanceUnit = 2;
  p.TracingTolerance = 8;
  p.TracingInterval = 750;
  return p;
}

class ThemeEditingPropertiesTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    // The view is sized and set on the manager before the world shapefile is added as the theme
    // under test.
    ScriptLayerTest::SetUp();
    view.resize(400, 300);
    manager.SetMap(&view);
    ASSERT_TRUE(add(testData("vector/world.shp"), "World"));
    world = manager.FindLayer("World", false);
    ASSERT_NE(world, nullptr);
  }

  // Opens the dialog on the world theme; act works the Theme Editing Properties form, others
  // every other form shown meanwhile (none: cancelled).
  bool show(const std::function<bool(EditingForm&)>& act, const std::function<bool(QDialog&)>& others = {}) {
    dialogs.setFormHandler([&](QDialog& form) {
      // Forms are told apart by dynamic type. Anything other than the editing form goes to others,
      // or is cancelled when others is empty.
      if (auto* editing = dynamic_cast<EditingForm*>(&form)) return act(*editing);
      return others ? others(form) : false;
    });
    EditingForm form(manager, *world, &view);
    const bool accepted = form.Execute();
    // The handler captures act and others by reference, so it is cleared once Execute returns,
    // before those arguments go out of scope.
    dialogs.setFormHandler({});
    return accepted;
  }

  // The view at a given width, 3 by 4.
  void viewWidth(double width) {
    // The height is three quarters of the width. The assertion confirms that the Rect's argument
    // order gives the wanted width.
    view.setExtent(cv::mc::Rect{0, width * 0.75, width, 0});
    ASSERT_NEAR(view.extent().width(), width, 1e-9);
  }

  cv::mc::MapView view;
  TLayer* world = nullptr;
};

TEST_F(ThemeEditingPropertiesTest, OpeningShowsEveryFieldOnItsPage) {
  // This is checked before the properties are overwritten, on the values the theme got when it was
  // added.
  EXPECT_EQ(world->EditingProperties.TracingInterval, 500) << "a new theme waits 500 ms before tracing";
  world->EditingProperties = unusualProperties();
  EditingForm form(manager, *world, &view);
  EXPECT_EQ(form.windowTitle(), "Theme Editing Properties");
  QStringList pages;
  for (int i = 0; i < form.pgcEditing->count(); ++i) pages << form.pgcEditing->tabText(i);
  EXPECT_EQ(pages, QStringList({"General", "Attributes", "Coordinates", "Dir and Dist", "Symbols"}));
  EXPECT_EQ(form.findChild<QPushButton*>("btnOk")->text(), "&Ok");

  EXPECT_FALSE(form.chkPromptOnDelete->isChecked());
  EXPECT_TRUE(form.chkExchange->isChecked());
  EXPECT_TRUE(form.chkNegateX->isChecked());
  EXPECT_FALSE(form.chkNegateY->isChecked());
  EXPECT_EQ(form.edtXConstant->text(), "12.35") << "as many decimals as the coordinate decimal places";
  EXPECT_EQ(form.edtYConstant->text(), "-7.50");
  // Raising the decimals to 4 reformats the text already shown, 12.35, so it becomes 12.3500
  // rather than the stored 12.3456.
  form.edtCoordinateDP->setValue(4);
  EXPECT_EQ(form.edtXConstant->text(), "12.3500") << "the constants follow the up-down";
  EXPECT_EQ(form.edtYConstant->text(), "-7.5000");
  EXPECT_EQ(form.edtTracingTolerance->value(), 8);
  EXPECT_EQ(form.edtTracingInterval->value(), 750);

  EXPECT_EQ(form.edtFormCaption->text(), "Parcel attributes");
  EXPECT_EQ(form.edtLabelWidth->value(), 90);
  EXPECT_EQ(form.edtControlWidth->value(), 160);
  // A form file other than auto selects the user form, and each file name appears as its panel's
  // tool tip.
  EXPECT_TRUE(form.rbUserForm->isChecked());
  EXPECT_EQ(form.pnlFormFile->toolTip(), "/srv/forms/parcel.frm");
  EXPECT_EQ(form.pnlDefaultsFile->toolTip(), "/srv/forms/parcel.def");

  EXPECT_EQ(form.edtInsertTolerance->text(), "0.03");
  EXPECT_EQ(form.edtIdentityTolerance->text(), "0.02");
  EXPECT_EQ(form.edtDuplicateTolerance->text(), "0.04");
  EXPECT_TRUE(form.chkSnap->isChecked());
  // SnapMode 1 checks the all-themes choice, which disables the theme name box.
  EXPECT_TRUE(form.rbSnapAll->isChecked());
  EXPECT_EQ(form.edtSnapLayer->text(), "Roads");
  EXPECT_FALSE(form.edtSnapLayer->isEnabled()) << "the theme name counts only for a specific theme";
  EXPECT_EQ(form.edtSnapTolerance->text(), "0.5");
  EXPECT_TRUE(form.chkAutoSnap->isChecked());
  EXPECT_TRUE(form.rbInsertAverage->isChecked());

  // DirectionNorth 1 checks South, DirectionUnit 1 checks Degrees, and DistanceUnit 2 checks
  // Metres.
  EXPECT_TRUE(form.rbDirectionSouth->isChecked());
  EXPECT_TRUE(form.rbDirectionDegrees->isChecked());
  EXPECT_EQ(form.edtDirectionDP->value(), 5);
  EXPECT_TRUE(form.rbDistanceMetres->isChecked());
  EXPECT_EQ(form.edtDistanceDP->value(), 2);

  // The expected side is parsed and written again, so both sides pass through SymbolToText before
  // being compared.
  EXPECT_EQ(SymbolToText(*form.pbConstructionCoordinate->Symbol()), SymbolToText(*TextToSymbol(unusualProperties().CC)));
  EXPECT_EQ(form.pbNewPolygon->Symbol()->style(), 2);
  EXPECT_EQ(form.pnlConstructionText->TextSymbol().font().pointSize(), 10);
  EXPECT_EQ(form.pnlConstructionText->text(), "ABCabc123");
  EXPECT_TRUE(form.chkDrawText->isChecked());
  EXPECT_EQ(form.edtTextOffset->text(), "4.25");
}

// Every control changed and Ok pressed: the theme holds the new values, and a map file written
// from it and read again gives back every one of them, the finest geographic tolerances included.
TEST_F(ThemeEditingPropertiesTest, OkStoresEveryFieldAndTheMapFileKeepsThem) {
  world->EditingProperties = unusualProperties();
  // No coordinate system and a view 50 wide, with the millimetre precision chosen below, give the
  // finest tolerances: 1e-9, 1e-7 and 1e-10.
  manager.ClearMapCoordinateSystem();
  viewWidth(50);
  // The two browses take these scripted answers in order: the form file first, then the defaults
  // file.
  dialogs.setAnswers({"/srv/forms/owner.frm", "/srv/forms/owner.def"});
  QStringList others;
  ASSERT_TRUE(show(
      [&](EditingForm& f) {
        f.chkPromptOnDelete->setChecked(true);
        f.chkPromptOnAdd->setChecked(true);
        f.chkClearSelection->setChecked(true);
        f.edtCoordinateDP->setValue(3);
        f.edtXConstant->setText("1000.125");
        f.edtYConstant->setText("-2000.5");
        f.chkExchange->setChecked(false);
        f.chkNegateX->setChecked(false);
        f.chkNegateY->setChecked(true);
        f.edtTracingTolerance->setValue(12);
        f.edtTracingInterval->setValue(900);
        f.edtFormCaption->setText("Owner, details");
        f.edtLabelWidth->setValue(110);
        f.edtControlWidth->setValue(220);
        f.btnFormFile->click();
        f.btnDefaultsFile->click();
        // Set to Defaults opens the Editing Precision form, which others answers.
        f.btnSetToDefaults->click();
        f.chkSnap->setChecked(false);
        f.rbSnapTheme->setChecked(true);
        f.edtSnapLayer->setText("Parcels");
        f.edtSnapTolerance->setText("0.00000025");
        f.chkAutoSnap->setChecked(false);
        f.rbInsertToInsert->setChecked(true);
        f.rbDirectionNorth->setChecked(true);
        f.rbDirectionRadians->setChecked(true);
        f.edtDirectionDP->setValue(7);
        f.rbDistanceFeet->setChecked(true);
        f.edtDistanceDP->setValue(4);
        // Each of the six swatches opens a Symbol Editor whose size box others sets to 9. The text
        // panel then opens the Text Symbol Editor, whose height becomes 12.5.
        for (TSymbolSwatch* swatch : {f.pbConstructionCoordinate, f.pbNewCoordinate, f.pbConstructionLine,
                                      f.pbNewLine, f.pbConstructionPolygon, f.pbNewPolygon})
          swatch->click();
        f.pnlConstructionText->click();
        f.chkDrawText->setChecked(false);
        f.edtTextOffset->setText("0.75");
        return pressOk(f);
      },
      [&](QDialog& other) {
        others << other.windowTitle();
        if (auto* precision = dynamic_cast<TfrmPrecision*>(&other)) precision->tbPrecision->setValue(precisionMillimetre);
        if (auto* size = other.findChild<QSpinBox*>("edtSize")) size->setValue(9);
        if (auto* height = other.findChild<QLineEdit*>("edtHeight")) height->setText("12.5");
        return pressOk(other);
      }));
  // Forms appear in click order: precision, six symbol editors, then the text editor. The file
  // browses are answered from the scripted answers and so are not in this list.
  EXPECT_EQ(others, QStringList({"Editing Precision", "Symbol Editor", "Symbol Editor", "Symbol Editor", "Symbol Editor",
                                 "Symbol Editor", "Symbol Editor", "Text Symbol Editor"}));

  const GEditingProperties stored = world->EditingProperties;
  EXPECT_EQ(stored.FormFile, "/srv/forms/owner.frm");
  EXPECT_EQ(stored.DefaultsFile, "/srv/forms/owner.def");
  EXPECT_EQ(stored.XConstant, 1000.125);
  EXPECT_EQ(stored.FeatureInsertTolerance, 1e-9);
  EXPECT_EQ(stored.FeatureIdentityTolerance, 1e-7);
  EXPECT_EQ(stored.FeatureDuplicateTolerance, 1e-10);
  // Snapping to one theme stores SnapMode 2, insert-to-insert stores FeatureInsertMode 1, radians
  // store DirectionUnit 2, and feet store DistanceUnit 1.
  EXPECT_EQ(stored.SnapMode, 2);
  EXPECT_EQ(stored.FeatureInsertMode, 1);
  EXPECT_EQ(stored.DirectionUnit, 2);
  EXPECT_EQ(stored.DistanceUnit, 1);
  for (const QString& text : {stored.CC, stored.NC, stored.CL, stored.NL, stored.CP, stored.NP})
    EXPECT_EQ(TextToSymbol(text)->size(), 9) << text.toStdString();
  EXPECT_EQ(TextToSymbol(stored.CP)->symbolType(), cv::mc::symbolFill) << "polygons are edited as fills";
  EXPECT_EQ(TextToTextSymbol(stored.CT).height(), 12.5);
  EXPECT_EQ(TextToTextSymbol(stored.CT).font().pointSize(), 10) << "the rest of the text symbol stays";

  // For the round trip, the editing line is written, the properties are reset to a new value, and
  // the line is run as a script. Every field must come back equal, tiny tolerances included.
  const QString line = editingLine(*world);
  world->EditingProperties = GEditingProperties();
  run({line});
  EXPECT_TRUE(world->EditingProperties == stored) << line.toStdString() << "\nread back as\n"
                                                  << editingLine(*world).toStdString();
}

// Cancel keeps every field as it was, symbols edited in their editors meanwhile included.
TEST_F(ThemeEditingPropertiesTest, CancelLeavesEveryFieldUnchanged) {
  world->EditingProperties = unusualProperties();
  const QString before = editingLine(*world);
  // A single scripted answer serves the form file browse. Every edit below happens before Cancel.
  dialogs.setAnswers({"/srv/forms/other.frm"});
  EXPECT_FALSE(show(
      [](EditingForm& f) {
        f.pbConstructionCoordinate->click();
        f.pbNewPolygon->click();
        f.pnlConstructionText->click();
        f.btnFormFile->click();
        f.btnClearDefaults->click();
        f.btnSetToDefaults->click();
        f.chkSnap->setChecked(false);
        f.edtCoordinateDP->setValue(6);
        f.edtTracingInterval->setValue(100);
        EXPECT_NE(f.EditedProperties().CC, unusualProperties().CC) << "the edit reached the dialog";
        return pressCancel(f);
      },
      [](QDialog& other) {
        if (auto* size = other.findChild<QSpinBox*>("edtSize")) size->setValue(20);
        if (auto* height = other.findChild<QLineEdit*>("edtHeight")) height->setText("3");
        return pressOk(other);
      }));
  // Both the properties and their written line must match what they were before the dialog.
  EXPECT_TRUE(world->EditingProperties == unusualProperties()) << editingLine(*world).toStdString();
  EXPECT_EQ(editingLine(*world), before);
}

// "auto" chooses the automatic form; the user-defined choice keeps the last file chosen, or the
// one the theme had when the dialog opened.
TEST_F(ThemeEditingPropertiesTest, AttributeFormChoice) {
  // Example: opening on a.frm, browsing b.frm, then checking the automatic choice stores auto.
  // Opening on an empty name and changing nothing stores the empty name, which shows as the user
  // form.
  struct Case {
    const char* opening;
    const char* browsed;  // nullptr: no browsing
    bool automatic;
    const char* stored;
  } cases[] = {
      {"auto", nullptr, false, "auto"},
      {"auto", "/srv/forms/a.frm", false, "/srv/forms/a.frm"},
      {"/srv/forms/a.frm", nullptr, true, "auto"},
      {"/srv/forms/a.frm", "/srv/forms/b.frm", false, "/srv/forms/b.frm"},
      {"/srv/forms/a.frm", "/srv/forms/b.frm", true, "auto"},
      {"", nullptr, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opening) + " " + (c.browsed ? c.browsed : "-"));
    world->EditingProperties.FormFile = c.opening;
    world->EditingProperties.DefaultsFile = "/srv/forms/a.def";
    dialogs.setAnswers(c.browsed ? QStringList{c.browsed} : QStringList{});
    // Each row sets its own browse answers and clears the scripted dialogs, so the INPUT check
    // sees only that row's prompt.
    dialogs.clear();
    ASSERT_TRUE(show([&](EditingForm& f) {
      EXPECT_EQ(f.rbAutoForm->isChecked(), QString(c.opening) == "auto");
      EXPECT_EQ(f.rbUserForm->isChecked(), QString(c.opening) != "auto");
      if (QString(c.opening) == "auto") {
        EXPECT_TRUE(f.pnlFormFile->text().isEmpty()) << "no file for the automatic form";
      }
      // The user form is checked first so the browse applies to it. Checking auto afterwards
      // overrides any browsed file.
      f.rbUserForm->setChecked(true);
      if (c.browsed) f.btnFormFile->click();
      if (c.automatic) f.rbAutoForm->setChecked(true);
      // Clear Defaults empties the defaults file on every row, so each row stores an empty
      // DefaultsFile.
      f.btnClearDefaults->click();
      EXPECT_TRUE(f.pnlDefaultsFile->text().isEmpty());
      return pressOk(f);
    }));
    EXPECT_EQ(world->EditingProperties.FormFile, c.stored);
    EXPECT_EQ(world->EditingProperties.DefaultsFile, "");
    if (c.browsed) {
      EXPECT_EQ(messages("INPUT"), QStringList{"Attribute File..."});
    }
  }
}

TEST_F(ThemeEditingPropertiesTest, LongFileNamesAreShortenedInTheFolder) {
  // The name is too long for a 420 wide form. The panel keeps the leading folder, an ellipsis and
  // the file name, and must fit with 8 pixels to spare.
  world->EditingProperties.FormFile = "/srv/projects/cadastre/district-north/forms/parcel.frm";
  EditingForm form(manager, *world, &view);
  form.resize(420, form.sizeHint().height());
  // The form is shown so the panel has a laid-out width.
  form.show();
  const QString shown = form.pnlFormFile->text();
  EXPECT_TRUE(shown.startsWith("/srv/")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(".../parcel.frm")) << shown.toStdString();
  EXPECT_LT(form.pnlFormFile->fontMetrics().horizontalAdvance(shown), form.pnlFormFile->width() - 8);
}

// The kind of coordinates decides the row of tolerances; the precision multiplies them.
TEST_F(ThemeEditingPropertiesTest, SetToDefaultsFollowsTheCoordinateSystemAndThePrecision) {
  // With no coordinate system, widths 50 and 99.5 give the fine row (metre: 0.000001, 0.0001,
  // 0.0000001) and width 100 the coarse row (0.01, 1, 0.001). Each precision step scales by 1000.
  // The world projection gives the fine row even at width 5000; the UTM projection gives the
  // coarse row at width 50.
  struct Case {
    const char* projection;  // empty: no coordinate system
    double width;
    int position;
    const char* insert;
    const char* identity;
    const char* duplicate;
  } cases[] = {
      {"", 50, precisionKilometre, "0.001", "0.1", "0.0001"},
      {"", 50, precisionMillimetre, "0.000000001", "0.0000001", "0.0000000001"},
      {"", 100, precisionMetre, "0.01", "1", "0.001"},
      {"", 99.5, precisionMetre, "0.000001", "0.0001", "0.0000001"},
      {"vector/world.prj", 5000, precisionMillimetre, "0.000000001", "0.0000001", "0.0000000001"},
      {"vector/NY8_utm18.prj", 50, precisionKilometre, "10", "1000", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.projection) + " " + std::to_string(c.width));
    // The coordinate system is set or cleared on every row, so no row inherits the previous one's.
    if (*c.projection) ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData(c.projection)));
    else manager.ClearMapCoordinateSystem();
    viewWidth(c.width);
    ASSERT_TRUE(show(
        [&](EditingForm& f) {
          f.btnSetToDefaults->click();
          EXPECT_EQ(f.edtInsertTolerance->text(), c.insert);
          EXPECT_EQ(f.edtIdentityTolerance->text(), c.identity);
          EXPECT_EQ(f.edtDuplicateTolerance->text(), c.duplicate);
          return pressOk(f);
        },
        [&](QDialog& other) {
          auto* precision = dynamic_cast<TfrmPrecision*>(&other);
          EXPECT_NE(precision, nullptr);
          if (!precision) return false;
          precision->tbPrecision->setValue(c.position);
          return pressOk(other);
        }));
    // Ok stores the identity tolerance shown in its box as a number.
    EXPECT_EQ(world->EditingProperties.FeatureIdentityTolerance, cv::toNumber(c.identity, -1));
  }
}

TEST_F(ThemeEditingPropertiesTest, EditingPrecisionStartsAtMetresAndItsCancelChangesNothing) {
  // This value is unlike any default, so only a tolerance proposal that was applied could replace
  // it.
  world->EditingProperties.FeatureIdentityTolerance = 0.25;
  ASSERT_TRUE(show(
      [](EditingForm& f) {
        f.btnSetToDefaults->click();
        EXPECT_EQ(f.edtIdentityTolerance->text(), "0.25");
        return pressOk(f);
      },
      [](QDialog& other) {
        auto* precision = dynamic_cast<TfrmPrecision*>(&other);
        EXPECT_NE(precision, nullptr);
        if (!precision) return false;
        EXPECT_EQ(precision->windowTitle(), "Editing Precision");
        // The precision form opens at metres, on a three-step scale from 0 to 2.
        EXPECT_EQ(precision->Precision(), precisionMetre);
        EXPECT_EQ(precision->tbPrecision->minimum(), 0);
        EXPECT_EQ(precision->tbPrecision->maximum(), 2);
        QStringList scale;
        for (const char* name : {"lblPrecisionmm", "lblPrecisionm", "lblPrecisionkm"})
          scale << precision->findChild<QLabel*>(name)->text();
        EXPECT_EQ(scale, QStringList({"mm", "m", "km"}));
        QStringList text;
        for (int line = 1; line <= 7; ++line) text << precision->findChild<QLabel*>(QString("lblText%1").arg(line))->text();
        EXPECT_EQ(text, QStringList({"The  editing  precision   determines the   various",
                                     "tolerances   that    the    application   uses   when",
                                     "modifying the vertices of features. The selected",
                                     "precision should  reflect  the required  accuracy",
                                     "or the data. Note that  selecting a precision  that",
                                     "is  too  high  will  require  the  user  to  zoom  to a",
                                     "smaller scale in order to complete the edit."}));
        // Moving to kilometre and then cancelling must leave the box at 0.25, and the theme's
        // value too after Ok on the editing form.
        precision->tbPrecision->setValue(precisionKilometre);
        return pressCancel(other);
      }));
  EXPECT_EQ(world->EditingProperties.FeatureIdentityTolerance, 0.25);
}

// Themes open the dialog once it is installed: feature themes only, true on Ok; the theme
// properties' "Advanced Editing..." button and the script command reach it.
TEST_F(ThemeEditingPropertiesTest, ThemesOpenTheDialogOnceInstalled) {
  // Both installs are used here: the theme properties form provides the Advanced Editing button,
  // and the editing dialog serves ShowEditingProperties.
  InstallThemePropertiesDialogs();
  InstallEditingPropertiesDialog();
  ASSERT_TRUE(add(testData("raster/l7_rgb.jpg"), "Photo"));
  TLayer* photo = manager.FindLayer("Photo", false);
  ASSERT_NE(photo, nullptr);

  // The image theme shows no form, so ok and cancel go to the two world calls in that order.
  dialogs.setAnswers({"ok", "cancel"});
  EXPECT_FALSE(photo->ShowEditingProperties(manager, &view));
  EXPECT_TRUE(messages("FORM").isEmpty()) << "image themes have no editing properties";
  EXPECT_TRUE(world->ShowEditingProperties(manager, &view));
  EXPECT_FALSE(world->ShowEditingProperties(manager, &view));
  EXPECT_EQ(messages("FORM"), QStringList({"Theme Editing Properties", "Theme Editing Properties"}));

  dialogs.clear();
  // From here the handler presses Advanced Editing and cancels the theme properties form, while
  // accepting the nested editing form with a new caption.
  dialogs.setFormHandler([](QDialog& form) {
    if (auto* properties = dynamic_cast<TformLayerProperties*>(&form)) {
      EXPECT_TRUE(properties->btnAdvancedEditing->isEnabled());
      properties->btnAdvancedEditing->click();
      return false;
    }
    auto* editing = dynamic_cast<EditingForm*>(&form);
    EXPECT_NE(editing, nullptr);
    if (!editing) return false;
    editing->edtFormCaption->setText("From the theme properties");
    return pressOk(form);
  });
  world->ShowProperties(manager, &view);
  // The caption is kept even though the theme properties form itself was cancelled.
  EXPECT_EQ(world->EditingProperties.FormCaption, "From the theme properties");
  dialogs.setFormHandler([](QDialog& form) {
    auto* editing = dynamic_cast<EditingForm*>(&form);
    if (editing) editing->edtFormCaption->setText("From a script");
    return editing && pressOk(form);
  });
  // The script command with the editing option reaches the same dialog.
  run({"adjust_layer_properties World,editing"});
  dialogs.setFormHandler({});
  // hooks() is shared by every test, so the editing properties hook is emptied here to keep later
  // tests from reaching this dialog.
  TLayer::hooks().editingProperties = {};
  EXPECT_EQ(world->EditingProperties.FormCaption, "From a script");
}

}  // namespace
