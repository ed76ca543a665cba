#pragma once
// What the windows lend the libraries below them, installed once when the program starts: the
// map windows frames create, the e-mail form shown before a message is sent, and the resolution
// of installed printers for metafiles of a map with a reference printer.

void InstallApplicationServices();
