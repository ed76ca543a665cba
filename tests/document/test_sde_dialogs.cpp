// The two spatial-database dialogs: the connection dialog with its profiles and version list, and
// the theme dialog's tree of the data sets of every open connection, its choosing, its buttons and
// the themes added from it. GeoPackage files stand for databases where no server is needed; the
// PostgreSQL tests use the server of scripts/start-test-database.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "../support/test_database.h"
#include "common/inifile.h"
#include "common/textcodec.h"
#include "component/map_layer.h"
#include "document/sde_profiles.h"
#include "documentwindows/add_theme_command.h"
#include "documentwindows/sde_connection_dialog.h"
#include "documentwindows/sde_themes_dialog.h"
#include "test_layer_support.h"

namespace {

// What the user types into the connection dialog.
struct ConnectionEntry {
  // instance and user start as the dialog's own defaults. sdeVersion -1 leaves the version box
  // unselected.
  QString server, instance = QStringLiteral("esri_sde"), database, user = QStringLiteral("sde"), password, version;
  int sdeVersion = -1;
};

// The widgets are found by object name. The version box is editable and takes the version as typed
// text.
void fill(TfrmSDEConnection& dialog, const ConnectionEntry& entry) {
  dialog.findChild<QComboBox*>("cmbSDEVersion")->setCurrentIndex(entry.sdeVersion);
  dialog.findChild<QLineEdit*>("edtServer")->setText(entry.server);
  dialog.findChild<QLineEdit*>("edtInstance")->setText(entry.instance);
  dialog.findChild<QLineEdit*>("edtDatabase")->setText(entry.database);
  dialog.findChild<QLineEdit*>("edtUser")->setText(entry.user);
  dialog.findChild<QLineEdit*>("edtPassword")->setText(entry.password);
  dialog.findChild<QComboBox*>("cmbVersion")->setEditText(entry.version);
}

class SDEDialogTest : public LayerTest {
protected:
  // A GeoPackage holding the spatial tables (name, geometry type) and a table without geometry.
  QString makeGeoPackage(const QString& file, const std::vector<std::pair<const char*, OGRwkbGeometryType>>& tables) {
    // The drivers are registered so that "GPKG" can be found even when no earlier test registered
    // them.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDatasetUniquePtr data(driver->Create(path(file).toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    EXPECT_TRUE(data);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    for (const auto& [name, type] : tables) {
      OGRLayer* layer = data->CreateLayer(name, &wgs84, type, nullptr);
      OGRFeature feature(layer->GetLayerDefn());
      OGRGeometry* geometry = nullptr;
      // The WKT follows the table's type, with a polygon for any other type. A "points" table made
      // as polygons shows that the name, not the features, decides its picture.
      const char* wkt = type == wkbPoint ? "POINT (1 1)" : type == wkbLineString ? "LINESTRING (0 0,2 2)"
                                                                                 : "POLYGON ((0 0,0 2,2 2,0 0))";
      OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry);
      feature.SetGeometryDirectly(geometry);
      EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    // "notes" has no geometry, so the tree must leave it out.
    data->CreateLayer("notes", nullptr, wkbNone, nullptr);
    return path(file);
  }

  // Answers every connection dialog with the entry, and leaves the theme dialog to handle.
  void answerConnections(const ConnectionEntry& entry, const std::function<bool(TformSDEThemes&)>& themes = {}) {
    // A connection dialog is filled and accepted at once. A theme dialog goes to the callback when
    // one is given; otherwise the handler returns false.
    dialogs.setFormHandler([entry, themes](QDialog& form) {
      if (auto* connection = dynamic_cast<TfrmSDEConnection*>(&form)) {
        fill(*connection, entry);
        connection->accept();
        return true;
      }
      auto* dialog = dynamic_cast<TformSDEThemes*>(&form);
      return dialog && themes && themes(*dialog);
    });
  }

  static QTreeWidget* tree(TformSDEThemes& form) { return form.findChild<QTreeWidget*>("lstThemes"); }
  static QPushButton* button(QDialog& form, const char* name) { return form.findChild<QPushButton*>(name); }

  // The node at "top/group/data set", each part matched at the start of a node's text.
  static QTreeWidgetItem* node(TformSDEThemes& form, const QString& where) {
    // The invisible root stands for the whole tree, so the first part is matched against the
    // top-level nodes.
    QTreeWidgetItem* found = tree(form)->invisibleRootItem();
    for (const QString& part : where.split(u'/')) {
      QTreeWidgetItem* parent = found;
      found = nullptr;
      for (int i = 0; i < parent->childCount() && !found; ++i)
        if (parent->child(i)->text(0).startsWith(part)) found = parent->child(i);
      EXPECT_NE(found, nullptr) << where.toStdString();
      if (!found) return nullptr;
    }
    return found;
  }

  static int picture(const QTreeWidgetItem* item) { return item->data(0, TformSDEThemes::PictureRole).toInt(); }

  // The tree as "text:picture" lines, children indented.
  static QStringList outline(TformSDEThemes& form) {
    QStringList lines;
    // The walk calls itself, so it needs a std::function. Each level of depth adds two spaces.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      for (int i = 0; i < item->childCount(); ++i) {
        lines << QString(depth * 2, u' ') + item->child(i)->text(0) + u':' + QString::number(picture(item->child(i)));
        walk(item->child(i), depth + 1);
      }
    };
    walk(tree(form)->invisibleRootItem(), 0);
    return lines;
  }

  static void shiftClick(TformSDEThemes& form, QTreeWidgetItem* item) {
    QTreeWidget* t = tree(form);
    // The item is scrolled into view first, so its rectangle lies in the viewport and the click
    // lands on it.
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, t->visualItemRect(item).center());
  }
};

TEST(SDEDataSetNames, FourOrFivePartsPlaceADataSetInTheTree) {
  const struct {
    const char* name;
    bool placed;
    const char *top, *group, *dataSet;
  } cases[] = {
      {"a.b.c.d.points", true, "a", "c", "points"},
      {"gis.public.geom.roads", true, "gis", "public", "roads"},
      {"a.b.c", false, "", "", ""},
      {"roads", false, "", "", ""},
      {"a.b.c.d.e.f", false, "", "", ""},
  };
  for (const auto& c : cases) {
    QString top, group, dataSet;
    // A five-part name gives its first, third and fifth parts; a four-part name gives its first,
    // second and fourth. Three or six parts are refused, and then the outputs are not checked.
    EXPECT_EQ(SplitSDEDataSetName(c.name, top, group, dataSet), c.placed) << c.name;
    if (!c.placed) continue;
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(group, c.group);
    EXPECT_EQ(dataSet, c.dataSet);
  }
  // The last part names the kind of features; a table named otherwise shows the kind it holds.
  const struct {
    const char* last;
    int shape;
    int picture;
  } pictures[] = {{"points", 0, 2},  {"MultiPoints", 23, 2}, {"lines", 0, 3},  {"Polygons", 21, 4},
                  {"annotation", 0, 5}, {"roads", 22, 3},    {"docks", 21, 2}, {"docks", 24, 2},
                  {"parcels", 23, 4},   {"notes", 0, -1}};
  // The name's last part decides before the shape: MultiPoints with shape 23 gives 2, while
  // parcels with 23 gives 4. roads and docks take their picture from the shape, and notes with
  // shape 0 gets -1.
  for (const auto& p : pictures)
    EXPECT_EQ(TformSDEThemes::PictureOf(p.last, p.shape), p.picture) << p.last << ' ' << p.shape;
}

TEST_F(SDEDialogTest, TheConnectionDialogBuildsTheConnectionFromItsFields) {
  TfrmSDEConnection dialog;
  EXPECT_EQ(dialog.windowTitle(), "SDE Database Connection");
  const std::pair<const char*, const char*> initial[] = {
      {"edtServer", ""}, {"edtInstance", "esri_sde"}, {"edtDatabase", "SDE"}, {"edtUser", "sde"}, {"edtPassword", ""}};
  for (const auto& [name, text] : initial) {
    auto* edit = dialog.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(edit->text(), text) << name;
  }
  EXPECT_EQ(dialog.findChild<QLineEdit*>("edtPassword")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.findChild<QCheckBox*>("chkSaveProfile")->text(), "Save Profile");
  EXPECT_TRUE(dialog.findChild<QComboBox*>("cmbProfile")->isEditable());
  EXPECT_TRUE(dialog.findChild<QComboBox*>("cmbVersion")->isEditable());
  auto* versions = dialog.findChild<QComboBox*>("cmbSDEVersion");
  EXPECT_FALSE(versions->isEditable());
  // No version is chosen when the dialog opens.
  EXPECT_EQ(versions->currentIndex(), -1);
  // Index 3 is the fourth name, which the profile test expects back from a saved sdeVersion of 3.
  EXPECT_EQ(TfrmSDEConnection::SDEVersionNames(), QStringList({"SDE 3.x", "ArcSDE 8.0", "ArcSDE 8.1", "ArcSDE 8.2",
                                                               "ArcSDE 8.3", "ArcSDE 9.0"}));
  EXPECT_EQ(button(dialog, "btnRefreshVersion")->toolTip(), "Refresh the version list.");
  EXPECT_EQ(button(dialog, "btnOk")->text(), "&Ok");
  EXPECT_EQ(button(dialog, "btnOk")->toolTip(), "Accept and continue.");
  EXPECT_EQ(button(dialog, "btnCancel")->text(), "&Cancel");

  // The SDE version's prefix goes before the server; an instance that is a port joins it.
  const struct {
    int sdeVersion;
    const char *server, *instance, *expected;
  } servers[] = {{-1, "db.example.org", "esri_sde", "db.example.org"},
                 {0, "db.example.org", "esri_sde", "SDE30:db.example.org"},
                 {5, "db.example.org", "5433", "SDE90:db.example.org:5433"},
                 {1, "db.example.org:6000", "5433", "SDE80:db.example.org:6000"},
                 {-1, "", "5433", ""}};
  // fill takes server, instance, database, user, password, version and index in that order. Index
  // 5 with instance "5433" gives "SDE90:db.example.org:5433". A server that already holds a port
  // keeps it and ignores the instance. An empty server gives empty text even with a port.
  for (const auto& s : servers) {
    fill(dialog, {s.server, s.instance, "gis", "reader", "secret", "SDE.DEFAULT", s.sdeVersion});
    EXPECT_EQ(dialog.ServerText(), s.expected) << s.server << ' ' << s.instance;
  }
  // After the loop, the fields hold the values of the last fill.
  EXPECT_EQ(dialog.DatabaseText(), "gis");
  EXPECT_EQ(dialog.User(), "reader");
  EXPECT_EQ(dialog.Password(), "secret");
  EXPECT_EQ(dialog.Version(), "SDE.DEFAULT");
}

TEST(SDEServerText, TheHostAndPortFollowAnyVersionPrefix) {
  const struct {
    const char *server, *host, *port;
  } cases[] = {{"db.example.org", "db.example.org", ""},       {"db.example.org:5433", "db.example.org", "5433"},
               {"SDE90:db.example.org:5433", "db.example.org", "5433"}, {"SDE30:db", "db", ""},
               {"SDE90:5433", "SDE90", "5433"},                {"/run/postgresql:5432", "/run/postgresql", "5432"},
               {"sde90:db", "sde90:db", ""}};
  for (const auto& c : cases) {
    QString host, port;
    // "SDE30:db" loses its prefix. "SDE90:5433" keeps "SDE90" as the host because only the port
    // follows it. Lower-case "sde90:db" stays whole, with no port.
    cv::mc::DataConnection::splitServer(c.server, host, port);
    EXPECT_EQ(host, c.host) << c.server;
    EXPECT_EQ(port, c.port) << c.server;
  }
  // The connection string applies the same split, so "SDE82:h:6000" reaches host h on port 6000.
  EXPECT_TRUE(PostgresConnectionString("SDE82:h:6000", "d", "u", {}).startsWith("PG:dbname='d' host='h' port='6000'"));
}

// OK with "Save Profile" stores every field but the password under the profile's name; picking the
// profile later fills the fields again, and the password is typed anew or read from the password
// file.
TEST_F(SDEDialogTest, AProfileKeepsEverythingButThePassword) {
  {
    TfrmSDEConnection dialog;
    fill(dialog, {"db.example.org", "5433", "gis", "reader", "Pa55-Secret", "SDE.DEFAULT", 3});
    dialog.findChild<QComboBox*>("cmbProfile")->setEditText("Office");
    dialog.findChild<QCheckBox*>("chkSaveProfile")->setChecked(true);
    // With chkSaveProfile set, accepting saves the profile under the name typed in cmbProfile.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  QStringList lines;
  ASSERT_TRUE(cv::readTextFile(path("user.ini"), lines));
  EXPECT_FALSE(lines.join('\n').contains("Pa55-Secret"));
  // Not even a key named Password is written.
  EXPECT_FALSE(lines.join('\n').contains("Password", Qt::CaseInsensitive));
  EXPECT_TRUE(lines.contains("[Cartoveris\\SDE\\Profiles\\Office]")) << lines.join('\n').toStdString();

  // A profile an older program stored with its password loses it when saved again; values the
  // profile lacks take their defaults.
  cv::IniFile& store = settings->userStore();
  // The Old profile is stored with a clear password and only a server.
  store.writeString("Cartoveris\\SDE\\Profiles\\Old", "Password", "kept-in-clear");
  store.writeString("Cartoveris\\SDE\\Profiles\\Old", "Server", "old.example.org");

  TfrmSDEConnection dialog;
  auto* profiles = dialog.findChild<QComboBox*>("cmbProfile");
  // There are two profiles, Office listed first, and none is selected until one is picked.
  ASSERT_EQ(profiles->count(), 2);
  EXPECT_EQ(profiles->itemText(0), "Office");
  EXPECT_EQ(profiles->currentIndex(), -1);
  // The password typed before the pick is replaced by empty text when the profile fills the
  // fields.
  dialog.findChild<QLineEdit*>("edtPassword")->setText("typed before");
  // activated is emitted as a user's pick would emit it. The saved sdeVersion 3 comes back as the
  // fourth name, so the server text gets the SDE82 prefix.
  emit profiles->activated(0);
  EXPECT_EQ(dialog.findChild<QComboBox*>("cmbSDEVersion")->currentText(), "ArcSDE 8.2");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("edtServer")->text(), "db.example.org");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("edtInstance")->text(), "5433");
  EXPECT_EQ(dialog.DatabaseText(), "gis");
  EXPECT_EQ(dialog.User(), "reader");
  EXPECT_EQ(dialog.Password(), "");
  EXPECT_EQ(dialog.Version(), "SDE.DEFAULT");
  EXPECT_EQ(dialog.ServerText(), "SDE82:db.example.org:5433");

  emit profiles->activated(1);
  // Old lacks every value but the server, so the other fields take the dialog's initial values.
  EXPECT_EQ(dialog.findChild<QComboBox*>("cmbSDEVersion")->currentIndex(), -1);
  EXPECT_EQ(dialog.findChild<QLineEdit*>("edtServer")->text(), "old.example.org");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("edtInstance")->text(), "esri_sde");
  EXPECT_EQ(dialog.DatabaseText(), "SDE");
  EXPECT_EQ(dialog.User(), "sde");
  dialog.findChild<QCheckBox*>("chkSaveProfile")->setChecked(true);
  dialog.accept();
  // Saving Old again removes its Password key.
  EXPECT_FALSE(store.valueExists("Cartoveris\\SDE\\Profiles\\Old", "Password"));
  // A fresh reader of the two ini files shows that the server was written to disk, not only held
  // in the store.
  EXPECT_EQ(TServerInitialize(path("machine.ini"), path("user.ini")).userStore().readString(
                "Cartoveris\\SDE\\Profiles\\Old", "Server", {}),
            "old.example.org");

  // A name the settings cannot hold is refused with a message; the dialog still closes with OK.
  TfrmSDEConnection unnamed;
  unnamed.findChild<QComboBox*>("cmbProfile")->setEditText("a]b");
  unnamed.findChild<QCheckBox*>("chkSaveProfile")->setChecked(true);
  unnamed.accept();
  EXPECT_EQ(unnamed.result(), QDialog::Accepted);
  // The refusal is reported as one error message, and the profiles stay Office and Old.
  EXPECT_EQ(messages("ERROR"), QStringList{"Unable to save the profile \"a]b\"."});
  EXPECT_EQ(TSDEProfile::Names(store), QStringList({"Office", "Old"}));
}

// The tree: per connection a top-level node named by the database and the connection's server,
// user and version, the schemas below it and the data sets below them, each with the picture of
// the kind its name or its features give. Tables without geometry are not offered.
TEST_F(SDEDialogTest, TheTreeShowsTheDataSetsOfEveryConnection) {
  const QString a = makeGeoPackage("a.gpkg", {{"roads", wkbLineString}, {"points", wkbPolygon}, {"docks", wkbPoint}});
  TformSDEThemes form(connections);
  EXPECT_EQ(form.windowTitle(), "Add Spatial Database Engine Theme...");
  const struct {
    const char *name, *text, *hint;
    bool enabled;
  } buttons[] = {{"btnConnect", "Co&nnect", "Connect to a new SDE database.", true},
                 {"btnDisconnect", "&Disconnect", "Disconnect from the selected SDE data connection.", false},
                 {"btnRefresh", "&Refresh", "Refresh the list of available themes.", false},
                 {"btnOk", "&Ok", "Add the selected SDE themes to the view.", false},
                 {"btnCancel", "&Cancel", "", true}};
  for (const auto& b : buttons) {
    QPushButton* found = button(form, b.name);
    ASSERT_NE(found, nullptr) << b.name;
    EXPECT_EQ(found->text(), b.text);
    EXPECT_EQ(found->toolTip(), b.hint);
    EXPECT_EQ(found->isEnabled(), b.enabled) << b.name;
  }
  // Items cannot be edited in place.
  EXPECT_EQ(tree(form)->editTriggers(), QAbstractItemView::NoEditTriggers);

  // A connection that fails is reported and not kept.
  answerConnections({"", "esri_sde", path("missing.gpkg"), "sde", "", ""});
  // ConnectCommand opens the connection dialog, which the form handler answers.
  form.ConnectCommand();
  EXPECT_EQ(messages("ERROR"), QStringList{"File not Found"});
  EXPECT_EQ(connections.Count(), 0);

  answerConnections({"", "esri_sde", a, "sde", "", "SDE.DEFAULT"});
  form.ConnectCommand();
  ASSERT_EQ(connections.Count(), 1);
  // The top node is the file's base name, two spaces, then "(server, user, version)" with an empty
  // server. main gets picture 1, and the data sets are sorted by name. points takes 2 from its
  // name although its table holds polygons, and notes is absent.
  EXPECT_EQ(outline(form), QStringList({"a  (, sde, SDE.DEFAULT):0", "  main:1", "    docks:2", "    points:2",
                                        "    roads:3"}));
  EXPECT_TRUE(button(form, "btnRefresh")->isEnabled());
  QStringList names;
  for (const TSDEItem& item : form.Items()) names << item.DataSetName;
  // Each item's name has four parts: database, schema, "geom" and data set.
  EXPECT_EQ(names, QStringList({"a.main.geom.docks", "a.main.geom.points", "a.main.geom.roads"}));

  // Disconnect only for a top-level node, OK only for a data set.
  tree(form)->setCurrentItem(node(form, "a  (/main"));
  EXPECT_FALSE(button(form, "btnDisconnect")->isEnabled());
  EXPECT_FALSE(button(form, "btnOk")->isEnabled());
  tree(form)->setCurrentItem(node(form, "a  ("));
  EXPECT_TRUE(button(form, "btnDisconnect")->isEnabled());
  EXPECT_FALSE(button(form, "btnOk")->isEnabled());
  tree(form)->setCurrentItem(node(form, "a  (/main/roads"));
  EXPECT_FALSE(button(form, "btnDisconnect")->isEnabled());
  EXPECT_TRUE(button(form, "btnOk")->isEnabled());
  // A chosen data set is given as server, database, user, version and name joined by commas, with
  // the server empty here.
  EXPECT_EQ(form.ChosenDataSets(), QStringList{"," + a + ",sde,SDE.DEFAULT,a.main.geom.roads"});
}

// Shift-clicks choose data sets and show them chosen; the result lists them in tree order, or the
// selected data set alone when none is chosen.
TEST_F(SDEDialogTest, ShiftClicksChooseDataSets) {
  const QString a = makeGeoPackage("a.gpkg", {{"roads", wkbLineString}, {"points", wkbPolygon}, {"docks", wkbPoint}});
  answerConnections({"", "esri_sde", a, "reader", "", ""});
  TformSDEThemes form(connections);
  form.ConnectCommand();
  // The form is shown so that the mouse clicks reach a laid-out viewport.
  form.show();
  const QString prefix = QStringLiteral(",") + a + QStringLiteral(",reader,,");
  shiftClick(form, node(form, "a  (/main/roads"));
  shiftClick(form, node(form, "a  (/main/docks"));
  EXPECT_EQ(picture(node(form, "a  (/main/roads")), TformSDEThemes::imageSelected);
  EXPECT_TRUE(node(form, "a  (/main/roads")->isSelected());
  EXPECT_TRUE(button(form, "btnOk")->isEnabled());
  // roads was clicked first, yet docks is listed first, following the tree's order.
  EXPECT_EQ(form.ChosenDataSets(), QStringList({prefix + "a.main.geom.docks", prefix + "a.main.geom.roads"}));

  // A second shift-click unchooses roads and gives back its arc picture.
  shiftClick(form, node(form, "a  (/main/roads"));
  EXPECT_EQ(picture(node(form, "a  (/main/roads")), TformSDEThemes::imageArc);
  EXPECT_FALSE(node(form, "a  (/main/roads")->isSelected());
  shiftClick(form, node(form, "a  (/main"));  // a schema is no data set
  EXPECT_EQ(form.ChosenDataSets(), QStringList({prefix + "a.main.geom.docks"}));
  shiftClick(form, node(form, "a  (/main/docks"));
  EXPECT_EQ(picture(node(form, "a  (/main/docks")), TformSDEThemes::imagePoint);

  // Nothing chosen: the selected data set alone, or nothing for another node.
  tree(form)->setCurrentItem(node(form, "a  (/main/points"));
  EXPECT_EQ(form.ChosenDataSets(), QStringList({prefix + "a.main.geom.points"}));
  tree(form)->setCurrentItem(node(form, "a  (/main"));
  EXPECT_TRUE(form.ChosenDataSets().isEmpty());
  EXPECT_FALSE(button(form, "btnOk")->isEnabled());
}

// Two connections to the same database and user are both kept; their data sets show once, and
// disconnecting closes both.
TEST_F(SDEDialogTest, DisconnectClosesEveryConnectionOfTheDatabase) {
  const QString a = makeGeoPackage("a.gpkg", {{"roads", wkbLineString}});
  const QString b = makeGeoPackage("b.gpkg", {{"rivers", wkbLineString}});
  TformSDEThemes form(connections);
  // Database a is connected twice and b once.
  for (const QString& database : {a, a, b}) {
    answerConnections({"", "esri_sde", database, "sde", "", ""});
    form.ConnectCommand();
  }
  ASSERT_EQ(connections.Count(), 3);
  // a's tree appears once although two of its connections are open.
  EXPECT_EQ(outline(form), QStringList({"a  (, sde, ):0", "  main:1", "    roads:3", "b  (, sde, ):0", "  main:1",
                                        "    rivers:3"}));
  tree(form)->setCurrentItem(node(form, "a  ("));
  button(form, "btnDisconnect")->click();
  // Disconnecting a's node closes both of its connections and leaves b's.
  ASSERT_EQ(connections.Count(), 1);
  EXPECT_EQ(connections.Item(0)->Database(), b);
  EXPECT_EQ(outline(form), QStringList({"b  (, sde, ):0", "  main:1", "    rivers:3"}));
  tree(form)->setCurrentItem(node(form, "b  ("));
  button(form, "btnDisconnect")->click();
  EXPECT_EQ(connections.Count(), 0);
  EXPECT_EQ(tree(form)->topLevelItemCount(), 0);
  // With no connection left, refresh is disabled.
  EXPECT_FALSE(button(form, "btnRefresh")->isEnabled());
}

// Add SDE Theme: each data set chosen becomes a theme through the connection already open.
TEST_F(SDEDialogTest, AddSDEThemeAddsTheChosenDataSets) {
  const QString a = makeGeoPackage("a.gpkg", {{"roads", wkbLineString}, {"docks", wkbPoint}});
  // The callback runs while the theme dialog is up. It connects, chooses two data sets and presses
  // OK, and the dialog's result tells whether it was accepted.
  answerConnections({"", "esri_sde", a, "sde", "", ""}, [this](TformSDEThemes& form) {
    form.ConnectCommand();
    shiftClick(form, node(form, "a  (/main/roads"));
    shiftClick(form, node(form, "a  (/main/docks"));
    button(form, "btnOk")->click();
    return form.result() == QDialog::Accepted;
  });
  EXPECT_EQ(AddSDEThemesThroughDialog(manager, nullptr), 2);
  // A theme is named by schema and data set, while Filename keeps the full four-part name.
  EXPECT_EQ(names(), QStringList({"main.roads", "main.docks"}));
  EXPECT_EQ(manager.GetLayer(0)->TypeOfLayer, layerSDE);
  EXPECT_EQ(manager.GetLayer(0)->Shape, shapeArc);
  EXPECT_EQ(manager.GetLayer(1)->Shape, shapePoint);
  EXPECT_EQ(manager.GetLayer(0)->Filename(), "a.main.geom.roads");
  EXPECT_EQ(connections.Count(), 1) << "the themes use the connection the dialog opened";
  // The FORM records follow the order the dialogs were shown: the theme dialog, then its
  // connection dialog.
  EXPECT_EQ(messages("FORM"), QStringList({"Add Spatial Database Engine Theme...", "SDE Database Connection"}));

  // A rejected dialog adds nothing and leaves the two themes in place.
  dialogs.setFormHandler([](QDialog& form) {
    form.reject();
    return false;
  });
  EXPECT_EQ(AddSDEThemesThroughDialog(manager, nullptr), 0);
  EXPECT_EQ(manager.LayerCount(), 2);
}

// Against the PostgreSQL test server.
class PostgisSDEDialogTest : public SDEDialogTest {
protected:
  void SetUp() override {
    SDEDialogTest::SetUp();
    // Every test of this class is skipped when no test database can be reached.
    SKIP_WITHOUT_TEST_DATABASE(db);
  }

  // Every text the dialogs recorded is searched for the password.
  void expectNoPasswordShown() {
    for (const auto& record : dialogs.records())
      EXPECT_FALSE(record.text.contains(db.password)) << record.text.toStdString();
  }

  TestDatabase db;
};

TEST_F(PostgisSDEDialogTest, ConnectsWithAVersionPrefixAndAnInstancePortAndAddsATheme) {
  // Index 5 gives the SDE90 prefix and the port goes in the instance box, so the server text is
  // "SDE90:" followed by host and port.
  answerConnections({db.host, db.port, db.database, db.user, db.password, "SDE.DEFAULT", 5},
                    [this](TformSDEThemes& form) {
                      form.ConnectCommand();
                      const QString top = db.database + "  (SDE90:" + db.server() + ", " + db.user + ", SDE.DEFAULT)";
                      EXPECT_EQ(outline(form).value(0), top + ":0");
                      EXPECT_EQ(picture(node(form, top + "/public")), TformSDEThemes::imageDataSet);
                      EXPECT_EQ(picture(node(form, top + "/public/cycle_hire")), TformSDEThemes::imagePoint);
                      EXPECT_EQ(picture(node(form, top + "/test_schema/world")), TformSDEThemes::imagePolygon);
                      EXPECT_FALSE(outline(form).join('|').contains("land_use")) << "a table without geometry";
                      // With nothing chosen, accepting adds the current data set alone.
                      tree(form)->setCurrentItem(node(form, top + "/test_schema/world"));
                      form.accept();
                      return true;
                    });
  EXPECT_EQ(AddSDEThemesThroughDialog(manager, nullptr), 1);
  ASSERT_EQ(manager.LayerCount(), 1);
  EXPECT_EQ(manager.GetLayer(0)->Name(), "test_schema.world");
  EXPECT_EQ(manager.GetLayer(0)->Filename(), db.database + ".test_schema.geom.world");
  EXPECT_EQ(manager.GetLayer(0)->Shape, shapePolygon);
  EXPECT_EQ(manager.GetLayer(0)->MapLayer()->featureCount(), 177);
  EXPECT_EQ(connections.Count(), 1);
  // The connection keeps the server text with its prefix.
  EXPECT_EQ(connections.Item(0)->Server(), "SDE90:" + db.server());
  expectNoPasswordShown();
}

// Refreshing the versions lists the one version of the database and selects the typed one again;
// a connection that fails says so with its error code and leaves the text.
TEST_F(PostgisSDEDialogTest, TheVersionListComesFromTheServer) {
  TfrmSDEConnection dialog;
  auto* versions = dialog.findChild<QComboBox*>("cmbVersion");
  fill(dialog, {db.server(), "esri_sde", db.database, db.user, db.password, "SDE.DEFAULT"});
  // Refresh connects with the filled fields and lists the database's versions.
  button(dialog, "btnRefreshVersion")->click();
  EXPECT_EQ(versions->count(), 1);
  EXPECT_EQ(versions->itemText(0), "SDE.DEFAULT");
  EXPECT_EQ(versions->currentIndex(), 0);
  // A typed version that is not in the list leaves the list as read, with nothing selected and no
  // message.
  fill(dialog, {db.server(), "esri_sde", db.database, db.user, db.password, "mine"});
  button(dialog, "btnRefreshVersion")->click();
  EXPECT_EQ(versions->count(), 1);
  EXPECT_EQ(versions->currentIndex(), -1);
  EXPECT_TRUE(messages().isEmpty());

  const struct {
    QString server, password;
    int code;
  } failures[] = {{db.server(), "Wrong-Secret-42", -9}, {"127.0.0.1:1", db.password, -5}};
  for (const auto& f : failures) {
    // Clearing the records lets each failure be checked alone.
    dialogs.clear();
    fill(dialog, {f.server, "esri_sde", db.database, db.user, f.password, "typed"});
    button(dialog, "btnRefreshVersion")->click();
    EXPECT_EQ(messages("ERROR"), QStringList{"Unable to connect to the SDE database. Please\rensure that all "
                                             "information is populated before\rretrieving the list of available "
                                             "versions.\r\rSDE Error : " +
                                             QString::number(f.code)});
    // On failure the list is emptied, while the typed text stays in the box.
    EXPECT_EQ(versions->count(), 0);
    EXPECT_EQ(versions->currentText(), "typed");
    expectNoPasswordShown();
  }
}

// With an empty password the connection takes the one the PostgreSQL password file holds.
TEST_F(PostgisSDEDialogTest, AnEmptyPasswordComesFromThePasswordFile) {
  TestPasswordFile passwordFile(db, path("pgpass"));

  TformSDEThemes form(connections);
  answerConnections({db.host, db.port, db.database, db.user, "", ""});
  // An empty password is taken from the password file, so the connection opens without an error.
  form.ConnectCommand();
  EXPECT_EQ(connections.Count(), 1);
  EXPECT_TRUE(messages("ERROR").isEmpty()) << messages().join('|').toStdString();

  // Once the file points elsewhere, the same empty password fails. The error says so and the count
  // stays 1, with the first connection still open.
  passwordFile.PointTo(path("none"));
  form.ConnectCommand();
  EXPECT_EQ(connections.Count(), 1);
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_TRUE(messages("ERROR").first().startsWith("Specified user and password cannot be validated"));
}

}  // namespace
