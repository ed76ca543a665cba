#include "export/dxf_writer.h"

#include "common/textcodec.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace cv::dxf {
namespace {

// A name or text as one group value: a line break or another control character would end the
// value early and let the rest read as groups of its own, so each is written in caret form ("^J"
// for a line feed, "^ " for a caret itself), as readers of the format decode it.
QString caretEncoded(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    if (c == u'^')
      out += QStringLiteral("^ ");
    else if (c.unicode() < 0x20)
      out += u'^', out += QChar(c.unicode() + 0x40);
    else if (c.unicode() == 0x7f)
      out += QStringLiteral("^?");
    else
      out += c;
  }
  return out;
}

// A layer's name, which readers take as it is: a control character becomes "_".
QString layerNameText(const QString& name) {
  QString out = name;
  for (QChar& c : out)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u'_';
  return out;
}

class GroupStream {
public:
  explicit GroupStream(QByteArray& out) : out_(out) {}

  void text(int code, const QByteArray& value) {
    number(code);
    out_ += value;
    out_ += "\r\n";
  }
  // Names and texts in the Windows code page a Release 12 reader expects, where they fit.
  void text(int code, const char* value) { text(code, QByteArray(value)); }
  void text(int code, const QString& value) { this->text(code, cv::encodeText(caretEncoded(value))); }
  void integer(int code, int value) {
    number(code);
    number(value);
  }
  // Rounded to 15 significant digits, then written with 15 decimals.
  void real(int code, double value) {
    number(code);
    std::array<char, 48> digits{};
    auto rounded = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::scientific, 14);
    double shortened = value;
    std::from_chars(digits.data(), rounded.ptr, shortened);
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), shortened, std::chars_format::fixed, 15);
    out_.append(digits.data(), written.ptr - digits.data());
    out_ += "\r\n";
  }
  // The shortest text that reads back as the same value.
  void shortReal(int code, double value) {
    number(code);
    std::array<char, 48> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out_.append(digits.data(), written.ptr - digits.data());
    out_ += "\r\n";
  }
  void vertex(int baseCode, const Vertex& v) {
    real(baseCode, v.x);
    real(baseCode + 10, v.y);
    real(baseCode + 20, v.z);
  }

private:
  void number(int value) {
    std::array<char, 16> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out_.append(digits.data(), written.ptr - digits.data());
    out_ += "\r\n";
  }

  QByteArray& out_;
};

struct Extents {
  Vertex min{1e10, 1e10, 1e10};
  Vertex max{-1e10, -1e10, -1e10};

  void widen(const Vertex& v) {
    min = {std::min(min.x, v.x), std::min(min.y, v.y), std::min(min.z, v.z)};
    max = {std::max(max.x, v.x), std::max(max.y, v.y), std::max(max.z, v.z)};
  }
};

Extents extentsOf(const Drawing& drawing) {
  Extents extents;
  for (const auto& layer : drawing.layers())
    for (const EntityList& list : layer->lists)
      for (const Entity& entity : list.entities) {
        if (entity.kind == EntityKind::Polyline)
          for (const Vertex& v : entity.vertices) extents.widen(v);
        else
          extents.widen(entity.position);
      }
  return extents;
}

const char* entityName(EntityKind kind) {
  switch (kind) {
    case EntityKind::Point: return "POINT";
    case EntityKind::Text: return "TEXT";
    case EntityKind::Circle: return "CIRCLE";
    case EntityKind::Polyline: return "POLYLINE";
  }
  return "POINT";
}

void writeEntity(GroupStream& out, const Entity& entity, const QByteArray& layerName) {
  out.text(0, entityName(entity.kind));
  out.text(8, layerName);
  out.integer(62, entity.colour);
  switch (entity.kind) {
    case EntityKind::Point:
      out.vertex(10, entity.position);
      break;
    case EntityKind::Circle:
      out.vertex(10, entity.position);
      out.real(40, entity.radius);
      break;
    case EntityKind::Text: {
      // Alignment 1 to 9 runs left to right in rows top, middle, bottom... as the justification
      // codes: 72 horizontal (0 left, 1 centre, 2 right), 73 vertical (0 baseline, 1 bottom, 3 top).
      const int row = (entity.alignment - 1) / 3;
      out.vertex(10, entity.position);
      out.real(40, entity.height);
      out.real(50, entity.rotation);
      out.text(1, entity.text);
      out.integer(72, 2 - (entity.alignment - 1) % 3);
      out.integer(73, row == 1 ? 0 : row + 1);
      out.vertex(11, entity.position);
      break;
    }
    case EntityKind::Polyline:
      out.text(66, "1");
      out.text(70, entity.closed ? "9" : "8");
      for (const Vertex& v : entity.vertices) {
        out.text(0, "VERTEX");
        out.text(8, layerName);
        out.vertex(10, v);
        out.text(70, "32");
      }
      out.text(0, "SEQEND");
      break;
  }
}

}  // namespace

QByteArray Writer::write(const Drawing& drawing) {
  QByteArray bytes;
  GroupStream out(bytes);
  const Extents extents = extentsOf(drawing);
  out.text(0, "SECTION");
  out.text(2, "HEADER");
  out.text(9, "$ACADVER");
  out.text(1, "AC1009");
  out.text(9, "$EXTMIN");
  out.shortReal(10, extents.min.x);
  out.shortReal(20, extents.min.y);
  out.shortReal(30, extents.min.z);
  out.text(9, "$EXTMAX");
  out.shortReal(10, extents.max.x);
  out.shortReal(20, extents.max.y);
  out.shortReal(30, extents.max.z);
  out.text(0, "ENDSEC");
  out.text(0, "SECTION");
  out.text(2, "ENTITIES");
  for (const auto& layer : drawing.layers()) {
    const QByteArray layerName = cv::encodeText(layerNameText(layer->name));
    for (const EntityList& list : layer->lists)
      for (const Entity& entity : list.entities) writeEntity(out, entity, layerName);
  }
  out.text(0, "ENDSEC");
  out.text(0, "EOF");
  return bytes;
}

bool Writer::saveToFile(const Drawing& drawing, const QString& path, QString* error) {
  return cv::writeFileAtomically(path, write(drawing), error);
}

}  // namespace cv::dxf
