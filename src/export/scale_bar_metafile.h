#pragma once
// The scale bar that print files carry ("scale.wmf"): a bar of alternating black and white
// segments with ticks, drawn by the system itself as a placeable Windows metafile. The program
// ships one; a scale bar of the user's own in the settings' resource folder takes its place.

#include <QString>

// Writes the scale bar to file; false with the reason in error when it cannot.
bool WriteScaleBarMetafile(const QString& file, QString* error = nullptr);

// The scale bar a print file takes: "scale.wmf" of the resource folder when it holds one, else the
// one the program ships (empty when neither exists).
QString ScaleBarFile(const QString& resourceFolder);
