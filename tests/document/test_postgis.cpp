// Spatial-database themes against the real PostGIS server that scripts/start-test-database
// starts, and against a GeoPackage file (no server). In CI a server that cannot be reached is a
// failure; elsewhere those tests are skipped with a message.

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <arpa/inet.h>
#include <gdal_priv.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "component/data_connection.h"
#include "component/map_layer.h"
#include "script/script_interpreter.h"
#include "../support/test_database.h"
#include "test_layer_support.h"

namespace {

// Fixture for the server tests; the skip check runs after the base setup, and db describes the
// test server.
class PostgisTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    SKIP_WITHOUT_TEST_DATABASE(db);
  }

  // The connection key is the comma-joined server, database, user, password and an empty last
  // part, the same form the theme's Database field takes in the test below.
  QString key(const QString& password) const {
    return QStringList{db.server(), db.database, db.user, password, QString()}.join(u',');
  }

  bool addWorld(const QString& dataSet, const QString& name = {}) {
    // Adds a theme from the test database with "SDE.DEFAULT" as the version. An empty name lets
    // the manager pick the default name.
    return manager.AddSDELayer(dataSet, db.server(), db.database, db.user, db.password, "SDE.DEFAULT", name);
  }

  // Checks every recorded dialog, not only errors, for the password text.
  void expectNoPasswordShown(const QString& password) {
    for (const auto& record : dialogs.records())
      EXPECT_FALSE(record.text.contains(password)) << record.text.toStdString();
  }

  TestDatabase db;
};

TEST_F(PostgisTest, DottedNamesFindSchemaAndTable) {
  // Looking up an unknown key makes a connection for it, which is then connected explicitly.
  TDataConnection* connection = manager.FindDataConnection(key(db.password));
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(connection->Connect());
  QStringList names;
  connection->GetDataSetNames(names);
  // Database, schema, geometry column and table; tables without geometry are left out.
  EXPECT_TRUE(names.contains(db.database + ".test_schema.geom.world")) << names.join(' ').toStdString();
  EXPECT_TRUE(names.contains(db.database + ".public.geom.cycle_hire")) << names.join(' ').toStdString();
  EXPECT_FALSE(names.join(' ').contains("land_use"));
  for (const QString& name : names) EXPECT_NE(connection->FindDataSet(name), nullptr) << name.toStdString();

  // Two-, four- and five-part names reach the same 177-row table, and the bare name "cycle_hire"
  // finds the table that the list shows under public. SplitDataSetName below shows how the schema
  // and table are taken from the dotted parts.
  const std::pair<const char*, qint64> cases[] = {{"test_schema.world", 177},
                                                  {"server.database.test_schema.sde.world", 177},
                                                  {"database.test_schema.owner.world", 177},
                                                  {"cycle_hire", 742},
                                                  {"public.cycle_hire", 742}};
  for (const auto& [name, count] : cases) {
    auto layer = connection->FindDataSet(name);
    ASSERT_NE(layer, nullptr) << name;
    EXPECT_EQ(layer->featureCount(), count) << name;
  }
  // An unknown table, or a known table under an unknown schema, gives no data set.
  EXPECT_EQ(connection->FindDataSet("test_schema.nothing"), nullptr);
  EXPECT_EQ(connection->FindDataSet("other_schema.world"), nullptr);
}

// The default name is schema.table, and a second theme with the same name gets " 1" appended. The
// newest theme sits at index 0, which is why index 0 is the point theme cycle_hire. All three
// themes share one connection.
TEST_F(PostgisTest, ThemesShareTheirConnectionAndTakeTheDefaultName) {
  QStringList added;
  manager.OnLayerAdded = [&](TLayerManager*, const QString& name, const QString&) { added << name; };
  ASSERT_TRUE(addWorld("server.database.test_schema.sde.world"));
  TLayer* theme = manager.GetLayer(0);
  EXPECT_EQ(theme->TypeOfLayer, layerSDE);
  EXPECT_EQ(theme->Name(), "test_schema.world");
  EXPECT_EQ(theme->Filename(), "server.database.test_schema.sde.world");
  EXPECT_EQ(theme->Shape, shapePolygon);
  EXPECT_TRUE(theme->Accessible);
  EXPECT_TRUE(theme->IsMapLayer());
  EXPECT_EQ(theme->CoordinateSystemType(), csGeographic);
  // Rewritten from the shared connection, which was made without applying the version.
  EXPECT_EQ(theme->Database, QStringList({db.server(), db.database, db.user, db.password, ""}).join(','));

  ASSERT_TRUE(addWorld("test_schema.world"));
  ASSERT_TRUE(addWorld("cycle_hire", "Docks"));
  EXPECT_EQ(added, (QStringList{"test_schema.world", "test_schema.world 1", "Docks"}));
  EXPECT_EQ(manager.GetLayer(0)->Shape, shapePoint);
  EXPECT_EQ(connections.Count(), 1);
  EXPECT_TRUE(messages().isEmpty());

  EXPECT_FALSE(addWorld("test_schema.nothing"));
  EXPECT_TRUE(messages().isEmpty());  // a missing data set fails without a message
  EXPECT_EQ(manager.LayerCount(), 3);
}

// Each case uses a fresh connection and cleared dialogs and must produce exactly one error message
// without the password. A refused port gives -5, a wrong password -9, an unknown database 5 and an
// unresolvable host -100.
TEST_F(PostgisTest, DatabaseErrorsBecomeTheConnectionCodes) {
  struct Case {
    QString server, database, user, password;
    int code;
    QString text;
  };
  const Case cases[] = {
      {"127.0.0.1:1", db.database, db.user, db.password, -5, "SDE is not started, cannot perform function"},
      {db.server(), db.database, db.user, "Wrong-Secret-42", -9, "Specified user and password cannot be validated"},
      {db.server(), "no_such_database", db.user, db.password, 5, "Invalid Database"},
      {"no-such-host.invalid:" + db.port, db.database, db.user, db.password, -100, "Server machine was not found"},
  };
  for (const Case& c : cases) {
    dialogs.clear();
    TDataConnection connection;
    connection.SetServer(c.server);
    connection.SetDatabase(c.database);
    connection.SetUser(c.user);
    connection.SetPassword(c.password);
    EXPECT_FALSE(connection.Connect()) << c.server.toStdString();
    EXPECT_EQ(connection.ErrorCode(), c.code) << connection.ErrorText().toStdString();
    ASSERT_EQ(messages("ERROR").size(), 1);
    // The code's text, then a carriage return and the database's own words.
    EXPECT_TRUE(messages("ERROR").first().startsWith(c.text + "\r")) << messages().first().toStdString();
    expectNoPasswordShown(c.password);
  }
}

TEST_F(PostgisTest, EveryValueOfTheConnectionIsEscaped) {
  // A role whose name and password hold blanks, quotes and a backslash, made through the socket.
  const QString user = "cv test 'quoted'";
  const QString password = "it's a \\ \"pass word\"";
  {
    GDALAllRegister();
    // The admin connection goes through the server's socket folder as "postgres" with an empty
    // password, so that it can create the role.
    const QString admin = PostgresConnectionString(db.socketDir + u':' + db.port, db.database, "postgres", {});
    GDALDatasetUniquePtr ds(GDALDataset::Open(admin.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(ds) << "cannot reach the server as its owner through " << db.socketDir.toStdString();
    QString sqlPassword = password;
    // A single quote is doubled for the SQL string literal. The role name is quoted as an
    // identifier, so its blanks and quotes stay part of the name.
    sqlPassword.replace("'", "''");
    // Dropping the role first lets the test run again against a server where the role is left from
    // an earlier run.
    ds->ExecuteSQL("DROP ROLE IF EXISTS \"cv test 'quoted'\"", nullptr, nullptr);
    ds->ExecuteSQL(("CREATE ROLE \"cv test 'quoted'\" LOGIN PASSWORD '" + sqlPassword + "'").toUtf8().constData(),
                   nullptr, nullptr);
  }
  TDataConnection connection;
  connection.SetServer(db.server());
  connection.SetDatabase(db.database);
  connection.SetUser(user);
  connection.SetPassword(password);
  // Connecting succeeds only if every value reaches the server unchanged, blanks, quotes and
  // backslash included.
  EXPECT_TRUE(connection.Connect()) << connection.ErrorText().toStdString();
  EXPECT_TRUE(messages().isEmpty());
  // The owner's connection string itself never shows the password in clear, escaped or not.
  EXPECT_TRUE(PostgresConnectionString("h", "d", "u", "a'b").contains("'a\\'b'"));
}

TEST_F(PostgisTest, AnEmptyPasswordUsesThePasswordFile) {
  TestPasswordFile passwordFile(db, path("pgpass"));

  TDataConnection* connection = manager.FindDataConnection(key({}));
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->Password().isEmpty());
  EXPECT_TRUE(connection->Connect()) << connection->ErrorText().toStdString();
  // The theme is located with an empty version and an empty password, using the same connection.
  EXPECT_TRUE(manager.LocateSDELayer("test_schema.world", db.server(), true, {}, {}, db.user, db.database));
  EXPECT_TRUE(messages().isEmpty());

  // Without an entry for that user, no new connection is made for an empty password ...
  EXPECT_EQ(manager.FindDataConnection(QStringList{db.server(), db.database, "someone_else", "", ""}.join(',')),
            nullptr);
  passwordFile.PointTo(path("none"));
  // An unreachable server with an empty password also yields no connection.
  EXPECT_EQ(manager.FindDataConnection(QStringList{"127.0.0.1:9", db.database, db.user, "", ""}.join(',')), nullptr);
  // ... but an existing one for the same server, database and user is found.
  EXPECT_EQ(manager.FindDataConnection(key({})), connection);
  EXPECT_EQ(connections.Count(), 1);
}

// A found theme is silent. A missing one is silent when the third argument is false and gives one
// error listing server, database, user, version and layer when it is true; the password is never
// listed.
TEST_F(PostgisTest, LocatingAMissingThemeExplainsWhatWasTried) {
  EXPECT_TRUE(manager.LocateSDELayer("test_schema.world", db.server(), true, "SDE.DEFAULT", db.password, db.user,
                                     db.database));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(manager.LocateSDELayer("test_schema.gone", db.server(), false, "SDE.DEFAULT", db.password, db.user,
                                      db.database));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(manager.LocateSDELayer("test_schema.gone", db.server(), true, "SDE.DEFAULT", db.password, db.user,
                                      db.database));
  EXPECT_EQ(messages("ERROR"),
            QStringList{"Unable to locate the SDE Theme\r\rServer : " + db.server() + "\rDatabase : " + db.database +
                        "\rUser Name : " + db.user + "\rVersion : SDE.DEFAULT\rLayer : test_schema.gone\r\r"
                        "Please check that the server is running and that\r"
                        "the user has sufficient priviledges to access\rthe required layer."});
  expectNoPasswordShown(db.password);
}

// The connection line separates its fields with the encoded comma, while each add_layer names the
// connection by the same values joined with | and the version. The pre-pass returns false because
// one table is missing, and the run then adds only the table that exists, on one connection.
TEST_F(PostgisTest, AMapNamesItsDatabaseThemesByConnectionKey) {
  TScriptInterpreter interpreter;
  interpreter.Manager = &manager;
  interpreter.Locator = &manager;
  const QString keyText = QStringList{db.server(), db.database, db.user, db.password, "SDE.DEFAULT"}.join('|');
  interpreter.AddScriptLines({"add_sde_connection " + QStringList{db.server(), db.database, db.user, db.password,
                                                                  ""}.join(QChar(0x203A)),
                              "add_layer test_schema.world,4,true,3," + keyText + ",false",
                              "add_layer test_schema.missing,4,true,3," + keyText + ",false"});
  EXPECT_FALSE(interpreter.CheckDataSets(false, false));
  interpreter.RunScriptLines();
  EXPECT_EQ(names(), QStringList{"test_schema.world"});
  EXPECT_EQ(connections.Count(), 1);
  expectNoPasswordShown(db.password);
}

// The embedded default: a GeoPackage file stands for the database when no server is named.
TEST_F(LayerTest, AGeoPackageIsADatabaseWithoutAServer) {
  const QString gpkg = testData("vector/nc.gpkg");
  ASSERT_TRUE(manager.AddSDELayer("nc.gpkg", {}, gpkg, {}, {}, {}, "Counties"));
  EXPECT_EQ(manager.GetLayer(0)->TypeOfLayer, layerSDE);
  EXPECT_EQ(manager.GetLayer(0)->Shape, shapePolygon);
  EXPECT_EQ(manager.GetLayer(0)->MapLayer()->featureCount(), 100);
  EXPECT_EQ(connections.Count(), 1);
  EXPECT_FALSE(manager.AddSDELayer("nc.gpkg", {}, path("missing.gpkg"), {}, {}, {}, {}));
  EXPECT_EQ(messages("ERROR"), QStringList{"File not Found"});
}

// The password never enters a message, so a password that is also a piece of the database's words
// (here "port 1", "refused") leaves them whole, and the error keeps its classification.
TEST_F(LayerTest, AShortPasswordLeavesTheDatabaseMessageWhole) {
  // Each password is a piece of the refusal message, so if it were masked, the message check and
  // the -5 classification would both fail.
  for (const char* password : {"e", "1", "o", "Connection"}) {
    dialogs.clear();
    TDataConnection connection;
    connection.SetServer("127.0.0.1:1");
    connection.SetDatabase("gis");
    connection.SetUser("reader");
    connection.SetPassword(password);
    EXPECT_FALSE(connection.Connect());
    EXPECT_EQ(connection.ErrorCode(), -5) << password;
    const QString text = messages("ERROR").value(0);
    EXPECT_TRUE(text.startsWith("SDE is not started, cannot perform function\r")) << text.toStdString();
    EXPECT_TRUE(text.contains("port 1 failed: Connection refused")) << text.toStdString();
  }
}

// A server that accepts the connection and then says nothing (as behind a firewall that drops
// packets) fails after the connect timeout instead of hanging; every connection string carries
// one unless the user set PGCONNECT_TIMEOUT, which libpq then applies.
TEST_F(LayerTest, AServerThatNeverAnswersFailsAfterTheConnectTimeout) {
  // The user's value is saved here and put back at the end of the test.
  const QString saved = qEnvironmentVariable("PGCONNECT_TIMEOUT");
  qunsetenv("PGCONNECT_TIMEOUT");
  // With the variable unset, every connection string carries its own ten-second connect_timeout.
  EXPECT_TRUE(PostgresConnectionString("h", "d", "u", "p").contains("connect_timeout='10'"));

  // Binding to loopback with a zero port lets the system pick a free port, which getsockname then
  // reads back into address.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);   // the system completes connections; nobody ever answers
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

  // With the variable set, the string leaves connect_timeout out and libpq applies two seconds, so
  // the connect fails with -11 after about two seconds instead of ten.
  qputenv("PGCONNECT_TIMEOUT", "2");
  EXPECT_FALSE(PostgresConnectionString("h", "d", "u", "p").contains("connect_timeout"));
  TDataConnection connection;
  connection.SetServer("127.0.0.1:" + QString::number(ntohs(address.sin_port)));
  connection.SetDatabase("gis");
  connection.SetUser("reader");
  connection.SetPassword("secret");
  EXPECT_FALSE(connection.Connect());
  EXPECT_EQ(connection.ErrorCode(), -11) << connection.ErrorText().toStdString();
  ::close(silent);
  if (saved.isEmpty())
    qunsetenv("PGCONNECT_TIMEOUT");
  else
    qputenv("PGCONNECT_TIMEOUT", saved.toUtf8());
}

// Code 0 has no text, and any code not in the table, such as -2 or 42, gets "SDE Specific Error"
// with the number in parentheses.
TEST(DataConnectionErrors, CodesHaveTheirTexts) {
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {1, "Unknown Error"},
      {2, "Access Denied"},
      {3, "Invalid User"},
      {4, "Network Timeout"},
      {5, "Invalid Database"},
      {6, "Tasks Exceeded"},
      {7, "File not Found"},
      {8, "Invalid Directory"},
      {9, "Host Unknown"},
      {-1, "Failed to connect to SDE"},
      {-5, "SDE is not started, cannot perform function"},
      {-7, "Number of tasks on the server is at a maximum"},
      {-8, "Number of connections to the server is at a maximum"},
      {-9, "Specified user and password cannot be validated"},
      {-10, "Network I/O operation failed"},
      {-11, "Network I/O timeout"},
      {-25, "No permission to perform the operation"},
      {-40, "No more SDE licenses available"},
      {-100, "Server machine was not found"},
      {-101, "IO Manager task not started on server"},
      {-102, "No SDE entry in /etc/services file"},
      {-162, "DBMS does not support this function"},
      {-163, "Spatial SQL extension not present in underlying DBMS"},
      {-2, "SDE Specific Error (-2)"},
      {42, "SDE Specific Error (42)"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(DataConnectionErrorText(code), QString::fromLatin1(text)) << code;
}

// Database messages are classified by their wording, and anything unrecognised becomes -1.
TEST(DataConnectionErrors, DatabaseWordingsMapOntoCodes) {
  const std::pair<const char*, int> cases[] = {
      {"FATAL:  password authentication failed for user \"x\"", -9},
      {"fe_sendauth: no password supplied", -9},
      {"FATAL:  role \"x\" does not exist", 3},
      {"FATAL:  database \"x\" does not exist", 5},
      {"could not translate host name \"x\" to address: Name or service not known", -100},
      {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused", -5},
      {"timeout expired", -11},
      {"FATAL:  sorry, too many clients already", -7},
      {"FATAL:  remaining connection slots are reserved for non-replication superuser connections", -8},
      {"FATAL:  permission denied for database \"x\"", -25},
      {"server closed the connection unexpectedly", -10},
      {"something else entirely", -1},
  };
  for (const auto& [message, code] : cases) EXPECT_EQ(DataConnectionErrorCode(message), code) << message;
}

// "a" is added twice, at indices 0 and 2. Find returns the first match, and the comparison is
// case-sensitive. Remove takes out both "a" entries, leaving only "b", as the count going from 3
// to 1 shows.
TEST(DataConnectionList, FindsAndRemovesByServerDatabaseAndUser) {
  TDataConnectionList list;
  for (const char* user : {"a", "b", "a"}) {
    auto connection = std::make_unique<TDataConnection>();
    connection->SetServer("s");
    connection->SetDatabase("d");
    connection->SetUser(user);
    list.Add(std::move(connection));
  }
  EXPECT_EQ(list.Find("s", "d", "b"), list.Item(1));
  EXPECT_EQ(list.Find("s", "d", "a"), list.Item(0));
  EXPECT_EQ(list.Find("S", "d", "a"), nullptr);  // exact comparison
  list.Remove("s", "d", "a");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0)->User(), "b");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// The table is always the last part. With two parts the schema is the first part, and with three
// parts it is also the first part, "db". With four or five parts the schema is the third part from
// the end, "test". A single part leaves the schema empty.
TEST(DataConnectionNames, DottedNamesSplitIntoSchemaAndTable) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"world", "", "world"},
      {"test.world", "test", "world"},
      {"db.test.world", "db", "world"},
      {"db.test.owner.world", "test", "world"},
      {"srv.db.test.owner.world", "test", "world"},
  };
  for (const auto& [name, schema, table] : cases) {
    QString s, t;
    SplitDataSetName(name, s, t);
    EXPECT_EQ(s, schema) << name;
    EXPECT_EQ(t, table) << name;
  }
}

}  // namespace
