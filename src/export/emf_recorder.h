#pragma once
// Records drawing as an enhanced metafile (EMF) through libUEMF.

#include <memory>

#include "export/metafile_recorder.h"

std::unique_ptr<TMetafileRecorder> MakeEmfRecorder();
