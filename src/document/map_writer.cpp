#include "document/map_writer.h"

#include "common/numberformat.h"
#include "common/paths.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kRule = QStringLiteral("rem ************************************************************");
const QString kExtensionsBanner = QStringLiteral("rem *** Map Extensions                                       ***");
const QString kPropertiesBanner = QStringLiteral("rem *** Map Properties                                       ***");
const QString kTailBanner = QStringLiteral("rem *** Map Properties, Default Extent and Projection        ***");
const QString kLoadingData = QStringLiteral("Loading Data");

TRendererLineWriter g_rendererLineWriter = nullptr;

QStringList rendererLines(const TLayer& layer) {
  // Without the codecs a theme's renderer would be dropped from the file in silence.
  if (!g_rendererLineWriter) qFatal("The map writer has no renderer codecs installed.");
  return g_rendererLineWriter(layer);
}

QString line(const char* command, const QStringList& fields) {
  return QLatin1String(command) + u' ' + fields.join(u',');
}

QString boolean(bool value) { return EncodeBoolean(value); }
QString integer(qint64 value) { return EncodeInteger(value); }
QString real(double value) { return EncodeReal(value); }
// A tolerance in the usual two to seven decimals when they hold its value, otherwise with every
// decimal it needs: the geographic tolerances of the editing properties go down to 1e-10 degrees,
// which seven decimals would turn into 0.
QString tolerance(double value) {
  const QString usual = EncodeReal(value);
  return DecodeReal(usual) == value ? usual : cv::formatExact(value);
}

// The connection key of a spatial-database theme with its password left out: the database client
// finds the password itself (password file) or asks.
QString connectionKeyWithoutPassword(const QString& key) {
  if (key.isEmpty()) return {};
  QStringList parts = key.split(u',');
  if (parts.size() > 3) parts[3].clear();
  return EncodeConnectionKey(parts.join(u','));
}

// The lines of one file: texts in the form the map's lines gave them where a placeholder still
// leads to the same value from the file's folder, otherwise in the field encoding.
class TLineWriter {
public:
  TLineWriter(const TPlaceholderSpellings* spellings, const QString& targetFile)
      : spellings_(spellings && !spellings->IsEmpty() ? spellings : nullptr), targetFile_(targetFile) {}

  QString text(const QString& value) const {
    if (spellings_) {
      const QString written = spellings_->WrittenField(value, targetFile_);
      if (!written.isEmpty()) return written;
    }
    return EncodeText(value);
  }

  // A file or folder the map names, written so that it is found again wherever the map is opened
  // from: in the placeholder form the map's lines gave it; else, for one that exists, relative to
  // the map file's own folder when it lies inside it ("<rundir>data/roads.shp"), or absolute.
  // Names that are no file here (a database's data set, a file already missing) stay as they are.
  QString file(const QString& value) const {
    if (spellings_) {
      const QString written = spellings_->WrittenField(value, targetFile_);
      if (!written.isEmpty()) return written;
    }
    if (value.isEmpty() || !QFileInfo::exists(cv::resolvePath(value))) return EncodeText(value);
    // In the value's own spelling, which the theme's other lines use to find it.
    const QString absolute = QDir::cleanPath(QFileInfo(cv::normalizeSeparators(value)).absoluteFilePath());
    if (!targetFile_.isEmpty()) {
      const QString mapFolder = cv::withTrailingSeparator(QFileInfo(targetFile_).absolutePath());
      if (absolute.startsWith(mapFolder)) return QStringLiteral("<rundir>") + EncodeText(absolute.mid(mapFolder.size()));
    }
    return EncodeText(QFileInfo(value).isAbsolute() ? value : absolute);
  }

  QString list(const QStringList& items) const { return EncodeList(items); }

  // A renderer line with each of its texts ("," and "|" fields) that was read from a placeholder
  // in its written form again.
  QString spelled(const QString& rendererLine) const {
    if (!spellings_) return rendererLine;
    QString result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rendererLine.size(); ++i) {
      if (i < rendererLine.size() && rendererLine[i] != u',' && rendererLine[i] != u'|') continue;
      const QString field = rendererLine.mid(start, i - start);
      const QString written = field.isEmpty() ? QString() : spellings_->WrittenField(DecodeText(field), targetFile_);
      result += written.isEmpty() ? field : written;
      if (i < rendererLine.size()) result += rendererLine[i];
      start = i + 1;
    }
    return result;
  }

  void writeLayer(const TLayer& layer, QStringList& lines) const;
  QStringList writeMap(const TLayerManager& manager, const TMapWindowSettings& window) const;

private:
  QString mapProperties(const TLayerManager& manager, const TMapWindowSettings& window) const;
  QString addLayer(const TLayer& layer) const;
  QString layerProperties(const TLayer& layer) const;
  QString hotlinkProperties(const QString& name, const TLayer& layer) const;
  QString editingProperties(const QString& name, const GEditingProperties& p) const;
  QString attributeProperties(const QString& name, const TRecordSetSettings& settings) const;
  QString relate(const QString& name, const TRelate& relate) const;
  void writeFilter(const QString& name, const TLayer& layer, QStringList& lines) const;

  const TPlaceholderSpellings* spellings_;
  QString targetFile_;
};

QString TLineWriter::mapProperties(const TLayerManager& m, const TMapWindowSettings& w) const {
  const TMapWindowProperties& p = w.window;
  return line("set_map_properties",
              {text(p.title), boolean(p.allowInternet), integer(p.left), integer(p.top), integer(p.width),
               integer(p.height), integer(p.state), integer(p.tocWidth), boolean(w.viewLocked), text(w.lockPassword),
               integer(m.BackgroundColour()), real(0), integer(m.RefreshCount()), real(m.DefaultScale),
               boolean(m.HighlightTOC), integer(m.HighlightTOCColour), text(m.DistanceUnitName),
               text(m.DistanceUnitAbbreviation), real(m.DistanceFactor), text(m.AreaUnitName),
               text(m.AreaUnitAbbreviation), real(m.AreaFactor), integer(m.DistanceDecimals),
               integer(m.AreaDecimals), integer(m.MaxFileBuffer()), real(m.PanningOffset),
               boolean(m.ScrollBars())});
}

// Field 7 (the name) is written empty: set_layer_properties names the theme.
QString TLineWriter::addLayer(const TLayer& layer) const {
  return line("add_layer", {layer.TypeOfLayer == layerSDE ? text(layer.Filename()) : file(layer.Filename()), integer(layer.TypeOfLayer), boolean(layer.Accessible),
                            integer(layer.Shape), connectionKeyWithoutPassword(layer.Database), boolean(layer.Sharing),
                            QString(), text(layer.CatalogPath), integer(layer.CatalogOpenMode), boolean(false)});
}

// Field 1 finds the theme again when it is read: spatial-database themes by their default name,
// the others by the name of their file.
QString TLineWriter::layerProperties(const TLayer& layer) const {
  const QString identification = layer.TypeOfLayer == layerSDE ? DefaultDataSetThemeName(layer.Filename())
                                                                : cv::extractFileName(layer.Filename());
  return line("set_layer_properties",
              {EncodeText(identification), EncodeText(layer.Name()), EncodeScale(layer.MaxScale),
               EncodeScale(layer.MinScale), boolean(layer.IsVisible), boolean(false),
               integer(layer.Selection.SymbolColour()), boolean(layer.PrintInLegend), boolean(layer.Expanded),
               boolean(layer.Transparent()), integer(layer.TransparentColour()), real(layer.IDTolerance),
               text(layer.IDField), text(layer.LayerID), boolean(layer.AlwaysVisibleInPrint),
               SymbolToText(layer.Selection.Symbol())});
}

QString TLineWriter::hotlinkProperties(const QString& name, const TLayer& layer) const {
  return line("set_layer_hotlink_properties", {name, text(layer.HotLinkField), text(layer.HotLinkBasePath),
                                               integer(layer.HotLinkType), text(layer.HotLinkApplication),
                                               text(layer.HotLinkCommandLine)});
}

// The symbol and text-symbol texts (fields 24 to 30) stand in the line as they are.
QString TLineWriter::editingProperties(const QString& name, const GEditingProperties& p) const {
  return line("set_layer_editing_properties",
              {name,
               text(p.FormCaption),
               file(p.FormFile),
               file(p.DefaultsFile),
               integer(p.LabelWidth),
               integer(p.ControlWidth),
               boolean(p.PromptOnDelete),
               boolean(p.PromptOnAdd),
               boolean(p.ClearSelectionAfterEdit),
               real(p.XConstant),
               real(p.YConstant),
               boolean(p.Exchange),
               boolean(p.NegateX),
               integer(p.CoordinateDP),
               tolerance(p.FeatureIdentityTolerance),
               tolerance(p.FeatureInsertTolerance),
               tolerance(p.FeatureDuplicateTolerance),
               boolean(p.Snap),
               integer(p.SnapMode),
               text(p.SnapLayer),
               boolean(p.AutoSnap),
               tolerance(p.SnapTolerance),
               integer(p.FeatureInsertMode),
               p.CC,
               p.NC,
               p.CL,
               p.NL,
               p.CP,
               p.NP,
               p.CT,
               boolean(p.DrawText),
               real(p.TextOffset),
               integer(p.DirectionDP),
               integer(p.DistanceDP),
               integer(p.DirectionNorth),
               integer(p.DirectionUnit),
               integer(p.DistanceUnit),
               integer(p.TracingTolerance),
               integer(p.TracingInterval),
               boolean(p.NegateY)});
}

QString TLineWriter::attributeProperties(const QString& name, const TRecordSetSettings& s) const {
  QStringList fields = {name,          text(s.FontName), integer(s.FontSize), integer(s.Left), integer(s.Top),
                        integer(s.Width), integer(s.Height), boolean(s.ShowFooters), integer(qint64(s.Columns.size()))};
  for (const TRecordSetColumn& column : s.Columns)
    fields << text(column.FieldName) << text(column.DisplayName) << integer(column.Width) << boolean(column.Visible)
           << integer(column.Decimals) << integer(column.Position);
  return line("set_layer_attribute_properties", fields);
}

// A database-table relate writes the database's user and server; a data-source relate its
// command. Passwords are never written. The database type is written (field 13) only when there
// is one, so that it is not lost; older readers ignore it.
QString TLineWriter::relate(const QString& name, const TRelate& r) const {
  const bool table = r.Kind == 0;
  QStringList fields = {name,
                        text(r.Database),
                        text(r.Table),
                        text(r.ThemeField),
                        text(r.TableField),
                        table ? text(r.User) : QString(),
                        QString(),
                        boolean(r.CheckFields),
                        table ? text(r.Server) : QString(),
                        integer(r.Kind),
                        integer(table ? 0 : r.CommandType),
                        table ? QString() : text(r.CommandText)};
  if (table && !r.DatabaseType.isEmpty()) fields << text(r.DatabaseType);
  return line("add_relate", fields);
}

// A filter without a rectangle writes four zeros, which read back as no rectangle.
void TLineWriter::writeFilter(const QString& name, const TLayer& layer, QStringList& lines) const {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  const bool rectangle = layer.GetFilterExtent(xmin, ymin, xmax, ymax);
  const QString expression = layer.FilterExpression();
  if (rectangle || !expression.isEmpty())
    lines << line("set_layer_filter", {name, integer(layer.FilterOrder()), real(xmin), real(ymin), real(xmax),
                                       real(ymax), EncodeSQLText(expression)});
  QStringList filterFields;
  layer.GetFilterFields(filterFields);
  if (!filterFields.isEmpty()) lines << line("set_layer_filterfields", {name, list(filterFields)});
}

void TLineWriter::writeLayer(const TLayer& layer, QStringList& lines) const {
  const QString name = EncodeText(layer.Name());
  lines << QString() << kRule << ThemeBanner(layer.Name()) << kRule;
  lines << addLayer(layer) << layerProperties(layer) << hotlinkProperties(name, layer)
        << editingProperties(name, layer.EditingProperties)
        << attributeProperties(name, layer.RecordSetSettings);
  writeFilter(name, layer, lines);
  for (const QString& file : layer.AttributeIndices.FileNames())
    lines << line("add_layer_attribute_index", {name, this->file(file)});
  if (layer.IsMapLayer()) {
    lines << line("set_layer_hints", {name, list(layer.Hints)});
    lines << line("set_maplayer_symbol", {name, SymbolToText(layer.DefaultSymbol())});
    if (!layer.CoordinateSystemFilename.isEmpty())
      lines << line("set_layer_projection", {name, file(layer.CoordinateSystemFilename)});
    lines << line("set_layer_editing", {name, boolean(layer.AllowEditing), boolean(layer.SnappingLayer),
                                        real(layer.SnappingTolerance), integer(layer.SnappingTypes),
                                        boolean(layer.EnforceTopology), boolean(layer.AllowUndo())});
    for (const auto& r : layer.RelateList)
      if (r) lines << relate(name, *r);
    for (const QString& rendererLine : rendererLines(layer)) lines << spelled(rendererLine);
  }
  lines << QString();
}

QStringList TLineWriter::writeMap(const TLayerManager& m, const TMapWindowSettings& window) const {
  const QString hide = QStringLiteral("hide ") + EncodeText(kLoadingData) + u',';
  QStringList lines;
  lines << hide + boolean(true);
  lines << QString() << kRule << kExtensionsBanner << kRule;
  for (const QString& extension : m.Extensions) lines << line("add_extension", {text(extension)});
  lines << QString() << kRule << kPropertiesBanner << kRule;
  lines << mapProperties(m, window);
  for (const QString& information : window.information) lines << line("info", {text(information)});
  // The bottom theme first: each theme the reader adds lands on top of the ones before it.
  for (auto it = m.Layers().rbegin(); it != m.Layers().rend(); ++it) writeLayer(**it, lines);
  for (const QString& index : m.GeoIndexFiles) lines << line("add_geoindex", {file(index), boolean(true)});
  lines << QString() << kRule << kTailBanner << kRule;
  lines << line("set_other_map_properties", {real(m.RotationAngle())});
  lines << line("set_projection", {integer(0), integer(0), boolean(m.SwapXY), boolean(m.NegateX), boolean(m.NegateY),
                                   integer(m.Decimals), file(m.MapCoordinateSystemFile),
                                   file(m.DisplayCoordinateSystemFile)});
  // A full extent the map set is kept: without it the themes would decide it again.
  if (const std::optional<cv::mc::Rect> full = m.MapFullExtent())
    lines << line("set_map_full_extent", {QStringLiteral("extent"), real(full->left), real(full->bottom),
                                          real(full->right), real(full->top)});
  const cv::mc::Rect extent = m.ExtentToSave();
  lines << line("zoom_rectangle", {real(extent.left), real(extent.bottom), real(extent.right), real(extent.top)});
  lines << line("set_map_timer", {text(m.TimerScript), integer(m.TimerCycle), boolean(m.TimerEnabled)});
  lines << hide + boolean(false);
  return lines;
}

}  // namespace

QString ThemeBanner(const QString& themeName) {
  return QStringLiteral("rem *** Layer: ") + EncodeText(themeName).leftJustified(45) + QStringLiteral(" ***");
}

bool IsThemeLine(const QString& commandWord) {
  static const QStringList themeCommands{
      "add_layer",          "set_layer_properties", "set_layer_hotlink_properties", "set_layer_editing_properties",
      "set_layer_attribute_properties", "set_layer_filter", "set_layer_filterfields", "add_layer_attribute_index",
      "set_layer_hints",    "set_maplayer_symbol",  "set_layer_projection",         "set_layer_editing",
      "add_relate"};
  // The renderer lines: the catalogue's renderer commands all read "add_..._renderer".
  return themeCommands.contains(commandWord) ||
         (commandWord.startsWith(QLatin1String("add_")) && commandWord.endsWith(QLatin1String("_renderer")));
}

bool IsThemeBlock(const QStringList& lines, QString* refused) {
  const auto refuse = [refused](const QString& why) {
    if (refused) *refused = why;
    return false;
  };
  int themes = 0;
  bool first = true;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& text = lines[i];
    const QString word = text.section(u' ', 0, 0);
    if (word.isEmpty() || word == QLatin1String("rem")) continue;  // a line without a command word does nothing
    if (!IsThemeLine(word)) {
      // The word is named when it is one (a binary file's first bytes are not).
      const bool aWord = word.size() <= 40 && std::all_of(word.cbegin(), word.cend(), [](QChar c) {
                           return c.isLetterOrNumber() || c == u'_';
                         });
      return refuse(aWord ? QStringLiteral("Line %1 (%2) is not a line of a theme.").arg(i + 1).arg(word)
                          : QStringLiteral("Line %1 is not a line of a theme.").arg(i + 1));
    }
    if (first && word != QLatin1String("add_layer"))
      return refuse(QStringLiteral("Its first line (%1) does not add the theme.").arg(word));
    if (word == QLatin1String("add_layer") && ++themes > 1)
      return refuse(QStringLiteral("Line %1 adds a second theme.").arg(i + 1));
    first = false;
  }
  return themes == 1 || refuse(QStringLiteral("It adds no theme."));
}

QStringList WriteMap(const TLayerManager& manager, const TMapWindowSettings& window, const QString& targetFile) {
  return TLineWriter(&manager.PlaceholderSpellings, targetFile).writeMap(manager, window);
}

void WriteLayer(const TLayer& layer, const QString& targetFile, QStringList& lines) {
  TLineWriter(layer.Owner ? &layer.Owner->PlaceholderSpellings : nullptr, targetFile).writeLayer(layer, lines);
}

void SetRendererLineWriter(TRendererLineWriter writer) { g_rendererLineWriter = writer; }
