#pragma once
// Where the tests find the PostgreSQL server that scripts/start-test-database starts: its settings
// file (CARTOVERIS_TEST_DATABASE, default $TMPDIR/cartoveris-test-database/connection.env).

#include <QFile>
#include <QHash>
#include <QString>
#include <optional>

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
