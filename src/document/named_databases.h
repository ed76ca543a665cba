#pragma once
// Database connections opened by name from scripts (login_database) and shared by every map of
// the program, as long as it runs. A name is a PostgreSQL service (pg_service.conf, the standard
// place for named connections: host, port and database), or the path of a folder of dBASE tables
// or of a GeoPackage file. Names compare without regard to case.

#include <QString>
#include <memory>
#include <vector>

class GDALDataset;

class TNamedDatabases {
public:
  TNamedDatabases();
  ~TNamedDatabases();
  TNamedDatabases(const TNamedDatabases&) = delete;
  TNamedDatabases& operator=(const TNamedDatabases&) = delete;

  bool IsOpen(const QString& name) const;
  // Opens the connection of that name with the user and password (a database name that is a
  // path takes neither); true when it is open afterwards. lastError() says why it failed.
  bool Open(const QString& name, const QString& user, const QString& password);
  void CloseAll();
  QString LastError() const { return lastError_; }

  // The OGR connection string of a PostgreSQL service with a user and password, every value quoted.
  static QString ServiceConnectionString(const QString& service, const QString& user, const QString& password);

private:
  struct Entry;
  std::vector<std::unique_ptr<Entry>> open_;
  QString lastError_;
};

// The program's one list.
TNamedDatabases& NamedDatabases();
