#pragma once
// The renderer text of every kind that has one: encoding a renderer into the text of its map-file
// command and decoding such a text into a new renderer. Attaching the result to a theme is the
// script commands' work.

#include <QString>
#include <memory>

namespace cv::mc {
class Renderer;
}
class TRendererTextReader;

// The text of a renderer of the given TLayerRendererType. Empty for kinds without a text (none,
// chart, group, symbols) and for a renderer that is not of the kind's family. A label placer is
// written with its own background renderer.
QString RendererToText(int kind, const cv::mc::Renderer& renderer);

// A new renderer of the kind from its text; null for kinds without a text. Throws
// TTextEncodingError when a symbol of the text cannot be read (the line that carries it fails).
std::shared_ptr<cv::mc::Renderer> TextToRenderer(int kind, const QString& text, TRendererTextReader& reader);
// The same with the plain reader, which never asks the user.
std::shared_ptr<cv::mc::Renderer> TextToRenderer(int kind, const QString& text);
