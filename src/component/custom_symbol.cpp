/*
 * Default drawing hooks for custom symbols, the test that decides whether a symbol's attached
 * custom symbol draws it, and the registry. The registry is a singleton list of entries keyed
 * case-insensitively by system name. A symbol's index is its position among the entries of its
 * type, so the order of add and remove calls decides the indices that create hands out.
 */
#include "custom_symbol.h"

#include "symbol.h"

namespace cv::mc {

CustomSymbol::~CustomSymbol() = default;

// The defaults draw nothing, so a subclass overrides only the kind it draws.
void CustomSymbol::drawMarker(QPainter&, const QPointF&, const Symbol&, double) const {}
void CustomSymbol::drawLine(QPainter&, const QPolygonF&, const Symbol&, double) const {}
void CustomSymbol::drawFill(QPainter&, const QPainterPath&, const Symbol&, double) const {}
bool CustomSymbol::canDraw(const Symbol&) const { return true; }

// All three conditions must hold: a line custom symbol attached to a marker symbol, or one whose
// canDraw refuses, gives null.
const CustomSymbol* drawingCustomSymbol(const Symbol& symbol) {
  const CustomSymbol* custom = symbol.customSymbol().get();
  return custom && custom->symbolType() == symbol.symbolType() && custom->canDraw(symbol) ? custom : nullptr;
}

QString stripLibraryPrefix(const QString& className) {
  static const QString prefix = QStringLiteral("MSSymbol.");
  return className.startsWith(prefix, Qt::CaseInsensitive) ? className.mid(prefix.size()) : className;
}

CustomSymbolRegistry& CustomSymbolRegistry::instance() {
  static CustomSymbolRegistry registry;
  return registry;
}

void CustomSymbolRegistry::add(int symbolType, const QString& displayName, const QString& systemName,
                               Factory factory) {
  // Replacing in place keeps the entry's position, so the indices of the other entries do not
  // move; a new name goes to the end.
  for (Entry& e : entries_) {
    if (e.systemName.compare(systemName, Qt::CaseInsensitive) == 0) {
      e = Entry{symbolType, displayName, systemName, std::move(factory)};
      return;
    }
  }
  entries_.push_back(Entry{symbolType, displayName, systemName, std::move(factory)});
}

void CustomSymbolRegistry::remove(const QString& systemName) {
  // Every case-insensitive match is removed. Later entries of the same type move up, so symbols
  // created afterwards get smaller indices, while those already made keep theirs.
  std::erase_if(entries_, [&](const Entry& e) {
    return e.systemName.compare(systemName, Qt::CaseInsensitive) == 0;
  });
}

QStringList CustomSymbolRegistry::names(int symbolType) const {
  QStringList list;
  for (const Entry& e : entries_)
    if (e.symbolType == symbolType) list << e.displayName;
  return list;
}

QStringList CustomSymbolRegistry::systemNames(int symbolType) const {
  QStringList list;
  for (const Entry& e : entries_)
    if (e.symbolType == symbolType) list << e.systemName;
  return list;
}

const CustomSymbolRegistry::Entry* CustomSymbolRegistry::find(const QString& name) const {
  const QString wanted = stripLibraryPrefix(name);
  for (const Entry& e : entries_)
    if (e.systemName.compare(wanted, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

std::shared_ptr<CustomSymbol> CustomSymbolRegistry::create(const QString& name) const {
  const Entry* e = find(name);
  if (!e || !e->factory) return nullptr;
  std::shared_ptr<CustomSymbol> symbol = e->factory();
  if (!symbol) return nullptr;
  // With markers A and B registered, then a line L, then a marker C, C gets index 2 and L gets
  // index 0.
  symbol->setIndex(int(systemNames(e->symbolType).indexOf(e->systemName)));
  return symbol;
}

}  // namespace cv::mc
