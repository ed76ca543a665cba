#pragma once
// A small SQLite database file made by a test, for relates and database-linked renderers.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Runs statements (CREATE TABLE, INSERT, ...) on the SQLite file at path, creating it.
inline void makeSqliteFile(const QString& path, const QStringList& statements) {
  const QString connection = QStringLiteral("test-sqlite-file");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    for (const QString& sql : statements) ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}
