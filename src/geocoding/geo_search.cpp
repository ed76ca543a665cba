#include "geocoding/geo_search.h"

#include <QByteArrayList>

#include "common/textcodec.h"
#include "geocoding/geo_index.h"
#include "geocoding/geo_match.h"
#include "geocoding/geo_node.h"

namespace {

// Replaces every tag in a copy of the template; count tells how many there were.
QByteArray filled(const QByteArray& templateText, const QByteArray& tag, const QByteArray& name, int& count) {
  count = int(templateText.count(tag));
  if (count == 0) return templateText;
  QByteArray result = templateText;
  return result.replace(tag, name);
}

}  // namespace

TGeoSearch::TGeoSearch(TGeoIndex& index, const QString& text) : index_(index), text_(cv::encodeText(text)) {
  if (!index_.CaseSensitive) text_ = text_.toUpper();  // ASCII letters only
  wildcard_ = text_.contains('*') || text_.contains('?');
}

bool TGeoSearch::accepts(const QByteArray& text, const QByteArray& filledTemplate) {
  for (qsizetype i = 0; i < filledTemplate.size(); ++i) {
    if (i >= text.size()) return false;
    const char c = text[i];
    if (c == '*') return true;
    if (c != '?' && c != filledTemplate[i]) return false;
  }
  return text.size() == filledTemplate.size();
}

void TGeoSearch::run(TGeoMatchList& matches) {
  for (const QString& mask : index_.SearchMasks) {
    const QStringList fields = mask.split(QLatin1Char(','));
    const auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
    const int deepest = field(2).trimmed().toInt();  // no number reads as 0
    matchLevel(*index_.Root(), deepest, cv::encodeText(field(0)), cv::encodeText(field(1)), matches);
    matches.RemoveUnlocated();
  }
}

void TGeoSearch::matchLevel(const TGeoNode& node, int deepestLevel, const QByteArray& matchTemplate,
                            const QByteArray& displayTemplate, TGeoMatchList& matches) {
  // Every child is one level below its parent, so one tag serves them all.
  const QByteArray tag = '%' + QByteArray::number(node.Level + 1) + '%';
  const bool tagged = matchTemplate.contains(tag);
  QByteArray name;
  for (int i = 0; i < node.ChildCount(); ++i) {
    TGeoNode* child = node.GetChild(i);
    name = child->Text();
    if (!index_.CaseSensitive) name = std::move(name).toUpper();
    // A key that the template uses but the text (without wildcards) does not hold can neither be
    // entered nor give a filled template equal to the text: passed over without filling.
    if (tagged && !wildcard_ && !name.isEmpty() && !text_.contains(name)) continue;
    int replaced = 0, unused = 0;
    const QByteArray match = filled(matchTemplate, tag, name, replaced);
    const QByteArray display = filled(displayTemplate, tag, name, unused);
    if (match.contains('%')) {
      const bool descend = (replaced == 0 || wildcard_ || text_.contains(name)) && child->ChildCount() > 0 &&
                           child->Level < deepestLevel;
      if (descend) matchLevel(*child, deepestLevel, match, display, matches);
      continue;
    }
    if (!accepts(text_, match)) continue;
    const int existing = matches.IndexOfNode(child);
    if (existing >= 0) matches.MoveToFront(existing);
    else matches.InsertFront(child, &index_, cv::decodeText(display));
  }
}
