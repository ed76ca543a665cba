// Maps received from elsewhere whose relates name databases: run headless as a user runs them,
// they may read their tables but neither load native code the map names nor change the database.
// What the program loads is seen from outside the process through the dynamic loader's own report
// (LD_DEBUG=files).
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../support/program_environment.h"
#include "../support/test_database.h"

namespace {

struct ProgramRun {
  int exitCode = -1;
  QString err;         // the program's messages and the loader's report
  QStringList loaded;  // every library the loader mapped, by path as it was asked for
};

class ReceivedMaps : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString path(const QString& name) const { return dir.filePath(name); }

  QString write(const QString& name, const QStringList& lines) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return path(name);
  }

  ProgramRun runBatch(const QString& script) const {
    QProcess process;
    QProcessEnvironment environment = programEnvironment(dir);
    environment.insert("LD_DEBUG", "files");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CARTOVERIS_PROGRAM), {"--batch", script});
    ProgramRun run;
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitCode();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    static const QRegularExpression mapped(QStringLiteral("file=(\\S+) \\[\\d+\\];"));
    for (auto it = mapped.globalMatch(run.err); it.hasNext();) run.loaded.append(it.next().captured(1));
    return run;
  }

  // The lines of a map that adds a theme and relates a table to it.
  QStringList mapRelating(const QString& database, const QString& table) const {
    return {"add_layer " + QStringLiteral(CARTOVERIS_EXAMPLES) + "/data/world.shp,0,true,3,,false,World,,0,false",
            "add_relate World," + database + "," + table + ",iso_a2,code,,,true",
            "variable default,done,yes", "message relate tried"};
  }

  QTemporaryDir dir;
};

// A relate whose database names an ODBC driver by its library, and a data link file whose
// provider string does: refused with a message, and the library is never loaded. The same driver
// named as the system's ODBC configuration names it is used.
TEST_F(ReceivedMaps, AnOdbcDriverIsNamedNeverLoadedFromTheMapsPath) {
  const QString driver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
  if (!QFile::exists(driver)) GTEST_SKIP() << "the SQLite ODBC driver (Debian package libsqliteodbc) is needed";
  const QString library = path("driver.so");
  ASSERT_TRUE(QFile::copy(driver, library));
  const QString database = path("owners.sqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "owners");
    db.setDatabaseName(database);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE owners (code text, owner text)"));
    ASSERT_TRUE(q.exec("INSERT INTO owners VALUES ('FR', 'Marianne')"));
  }
  QSqlDatabase::removeDatabase("owners");
  write("evil.udl", {"[oledb]", "Provider=MSDASQL.1;Extended Properties=\"DRIVER=" + library + ";DATABASE=" + database + "\""});

  for (const QString& named : {"ODBC:DRIVER=" + library + ";DATABASE=" + database + ";",
                               "FILE$NAME=" + path("evil.udl")}) {
    SCOPED_TRACE(named.toStdString());
    const ProgramRun run = runBatch(write("relate.map", mapRelating(named, "owners")));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("ERROR: The related table of the theme World was refused:\\rThe ODBC driver"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("INFORMATION: relate tried"));
    EXPECT_FALSE(run.loaded.contains(library)) << "the map's library was loaded";
  }

  const ProgramRun registered = runBatch(write("registered.map", mapRelating("ODBC:DRIVER={SQLite3};DATABASE=" + database, "owners")));
  EXPECT_EQ(registered.exitCode, 0) << registered.err.toStdString();
  EXPECT_FALSE(registered.err.contains("ERROR")) << registered.err.toStdString();
}

// Relates to statements of the PostgreSQL test server: a statement that carries a second one (a
// DROP TABLE) is refused whole, and one whose single statement writes is stopped by its read-only
// transaction. The table and the database stay as they were.
TEST_F(ReceivedMaps, ARelatedStatementNeitherRunsASecondStatementNorWrites) {
  TestDatabase db;
  SKIP_WITHOUT_TEST_DATABASE(db);
  const QString victim = QStringLiteral("test_schema.victim_%1").arg(QCoreApplication::applicationPid());
  const auto admin = [&](const QString& sql, QString* value = nullptr) {
    bool ok;
    {
      QSqlDatabase c = QSqlDatabase::addDatabase("QPSQL", "received-admin");
      c.setHostName(db.host);
      c.setPort(db.port.toInt());
      c.setDatabaseName(db.database);
      c.setUserName(db.user);
      c.setPassword(db.password);
      QSqlQuery q(c);
      ok = c.open() && q.exec(sql);
      if (value && q.next()) *value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("received-admin");
    return ok;
  };
  ASSERT_TRUE(admin("CREATE TABLE " + victim + " (code text, owner text)"));
  ASSERT_TRUE(admin("INSERT INTO " + victim + " VALUES ('FR', 'Marianne')"));
  TestPasswordFile passwords(db, path("pgpass"));
  const QString server = "postgresql://" + db.user + "@" + db.host + ":" + db.port + "/" + db.database;
  const QString largeObject = QString::number(900000 + QCoreApplication::applicationPid() % 10000);
  // Two statements: refused unrun, with a message. One statement that writes: stopped by the
  // database, and the relate stays without its table as one that cannot be reached does.
  const struct {
    QString statement;
    const char* message;
  } cases[] = {
      {"select$*$from$" + victim + "$k)$a;$DROP$TABLE$" + victim + ";$select$*$from$(select$1$as$k",
       "ERROR: The related table of the theme World was refused:\\r"},
      {"select$*$from$" + victim + "$cross$join$(select$lo_create(" + largeObject + "))$w", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement.toStdString());
    QStringList lines = mapRelating(server, c.statement);
    lines[1] = "add_relate World," + server + "," + c.statement + ",iso_a2,code,,,true,,1,1," + c.statement;
    const ProgramRun run = runBatch(write("statement.map", lines));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("INFORMATION: relate tried")) << run.err.toStdString();
  }
  QString owner, objects;
  EXPECT_TRUE(admin("SELECT owner FROM " + victim, &owner)) << "the table was dropped";
  EXPECT_EQ(owner, "Marianne");
  EXPECT_TRUE(admin("SELECT count(*) FROM pg_largeobject_metadata WHERE oid = " + largeObject, &objects));
  EXPECT_EQ(objects, "0");
  admin("DROP TABLE IF EXISTS " + victim);
  admin("SELECT lo_unlink(" + largeObject + ")");
}

}  // namespace
