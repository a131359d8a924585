// The save dialog of the viewer's export: the filter order and default extension proposed
// from the remembered export path, the remembered path as the initial name, and a question
// before an existing file is replaced.
#pragma once

#include "export/export_choice.h"

#include <QString>

#include <optional>
#include <string>

class QFileDialog;
class QWidget;

// A filter as the toolkit's dialog takes it, "Bitmap (*.bmp)"; the pattern "*.*" matches
// every file, also names without a dot.
QString toolkitNameFilter(const FileFilter& filter);

void configureExportDialog(QFileDialog& dialog, const std::string& rememberedPath);

// Runs the dialog modally over owner; the chosen path, or none when the user cancelled.
std::optional<std::string> askExportPath(QWidget* owner, const std::string& rememberedPath);
