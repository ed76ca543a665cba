#pragma once
// The pictures of the map window's buttons and menu items, painted by code so that they stay
// sharp at any screen scale.

#include <QIcon>
#include <QString>

// An icon by name ("zoom_in", "pan", "full_extent", ...); an empty icon for an unknown name.
QIcon MapGlyph(const QString& name);
