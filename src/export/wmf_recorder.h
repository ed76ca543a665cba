#pragma once
// Records drawing as a placeable Windows metafile (WMF) through libUEMF: 16-bit coordinates and
// 8-bit (Latin-1) text.

#include <memory>

#include "export/metafile_recorder.h"

std::unique_ptr<TMetafileRecorder> MakeWmfRecorder();
