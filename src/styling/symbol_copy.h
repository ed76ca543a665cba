#pragma once
// Copying symbols into other symbols as dialogs and drawing objects do: only the properties the
// symbol's type uses are carried over, so a target keeps the rest of its own settings.

namespace cv::mc {
class Symbol;
class TextSymbol;
}  // namespace cv::mc

// The target takes the source's symbol type, size, style, colour and custom symbol (with its
// index); markers also take font, character index, outline, outline colour and rotation; fills
// also outline and outline colour. The target gets a custom symbol object of its own (same system
// name and index), so that changing the copy's index leaves the source as it was.
void CopySymbol(const cv::mc::Symbol& source, cv::mc::Symbol& target);

// Font, horizontal and vertical alignment, colour, fitted, height and rotation: all of a text
// symbol.
void CopyTextSymbol(const cv::mc::TextSymbol& source, cv::mc::TextSymbol& target);
