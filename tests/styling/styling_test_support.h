/*
 * Builds fully set symbols and text symbols for the styling tests: a solid fill, a dashed line, a
 * bold font-character marker and an italic text symbol. Each helper starts from a fresh symbol of
 * one kind, sets the properties the tests compare and returns it by value. Integer colours go
 * through colourFromValue.
 */
#pragma once
// Symbols and renderers the styling tests build, and readable failure output.

#include <QString>

#include <ostream>

#include "component/colour.h"
#include "component/renderer.h"
#include "component/symbol.h"
#include "component/text_symbol.h"
#include "../support/test_text.h"


// Size is always 1, and outline colour 0 and the solid style are defaults, so callers can vary
// just the colour or the style.
inline cv::mc::Symbol fillSymbol(int colour, int outlineColour = 0, int style = cv::mc::fillSolid) {
  cv::mc::Symbol s(cv::mc::symbolFill);
  s.setSize(1);
  s.setColour(cv::mc::colourFromValue(colour));
  s.setOutlineColour(cv::mc::colourFromValue(outlineColour));
  s.setStyle(style);
  return s;
}

// The width becomes the symbol size, and the style is always dashed.
inline cv::mc::Symbol lineSymbol(int colour, int width) {
  cv::mc::Symbol s(cv::mc::symbolLine);
  s.setSize(width);
  s.setColour(cv::mc::colourFromValue(colour));
  s.setStyle(cv::mc::lineDash);
  return s;
}

// A font-character marker in bold, as its text form describes it.
inline cv::mc::Symbol fontMarker(int character) {
  cv::mc::Symbol s(cv::mc::symbolMarker);
  s.setStyle(cv::mc::markerFont);
  s.setSize(14);
  s.setColour(cv::mc::colourFromValue(cv::mc::colours::red));
  // font is a local QFont, so setFont is what stores the family, size and bold.
  QFont font = s.font();
  font.setFamily("Liberation Sans");
  font.setPointSize(14);
  font.setBold(true);
  s.setFont(font);
  s.setCharacterIndex(character);
  return s;
}

inline cv::mc::TextSymbol textSymbol(const QString& family, int size, int colour, double height = 0) {
  cv::mc::TextSymbol s;
  QFont font = s.font();
  font.setFamily(family);
  font.setPointSize(size);
  font.setItalic(true);
  s.setFont(font);
  s.setColour(cv::mc::colourFromValue(colour));
  s.setHeight(height);
  s.setHorizontalAlignment(cv::mc::alignLeft);
  s.setVerticalAlignment(cv::mc::alignBaseline);
  s.setRotation(12.5);
  return s;
}
