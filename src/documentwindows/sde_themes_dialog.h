#pragma once
// The "Add Spatial Database Engine Theme..." dialog: the data sets of every open spatial-database
// connection as a tree (database, schema, data set), with buttons to open a new connection, close
// the connections of a database, and read the lists again. A Shift-click chooses data sets; the
// chosen ones (or the one selected) are the result.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataConnection;
class TDataConnectionList;

// One data set offered in the tree.
struct TSDEItem {
  QString DataSetName;                    // the full dotted name as the connection reports it
  TDataConnection* Connection = nullptr;  // not owned
  bool Chosen = false;
  int SavedImage = -1;                    // the picture to restore when unchosen
};

// Where a data set goes in the tree: the top-level node's first part, the second-level node and
// the data-set node. False for names that have other than 4 or 5 dotted parts.
bool SplitSDEDataSetName(const QString& dataSetName, QString& top, QString& group, QString& dataSet);

class TformSDEThemes : public QDialog {
  Q_OBJECT
public:
  // The tree's pictures, by number.
  enum Picture {
    imageSDE = 0,
    imageDataSet = 1,
    imagePoint = 2,
    imageArc = 3,
    imagePolygon = 4,
    imageText = 5,
    imageNode = 6,
    imageSelected = 7,
  };
  // The data the tree's nodes carry: the index of a data-set node's item (-1 for the others), the
  // number of its picture (-1 for none), and for a top-level node the server, database and user of
  // its connection.
  static constexpr int ItemRole = Qt::UserRole;
  static constexpr int PictureRole = Qt::UserRole + 1;
  static constexpr int ConnectionRole = Qt::UserRole + 2;

  // The tree shows the connections of the list, which the dialog changes.
  explicit TformSDEThemes(TDataConnectionList& connections, QWidget* parent = nullptr);

  // Reads the data sets of every connection again.
  void BuildTree();
  // "Co&nnect": a new connection from the connection dialog, kept when it connects.
  void ConnectCommand();
  // "&Disconnect": closes every connection with the selected top-level node's server, database
  // and user.
  void DisconnectCommand();
  // Chooses or unchooses a data-set node, as a Shift-click does; other nodes are ignored.
  void ToggleChoice(QTreeWidgetItem* node);

  const std::vector<TSDEItem>& Items() const { return items_; }
  // After OK: "server,database,user,version,data set" for each chosen item in tree order, or for
  // the selected data-set node alone when none is chosen.
  QStringList ChosenDataSets() const;

  // The picture of a data set named with a kind of features as its last part ("points",
  // "lines", ...), or of the kind of its features (a component shape code); -1 for none.
  static int PictureOf(const QString& lastPart, int shape);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildLayout();
  void UpdateButtons();
  void SetPicture(QTreeWidgetItem* node, int picture);
  QTreeWidgetItem* SelectedNode() const;

  TDataConnectionList& connections_;
  std::vector<TSDEItem> items_;
  QTreeWidget* lstThemes = nullptr;
  QPushButton* btnConnect = nullptr;
  QPushButton* btnDisconnect = nullptr;
  QPushButton* btnRefresh = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};
