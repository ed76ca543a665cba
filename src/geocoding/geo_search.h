#pragma once
// One search of a geocode index with its search masks. A mask is a comma-separated rule:
//   match template, display template, deepest level tested
// where a tag %n% stands for the key of the level-n node on the path, e.g. "%1% %2%,%1% %2%,2" over
// streets (1) and numbers (2). The matcher walks down the tree filling the tags; it enters a node
// only when its key occurs in the search text (or the text holds a wildcard), and compares the
// filled template with the search text, where "?" stands for any one character and "*" accepts
// whatever follows.

#include <QByteArray>
#include <QString>

class TGeoIndex;
class TGeoMatchList;
class TGeoNode;

class TGeoSearch {
public:
  TGeoSearch(TGeoIndex& index, const QString& text);
  // Adds the matches of every mask to the list, newest in front; a node found again moves to the
  // front. Matches without a location in their subtree are dropped.
  void run(TGeoMatchList& matches);

  // True when the search text accepts the filled template.
  static bool accepts(const QByteArray& text, const QByteArray& filledTemplate);

private:
  void matchLevel(const TGeoNode& node, int deepestLevel, const QByteArray& matchTemplate,
                  const QByteArray& displayTemplate, TGeoMatchList& matches);

  TGeoIndex& index_;
  QByteArray text_;
  bool wildcard_ = false;
};
