#pragma once
// Custom symbols: symbols drawn by code of their own (arrows, crosses, special fills) instead of a
// built-in style. They are created by name from a registry that libraries fill at start-up; a
// symbol holds one as its custom symbol, and its text form keeps the custom symbol's system name.

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace cv::mc {

class Symbol;

class CustomSymbol {
public:
  virtual ~CustomSymbol();

  // Display name shown in symbol lists.
  virtual QString name() const = 0;
  // The name the symbol is created by and stored under.
  virtual QString systemName() const = 0;
  // The symbol type it draws: 0 marker, 1 line, 2 fill.
  virtual int symbolType() const = 0;
  // Position in its library list; a symbol may use it as a variant number.
  int index() const { return index_; }
  void setIndex(int index) { index_ = index; }

  // Drawing in device pixels. symbol carries size, colours and outline; scale converts the symbol's
  // sizes (96 dpi pixels) into device pixels. The painter's state is saved and restored around
  // each call by the caller. The defaults draw nothing.
  virtual void drawMarker(QPainter& painter, const QPointF& at, const Symbol& symbol, double scale) const;
  virtual void drawLine(QPainter& painter, const QPolygonF& line, const Symbol& symbol, double scale) const;
  virtual void drawFill(QPainter& painter, const QPainterPath& area, const Symbol& symbol, double scale) const;

  // False when this symbol does not know how to draw symbol (an index, or another setting it
  // reads, that it has no drawing for); such a symbol is drawn with its built-in style. True by
  // default.
  virtual bool canDraw(const Symbol& symbol) const;

private:
  int index_ = 0;
};

// The named custom symbols known to the program, in registration order per symbol type.
class CustomSymbolRegistry {
public:
  using Factory = std::function<std::shared_ptr<CustomSymbol>()>;

  static CustomSymbolRegistry& instance();

  // Registers (or replaces) a symbol under its system name.
  void add(int symbolType, const QString& displayName, const QString& systemName, Factory factory);
  void remove(const QString& systemName);

  // Display names and system names of one symbol type, in the same order.
  QStringList names(int symbolType) const;
  QStringList systemNames(int symbolType) const;

  // A new symbol by system name, compared without regard to case; a class name of the form
  // "MSSymbol." + system name is accepted too. Null when no such symbol is registered. The new
  // symbol's index is its position in its list.
  std::shared_ptr<CustomSymbol> create(const QString& name) const;

private:
  struct Entry {
    int symbolType;
    QString displayName;
    QString systemName;
    Factory factory;
  };
  const Entry* find(const QString& name) const;
  std::vector<Entry> entries_;
};

// The custom symbol that draws symbol: its custom symbol when one is attached, is of the symbol's
// type and can draw it; null when the symbol is drawn with its built-in style.
const CustomSymbol* drawingCustomSymbol(const Symbol& symbol);

// Strips the library prefix "MSSymbol." from a class name; other names are returned unchanged.
QString stripLibraryPrefix(const QString& className);

}  // namespace cv::mc
