// The Theme Properties dialog: what each page shows of a theme, what Ok writes back, what Cancel
// keeps, and how a renderer is chosen and edited from it.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "../document/test_layer_support.h"
#include "common/fields.h"
#include "component/class_breaks_renderer.h"
#include "component/coordinate_system.h"
#include "component/dot_density_renderer.h"
#include "component/external_renderer.h"
#include "component/group_renderer.h"
#include "component/map_view.h"
#include "dialog_buttons.h"
#include "document/map_writer.h"
#include "documentwindows/coordinate_system_chooser.h"
#include "documentwindows/query_builder.h"
#include "script/script_interpreter.h"
#include "styling/renderer_catalogue.h"
#include "stylingwindows/renderer_dialogs.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "stylingwindows/theme_map_tips_dialog.h"
#include "stylingwindows/theme_properties_dialog.h"

namespace {

using PropertiesForm = TformLayerProperties;

// Presses Ok of a form the way a user does; true when the form was accepted.
// A renderer dialog of a kind standing in for the real one while a test runs.
class StandInDialog {
public:
  StandInDialog(TLayerRendererType kind, TRendererDialog dialog) : kind_(kind), saved_(RendererDialogFor(kind)) {
    RegisterRendererDialog(kind, std::move(dialog));
  }
  ~StandInDialog() { RegisterRendererDialog(kind_, saved_); }

private:
  // The renderer kind whose registration this object replaced.
  TLayerRendererType kind_;
  TRendererDialog saved_;
};

// Each test adds themes through the layer-support base and opens the form against the single view
// member.
class ThemePropertiesTest : public ScriptLayerTest {  // a theme of a map window, which reads and writes maps
protected:
  // The base runs first, so the manager exists before the view is sized and handed to it. Every
  // form built in a test then sees this same 400 by 300 map.
  void SetUp() override {
    ScriptLayerTest::SetUp();
    view.resize(400, 300);
    manager.SetMap(&view);
  }

  // Adds the test data file under name, then finds it again by that name. A failed add is recorded
  // with its path but does not stop the test, so the returned pointer can then be null.
  TLayer* theme(const QString& relative, const QString& name) {
    EXPECT_TRUE(add(testData(relative), name)) << relative.toStdString();
    return manager.FindLayer(name, false);
  }

  // Shows the theme's properties; act fills in the Theme Properties form and says whether it was
  // accepted. Other forms are answered by others (empty: cancelled).
  bool show(TLayer& layer, const std::function<bool(PropertiesForm&)>& act,
            const std::function<bool(QDialog&)>& others = {}) {
    // Routes each form the dialogs helper meets: the Theme Properties form goes to act, any other
    // form goes to others. When others is empty, every other form is refused. The lambda captures
    // act and others by reference.
    dialogs.setFormHandler([&](QDialog& form) {
      if (auto* properties = dynamic_cast<PropertiesForm*>(&form)) return act(*properties);
      return others ? others(form) : false;
    });
    // The form is built on the stack. Its Execute result is what show returns, so it can differ
    // from act's answer when the form decides its own ending.
    PropertiesForm form(manager, layer, &view);
    const bool accepted = form.Execute();
    // The handler is cleared before returning because it holds references to act and others, which
    // end with this call.
    dialogs.setFormHandler({});
    return accepted;
  }

  // Picks a renderer by its display text, as a user would. A missing item fails the assertion and
  // returns from choose only, not from the test body.
  static void choose(PropertiesForm& form, const QString& item) {
    const int index = form.cmbRenderer->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    form.cmbRenderer->setCurrentIndex(index);
    // Emits activated by hand because setCurrentIndex does not emit it; Qt sends activated only
    // for a user's choice.
    emit form.cmbRenderer->activated(index);
  }

  cv::mc::MapView view;
};

// Sets every property the pages show on the theme, then checks that a freshly built form reflects
// each one without being executed.
TEST_F(ThemePropertiesTest, ShowingFillsEveryPageFromTheTheme) {
  TLayer* world = theme("vector/world.shp", "World");
  // The scale box shows whole numbers, so 25000.4 is expected back as "25000".
  world->MaxScale = 25000.4;
  world->MinScale = 0;
  world->IDTolerance = 0.125;
  world->LayerID = "countries";
  world->AlwaysVisibleInPrint = false;
  world->IDField = "name_long";
  world->SetFilterExpression("pop > 1000000");
  // Filter order 1 is the one the extent button stands for, which is why rbExtent is expected
  // checked below.
  world->SetFilterOrder(1);
  world->SetFilterExtent(-10.5, 20, 30.1234567, 40);
  world->PrintInLegend = false;
  world->Expanded = false;
  world->AllowEditing = true;
  world->EnforceTopology = true;
  world->SetAllowUndo(false);
  world->SnappingLayer = true;
  world->SnappingTolerance = 2.5;
  // These two bits show up as the checked items 1 and 3 of the snapping list, with items 0 and 2
  // unchecked.
  world->SnappingTypes = SnappingTypeBit(snapMidPoint) | SnappingTypeBit(snapLine);
  world->HotLinkField = "iso_a2";
  world->HotLinkBasePath = "/srv/docs/";
  world->HotLinkType = hlUserDefinedApplication;
  world->HotLinkApplication = "/usr/bin/xdg-open";
  world->HotLinkCommandLine = "--quiet";
  auto breaks = std::make_shared<cv::mc::ClassBreaksRenderer>();
  world->SetRenderer(breaks, rendererClassBreaks);

  PropertiesForm form(manager, *world, &view);
  EXPECT_EQ(form.windowTitle(), "Theme Properties");
  EXPECT_EQ(form.pgcProperties->currentIndex(), 0) << "the General page comes first";
  EXPECT_EQ(form.editName->text(), "World");
  EXPECT_TRUE(form.checkboxDrawScale->isChecked());
  EXPECT_EQ(form.editMaxScale->text(), "25000");
  EXPECT_EQ(form.editMinScale->text(), "0");
  EXPECT_EQ(form.edtIdentityTolerance->text(), "0.125");
  EXPECT_EQ(form.edtID->text(), "countries");
  EXPECT_FALSE(form.chkAlwaysVisibleInPrint->isChecked());
  EXPECT_EQ(form.cmbIDField->currentText(), "name_long");

  EXPECT_EQ(form.cmbRenderer->currentText(), "class breaks");
  EXPECT_EQ(form.EditedRenderer(), breaks);
  EXPECT_FALSE(form.cbExpanded->isChecked());
  EXPECT_FALSE(form.cbPrint->isChecked());
  EXPECT_EQ(form.paintboxSymbol->Symbol(), world->DefaultSymbol());
  EXPECT_EQ(form.pbSelection->Symbol(), *world->Selection.Symbol());

  EXPECT_EQ(form.edtExpression->text(), "pop > 1000000");
  EXPECT_TRUE(form.rbExtent->isChecked());
  // Extent numbers are shortened: 30.1234567 becomes "30.123457", while -10.5 and 20 keep their
  // short forms.
  EXPECT_EQ(QStringList({form.edtXMin->text(), form.edtYMin->text(), form.edtXMax->text(), form.edtYMax->text()}),
            QStringList({"-10.5", "20", "30.123457", "40"}));
  // Each page is found as the parent widget of one of its controls. The database filter page is
  // disabled for this file theme, and the expression page is enabled.
  EXPECT_FALSE(form.pgcProperties->isTabEnabled(form.pgcProperties->indexOf(form.lstFilterFields->parentWidget())))
      << "the SDE filter is for database themes";
  EXPECT_TRUE(form.pgcProperties->isTabEnabled(form.pgcProperties->indexOf(form.edtExpression->parentWidget())));

  // There are ten field rows, each read across five columns. Row 6 checks a double field; row 0
  // checks a string field.
  ASSERT_EQ(form.grdFields->rowCount(), 10);
  auto row = [&](int r) {
    QStringList cells;
    for (int c = 0; c < 5; ++c) cells << form.grdFields->item(r, c)->text();
    return cells;
  };
  EXPECT_EQ(row(0), QStringList({"iso_a2", "string", "80", "0", "0"}));
  EXPECT_EQ(row(6), QStringList({"area_km2", "double", "24", "24", "15"}));

  // A system that came with the data cannot be changed or cleared here; it can only be exported.
  EXPECT_EQ(form.edtCoordinateSystem->text(), "predefined coordinate system")
      << "the system came with the data, not from a projection file";
  EXPECT_FALSE(form.edtCoordinateSystem->isEnabled());
  EXPECT_FALSE(form.btnCoordinateSystem->isEnabled());
  EXPECT_FALSE(form.btnClearCoordinateSystem->isEnabled());
  EXPECT_TRUE(form.btnExportCoordinateSystem->isEnabled());

  EXPECT_TRUE(form.cbAllowEditing->isEnabled());
  EXPECT_TRUE(form.cbAllowEditing->isChecked());
  EXPECT_TRUE(form.chkEnforceTopology->isChecked());
  EXPECT_FALSE(form.chkAllowUndo->isChecked());
  EXPECT_TRUE(form.cbSnappingTheme->isChecked());
  EXPECT_EQ(form.edtSnappingTolerance->text(), "2.5");
  QList<Qt::CheckState> types;
  for (int i = 0; i < form.lstSnappingTypes->count(); ++i) types << form.lstSnappingTypes->item(i)->checkState();
  EXPECT_EQ(types, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked}));

  // The path text is expected with two leading spaces before the file name.
  EXPECT_EQ(form.edtPath->text(), "  " + testData("vector/world.shp"));
  EXPECT_EQ(form.cmbHotLinkThemeField->currentText(), "iso_a2");
  EXPECT_EQ(form.edtHotLinkBasePath->text(), "/srv/docs/");
  EXPECT_TRUE(form.rbHotLinkUserDefinedApplication->isChecked());
  EXPECT_EQ(form.edtHotLinkApplication->text(), "/usr/bin/xdg-open");
  EXPECT_EQ(form.edtHotLinkCommandLine->text(), "--quiet");

  // The field lists offer "<NONE>" and every field when dropped down, keeping the text.
  form.cmbIDField->showPopup();
  form.cmbIDField->hidePopup();
  // After the drop-down, the list holds "<NONE>" plus the ten fields of the grid, which is the
  // count of 11. The edit text stays "name_long".
  EXPECT_EQ(form.cmbIDField->itemText(0), "<NONE>");
  EXPECT_EQ(form.cmbIDField->count(), 11);
  EXPECT_EQ(form.cmbIDField->currentText(), "name_long");
}

// Changes a control on every page, presses Ok, and checks that each change landed on the theme.
TEST_F(ThemePropertiesTest, OkWritesEveryPageBack) {
  TLayer* world = theme("vector/world.shp", "World");
  const bool accepted = show(*world, [](PropertiesForm& f) {
    f.editName->setText("Countries");
    // The surrounding spaces are trimmed: "  land  " is expected back as "land".
    f.edtID->setText("  land  ");
    f.editMaxScale->setText("50000");
    f.editMinScale->setText("1000");
    f.edtIdentityTolerance->setText("0.5");
    f.cmbIDField->setEditText("iso_a2");
    f.chkAlwaysVisibleInPrint->setChecked(false);
    f.cbExpanded->setChecked(false);
    f.cbPrint->setChecked(false);
    f.edtExpression->setText("continent = 'Africa'");
    // Checking the attributes button gives filter order 0 on the theme.
    f.rbAttributes->setChecked(true);
    f.edtXMin->setText("-20");
    f.edtYMin->setText("-35");
    f.edtXMax->setText("52");
    f.edtYMax->setText("38");
    f.cbAllowEditing->setChecked(true);
    f.chkEnforceTopology->setChecked(true);
    f.chkAllowUndo->setChecked(false);
    f.cbSnappingTheme->setChecked(true);
    f.edtSnappingTolerance->setText("3");
    f.lstSnappingTypes->item(0)->setCheckState(Qt::Unchecked);
    // The checks end with only item 2 checked: item 0 is cleared, and items 1 and 3 were
    // unchecked. The result being only the centroid bit means item 2 stands for centroid.
    f.lstSnappingTypes->item(2)->setCheckState(Qt::Checked);
    f.cmbHotLinkThemeField->setEditText("name_long");
    f.edtHotLinkBasePath->setText("/data/");
    f.rbHotLinkUserDefinedApplication->setChecked(true);
    f.edtHotLinkApplication->setText("/usr/bin/evince");
    f.edtHotLinkCommandLine->setText("-f");
    return pressOk(f);
  });
  ASSERT_TRUE(accepted);
  EXPECT_EQ(world->Name(), "Countries");
  EXPECT_EQ(world->LayerID, "land");
  EXPECT_EQ(world->MaxScale, 50000);
  EXPECT_EQ(world->MinScale, 1000);
  EXPECT_EQ(world->IDTolerance, 0.5);
  EXPECT_EQ(world->IDField, "iso_a2");
  EXPECT_FALSE(world->AlwaysVisibleInPrint);
  EXPECT_FALSE(world->Expanded);
  EXPECT_FALSE(world->PrintInLegend);
  EXPECT_EQ(world->FilterExpression(), "continent = 'Africa'");
  EXPECT_EQ(world->FilterOrder(), 0);
  double xmin, ymin, xmax, ymax;
  ASSERT_TRUE(world->GetFilterExtent(xmin, ymin, xmax, ymax));
  EXPECT_EQ(QList<double>({xmin, ymin, xmax, ymax}), QList<double>({-20, -35, 52, 38}));
  EXPECT_TRUE(world->AllowEditing);
  EXPECT_TRUE(world->EnforceTopology);
  EXPECT_FALSE(world->AllowUndo());
  EXPECT_TRUE(world->SnappingLayer);
  EXPECT_EQ(world->SnappingTolerance, 3);
  EXPECT_EQ(world->SnappingTypes, SnappingTypeBit(snapCentroid));
  EXPECT_EQ(world->HotLinkField, "name_long");
  EXPECT_EQ(world->HotLinkBasePath, "/data/");
  EXPECT_EQ(world->HotLinkType, hlUserDefinedApplication);
  EXPECT_EQ(world->HotLinkApplication, "/usr/bin/evince");
  EXPECT_EQ(world->HotLinkCommandLine, "-f");
}

// Accepting the dialog without a change gives the theme back as it was: its map file lines do not
// change by a byte.
TEST_F(ThemePropertiesTest, OkWithoutChangesKeepsTheThemesMapLines) {
  // Each value is picked to survive the form's text round trip. For example, MaxScale is whole
  // because the scale box shows integers, and 38.000001 keeps its digits in the extent fields.
  TLayer* world = theme("vector/world.shp", "World");
  world->MaxScale = 250000;
  world->MinScale = 1000;
  world->IDTolerance = 0.0125;
  world->IDField = "iso_a2";
  world->LayerID = "land";
  world->SetFilterExpression("pop > 1000");
  world->SetFilterOrder(2);
  world->SetFilterExtent(-20.25, -35.5, 52.125, 38.000001);
  world->SnappingLayer = true;
  world->SnappingTolerance = 0.5;
  world->SnappingTypes = 15;
  world->HotLinkField = "name_long";
  world->HotLinkType = hlUserDefinedApplication;
  world->HotLinkApplication = "/usr/bin/okular";
  world->Hints = QStringList{"name_long", "pop"};
  auto breaks = std::make_shared<cv::mc::ClassBreaksRenderer>();
  breaks->setField("pop");
  breaks->setBreakCount(2);
  breaks->setBreakValue(0, 1e6);
  breaks->setBreakValue(1, 1e8);
  world->SetRenderer(breaks, rendererClassBreaks);
  QStringList before, after;
  // WriteLayer renders the theme's map file lines into before and after. Any property the form
  // rewrites differently makes the two lists differ.
  WriteLayer(*world, path("map.map"), before);
  ASSERT_TRUE(show(*world, [](PropertiesForm& f) { return pressOk(f); }));
  WriteLayer(*world, path("map.map"), after);
  EXPECT_EQ(after, before);
}

// Numbers that cannot be read take their defaults; the draw-scale box is not consulted; a filter
// order of neither of the first two buttons is the database's own.
TEST_F(ThemePropertiesTest, UnreadableNumbersTakeTheirDefaults) {
  // Starts with filter order 0, so the attributes button is checked when the form opens.
  TLayer* world = theme("vector/world.shp", "World");
  world->MaxScale = 90000;
  world->MinScale = 500;
  world->SetFilterOrder(0);
  ASSERT_TRUE(show(*world, [](PropertiesForm& f) {
    EXPECT_TRUE(f.checkboxDrawScale->isChecked());
    f.checkboxDrawScale->setChecked(false);
    // Text that cannot be read falls back: "small" gives a minimum scale of 0, while "near" and
    // the empty snapping text both give 100.
    f.editMinScale->setText("small");
    f.edtIdentityTolerance->setText("near");
    f.edtSnappingTolerance->setText("");
    f.edtXMin->setText("west");
    // Qt will not uncheck an auto-exclusive radio button, so exclusivity is dropped first. That
    // leaves neither of the first two filter buttons checked, which gives order 2.
    f.rbAttributes->setAutoExclusive(false);
    f.rbAttributes->setChecked(false);
    return pressOk(f);
  }));
  // Only MinScale's text was changed, so MaxScale's 90000 shows the range survives even with the
  // draw-scale box unchecked.
  EXPECT_EQ(world->MaxScale, 90000) << "unchecking the box keeps the range";
  EXPECT_EQ(world->MinScale, 0);
  EXPECT_EQ(world->IDTolerance, 100);
  EXPECT_EQ(world->SnappingTolerance, 100);
  EXPECT_EQ(world->FilterOrder(), 2);
}

TEST_F(ThemePropertiesTest, ABadFilterExpressionIsReportedAndTheOldOneKept) {
  TLayer* world = theme("vector/world.shp", "World");
  world->SetFilterExpression("pop > 1");
  ASSERT_TRUE(show(*world, [](PropertiesForm& f) {
    // The unbalanced operator and quote make the expression fail to parse. Ok still ends the form
    // as accepted.
    f.edtExpression->setText("pop >>> 'x");
    return pressOk(f);
  }));
  EXPECT_EQ(world->FilterExpression(), "pop > 1");
  // Exactly one error is reported, and it quotes the rejected text.
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_TRUE(messages("ERROR")[0].contains("pop >>> 'x")) << messages("ERROR")[0].toStdString();
}

// Scripts and map files find themes by name: a blank name changes nothing, another theme's name
// is made unique, a change of case is the theme's own.
TEST_F(ThemePropertiesTest, NamesStayUsableByScripts) {
  theme("vector/cycle_hire.shp", "Docks");
  TLayer* world = theme("vector/world.shp", "World");
  // The three cases run in order on the same theme, each in a fresh dialog. A blank name leaves
  // "World". "DOCKS" clashes with "Docks" regardless of case, so it becomes "Docks 1". "docks 1"
  // then differs only in case from the theme's own current name, so it is taken as typed.
  const std::pair<QString, QString> cases[] = {{"  ", "World"}, {"DOCKS", "Docks 1"}, {"docks 1", "docks 1"}};
  for (const auto& [typed, expected] : cases) {
    show(*world, [&](PropertiesForm& f) {
      f.editName->setText(typed);
      return pressOk(f);
    });
    EXPECT_EQ(world->Name(), expected) << typed.toStdString();
  }
}

TEST_F(ThemePropertiesTest, CancelWritesNothingAndKeepsTheRendererAndTheMapTips) {
  TLayer* world = theme("vector/world.shp", "World");
  auto group = std::make_shared<cv::mc::GroupRenderer>();
  world->SetRenderer(group, rendererGroup);
  world->AddBackgroundRenderer(std::make_shared<cv::mc::ClassBreaksRenderer>(), rendererClassBreaks, true);
  world->Hints = QStringList{"name_long"};
  const cv::mc::Symbol symbol = world->DefaultSymbol();
  const double snapping = world->SnappingTolerance;

  // Here the form is opened by the theme's own ShowProperties after installing the dialogs,
  // instead of being built by show.
  InstallThemePropertiesDialogs();
  dialogs.setFormHandler([](QDialog& form) {
    if (auto* f = dynamic_cast<PropertiesForm*>(&form)) {
      f->editName->setText("Elsewhere");
      f->edtSnappingTolerance->setText("7");
      // Switching away from the group renderer inside the form must not touch the theme's group or
      // its background member before Ok.
      choose(*f, "class breaks");
      EXPECT_EQ(f->EditedRendererKind(), rendererClassBreaks);
      // The map tips form is accepted with every field added, yet the Cancel that follows must
      // undo that too.
      f->btnMapTips->click();
      f->btnCancel->click();
      // The handler reports the form's own result after Cancel, which is not Accepted, so
      // ShowProperties returns false.
      return f->result() == QDialog::Accepted;
    }
    if (auto* tips = dynamic_cast<TformThemeMapTips*>(&form)) {
      tips->AddAllClick();
      return pressOk(*tips);
    }
    return false;
  });
  EXPECT_FALSE(world->ShowProperties(manager, &view));
  dialogs.setFormHandler({});
  EXPECT_EQ(world->Name(), "World");
  EXPECT_EQ(world->SnappingTolerance, snapping);
  EXPECT_EQ(world->Renderer(), rendererGroup);
  EXPECT_EQ(world->MapRenderer(), group);
  EXPECT_EQ(world->BackgroundRendererCount(), 1) << "the group keeps its members";
  EXPECT_EQ(world->Hints, QStringList{"name_long"}) << "the map tips chosen in the dialog are taken back";
  EXPECT_EQ(world->DefaultSymbol(), symbol);
}

// The swatches edit copies of the theme's symbol and of its selection's symbol in the Symbol
// Editor; the theme takes them only with Ok.
TEST_F(ThemePropertiesTest, SymbolsAreEditedAsCopiesAndWrittenOnOk) {
  TLayer* world = theme("vector/world.shp", "World");
  const cv::mc::Symbol selection = *world->Selection.Symbol();
  ASSERT_NE(world->DefaultSymbol().size(), 7);
  // Counts Symbol Editor openings, so the first editor in each dialog run is accepted and the
  // second cancelled.
  int editors = 0;
  const auto editor = [&](QDialog& form) {
    EXPECT_EQ(form.windowTitle(), "Symbol Editor");
    form.findChild<QSpinBox*>("edtSize")->setValue(7);
    return ++editors == 1;  // the first is accepted, the second cancelled
  };
  auto edit = [&](PropertiesForm& f) {
    // The fill swatch opens the first editor, which is accepted. The form's copy and the swatch
    // then show size 7 while the theme still has its old size.
    f.paintboxSymbol->click();
    EXPECT_EQ(f.DefaultSymbol().size(), 7);
    EXPECT_EQ(f.paintboxSymbol->Symbol()->size(), 7) << "the swatch shows the edited symbol";
    EXPECT_NE(world->DefaultSymbol().size(), 7) << "not before Ok";
    // The selection swatch opens the second editor, which is cancelled. Its size change is dropped
    // and the selection symbol stays equal to the saved one.
    f.pbSelection->click();
    EXPECT_EQ(f.SelectionSymbol(), selection);
  };
  show(*world, [&](PropertiesForm& f) {
    edit(f);
    // Returning false leaves the form unaccepted, so the accepted edit of the fill symbol must not
    // reach the theme.
    return false;
  }, editor);
  EXPECT_NE(world->DefaultSymbol().size(), 7);
  // Reset so that, in the second run, the fill editor is again the accepted one.
  editors = 0;
  show(*world, [&](PropertiesForm& f) {
    edit(f);
    return pressOk(f);
  }, editor);
  EXPECT_EQ(world->DefaultSymbol().size(), 7);
  EXPECT_EQ(world->DefaultSymbol().symbolType(), cv::mc::symbolFill);
  EXPECT_EQ(*world->Selection.Symbol(), selection);
}

TEST_F(ThemePropertiesTest, ChoosingARendererFollowsTheCataloguesRules) {
  // The railroad theme starts with no renderer, and Edit is greyed for "(none)".
  TLayer* rail = theme("vector/railroads.shp", "Rail");
  show(*rail, [&](PropertiesForm& f) {
    EXPECT_EQ(f.cmbRenderer->currentText(), "(none)");
    EXPECT_FALSE(f.buttonEditRenderer->isEnabled());

    // Dot density is refused for this theme with a warning, and the combo box goes back to its
    // previous item.
    choose(f, "dot density");
    EXPECT_EQ(messages("WARNING"), QStringList{"This type of renderer is only applicable\rto polygon themes."});
    EXPECT_EQ(f.cmbRenderer->currentText(), "(none)") << "the item is not accepted";
    EXPECT_EQ(f.EditedRenderer(), nullptr);

    choose(f, "class breaks");
    auto breaks = std::dynamic_pointer_cast<cv::mc::ClassBreaksRenderer>(f.EditedRenderer());
    EXPECT_NE(breaks, nullptr);
    // A newly chosen class breaks renderer takes the theme's symbol type, which is line for this
    // data.
    EXPECT_EQ(breaks ? breaks->symbolType() : -1, cv::mc::symbolLine) << "the theme's symbol type";
    EXPECT_EQ(rail->Renderer(), rendererNone) << "nothing is attached before Ok";

    // There is no chart renderer to offer, so no choice can throw away the renderer being edited;
    // a refused choice keeps it too.
    EXPECT_EQ(f.cmbRenderer->findText("chart"), -1);
    // A second refused choice leaves the class breaks renderer being edited. The warning count
    // becomes 2 because messages accumulate over the test.
    choose(f, "dot density");
    EXPECT_EQ(f.cmbRenderer->currentText(), "class breaks");
    EXPECT_EQ(f.EditedRenderer(), breaks);
    EXPECT_EQ(messages("WARNING").size(), 2);
    EXPECT_TRUE(messages("INFORMATION").isEmpty());
    return pressOk(f);
  });
  EXPECT_EQ(rail->Renderer(), rendererClassBreaks);
  EXPECT_NE(std::dynamic_pointer_cast<cv::mc::ClassBreaksRenderer>(rail->MapRenderer()), nullptr);
}

// Class breaks, dot density, label and value map renderers are edited on a copy that the dialog
// keeps only when their editor ends with Ok; Cancel of the theme properties then keeps the theme's
// renderer as it was.
TEST_F(ThemePropertiesTest, CopyEditedRenderersChangeOnlyOnOk) {
  TLayer* world = theme("vector/world.shp", "World");
  auto original = std::make_shared<cv::mc::ClassBreaksRenderer>();
  original->setField("pop");
  world->SetRenderer(original, rendererClassBreaks);
  int opened = 0;
  bool answer = false;
  StandInDialog standIn(rendererClassBreaks, [&](QWidget*, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& r) {
    ++opened;
    EXPECT_EQ(&layer, world);
    EXPECT_NE(r, original) << "a copy";
    static_cast<cv::mc::ClassBreaksRenderer&>(*r).setField("lifeExp");
    return answer;
  });

  auto fieldOf = [](const std::shared_ptr<cv::mc::Renderer>& r) {
    return static_cast<cv::mc::ClassBreaksRenderer&>(*r).field();
  };
  show(*world, [&](PropertiesForm& f) {
    EXPECT_TRUE(f.buttonEditRenderer->isEnabled());
    // First edit, answered false: the edited renderer is still the original object, with its field
    // untouched.
    f.buttonEditRenderer->click();
    EXPECT_EQ(f.EditedRenderer(), original) << "cancelled: the renderer stays";
    EXPECT_EQ(fieldOf(original), "pop");
    answer = true;
    // Second edit, answered true: the form now holds the edited copy, and Cancel stays enabled
    // because the theme itself was not changed.
    f.buttonEditRenderer->click();
    EXPECT_EQ(fieldOf(f.EditedRenderer()), "lifeExp");
    EXPECT_TRUE(f.btnCancel->isEnabled());
    f.btnCancel->click();
    return false;
  });
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(world->MapRenderer(), original);
  EXPECT_EQ(fieldOf(original), "pop");

  show(*world, [&](PropertiesForm& f) {
    // The editor opens with answer still true from the first run, so Ok attaches a copy with
    // "lifeExp".
    f.buttonEditRenderer->click();
    return pressOk(f);
  });
  EXPECT_EQ(world->Renderer(), rendererClassBreaks);
  EXPECT_EQ(fieldOf(world->MapRenderer()), "lifeExp");
}

// The other kinds are edited on the theme itself: attached (with the map view) before their
// editor opens, after which the dialog can only end with Ok.
TEST_F(ThemePropertiesTest, RenderersOfTheLibraryAreAttachedBeforeTheirEditorAndCancelGoes) {
  TLayer* world = theme("vector/world.shp", "World");
  world->SetRenderer(std::make_shared<cv::mc::GroupRenderer>(), rendererGroup);
  world->AddBackgroundRenderer(std::make_shared<cv::mc::ClassBreaksRenderer>(), rendererClassBreaks, true);
  // Inside the editor, the buffer renderer is already attached: it is the theme's map renderer and
  // kind. The group and its background member are gone, and the external renderer is bound to this
  // view.
  StandInDialog standIn(rendererBuffer, [&](QWidget*, TLayer& layer, std::shared_ptr<cv::mc::Renderer>& r) {
    EXPECT_EQ(layer.MapRenderer(), r) << "attached at once";
    EXPECT_EQ(layer.Renderer(), rendererBuffer);
    EXPECT_EQ(layer.BackgroundRendererCount(), 0) << "the group's members went with the group";
    auto* buffer = dynamic_cast<cv::mc::ExternalRenderer*>(r.get());
    EXPECT_EQ(buffer ? buffer->map() : nullptr, &view);
    if (buffer) buffer->setProperty("Display", "Within reach");
    return true;
  });
  const bool accepted = show(*world, [&](PropertiesForm& f) {
    choose(f, "buffer");
    EXPECT_TRUE(f.buttonEditRenderer->isEnabled());
    f.buttonEditRenderer->click();
    // After an editor that works on the theme itself, Cancel is disabled.
    EXPECT_FALSE(f.btnCancel->isEnabled());
    // With the result set to Accepted, reject (as sent by Escape or the close box) is refused and
    // the result stays Accepted.
    f.setResult(QDialog::Accepted);
    f.reject();  // Escape or the window's close box
    EXPECT_EQ(f.result(), QDialog::Accepted) << "refused";
    return false;
  });
  // act returned false, yet Execute reports acceptance, because the form ends as with Ok once
  // Cancel is disabled.
  EXPECT_TRUE(accepted) << "with Cancel disabled the dialog ends as with Ok";
  auto buffer = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(world->MapRenderer());
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(world->Renderer(), rendererBuffer);
  EXPECT_EQ(buffer->property("Display").toString(), "Within reach");
}

TEST_F(ThemePropertiesTest, AKindWithoutEditorKeepsEditGreyedWithAHint) {
  TLayer* world = theme("vector/world.shp", "World");
  // Registering an empty dialog for dissolve gives the kind no editor for the duration of the
  // test.
  StandInDialog none(rendererDissolve, {});
  show(*world, [&](PropertiesForm& f) {
    choose(f, "dissolve");
    EXPECT_FALSE(f.buttonEditRenderer->isEnabled());
    EXPECT_EQ(f.buttonEditRenderer->toolTip(), "The settings of this kind of renderer cannot be edited yet.");
    // Going back to "(none)" drops the dissolve renderer, so Ok leaves the theme with no renderer
    // at all.
    choose(f, "(none)");
    EXPECT_EQ(f.EditedRenderer(), nullptr);
    return pressOk(f);
  });
  EXPECT_EQ(world->Renderer(), rendererNone);
  EXPECT_EQ(world->MapRenderer(), nullptr);
}

TEST_F(ThemePropertiesTest, FilterFieldsAreAddedOnceAndDeletedInPlace) {
  TLayer* world = theme("vector/world.shp", "World");
  PropertiesForm form(manager, *world, &view);
  // Each click takes one answer. "name" matches "NAME" regardless of case and is skipped, and the
  // empty answer adds nothing, so three of the five are listed.
  dialogs.setAnswers({"NAME", "KIND", "name", "", "ZONE"});
  // The page is a database theme's; its buttons act the same on any list.
  for (int i = 0; i < 5; ++i) form.AddFilterFieldClick();
  auto listed = [&] {
    QStringList items;
    for (int i = 0; i < form.lstFilterFields->count(); ++i) items << form.lstFilterFields->item(i)->text();
    return items;
  };
  EXPECT_EQ(listed(), QStringList({"NAME", "KIND", "ZONE"}));
  EXPECT_EQ(dialogs.records()[0].caption, "Filter Fields");
  EXPECT_EQ(dialogs.records()[0].text, "Field Name");
  form.lstFilterFields->setCurrentRow(1);
  // Deleting KIND at row 1 keeps row 1 current, which is now ZONE. The next delete removes ZONE,
  // and the selection moves back to row 0, the last entry left.
  form.DeleteFilterFieldClick();
  EXPECT_EQ(listed(), QStringList({"NAME", "ZONE"}));
  EXPECT_EQ(form.lstFilterFields->currentRow(), 1) << "the entry now at its place";
  form.DeleteFilterFieldClick();
  EXPECT_EQ(listed(), QStringList({"NAME"}));
  EXPECT_EQ(form.lstFilterFields->currentRow(), 0);
}

TEST_F(ThemePropertiesTest, TheCoordinateSystemIsChosenClearedAndExported) {
  TLayer* lines = theme("vector/fylk-val-ll.shp", "Counties");
  ASSERT_FALSE(lines->IsProjected());
  const QString prj = path("albers.prj");
  // The copied projection file gives the chooser a file in the test's own directory.
  ASSERT_TRUE(QFile::copy(testData("vector/railroads.prj"), prj));

  // No system yet: nothing to export; then one is chosen from a projection file.
  dialogs.setAnswers({prj});
  ASSERT_TRUE(show(*lines, [](PropertiesForm& f) {
    EXPECT_EQ(f.edtCoordinateSystem->text(), "");
    EXPECT_TRUE(f.btnCoordinateSystem->isEnabled());
    // Export is pressed before any system exists, which produces the single error checked after
    // Ok.
    f.btnExportCoordinateSystem->click();
    // The file dialog answers with the copied file, and the form records the change.
    f.btnCoordinateSystem->click();
    EXPECT_TRUE(f.CoordinateSystemChanged());
    return pressOk(f);
  }));
  EXPECT_EQ(messages("ERROR"), QStringList{"You have not defined a coordinate\rsystem for the theme yet!"});
  const auto& chooser = dialogs.records().last();
  EXPECT_EQ(chooser.caption, "Cartoveris Projection Files...");
  EXPECT_TRUE(lines->IsProjected());
  EXPECT_EQ(lines->CoordinateSystemFilename, prj);

  // Now it can be exported, and cleared.
  const QString exported = path("out.prj");
  dialogs.clear();
  dialogs.setAnswers({exported});
  ASSERT_TRUE(show(*lines, [&](PropertiesForm& f) {
    EXPECT_EQ(f.edtCoordinateSystem->text(), prj);
    f.btnExportCoordinateSystem->click();
    // Export runs first, while the system still exists, and writes a non-empty file. Clear then
    // takes effect on Ok.
    f.btnClearCoordinateSystem->click();
    return pressOk(f);
  }));
  EXPECT_TRUE(QFileInfo(exported).size() > 0);
  EXPECT_TRUE(messages("ERROR").isEmpty());
  EXPECT_FALSE(lines->IsProjected());
  EXPECT_TRUE(lines->CoordinateSystemFilename.isEmpty());

  // Not touching the page changes nothing.
  lines->SetCoordinateSystemFile(prj);
  ASSERT_TRUE(show(*lines, [](PropertiesForm& f) { return pressOk(f); }));
  EXPECT_EQ(lines->CoordinateSystemFilename, prj);
}

TEST_F(ThemePropertiesTest, TheCoordinateSystemIsFoundByItsCodeOrName) {
  TLayer* counties = theme("vector/fylk-val-ll.shp", "Counties");
  ASSERT_FALSE(counties->IsProjected());
  // Builds a handler that types into the chooser's search box and presses its Ok. Every other form
  // is refused.
  const auto chooseTyped = [](const QString& typed) {
    return [typed](QDialog& form) {
      auto* chooser = qobject_cast<TfrmCoordinateSystemChooser*>(&form);
      if (!chooser) return false;
      chooser->edtSearch->setText(typed);
      chooser->btnOk->click();
      return chooser->result() == QDialog::Accepted;
    };
  };
  ASSERT_TRUE(show(*counties, [](PropertiesForm& f) {
    EXPECT_TRUE(f.btnChooseCoordinateSystem->isEnabled());
    f.btnChooseCoordinateSystem->click();
    EXPECT_TRUE(f.CoordinateSystemChanged());
    return pressOk(f);
  }, chooseTyped("ETRS89 / UTM zone 33N")));
  ASSERT_TRUE(counties->IsProjected());
  EXPECT_EQ(counties->CoordinateSystem->name(), "ETRS89 / UTM zone 33N");
  // The chosen system is saved as a file under the settings' coordinate system directory.
  EXPECT_EQ(counties->CoordinateSystemFilename, settings->coordinateSystemDir() + "/EPSG_25833.prj");

  // Cancelled, the chooser leaves the theme's system as it was.
  ASSERT_TRUE(show(*counties, [](PropertiesForm& f) {
    f.btnChooseCoordinateSystem->click();
    EXPECT_FALSE(f.CoordinateSystemChanged());
    return pressOk(f);
  }, [](QDialog&) { return false; }));
  EXPECT_EQ(counties->CoordinateSystemFilename, settings->coordinateSystemDir() + "/EPSG_25833.prj");
}

TEST_F(ThemePropertiesTest, TheExtentButtonTakesTheViewInTheThemesCoordinates) {
  TLayer* lines = theme("vector/fylk-val-ll.shp", "Counties");
  view.setExtent(cv::mc::Rect{4.5, 71.25, 31.125, 57.5});
  // The expected values are read back from the view, so the check does not depend on how setExtent
  // fits the rectangle to a 400 by 300 view.
  const cv::mc::Rect shown = view.extent();
  PropertiesForm plain(manager, *lines, &view);
  plain.btnExtent->click();
  // Each field is parsed with 0 as its fallback, then compared exactly. xmin, ymin, xmax and ymax
  // are taken from left, bottom, right and top.
  EXPECT_EQ(cv::toNumber(plain.edtXMin->text(), 0), shown.left);
  EXPECT_EQ(cv::toNumber(plain.edtYMin->text(), 0), shown.bottom);
  EXPECT_EQ(cv::toNumber(plain.edtXMax->text(), 0), shown.right);
  EXPECT_EQ(cv::toNumber(plain.edtYMax->text(), 0), shown.top);

  // A theme in UTM metres under a map in degrees gets the view in metres.
  TLayer* tracts = theme("vector/NY8_utm18.shp", "Tracts");
  tracts->CoordinateSystemFilename = testData("vector/NY8_utm18.prj");
  manager.MapCoordinateSystem =
      std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromEpsg(4326));
  view.setExtent(cv::mc::Rect{-76.2, 42.2, -75.8, 41.9});
  PropertiesForm projected(manager, *tracts, &view);
  projected.btnExtent->click();
  const double xmin = cv::toNumber(projected.edtXMin->text(), 0), ymax = cv::toNumber(projected.edtYMax->text(), 0);
  // The degrees-based view is transformed into the theme's metres, so the fields are only checked
  // to within 10000 of the expected figures.
  EXPECT_NEAR(xmin, 400000, 10000) << projected.edtXMin->text().toStdString();
  EXPECT_NEAR(ymax, 4672000, 10000) << projected.edtYMax->text().toStdString();
}

TEST_F(ThemePropertiesTest, EditingIsOfferedOnlyForWritableThemes) {
  TLayer* drawing = theme("cad/assorted.dxf", "Drawing");
  drawing->AllowEditing = true;
  // The DXF theme cannot be edited, so the box is disabled and unchecked even though AllowEditing
  // was true. Ok then writes false back.
  ASSERT_TRUE(show(*drawing, [](PropertiesForm& f) {
    EXPECT_FALSE(f.cbAllowEditing->isEnabled());
    EXPECT_FALSE(f.cbAllowEditing->isChecked());
    return pressOk(f);
  }));
  EXPECT_FALSE(drawing->AllowEditing);
}

TEST_F(ThemePropertiesTest, MissingEditingDialogGreysItsButton) {
  TLayer* world = theme("vector/world.shp", "World");
  // With no editing hook, a form built now greys the Advanced Editing button. The state is fixed
  // when the form is built, so a second form is built after the hook is set.
  TLayer::hooks().editingProperties = {};
  {
    PropertiesForm form(manager, *world, &view);
    EXPECT_FALSE(form.btnAdvancedEditing->isEnabled());
  }
  int editing = 0;
  TLayer::hooks().editingProperties = [&](TLayer&, TLayerManager&, cv::mc::MapView*) { return ++editing > 0; };
  PropertiesForm form(manager, *world, &view);
  form.btnAdvancedEditing->click();
  // The hook is cleared again because it captures the local counter, which ends with the test.
  TLayer::hooks().editingProperties = {};
  EXPECT_EQ(editing, 1);
}

TEST_F(ThemePropertiesTest, TheFiltersButtonBuildsTheExpressionInTheQueryBuilder) {
  TLayer* world = theme("vector/world.shp", "World");
  PropertiesForm form(manager, *world, &view);
  EXPECT_TRUE(form.btnExpression->isEnabled());
  form.edtExpression->setText("pop > 5");
  QString shown;
  // The query builder opens with the form's current text and its selection mode disabled. It is
  // given new text and accepted, and the form takes that text.
  dialogs.setFormHandler([&](QDialog& dialog) {
    auto* builder = dynamic_cast<TfrmQueryBuilder*>(&dialog);
    if (!builder) return false;
    shown = builder->QueryText();
    EXPECT_FALSE(builder->panelSelectionMode->isEnabled()) << "a filter is an expression only";
    builder->memQuery->setPlainText("pop > 6");
    builder->accept();
    return dialog.result() == QDialog::Accepted;
  });
  form.btnExpression->click();
  EXPECT_EQ(shown, "pop > 5");
  EXPECT_EQ(form.edtExpression->text(), "pop > 6");
  // Cancel leaves the expression as it was.
  dialogs.setFormHandler([](QDialog&) { return false; });
  form.btnExpression->click();
  dialogs.setFormHandler({});
  EXPECT_EQ(form.edtExpression->text(), "pop > 6");
}

TEST_F(ThemePropertiesTest, MapTipFieldsMoveBetweenTheLists) {
  TLayer* docks = theme("vector/cycle_hire.shp", "Docks");
  docks->Hints = QStringList{"name"};
  TformThemeMapTips tips(*docks);
  EXPECT_EQ(tips.windowTitle(), "Theme MapTips");
  auto texts = [](QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  };
  // Fields already used as map tips are left out of the available list, so "name" is missing from
  // it.
  EXPECT_EQ(texts(tips.lstThemeFields), QStringList({"id", "area", "nbikes", "nempty"}));
  EXPECT_EQ(texts(tips.lstUsedFields), QStringList{"name"});

  // With nothing selected, Add and Remove each show one information message and move nothing.
  tips.btnAdd->click();
  tips.btnRemove->click();
  EXPECT_EQ(messages("INFORMATION"),
            QStringList({"You must select an available theme field!", "You must select a used field!"}));
  tips.lstThemeFields->setCurrentRow(2);
  tips.btnAdd->click();
  EXPECT_EQ(texts(tips.lstUsedFields), QStringList({"name", "nbikes"}));
  tips.lstUsedFields->setCurrentRow(0);
  tips.btnRemove->click();
  // A removed field returns to its place in field order, not to the end of the list.
  EXPECT_EQ(texts(tips.lstThemeFields), QStringList({"id", "name", "area", "nempty"})) << "back in field order";
  tips.btnAddAll->click();
  // Add All appends the available fields in their listed order after the field already used.
  EXPECT_EQ(texts(tips.lstUsedFields), QStringList({"nbikes", "id", "name", "area", "nempty"}));
  EXPECT_TRUE(texts(tips.lstThemeFields).isEmpty());

  dialogs.setAnswers({"cancel"});
  // Hints are written only when the form is accepted; Cancel leaves the single field it had.
  EXPECT_FALSE(tips.Execute());
  EXPECT_EQ(docks->Hints, QStringList{"name"});
  dialogs.setAnswers({"ok"});
  EXPECT_TRUE(tips.Execute());
  EXPECT_EQ(docks->Hints, QStringList({"nbikes", "id", "name", "area", "nempty"}));
  // Remove All after Ok empties the used list, and all five fields return to the available list.
  tips.btnRemoveAll->click();
  EXPECT_TRUE(tips.UsedFields().isEmpty());
  EXPECT_EQ(texts(tips.lstThemeFields).size(), 5);
}

// adjust_layer_properties opens the theme's editing properties for "editing" and its properties
// for any other word; an unknown theme opens nothing.
TEST_F(ThemePropertiesTest, ScriptsOpenTheDialogs) {
  TLayer* world = theme("vector/world.shp", "World");
  InstallThemePropertiesDialogs();
  int editing = 0;
  TLayer::hooks().editingProperties = [&](TLayer& layer, TLayerManager&, cv::mc::MapView* map) {
    EXPECT_EQ(&layer, world);
    EXPECT_EQ(map, &view);
    return ++editing > 0;
  };
  TScriptInterpreter interpreter;
  interpreter.Manager = &manager;
  dialogs.setAnswers({"ok"});
  // The first line opens the properties form, which the one "ok" answer accepts. The second calls
  // the editing hook. The third names an unknown theme and opens nothing.
  interpreter.AddScriptLines({"adjust_layer_properties World,general", "adjust_layer_properties World,editing",
                              "adjust_layer_properties Nowhere,general"});
  interpreter.RunScriptLines();
  TLayer::hooks().editingProperties = {};
  EXPECT_EQ(editing, 1);
  EXPECT_EQ(messages("FORM"), QStringList{"Theme Properties"});
  EXPECT_EQ(dialogs.remainingAnswers(), 0) << "accepted as it stood";
}

}  // namespace
