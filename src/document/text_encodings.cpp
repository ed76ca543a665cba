#include "document/text_encodings.h"
