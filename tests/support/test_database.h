#pragma once
// The throw-away PostgreSQL/PostGIS server that scripts/start-test-database starts: its settings,
// and whether it answers. In CI a server that cannot be reached is a failure; elsewhere the tests
// that need it are skipped with a message.

#include <QFile>
#include <QHash>
#include <QString>

#include <optional>

#include "component/data_connection.h"

struct TestDatabase {
  QString host, port, database, user, password, socketDir;
  QString server() const { return host + u':' + port; }
};

inline QString testDatabaseSettingsFile() {
  const QString given = qEnvironmentVariable("CARTOVERIS_TEST_DATABASE");
  if (!given.isEmpty()) return given;
  const QString tmp = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
  return tmp + QStringLiteral("/cartoveris-test-database/connection.env");
}

inline std::optional<TestDatabase> readTestDatabaseSettings() {
  QFile file(testDatabaseSettingsFile());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QHash<QString, QString> values;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    const int eq = int(line.indexOf(u'='));
    if (eq > 0) values.insert(line.left(eq), line.mid(eq + 1));
  }
  TestDatabase db{values.value("CARTOVERIS_PG_HOST"), values.value("CARTOVERIS_PG_PORT"),
                  values.value("CARTOVERIS_PG_DATABASE"), values.value("CARTOVERIS_PG_USER"),
                  values.value("CARTOVERIS_PG_PASSWORD"), values.value("CARTOVERIS_PG_SOCKET_DIR")};
  if (db.host.isEmpty() || db.port.isEmpty()) return std::nullopt;
  return db;
}

// Reads the settings into db and connects once; the reason when the server cannot be used.
inline QString testDatabaseUnavailable(TestDatabase& db) {
  const auto settings = readTestDatabaseSettings();
  if (!settings)
    return "no test database settings in " + testDatabaseSettingsFile() + " (run scripts/start-test-database)";
  db = *settings;
  cv::mc::DataConnection probe;
  probe.setServer(db.server());
  probe.setDatabase(db.database);
  probe.setUser(db.user);
  probe.setPassword(db.password);
  if (!probe.connect()) return "the test database does not answer: " + probe.errorText();
  return QString();
}

// While it lives, PGPASSFILE names a password file (made here, readable by its owner only) that
// holds the test database's password for its user; PointTo names another file meanwhile. The
// variable is restored at the end.
class TestPasswordFile {
public:
  TestPasswordFile(const TestDatabase& db, const QString& file) : saved_(qEnvironmentVariable("PGPASSFILE")) {
    QFile pgpass(file);
    if (pgpass.open(QIODevice::WriteOnly)) {
      pgpass.write(("# test\n*:" + db.port + ":" + db.database + ":" + db.user + ":" + db.password + "\n").toUtf8());
      pgpass.close();
    }
    pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    PointTo(file);
  }
  ~TestPasswordFile() {
    if (saved_.isEmpty())
      qunsetenv("PGPASSFILE");
    else
      qputenv("PGPASSFILE", saved_.toUtf8());
  }
  TestPasswordFile(const TestPasswordFile&) = delete;
  TestPasswordFile& operator=(const TestPasswordFile&) = delete;
  void PointTo(const QString& file) { qputenv("PGPASSFILE", file.toUtf8()); }

private:
  QString saved_;
};

// In a fixture's SetUp: skips the test (fails it in CI) when the server cannot be used.
#define SKIP_WITHOUT_TEST_DATABASE(db)                                                           \
  do {                                                                                           \
    const QString why = testDatabaseUnavailable(db);                                             \
    if (why.isEmpty()) break;                                                                    \
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why.toStdString();       \
    GTEST_SKIP() << why.toStdString();                                                           \
  } while (false)
