#pragma once
// Renderer texts of the mapping component's renderers: class breaks, dot density, label, value
// map and label placer. Each pair is an exact inverse for every renderer the text can describe.
// Readers take empty text for absent fields (empty strings, false, 0) and cut every count to the
// number of fields the text has.

#include <QString>
#include <memory>

#include "component/class_breaks_renderer.h"
#include "component/dot_density_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/value_map_renderer.h"

class TRendererTextReader;

// Symbol type | field | n | symbol i | break i ... | symbol n (only when n >= 1) | the tag text
// (legend heading, then one label per class) with every comma written as "@".
QString ClassBreaksToText(const cv::mc::ClassBreaksRenderer& renderer);
std::shared_ptr<cv::mc::ClassBreaksRenderer> TextToClassBreaks(const QString& text, TRendererTextReader& reader);

// Field | draw background | dot colour | dot size | dot break (the field value one dot stands for).
QString DotDensityToText(const cv::mc::DotDensityRenderer& renderer);
std::shared_ptr<cv::mc::DotDensityRenderer> TextToDotDensity(const QString& text, TRendererTextReader& reader);

// Field | legend text | draw background | allow duplicates | spline text | flip text | first text
// symbol | fitted, height, rotation, x-offset and y-offset fields (read only after 7 fields).
QString LabelToText(const cv::mc::LabelRenderer& renderer);
std::shared_ptr<cv::mc::LabelRenderer> TextToLabel(const QString& text, TRendererTextReader& reader);

// Symbol type | field | use default | default symbol | n | value, label, symbol per value |
// heading. The tag text holds the labels, then the heading, comma-separated; the heading is
// everything after the n labels, so a heading with a comma survives.
QString ValueMapToText(const cv::mc::ValueMapRenderer& renderer);
std::shared_ptr<cv::mc::ValueMapRenderer> TextToValueMap(const QString& text, TRendererTextReader& reader);

// Field | value field | default symbol | place above, on, below | symbol height, width | mask
// labels | mask colour | draw background | has background | allow duplicates | background kind
// (0 without) | the background renderer's own text. The background written is the one given
// (kinds 1 to 4; anything else is written as none); reading sets it as the placer's own.
QString LabelPlacerToText(const cv::mc::LabelPlacerRenderer& renderer, const cv::mc::Renderer* background,
                          int backgroundKind);
std::shared_ptr<cv::mc::LabelPlacerRenderer> TextToLabelPlacer(const QString& text, TRendererTextReader& reader);
