#pragma once
// Text forms of texts, shapes, symbols and text symbols inside script arguments.
