// A theme's relates: the table of each is opened, checked and given to the component layer, whose
// features then carry the table's fields beside their own.
#include <exception>

#include "component/map_layer.h"
#include "document/layer.h"
#include "document/relate_table.h"

namespace {

// Kind given to relates that AddADORelate builds from a connection string and command text;
// AddRelate leaves Kind as TRelate sets it.
constexpr int kDataSourceRelate = 1;

// Appends message to errorText with a blank line ("\r\r") between entries, so an empty reason from
// a failed open leaves no stray separator.
void addMessage(QString& errorText, const QString& message) {
  if (message.isEmpty()) return;
  if (!errorText.isEmpty()) errorText += QStringLiteral("\r\r");
  errorText += message;
}

}  // namespace

// Opens the relate's table, hands it to the map layer and collects every problem in errorText. The
// result and failed are separate: an empty table is still attached, so true can come back with
// failed set. relate.Opened is set and relate.Error cleared only when the layer accepts the
// relate.
bool TLayer::AttachRelate(TRelate& relate, QString& errorText, bool& failed) {
  failed = false;
  cv::mc::MapLayer* layer = MapLayer();
  try {
    QString reason;
    bool empty = false;
    // Besides the table, Open fills reason, reports emptiness through empty and writes
    // relate.Refused.
    const std::shared_ptr<TRelateTable> table = TRelateTable::Open(relate, reason, &empty, &relate.Refused);
    if (!table) {
      addMessage(errorText, RelateTableNotOpenedMessage());
      addMessage(errorText, reason);
      failed = true;
    } else if (empty) {
      addMessage(errorText, RelateTableEmptyMessage());
      failed = true;
    }
    // The relate is attempted even when a check failed: an empty table is related all the same.
    if (!layer || !layer->addRelate(table, relate.CheckFields)) {
      addMessage(errorText, QStringLiteral("Unable to complete the related table\rconnection. Please ensure that all "
                                           "of\rthe information is correct."));
      if (table && layer) addMessage(errorText, layer->lastError());
      // The open's reason wins when there is one; otherwise the layer's last error is used, and
      // with no layer the empty reason.
      relate.Error = reason.isEmpty() && layer ? layer->lastError() : reason;
      failed = true;
      return false;
    }
    relate.Opened = table;
    relate.Error.clear();
    return true;
  } catch (const std::exception&) {
    // An exception replaces all messages gathered so far instead of adding to them.
    errorText = QStringLiteral("Unspecified error during relate operation.");
    relate.Error = errorText;
    failed = true;
    return false;
  }
}

// Clears errorText; a layer that is not a map layer returns true and drops the relate. The relate
// joins RelateList only when attached, and field names are then re-read so the table's fields
// appear. The result is false whenever any check failed, even for a relate that was kept.
bool TLayer::AddRelateOrReport(std::unique_ptr<TRelate> relate, QString& errorText) {
  errorText.clear();
  if (!IsMapLayer()) return true;
  bool failed = false;
  if (AttachRelate(*relate, errorText, failed)) {
    RelateList.push_back(std::move(relate));
    GetFieldNames(0, nullptr, false, true);
  }
  return !failed;
}

bool TLayer::AddRelate(const QString& server, const QString& database, QString& errorText, bool checkFields,
                       const QString& password, const QString& user, const QString& tableField,
                       const QString& themeField, const QString& databaseType, const QString& table) {
  auto relate = std::make_unique<TRelate>();
  relate->Server = server;
  relate->Database = database;
  relate->Table = table;
  relate->ThemeField = themeField;
  relate->TableField = tableField;
  relate->User = user;
  relate->Password = password;
  relate->CheckFields = checkFields;
  relate->DatabaseType = databaseType;
  relate->CommandType = 0;
  return AddRelateOrReport(std::move(relate), errorText);
}

bool TLayer::AddADORelate(int commandType, const QString& connection, QString& errorText, bool checkFields,
                          const QString& tableField, const QString& themeField, const QString& commandText) {
  auto relate = std::make_unique<TRelate>();
  relate->Kind = kDataSourceRelate;
  relate->Database = connection;
  relate->Table = commandText;
  relate->CommandText = commandText;
  relate->CommandType = commandType;
  relate->ThemeField = themeField;
  relate->TableField = tableField;
  relate->CheckFields = checkFields;
  return AddRelateOrReport(std::move(relate), errorText);
}

// Keeps the relate whatever AttachRelate reports and discards its messages; a failure stays in
// relate.Error. A null relate or a non-map layer is ignored.
void TLayer::AddRelate(std::unique_ptr<TRelate> relate) {
  if (!relate || !IsMapLayer()) return;
  QString errorText;
  bool failed = false;
  AttachRelate(*relate, errorText, failed);
  RelateList.push_back(std::move(relate));
  GetFieldNames(0, nullptr, false, true);
}

// Field names are re-read only when a map layer exists to drop its relates.
void TLayer::RemoveRelates() {
  RelateList.clear();
  if (cv::mc::MapLayer* layer = MapLayer()) {
    layer->removeRelates();
    GetFieldNames(0, nullptr, false, true);
  }
}

// Null for any index outside 0..RelateCount()-1.
TRelate* TLayer::Relate(int index) const {
  if (index < 0 || index >= RelateCount()) return nullptr;
  return RelateList[index].get();
}
