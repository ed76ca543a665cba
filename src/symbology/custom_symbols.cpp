/*
 * Each library drawing description (marker, line or fill) is wrapped in a CustomSymbol subclass
 * that reports its names and type and draws by handing an antialiased QPainter to the drawing's
 * draw function. The name-list functions read the drawing tables in their order.
 * RegisterLibrarySymbols adds one factory per drawing to the component's registry, once per
 * process. CreateLibrarySymbol registers before asking the registry for a symbol by name.
 */
#include "symbology/custom_symbols.h"

#include <QPainter>
#include <algorithm>
#include <mutex>

#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "symbology/line_walker.h"
#include "symbology/symbol_drawings.h"

namespace cv::sym {

namespace {

// What every library symbol shares: its names, its type and the index rule.
template <class Drawing>
class LibrarySymbol : public cv::mc::CustomSymbol {
public:
  // The drawing is kept by reference, so it must outlive every symbol made from it.
  LibrarySymbol(const Drawing& drawing, int type) : drawing_(drawing), type_(type) {}

  QString name() const override { return QString::fromLatin1(drawing_.name); }
  QString systemName() const override { return QString::fromLatin1(drawing_.systemName); }
  int symbolType() const override { return type_; }
  // The test uses the symbol's own index() from the base class, not the Symbol argument; indexes 0
  // through kMaxSymbolIndex draw.
  bool canDraw(const cv::mc::Symbol&) const override { return index() >= 0 && index() <= kMaxSymbolIndex; }

protected:
  const Drawing& drawing_;
  int type_;
};

class LibraryMarker : public LibrarySymbol<MarkerDrawing> {
public:
  explicit LibraryMarker(const MarkerDrawing& drawing) : LibrarySymbol(drawing, cv::mc::symbolMarker) {}

  void drawMarker(QPainter& painter, const QPointF& at, const cv::mc::Symbol& symbol, double scale) const override {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(at);
    // The angle is negated before QPainter::rotate, so the symbol turns the opposite way to a
    // positive QPainter angle.
    if (symbol.rotation() != 0) painter.rotate(-symbol.rotation());
    // The first value is half the size in device units, with sizes below 1 taken as 1; for
    // example, size 10 at scale 2 gives 10.
    const MarkerPaint paint{std::max(1, symbol.size()) * scale / 2, scale, symbol.colour(), symbol.outlineColour(),
                            symbol.outline()};
    drawing_.draw(painter, paint);
  }
};

class LibraryLine : public LibrarySymbol<LineDrawing> {
public:
  explicit LibraryLine(const LineDrawing& drawing) : LibrarySymbol(drawing, cv::mc::symbolLine) {}

  void drawLine(QPainter& painter, const QPolygonF& line, const cv::mc::Symbol& symbol, double scale) const override {
    if (line.size() < 2) return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The width is size times scale, with a minimum size of 1. Size 3 at scale 2 gives width 6,
    // and the visible area then reaches 6·6 + 20·2 = 76 beyond the view.
    const double width = std::max(1, symbol.size()) * scale;
    // Decorations reach a few widths beside the line.
    const LinePaint paint{width, scale, symbol.colour(), visibleArea(painter, 6 * width + 20 * scale)};
    drawing_.draw(painter, line, paint);
  }
};

class LibraryFill : public LibrarySymbol<FillDrawing> {
public:
  explicit LibraryFill(const FillDrawing& drawing) : LibrarySymbol(drawing, cv::mc::symbolFill) {}

  // A pattern fill draws only the patterns it has.
  bool canDraw(const cv::mc::Symbol& symbol) const override {
    // For a pattern fill the size is the pattern number and must lie in [0, kWindowsFillPatterns);
    // other fills only need a drawable index.
    return LibrarySymbol::canDraw(symbol) &&
           (!drawing_.sizeIsPattern || (symbol.size() >= 0 && symbol.size() < kWindowsFillPatterns));
  }

  void drawFill(QPainter& painter, const QPainterPath& area, const cv::mc::Symbol& symbol, double scale) const override {
    painter.setRenderHint(QPainter::Antialiasing);
    // A fill gets both the symbol's size and its own index, and its visible area reaches 10 scale
    // units beyond the view.
    const FillPaint paint{scale,           symbol.colour(), symbol.outlineColour(), symbol.outline(),
                          symbol.size(),   index(),         visibleArea(painter, 10 * scale)};
    drawing_.draw(painter, area, paint);
  }
};

// The field argument is a pointer to a const char* member, so one template lists either names or
// system names.
template <class Drawing>
QStringList namesOf(const std::vector<Drawing>& drawings, const char* Drawing::*field) {
  QStringList names;
  for (const Drawing& d : drawings) names << QString::fromLatin1(d.*field);
  return names;
}

template <class Symbol, class Drawing>
void registerAll(cv::mc::CustomSymbolRegistry& registry, int type, const std::vector<Drawing>& drawings) {
  for (const Drawing& d : drawings) {
    // The factory captures a pointer into drawings, so that vector must stay alive and unmoved for
    // as long as the registry may create symbols.
    const Drawing* drawing = &d;
    registry.add(type, QString::fromLatin1(d.name), QString::fromLatin1(d.systemName),
                 [drawing] { return std::make_shared<Symbol>(*drawing); });
  }
}

}  // namespace

QStringList MarkerNames() { return namesOf(markerDrawings(), &MarkerDrawing::name); }
QStringList LineNames() { return namesOf(lineDrawings(), &LineDrawing::name); }
QStringList FillNames() { return namesOf(fillDrawings(), &FillDrawing::name); }
QStringList MarkerSystemNames() { return namesOf(markerDrawings(), &MarkerDrawing::systemName); }
QStringList LineSystemNames() { return namesOf(lineDrawings(), &LineDrawing::systemName); }
QStringList FillSystemNames() { return namesOf(fillDrawings(), &FillDrawing::systemName); }

void RegisterLibrarySymbols() {
  static std::once_flag registered;
  // call_once makes repeated and concurrent calls register the drawings only once.
  std::call_once(registered, [] {
    auto& registry = cv::mc::CustomSymbolRegistry::instance();
    registerAll<LibraryMarker>(registry, cv::mc::symbolMarker, markerDrawings());
    registerAll<LibraryLine>(registry, cv::mc::symbolLine, lineDrawings());
    registerAll<LibraryFill>(registry, cv::mc::symbolFill, fillDrawings());
  });
}

std::shared_ptr<cv::mc::CustomSymbol> CreateLibrarySymbol(const QString& className) {
  // Registration runs before the lookup, so a name is found even if nothing registered the library
  // earlier; the registry's result is returned unchanged.
  RegisterLibrarySymbols();
  return cv::mc::CustomSymbolRegistry::instance().create(className);
}

}  // namespace cv::sym
