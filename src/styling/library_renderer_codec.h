#pragma once
// Renderer texts of the symbol and renderer library's renderers (kinds 8 to 14, 16 and 17),
// written and read through their named properties in the field layout of each kind's command.

#include <QString>
#include <memory>

namespace cv::mc {
class ExternalRenderer;
}
class TRendererTextReader;

// Empty for a kind that is not a library kind.
QString LibraryRendererToText(int kind, const cv::mc::ExternalRenderer& renderer);
// A new renderer of the kind, created by its class name, with the properties of the text; null
// for a kind that is not a library kind or a class that cannot be created.
std::shared_ptr<cv::mc::ExternalRenderer> TextToLibraryRenderer(int kind, const QString& text,
                                                                TRendererTextReader& reader);
